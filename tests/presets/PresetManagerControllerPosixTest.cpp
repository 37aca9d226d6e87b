#include "presets/PresetBrowserFixture.h"
#include "support/ScopedFileSizeLimit.h"

#include <sys/stat.h>

namespace
{
using namespace ComponentTesting;

class PresetManagerControllerPosixTest : public PresetBrowserFixture
{
};

TEST_F (PresetManagerControllerPosixTest, ImportOfAPipeIsRefusedWithoutWaitingForAWriter)
{
    chooserAnswer = data.getFolder().getChildFile ("Pipe.tambrixpreset");
    ASSERT_EQ (::mkfifo (chooserAnswer.getFullPathName().toRawUTF8(), 0600), 0);

    // Blocking here would hang the test: no one ever opens the pipe for writing.
    clickAndDeliver (view().getPanel().getImportButton());
    EXPECT_EQ (provider->numApplied, 0);
    EXPECT_EQ (bar().getShownPreset().name, "Default");
    EXPECT_EQ (view().getMessage(), "Not a preset file");
}

TEST_F (PresetManagerControllerPosixTest, SaveIsFadedForANameTooLongForAFile)
{
    const auto repeated = [] (const char* utf8, int times)
    {
        juce::String text;

        for (int i = 0; i < times; ++i)
            text << juce::String::fromUTF8 (utf8);

        return text;
    };

    struct Case
    {
        juce::String name;
        bool isLive;
        const char* why;
    };

    // A file name holds 255 bytes; the temporary file written first is 9 bytes longer than the preset's.
    const Case cases[] = {
        { repeated ("a", 233), false, "233 bytes: the temporary name would be 256" },
        { repeated ("\xc3\xa9", 117), false, "117 characters of 234 bytes" },
        { repeated ("a", 231) + juce::String::fromUTF8 ("\xc3\xa9"),
          false,
          "233 bytes, the last two of them one character" },
        { repeated ("a", 232), true, "232 bytes: the temporary name is 255" },
        { repeated ("\xc3\xa9", 116), true, "116 characters of 232 bytes" },
    };

    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        clickAndDeliver (view().getPanel().getSaveAsButton());
        auto& saveAs = view().getSaveAs();
        retypeName (saveAs, c.name);
        EXPECT_EQ (saveAs.getSaveButton().isButtonEnabled(), c.isLive);

        const auto numFiles = numUserFiles();
        clickAndDeliver (saveAs.getSaveButton());
        EXPECT_EQ (userFile (c.name).existsAsFile(), c.isLive);
        EXPECT_EQ (numUserFiles(), numFiles + (c.isLive ? 1 : 0));
        EXPECT_EQ (saveAs.getParentComponent() == nullptr, c.isLive) << "a faded Save leaves the box open";

        if (! c.isLive)
            clickAndDeliver (saveAs.getCancelButton());
    }
}

TEST_F (PresetManagerControllerPosixTest, FailedExportLeavesTheOldFileWhole)
{
    chooserAnswer = data.getFolder().getChildFile ("Kept.tambrixpreset");
    ASSERT_TRUE (chooserAnswer.replaceWithText ("the user's older file"));

    {
        ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.isActive);
        clickAndDeliver (view().getPanel().getExportButton());
    }

    EXPECT_EQ (chooserAnswer.loadFileAsString(), "the user's older file");
    EXPECT_EQ (data.getFolder().getNumberOfChildFiles (juce::File::findFiles, "*.partial"), 0)
        << "no half-written file is left beside it";
    EXPECT_EQ (view().getMessage(), "Could not export: the disk is full");
}

TEST_F (PresetManagerControllerPosixTest, SavesOnAFullDiskSayWhyAndKeepTheOldFileAndTheName)
{
    open();
    clickRow (view().getBankList(), "User Presets");
    clickRow (view().getPresetList(), "Mine");
    ASSERT_EQ (countMessagePixels(), 0);
    setVolume (0.9f);

    {
        ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.isActive);
        clickAndDeliver (view().getPanel().getSaveButton());
    }

    EXPECT_EQ (view().getMessage(), "Could not save: the disk is full");
    EXPECT_GT (countMessagePixels(), 0) << "the line is drawn";
    EXPECT_NEAR (volumeInFile (userFile ("Mine")), 0.65f, 1.0e-6f) << "the old file is intact";

    // Save as keeps its box, name and state after a failure, so a second try once there is room saves.
    clickAndDeliver (view().getPanel().getSaveAsButton());
    EXPECT_TRUE (view().getMessage().isEmpty()) << "the next action clears the line";
    auto& saveAs = view().getSaveAs();
    retypeName (saveAs, "Fill");
    ASSERT_EQ (countSaveAsMessagePixels(), 0);

    {
        ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.isActive);
        clickAndDeliver (saveAs.getSaveButton());
    }

    EXPECT_EQ (saveAs.getParentComponent(), &view());
    EXPECT_EQ (saveAs.getNameField().getText(), "Fill");
    EXPECT_TRUE (saveAs.hasPendingState());
    EXPECT_EQ (saveAs.getMessage(), "Could not save: the disk is full");
    EXPECT_GT (countSaveAsMessagePixels(), 0) << "the line is drawn in the box";
    EXPECT_FALSE (userFile ("Fill").exists());

    clickAndDeliver (saveAs.getSaveButton());
    EXPECT_EQ (saveAs.getParentComponent(), nullptr);
    EXPECT_NEAR (volumeInFile (userFile ("Fill")), 0.9f, 1.0e-6f);
    EXPECT_EQ (userFile ("Fill").getSize(), (juce::int64) (16 + TambrixAudioProcessor::stateBlockSize))
        << "one header, however many tries";
    EXPECT_EQ (bar().getShownPreset().name, "Fill");
}
} // namespace
