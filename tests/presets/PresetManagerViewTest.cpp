/*
 * Drives the preset browser as a user would, with clicks on bars, rows and buttons and names typed
 * into boxes, then checks four places that have to agree: the widgets, the library, the
 * processor's volume and the files in the user bank. The fixture supplies two factory banks
 * (Default and Bright, then Dry) and a user bank holding Mine, and each of these presets has its
 * own volume, so a volume reading tells which one was loaded. Files that a test writes or deletes
 * itself are not seen until the bank is scanned again, so direct writes are followed by
 * scanBank(). Volumes are usually changed before a save so that a write, or its absence, shows in
 * the file.
 */
#include "presets/PresetBrowserFixture.h"

namespace
{
using namespace ComponentTesting;

// Adds nothing to the base class; it gives these tests a suite name of their own. Google Test
// builds a new fixture object for each test.
class PresetManagerViewTest : public PresetBrowserFixture
{
};

// Nothing here calls open(), so the lists, the selection and the bar have to be filled from the
// library before the browser is first shown.
TEST_F (PresetManagerViewTest, StartsOnTheStartupPresetWithItsBankShown)
{
    EXPECT_NEAR (volume(), 0.50f, 1.0e-6f);
    EXPECT_EQ (view().getShownBank(), 0);
    EXPECT_EQ (rowTexts (view().getBankList()), juce::StringArray ("Natural Sets", "Kits", "User Presets"));
    EXPECT_EQ (selectedTexts (view().getBankList()), juce::StringArray ("Natural Sets"));
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ("Default", "Bright"));
    EXPECT_EQ (selectedTexts (view().getPresetList()), juce::StringArray ("Default"));
    EXPECT_FALSE (rowNamed (view().getPresetList(), "Default").hasDelete()) << "factory presets cannot be deleted";

    EXPECT_EQ (bar().getShownPreset().name, "Default");
    EXPECT_TRUE (bar().getShownPreset().valid);
    // Default is the first preset of the first bank, so there is nothing before it, while Bright
    // follows it.
    EXPECT_FALSE (bar().getPreviousButton().isButtonEnabled());
    EXPECT_TRUE (bar().getNextButton().isButtonEnabled());
    EXPECT_FALSE (view().getPanel().getSaveButton().isButtonEnabled()) << "a factory preset cannot be saved over";
}

TEST_F (PresetManagerViewTest, OpensFromTheBarOverADimPlateAndClosesOnAClickOnThePlate)
{
    EXPECT_FALSE (view().isOpen());
    open();

    ASSERT_TRUE (view().isOpen());
    auto& plate = view().getBackgroundPlate();
    // The plate is a child of the host, not of the view, so it can cover the whole editor. JUCE
    // puts later children in front, which is why the view needs the higher index: behind the plate
    // it would be dimmed and its clicks would land on the plate.
    EXPECT_EQ (plate.getParentComponent(), &host);
    EXPECT_EQ (plate.getBounds(), host.getLocalBounds());
    EXPECT_GT (host.getIndexOfChildComponent (&view()), host.getIndexOfChildComponent (&plate)) << "the view in front";
    // The view is placed in the host's coordinates, from x 676 to 1126 and y 10 to 380. The
    // drawing test at the end repeats the origin 676, 10, so moving the view means changing both.
    EXPECT_EQ (view().getBounds(), juce::Rectangle<int> (676, 10, 450, 370));
    EXPECT_EQ (view().getPanel().getBounds(), juce::Rectangle<int> (23, 20, 405, 24));
    EXPECT_EQ (view().getBankScroller().getBounds(), juce::Rectangle<int> (19, 71, 175, 279));
    EXPECT_EQ (view().getPresetScroller().getBounds(), juce::Rectangle<int> (203, 71, 224, 279));

    click (plate);
    EXPECT_FALSE (view().isOpen());
    EXPECT_EQ (plate.getParentComponent(), nullptr);
    EXPECT_EQ (bar().getParentComponent(), &host) << "the bar stays in the editor";
}

TEST_F (PresetManagerViewTest, LoadsAPickedPresetSoTheProcessorPlaysIt)
{
    // Rendered while Default is loaded, to be compared with the same hit after Dry is loaded.
    // Taken any later, it could not show that the load changes the sound.
    const auto before = renderHit();
    open();

    clickRow (view().getBankList(), "Kits");
    EXPECT_EQ (view().getShownBank(), 1);
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ("Dry"));
    // The highlight follows the loaded preset, not the shown bank. Default is still loaded and is
    // not in Kits, so no row is selected here.
    EXPECT_TRUE (selectedTexts (view().getPresetList()).isEmpty());
    EXPECT_EQ (provider->numApplied, 0) << "choosing a bank loads nothing";

    clickRow (view().getPresetList(), "Dry");
    EXPECT_EQ (provider->numApplied, 1);
    EXPECT_NEAR (volume(), 0.60f, 1.0e-6f);
    EXPECT_EQ (processor->padSounds[0].load(), 6);
    EXPECT_EQ (bar().getShownPreset().name, "Dry");
    EXPECT_EQ (selectedTexts (view().getPresetList()), juce::StringArray ("Dry"));
    EXPECT_EQ (selectedTexts (view().getBankList()), juce::StringArray ("Kits"));
    EXPECT_NE (renderHit(), before);

    // The highlighted row is the loaded preset: clicking it again reloads nothing.
    clickRow (view().getPresetList(), "Dry");
    EXPECT_EQ (provider->numApplied, 1);
}

// Walks from Default up to Mine and back again. Each step starts where the one before it ended, so
// the order of the table matters.
TEST_F (PresetManagerViewTest, ArrowsStepAcrossBanksWhileTheLibraryHasANeighbour)
{
    struct Step
    {
        bool isNext;
        const char* name;
        int bank;
        float volume;
        bool previousLive;
        bool nextLive;
    };

    // Going up, the steps cross from bank 0 to bank 1 after Bright and into the user bank after
    // Dry. Mine is the last preset, so next goes dead there; Default is the first, so previous
    // goes dead at the end of the walk back.
    const Step steps[] = {
        { true, "Bright", 0, 0.55f, true, true },       { true, "Dry", 1, 0.60f, true, true },
        { true, "Mine", userBank, 0.65f, true, false }, { false, "Dry", 1, 0.60f, true, true },
        { false, "Bright", 0, 0.55f, true, true },      { false, "Default", 0, 0.50f, false, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.isNext ? "next to " : "previous to ") + step.name);
        clickAndDeliver (step.isNext ? bar().getNextButton() : bar().getPreviousButton());

        EXPECT_EQ (bar().getShownPreset().name, step.name);
        EXPECT_EQ (view().getShownBank(), step.bank);
        EXPECT_NEAR (volume(), step.volume, 1.0e-6f);
        EXPECT_EQ (selectedTexts (view().getPresetList()), juce::StringArray (step.name));
        EXPECT_EQ (bar().getPreviousButton().isButtonEnabled(), step.previousLive);
        EXPECT_EQ (bar().getNextButton().isButtonEnabled(), step.nextLive);
        // Compares the arrow with the library's own answer as well, so the table and the library
        // cannot drift apart unnoticed.
        EXPECT_EQ (bar().getNextButton().isButtonEnabled(), library().hasNextPreset());
    }

    // A disabled arrow does nothing.
    const auto applied = provider->numApplied;
    // Relies on the walk having ended on Default, the one place in it where the previous arrow is
    // disabled.
    clickAndDeliver (bar().getPreviousButton());
    EXPECT_EQ (provider->numApplied, applied);
    EXPECT_EQ (bar().getShownPreset().name, "Default");
}

TEST_F (PresetManagerViewTest, AFailedStepMovesNeitherTheCurrentPresetNorTheBar)
{
    // Gives Mine a neighbour on both sides: Dry before it, in another bank, and Zed after it.
    // Without Zed the next arrow would be disabled and there would be no forward step to fail.
    writeUserPreset ("Zed.tambrixpreset", 0.95f);
    library().scanBank (userBank);
    open();
    clickRow (view().getBankList(), "User Presets");
    clickRow (view().getPresetList(), "Mine");

    struct Case
    {
        bool isNext;
        juce::File gone;
        int goneBank;
        // Presets left in the bank once the missing file has been noticed: the user bank drops
        // from Mine and Zed to 1, and Kits, which held Dry alone, drops to 0.
        int numLeftInGoneBank;
        float savedVolume;
        const char* why;
    };

    const Case cases[] = {
        { true, userFile ("Zed"), userBank, 1, 0.9f, "the next preset's file was deleted meanwhile" },
        { false, data.getFolder().getChildFile (presetFixtures[2].path), 1, 0, 0.8f, "the previous, in another bank" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto applied = provider->numApplied;
        // Deletes the file without telling the library, so the arrow is still live from the
        // earlier scan and the step finds out only when it tries to load.
        ASSERT_TRUE (c.gone.deleteFile());
        clickAndDeliver (c.isNext ? bar().getNextButton() : bar().getPreviousButton());

        EXPECT_EQ (provider->numApplied, applied);
        EXPECT_EQ (library().getCurrentPreset().name, "Mine");
        EXPECT_TRUE (library().getCurrentPreset().valid);
        EXPECT_EQ (bar().getShownPreset().name, "Mine");
        EXPECT_EQ (view().getShownBank(), userBank);
        EXPECT_EQ (rowsOf (view().getPresetList()), "Mine") << "the list is read again";
        EXPECT_EQ (selectedTexts (view().getPresetList()), juce::StringArray ("Mine"));
        // The failed step also has to refresh the bank whose file was missing. In the second case
        // that is Kits, although the user bank is the one shown.
        EXPECT_EQ (library().getBanks()[c.goneBank].presets.size(), c.numLeftInGoneBank);

        // Save writes the preset the bar shows, never the one the step failed to load.
        setVolume (c.savedVolume);
        clickAndDeliver (view().getPanel().getSaveButton());
        EXPECT_NEAR (volumeInFile (userFile ("Mine")), c.savedVolume, 1.0e-6f);
        // Checked after the save in both passes: had the failed step left Zed as the current
        // preset, Save would have created its file again.
        EXPECT_FALSE (userFile ("Zed").exists());
    }

    EXPECT_FALSE (bar().getNextButton().isButtonEnabled()) << "Zed is gone";

    // The host's state names the preset the bar shows.
    juce::MemoryBlock state;
    // The state is taken while Mine is current, then Default is selected, so the name Mine can
    // come back only through the restored state.
    processor->getStateInformation (state);
    ASSERT_TRUE (library().selectPreset (0, 0));
    processor->setStateInformation (state.getData(), (int) state.getSize());
    dispatchPendingMessages();
    EXPECT_EQ (library().getCurrentPreset().name, "Mine");
}

TEST_F (PresetManagerViewTest, SaveWritesOverTheCurrentUserPresetOnly)
{
    open();

    // On a factory preset Save is faded and writes nothing.
    setVolume (0.9f);
    clickAndDeliver (view().getPanel().getSaveButton());
    // The one user file is Mine. A save that went through from Default would have had to add a
    // second file or change Mine.
    EXPECT_EQ (numUserFiles(), 1);

    clickRow (view().getBankList(), "User Presets");
    clickRow (view().getPresetList(), "Mine");
    ASSERT_TRUE (view().getPanel().getSaveButton().isButtonEnabled());

    setVolume (0.9f);
    clickAndDeliver (view().getPanel().getSaveButton());
    EXPECT_EQ (numUserFiles(), 1);

    // Steps away to Dry and back, because the volume parameter already stands at 0.9. Passing
    // through 0.60 first means the final 0.9 comes from loading Mine, not from the earlier
    // setVolume().
    clickAndDeliver (bar().getPreviousButton());
    EXPECT_NEAR (volume(), 0.60f, 1.0e-6f);
    clickAndDeliver (bar().getNextButton());
    EXPECT_EQ (bar().getShownPreset().name, "Mine");
    EXPECT_NEAR (volume(), 0.9f, 1.0e-6f) << "Mine now holds what was saved";
}

// Such presets can be listed and loaded but not saved over, so the Save button has to look at the
// name of the file and not just at which bank the preset is in.
TEST_F (PresetManagerViewTest, SaveIsFadedForAUserPresetWhoseFileNameCannotBeSaved)
{
    struct Case
    {
        const char* fileName;
        // The name in the list can differ from the file's: dots are left out, so the file "Kit."
        // is shown as "Kit". That shown name would be fit for saving, yet Save stays faded.
        const char* shownName;
        const char* why;
        bool windowsCanHoldIt;
    };

    const Case cases[] = {
        { "~Draft.tambrixpreset", "~Draft", "a name starting with ~, copied in by hand", true },
        { "Kit..tambrixpreset", "Kit", "a trailing dot, which Windows drops", true },
        { "CON.tambrixpreset", "CON", "a device name on Windows", false },
    };

    open();
    clickRow (view().getBankList(), "User Presets");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);

#if JUCE_WINDOWS
        // Such a file only reaches a Windows bank from another system; Windows itself cannot make it.
        if (! c.windowsCanHoldIt)
            continue;
#endif

        const auto file = writeUserPreset (c.fileName, 0.33f);
        library().scanBank (userBank);
        // The user bank is already on show. It is shown again so that the list has a row for the
        // file just scanned, which the next click needs.
        view().showBank (userBank);
        clickRow (view().getPresetList(), c.shownName);
        ASSERT_NEAR (volume(), 0.33f, 1.0e-6f);
        EXPECT_FALSE (view().getPanel().getSaveButton().isButtonEnabled());

        setVolume (0.9f);
        clickAndDeliver (view().getPanel().getSaveButton());
        EXPECT_NEAR (volumeInFile (file), 0.33f, 1.0e-6f);
        ASSERT_TRUE (file.deleteFile());
        // Goes back to Mine, whose file exists and can be saved over, so the next case starts with
        // Save live and has to fade it anew.
        clickRow (view().getPresetList(), "Mine");
    }

    // Save as... still saves such a preset under a name that can be saved.
    writeUserPreset ("~Draft.tambrixpreset", 0.33f);
    library().scanBank (userBank);
    view().showBank (userBank);
    clickRow (view().getPresetList(), "~Draft");
    setVolume (0.9f);
    clickAndDeliver (view().getPanel().getSaveAsButton());
    // The box opens with the current preset's name filled in, here ~Draft, which cannot be saved.
    // Save stays faded until another name is typed.
    EXPECT_FALSE (view().getSaveAs().getSaveButton().isButtonEnabled());
    retypeName (view().getSaveAs(), "Draft");
    clickAndDeliver (view().getSaveAs().getSaveButton());
    EXPECT_NEAR (volumeInFile (userFile ("Draft")), 0.9f, 1.0e-6f);
    EXPECT_EQ (bar().getShownPreset().name, "Draft");
    EXPECT_TRUE (view().getPanel().getSaveButton().isButtonEnabled());
}

TEST_F (PresetManagerViewTest, SaveAsWritesANewUserPresetAndOverwriteReplacesIt)
{
    open();
    setVolume (0.8f);
    clickAndDeliver (view().getPanel().getSaveAsButton());

    // The box is a child of the view only while it is shown, so a null parent means closed. The
    // same object is used again at the next opening, which keeps this reference good to the end of
    // the test.
    auto& saveAs = view().getSaveAs();
    ASSERT_EQ (saveAs.getParentComponent(), &view());
    EXPECT_EQ (saveAs.getNameField().getText(), "Default");
    EXPECT_TRUE (saveAs.getSaveButton().isButtonEnabled()) << "the user bank has no Default";

    // A name whose file exists, or that is shown like an existing preset, takes Overwrite. Another letter case
    // is another name, unless the file system makes it the same file.
    const auto isCaseIgnored = userFile ("MINE").exists();

    struct Twin
    {
        const char* name;
        bool isOverwrite;
    };

    // The twins clash in different ways: Mine has a file of that name, while Mi.ne has no file but
    // would be shown as Mine once its dot is left out.
    for (const auto& twin : { Twin { "Mine", true }, Twin { "Mi.ne", true }, Twin { "MINE", isCaseIgnored } })
    {
        SCOPED_TRACE (twin.name);
        saveAs.getNameField().selectAll();
        // The typed text replaces the selection; without selectAll() it would be added to the old
        // name. A JUCE TextEditor reports a change through a posted message, so pending messages
        // are run before the buttons are read.
        type (saveAs.getNameField(), twin.name);
        dispatchPendingMessages();
        EXPECT_EQ (saveAs.getOverwriteButton().isVisible(), twin.isOverwrite);
        EXPECT_EQ (saveAs.getSaveButton().isVisible(), ! twin.isOverwrite);
    }

    // A name no file can have keeps Save faded, so Return writes nothing.
    saveAs.getNameField().selectAll();
    // A colon is not allowed in a file name here. Return has to obey the same rule as the button,
    // or the keyboard would get past a faded Save.
    type (saveAs.getNameField(), "Kick:Kit");
    dispatchPendingMessages();
    pressKey (saveAs.getNameField(), juce::KeyPress::returnKey);
    dispatchPendingMessages();
    EXPECT_FALSE (saveAs.getSaveButton().isButtonEnabled());
    EXPECT_EQ (saveAs.getParentComponent(), &view());
    EXPECT_EQ (numUserFiles(), 1);

    saveAs.getNameField().selectAll();
    type (saveAs.getNameField(), "Kick Kit");
    dispatchPendingMessages();
    pressKey (saveAs.getNameField(), juce::KeyPress::returnKey);
    dispatchPendingMessages();

    EXPECT_EQ (saveAs.getParentComponent(), nullptr);
    EXPECT_TRUE (userFile ("Kick Kit").existsAsFile());
    EXPECT_EQ (view().getShownBank(), userBank);
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ("Kick Kit", "Mine"));
    EXPECT_EQ (selectedTexts (view().getPresetList()), juce::StringArray ("Kick Kit"));
    EXPECT_EQ (bar().getShownPreset().name, "Kick Kit");
    EXPECT_TRUE (bar().getShownPreset().valid);
    EXPECT_TRUE (view().getPanel().getSaveButton().isButtonEnabled());

    // Save as on a user preset offers Overwrite at once.
    setVolume (0.3f);
    // Kick Kit is now the current preset, so the box opens with a name whose file exists and
    // Overwrite shows without any typing.
    clickAndDeliver (view().getPanel().getSaveAsButton());
    ASSERT_TRUE (saveAs.getOverwriteButton().isVisible());
    clickAndDeliver (saveAs.getOverwriteButton());

    // Still Mine and Kick Kit: overwriting replaced a file and added none.
    EXPECT_EQ (numUserFiles(), 2);
    // Moves the volume off 0.3 and loads Mine in between, since clicking the row of the loaded
    // preset reloads nothing. The 0.3 read at the end therefore comes from the overwritten file.
    setVolume (0.1f);
    clickRow (view().getPresetList(), "Mine");
    clickRow (view().getPresetList(), "Kick Kit");
    EXPECT_NEAR (volume(), 0.3f, 1.0e-6f);
}

TEST_F (PresetManagerViewTest, ClosingUnderTheSaveAsBoxFreesItsStateAndReopensWithoutOverlays)
{
    open();
    clickAndDeliver (view().getPanel().getSaveAsButton());
    // The box holds pending state from the moment it opens. Closing the browser by the plate goes
    // through neither of its save buttons, so that path has to drop the state and remove the box
    // itself.
    ASSERT_TRUE (view().getSaveAs().hasPendingState());

    click (view().getBackgroundPlate());
    EXPECT_FALSE (view().getSaveAs().hasPendingState());
    EXPECT_EQ (view().getSaveAs().getParentComponent(), nullptr);

    open();
    EXPECT_EQ (view().getSaveAs().getParentComponent(), nullptr);
    EXPECT_EQ (view().getDialogue().getParentComponent(), nullptr);
    EXPECT_EQ (numUserFiles(), 1);
}

TEST_F (PresetManagerViewTest, DeletesAUserPresetOnlyAfterConfirmation)
{
    open();
    clickRow (view().getBankList(), "User Presets");
    clickRow (view().getPresetList(), "Mine");

    auto& dialogue = view().getDialogue();
    // Asking to delete only brings up the dialogue. The file and its row stay until the dialogue's
    // own Delete is clicked, as the Cancel pass shows.
    click (rowNamed (view().getPresetList(), "Mine").getDeleteButton());
    ASSERT_EQ (dialogue.getParentComponent(), &view());
    EXPECT_EQ (dialogue.getTitleLabel().getText(), "Delete preset?");
    EXPECT_EQ (dialogue.getTextLabel().getText(), "Mine");

    clickAndDeliver (dialogue.getCancelButton());
    EXPECT_EQ (dialogue.getParentComponent(), nullptr);
    EXPECT_TRUE (userFile ("Mine").existsAsFile());
    EXPECT_EQ (rowTexts (view().getPresetList()), juce::StringArray ("Mine"));

    click (rowNamed (view().getPresetList(), "Mine").getDeleteButton());
    clickAndDeliver (dialogue.getDeleteButton());
    EXPECT_EQ (dialogue.getParentComponent(), nullptr);
    EXPECT_FALSE (userFile ("Mine").existsAsFile());
    EXPECT_EQ (view().getPresetList().getNumRows(), 0);

    // The deleted preset stays on the bar, as a preset that is no longer in the library.
    EXPECT_EQ (bar().getShownPreset().name, "Mine");
    // The bar keeps the name but marks it invalid. With no place in the library the preset has no
    // neighbours and no file to save over, so both arrows and Save are off.
    EXPECT_FALSE (bar().getShownPreset().valid);
    EXPECT_FALSE (bar().getPreviousButton().isButtonEnabled());
    EXPECT_FALSE (bar().getNextButton().isButtonEnabled());
    EXPECT_FALSE (view().getPanel().getSaveButton().isButtonEnabled());

    // Factory files are never deleted, even when asked directly.
    controller->deletePreset (0, 0);
    EXPECT_TRUE (data.getFolder().getChildFile (presetFixtures[0].path).existsAsFile());
    EXPECT_EQ (library().getBanks()[0].presets.size(), 2);
}

TEST_F (PresetManagerViewTest, CaseTwinsAreTwoPresetsEachListedAndLoaded)
{
    writeUserPreset ("kick.tambrixpreset", 0.31f);
    writeUserPreset ("Kick.tambrixpreset", 0.32f);

    // Mine and the two twins make three files. Where case is ignored, the second write lands in
    // the first file and the count is 2, leaving nothing to tell apart.
    if (numUserFiles() != 3)
        GTEST_SKIP() << "the file system ignores case, so the two names are one file";

    library().scanBank (userBank);
    open();
    clickRow (view().getBankList(), "User Presets");
    // Letter case decides only between names that are otherwise equal. A plain comparison of
    // character codes would put Mine before kick.
    EXPECT_EQ (rowsOf (view().getPresetList()), "Kick, kick, Mine");

    clickRow (view().getPresetList(), "kick");
    EXPECT_NEAR (volume(), 0.31f, 1.0e-6f);
    clickRow (view().getPresetList(), "Kick");
    EXPECT_NEAR (volume(), 0.32f, 1.0e-6f);
    EXPECT_EQ (selectedTexts (view().getPresetList()), juce::StringArray ("Kick"));

    setVolume (0.9f);
    clickAndDeliver (view().getPanel().getSaveButton());
    EXPECT_NEAR (volumeInFile (userFile ("Kick")), 0.9f, 1.0e-6f);
    EXPECT_NEAR (volumeInFile (userFile ("kick")), 0.31f, 1.0e-6f) << "saving one twin leaves the other";
    EXPECT_EQ (rowsOf (view().getPresetList()), "Kick, kick, Mine");
}

TEST_F (PresetManagerViewTest, SaveWritesOnlyItsOwnFileAndOverwriteOnlyTheFileItNames)
{
    // The dot is left out of the shown name, so Take1.2 and Take12 both appear as Take12 while
    // staying separate files.
    const auto dotted = writeUserPreset ("Take1.2.tambrixpreset", 0.3f);
    const auto plain = writeUserPreset ("Take12.tambrixpreset", 0.4f);
    library().scanBank (userBank);
    open();
    clickRow (view().getBankList(), "User Presets");
    ASSERT_EQ (rowsOf (view().getPresetList()), "Mine, Take12, Take12");

    // Picked by row number because a lookup by name could not tell the two Take12 rows apart. The
    // volume 0.3 confirms that row 1 is the dotted file.
    clickAndDeliver (*view().getPresetList().getRow (1));
    ASSERT_NEAR (volume(), 0.3f, 1.0e-6f) << "the row of Take1.2";
    setVolume (0.9f);
    clickAndDeliver (view().getPanel().getSaveButton());

    EXPECT_NEAR (volumeInFile (dotted), 0.9f, 1.0e-6f);
    EXPECT_NEAR (volumeInFile (plain), 0.4f, 1.0e-6f) << "a preset shown under the same name is kept";
    EXPECT_EQ (rowsOf (view().getPresetList()), "Mine, Take12, Take12");
    EXPECT_EQ (view().getPresetList().getNumRows(), numUserFiles()) << "one row per file on disk";
    // The highlight has to identify the file, not the shown name, or both Take12 rows would be
    // selected.
    EXPECT_EQ (selectedTexts (view().getPresetList()).size(), 1);
    EXPECT_TRUE (view().getPresetList().getRow (1)->isSelected());

    struct Case
    {
        const char* typed;
        float volume;
        const char* why;
    };

    // Each name is shown as Take12, so each asks Overwrite; each writes only its own file.
    const Case cases[] = {
        { "Take12", 0.8f, "the file exists" },
        { "Ta.ke12", 0.7f, "only the shown name exists" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Read before each save, so the check below holds whatever the dotted file contains by
        // then; here it is the 0.9 saved above.
        const auto dottedBefore = volumeInFile (dotted);
        setVolume (c.volume);
        clickAndDeliver (view().getPanel().getSaveAsButton());
        auto& saveAs = view().getSaveAs();
        retypeName (saveAs, c.typed);
        ASSERT_TRUE (saveAs.getOverwriteButton().isVisible());
        clickAndDeliver (saveAs.getOverwriteButton());

        // The typed name picks the file. Ta.ke12 therefore becomes a new file next to Take12, even
        // though the button that wrote it was Overwrite.
        EXPECT_NEAR (volumeInFile (userFile (c.typed)), c.volume, 1.0e-6f);
        EXPECT_NEAR (volumeInFile (dotted), dottedBefore, 1.0e-6f);
    }

    EXPECT_NEAR (volumeInFile (plain), 0.8f, 1.0e-6f);
    // Mine, Take1.2, Take12 and the new Ta.ke12.
    EXPECT_EQ (numUserFiles(), 4) << "no save deleted a file";
    EXPECT_EQ (rowsOf (view().getPresetList()), "Mine, Take12, Take12, Take12");
}

TEST_F (PresetManagerViewTest, PresetsWhoseShownNameWouldBeEmptyAreShownByTheirFileName)
{
    // The last dot belongs to the extension, so this file's name is three dots and the next one's
    // is four. Leaving the dots out would give both an empty name, so the file name is shown
    // instead.
    writeUserPreset ("....tambrixpreset", 0.41f);
    writeUserPreset (".....tambrixpreset", 0.42f);
    data.writeFile ("Factory Presets/02_Kits/02_.tambrixpreset",
                    *library().readPresetFile (0, 0)); // a prefix alone: the factory shows no name either
    library().scanBank (1);
    library().scanBank (userBank);

    open();
    clickRow (view().getBankList(), "Kits");
    EXPECT_EQ (rowsOf (view().getPresetList()), "Dry, 02_");

    clickRow (view().getBankList(), "User Presets");
    EXPECT_EQ (rowsOf (view().getPresetList()), "...., ..., Mine");

    // Three dots pick the first file written, the one at 0.41, which shows that the two dotted
    // rows are not mixed up.
    clickRow (view().getPresetList(), "...");
    EXPECT_NEAR (volume(), 0.41f, 1.0e-6f);
    EXPECT_EQ (bar().getShownPreset().name, "...");
}

TEST_F (PresetManagerViewTest, LongNamesAreClippedToTheRoomBesideTheArrowsAndTheDeleteButton)
{
    // Ink that is neither transparent nor the picture of the control beside it.
    const auto countInk =
        [] (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> isInk)
    {
        // Counts the pixels in the area that pass the test. getRight() and getBottom() lie just
        // outside the rectangle, hence the strict comparisons.
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += isInk (image.getPixelAt (x, y)) ? 1 : 0;

        return count;
    };

    // Lime has full green and no blue, so the pictures pass neither test: dark text needs green
    // below 128, white text blue above 128. The alpha check is needed because a fully transparent
    // pixel reads as black and would count as dark text.
    const auto isDarkText = [] (juce::Colour c) { return c.getAlpha() > 0 && c.getGreen() < 128; };
    const auto isWhiteText = [] (juce::Colour c) { return c.getAlpha() > 0 && c.getBlue() > 128; };

    writeUserPreset ("A name far too long to fit beside the controls of either.tambrixpreset", 0.4f);
    library().scanBank (userBank);

    // The bar of a window whose arrows have pictures (green), so text under them would show around them.
    ManagerWindow window (*processor, makeTheme (makeSolidImage (juce::Colours::lime)));
    window.open();
    clickRow (window.view().getBankList(), "User Presets");
    clickRow (window.view().getPresetList(), "A name far too long to fit beside the controls of either");

    const auto barImage = render (window.bar());
    const auto h = window.bar().getHeight();
    const auto w = window.bar().getWidth();
    // The arrows take up squares with sides of the bar's height h at its two ends. The name has
    // what lies between, from h to w - h.
    EXPECT_EQ (countInk (barImage, { 0, 0, h, h }, isDarkText), 0) << "nothing under the previous arrow";
    EXPECT_EQ (countInk (barImage, { w - h, 0, h, h }, isDarkText), 0) << "nothing under the next arrow";
    EXPECT_GT (countInk (barImage, { h, 0, 8, h }, isDarkText), 0) << "the name fills the room from its left";
    // The strips are the 8 pixels just inside each arrow. Ink in both proves that the name is cut
    // at the edges of its room and not much earlier, which the zero counts alone would not show.
    EXPECT_GT (countInk (barImage, { w - h - 8, 0, 8, h }, isDarkText), 0) << "to the ellipsis at its right";

    auto& row = rowNamed (window.view().getPresetList(), "A name far too long to fit beside the controls of either");
    const auto rowImage = render (row);
    const auto deleteColumn = row.getDeleteButton().getBounds();
    EXPECT_EQ (countInk (rowImage, deleteColumn, isWhiteText), 0) << "nothing under the delete button";
    // An 8 pixel strip directly left of the delete column: for a column starting at x = 200 it
    // would cover 192 to 199.
    EXPECT_GT (countInk (rowImage, deleteColumn.translated (-8, 0).withWidth (8), isWhiteText), 0)
        << "the ellipsis ends beside it";
}

TEST_F (PresetManagerViewTest, DrawsTheOpenBrowserWithoutAnyArtwork)
{
    open();
    clickRow (view().getBankList(), "User Presets");

    // Takes positions relative to the view and adds its origin in the host, so (200, 48) reads
    // host pixel (876, 58), and a negative x reaches the plate left of the view. The host is
    // rendered anew on each call, so later calls see what has opened since.
    const auto viewPixel = [this] (int x, int y) { return render (host).getPixelAt (676 + x, 10 + y); };
    EXPECT_EQ (viewPixel (200, 48), juce::Colour (0xff141414)) << "the header band below the panel";
    EXPECT_EQ (viewPixel (100, 200), juce::Colour (0xff2b2b2b)) << "the bank list's ground below its rows";
    EXPECT_EQ (viewPixel (-100, 200), juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 0.6f)) << "the plate";

    clickAndDeliver (view().getPanel().getSaveAsButton());
    // The same point as the bank list's ground above, so the drop in brightness can be put down to
    // the open box.
    const auto veiled = viewPixel (100, 200);
    EXPECT_LT (veiled.getBrightness(), juce::Colour (0xff2b2b2b).getBrightness()) << "the save-as veil";
    EXPECT_EQ (viewPixel (212, 185), juce::Colour (0xffeeeeee)) << "the name field's ground";
}
} // namespace
