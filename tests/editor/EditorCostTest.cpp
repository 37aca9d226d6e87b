#include "editor/SoundTable.h"
#include "editor/TambrixAudioProcessorEditor.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/ArchiveEntries.h"
#include "support/ComponentTesting.h"
#include "support/RepaintCounter.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

// What the window costs while open: the pictures it decodes and the repaints it asks for, with the asset archive
// the build packs.
namespace
{
class EditorCostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifndef TAMBRIX_ASSET_ARCHIVE
        GTEST_SKIP() << "this build packs no asset archive";
#else
        archiveFile = juce::File (TAMBRIX_ASSET_ARCHIVE);
        ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile());
        ASSERT_TRUE (archiveFile.copyFileTo (data.getFolder().getChildFile ("appdata/Assets.zta")));
        processor = std::make_unique<TambrixAudioProcessor>();
#endif
    }

    void open()
    {
        editor = std::make_unique<TambrixAudioProcessorEditor> (*processor);
        editor->setVisible (true);
    }

    /** Timer ticks with the processor's output at peak, as the editor's 16 ms timer makes them. */
    void tick (int numTicks, float peak = 0.0f)
    {
        for (int i = 0; i < numTicks; ++i)
        {
            processor->outputPeak.store (peak);
            editor->timerCallback();
        }
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
    }

    TemporaryDataFolder data;
    juce::File archiveFile;
    std::unique_ptr<TambrixAudioProcessor> processor;
    std::unique_ptr<TambrixAudioProcessorEditor> editor;
};
} // namespace

TEST_F (EditorCostTest, EachPictureIsDecodedOncePerWindowAndSharedByTheViewsThatDrawIt)
{
    open();
    (void) ComponentTesting::render (*editor);

    for (int pad = 0; pad < TambrixAudioProcessorEditor::numPads; ++pad)
    {
        auto& chooser = editor->getPad (pad).getSoundChooser();
        chooser.show();
        (void) ComponentTesting::render (*editor);
        chooser.close();
    }

    const auto& assets = editor->getAssets();
    const auto decodedAtOpen = assets.getNumKeptImages();

    // The pictures every pad and chooser loads, and those of the twelve pads' sounds.
    std::set<juce::String> expected { "pad_gain_btn_blur.png", "pad_settings_button.png", "instr_background.png",
                                      "tv_testbild.png",       "knob_small.png",          "back_button.png" };

    for (int sound = 0; sound < SoundTable::numSounds; ++sound)
        expected.insert (SoundTable::getListIconName (sound));

    for (int pad = 0; pad < TambrixAudioProcessorEditor::numPads; ++pad)
    {
        expected.insert (SoundTable::getPadPictureName (processor->padSounds[static_cast<size_t> (pad)]));
        expected.insert (SoundTable::getLargePictureName (processor->padSounds[static_cast<size_t> (pad)]));
    }

    for (const auto& name : expected)
    {
        SCOPED_TRACE (name);
        const auto picture = assets.findImage (name);
        ASSERT_TRUE (picture.has_value());
        EXPECT_TRUE (picture->isValid());
    }

    // Each picture kept was decoded once: as many decodes as names of the archive with a picture kept.
    int numPicturesKept = 0;

    for (const auto& entry : ArchiveEntries::read (archiveFile))
        numPicturesKept += assets.findImage (entry.name).has_value() ? 1 : 0;

    EXPECT_EQ (decodedAtOpen, numPicturesKept) << "one decode per picture, not one per pad and chooser";

    // Every pad and chooser draws the same pixels: they share one decoded picture.
    auto& firstPad = editor->getPad (0);
    EXPECT_EQ (editor->getPad (7).getSettingsButton().normalImage.getPixelData(),
               firstPad.getSettingsButton().normalImage.getPixelData());
    EXPECT_EQ (editor->getPad (11).getSoundChooser().getLamp().image.getPixelData(),
               editor->getPad (3).getSoundChooser().getLamp().image.getPixelData());

    // A sound chosen on one pad and then on another is decoded for the first only.
    processor->padSounds[0] = 29;
    processor->padSounds[5] = 29;
    editor->changeListenerCallback (processor.get());
    EXPECT_EQ (assets.getNumKeptImages(), decodedAtOpen + 2) << "its pad picture and its large picture, once";
    EXPECT_EQ (editor->getPad (5).getSoundPicture().getPixelData(),
               editor->getPad (0).getSoundPicture().getPixelData());
}

TEST_F (EditorCostTest, AWindowAtRestAsksForNoRepaint)
{
    open();
    auto& repaints = RepaintCounter::install (*editor);

    struct Case
    {
        float peak;
        const char* why;
    };

    const Case cases[] = {
        { 0.0f, "silence" },
        { 0.25f, "a steady level" },
        { 0.0f, "silence again" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        tick (1, 1.0f);
        const auto beforeSettling = repaints.getCount();
        tick (300, c.peak);
        EXPECT_GT (repaints.getCount(), beforeSettling) << "the eyes moved on their way to rest";

        const auto atRest = repaints.getCount();
        tick (120, c.peak);
        EXPECT_EQ (repaints.getCount(), atRest) << "two seconds at rest";
    }
}
