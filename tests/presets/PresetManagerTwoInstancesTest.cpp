#include "presets/PresetBrowserFixture.h"

namespace
{
using namespace ComponentTesting;

/** Two instances of the plug-in on one user bank: the fixture's (A) and a second processor with its own window
    (B), both over the same data folder.
*/
class PresetManagerTwoInstancesTest : public PresetBrowserFixture
{
protected:
    void SetUp() override
    {
        PresetBrowserFixture::SetUp();
        otherProcessor = std::make_unique<TambrixAudioProcessor>();
        other = std::make_unique<ManagerWindow> (*otherProcessor, makeTheme());
    }

    void TearDown() override
    {
        other.reset();
        otherProcessor.reset();
        PresetBrowserFixture::TearDown();
    }

    /** A saves its state under name through its Save as box. */
    void saveInA (const juce::String& name, float presetVolume)
    {
        open();
        setVolume (presetVolume);
        clickAndDeliver (view().getPanel().getSaveAsButton());
        retypeName (view().getSaveAs(), name);
        clickAndDeliver (view().getSaveAs().getSaveButton());
        ASSERT_NEAR (volumeInFile (userFile (name)), presetVolume, 1.0e-6f);
    }

    std::unique_ptr<TambrixAudioProcessor> otherProcessor;
    std::unique_ptr<ManagerWindow> other;
};

TEST_F (PresetManagerTwoInstancesTest, OpeningTheBrowserListsWhatTheOtherInstanceSaved)
{
    other->open();
    click (other->view().getBackgroundPlate());
    saveInA ("Groove", 0.7f);

    other->open();
    clickRow (other->view().getBankList(), "User Presets");
    EXPECT_EQ (rowsOf (other->view().getPresetList()), "Groove, Mine");

    clickRow (other->view().getPresetList(), "Groove");
    EXPECT_NEAR (otherProcessor->getParameters()[0]->getValue(), 0.7f, 1.0e-6f);
}

TEST_F (PresetManagerTwoInstancesTest, SaveAsNeverReplacesTheOtherInstancesPresetWithoutAskingOverwrite)
{
    other->open();
    saveInA ("Groove", 0.7f);

    setVolume (*otherProcessor, 0.2f);
    clickAndDeliver (other->view().getPanel().getSaveAsButton());
    auto& box = other->view().getSaveAs();
    retypeName (box, "Groove");
    EXPECT_TRUE (box.getOverwriteButton().isVisible()) << "the file is on disk, though B never listed it";
    EXPECT_FALSE (box.getSaveButton().isVisible());

    // A saves the new name B has typed before B clicks Save: the click asks Overwrite instead of replacing.
    retypeName (box, "Fill");
    ASSERT_TRUE (box.getSaveButton().isButtonEnabled());
    saveInA ("Fill", 0.75f);
    clickAndDeliver (box.getSaveButton());
    EXPECT_NEAR (volumeInFile (userFile ("Fill")), 0.75f, 1.0e-6f) << "A's preset is intact";
    EXPECT_EQ (box.getParentComponent(), &other->view());
    ASSERT_TRUE (box.getOverwriteButton().isVisible());

    clickAndDeliver (box.getOverwriteButton());
    EXPECT_NEAR (volumeInFile (userFile ("Fill")), 0.2f, 1.0e-6f);
    EXPECT_NEAR (volumeInFile (userFile ("Groove")), 0.7f, 1.0e-6f);
    EXPECT_EQ (rowsOf (other->view().getPresetList()), "Fill, Groove, Mine");
}
} // namespace
