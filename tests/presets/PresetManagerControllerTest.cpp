/*
 * Exercises export, import, Save as and preset loading through the browser's buttons and lists,
 * with file dialogs replaced by prepared answers. A test sets chooserAnswer, clicks, and then
 * reads the effect from the processor's values, the shown preset, the message line and the disk.
 * The dialogs' titles and start folders are recorded in the order they open, so those checks
 * depend on how many dialogs came before. An empty juce::File as the answer stands for a cancelled
 * dialog. Steps that must fail are also checked for what they leave unchanged.
 */
#include "presets/PresetBrowserFixture.h"
#include "presets/PresetTestFiles.h"

namespace
{
using namespace ComponentTesting;

class PresetManagerControllerTest : public PresetBrowserFixture
{
protected:
    // Gives a path outside the bank folders and creates the folder, but not the file. Because of
    // that side effect, a test that deletes the folder must not call this again before its check.
    juce::File outsideFile (const juce::String& name) const
    {
        auto folder = data.getFolder().getChildFile ("Elsewhere");
        (void) folder.createDirectory();
        return folder.getChildFile (name);
    }
};

TEST_F (PresetManagerControllerTest, ExportThenImportRestoresTheStateAndShowsTheFileName)
{
    setVolume (0.77f);
    processor->padSounds[0] = 12;
    processor->dirtCharacter = 5;

    // An older, longer file at the target is replaced whole.
    chooserAnswer = outsideFile ("Big Room.tambrixpreset");
    // Longer than the exported file, so old bytes left at the end would make the comparison with
    // expected fail.
    juce::MemoryBlock old (5000);
    old.fillWith (0x5a);
    ASSERT_TRUE (chooserAnswer.replaceWithData (old.getData(), old.getSize()));

    clickAndDeliver (view().getPanel().getExportButton());
    EXPECT_EQ (chooserTitles, juce::StringArray ("Export Preset (save)"));

    juce::MemoryBlock exported;
    ASSERT_TRUE (chooserAnswer.loadFileAsData (exported));
    juce::MemoryBlock expected;
    processor->writeState (expected, true);
    PresetLibrary::addPresetHeader (expected);
    EXPECT_EQ (exported, expected);
    EXPECT_EQ (exported.getSize(), (size_t) (16 + TambrixAudioProcessor::stateBlockSize));
    EXPECT_EQ (bar().getShownPreset().name, "Default") << "exporting changes no current preset";

    // The live values are moved away first; without this the checks after the import would pass
    // even if it did nothing.
    setVolume (0.1f);
    processor->padSounds[0] = 1;
    processor->dirtCharacter = 0;
    clickAndDeliver (view().getPanel().getImportButton());

    EXPECT_EQ (chooserTitles[1], "Import Preset (open)");
    EXPECT_EQ (provider->numApplied, 1);
    EXPECT_NEAR (volume(), 0.77f, 1.0e-6f);
    EXPECT_EQ (processor->padSounds[0].load(), 12);
    EXPECT_EQ (processor->dirtCharacter.load(), 5);
    EXPECT_EQ (bar().getShownPreset().name, "Big Room");
    // Shown under the file's name but not valid, because it is no entry of the library. With no
    // preset to overwrite, Save is disabled.
    EXPECT_FALSE (bar().getShownPreset().valid);
    EXPECT_TRUE (selectedTexts (view().getPresetList()).isEmpty()) << "an imported preset is in no list";
    EXPECT_FALSE (view().getPanel().getSaveButton().isButtonEnabled());
}

TEST_F (PresetManagerControllerTest, RefusedImportsChangeNothing)
{
    const auto writeBytes = [this] (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = outsideFile (name);
        (void) file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    };

    juce::MemoryBlock foreign (300);
    foreign.fillWith (7);
    const auto folder = outsideFile ("Folder.tambrixpreset");
    (void) folder.createDirectory();

    // An empty message means that a cancelled dialog stays silent. A path with no file gives a
    // read error, while something that exists but is no preset gets a text of its own.
    struct Case
    {
        juce::File answer;
        const char* message;
        const char* why;
    };

    // The last case puts the 16-byte header on maxPresetFileSize - 15 bytes, which makes
    // maxPresetFileSize + 1. The header is well formed, so the size alone causes the refusal.
    const Case cases[] = {
        { juce::File(), "", "the dialog was cancelled" },
        { outsideFile ("Missing.tambrixpreset"), "Could not read the file", "no file there" },
        { folder, "Not a preset file", "a folder" },
        { writeBytes ("Short.tambrixpreset", juce::MemoryBlock (4)), "Not a preset file", "4 bytes are no preset" },
        { writeBytes ("Foreign.tambrixpreset", foreign), "Not a preset file", "another plug-in's file" },
        { writeBytes ("Huge.tambrixpreset",
                      PresetTestFiles::makeHeadedFile ((size_t) PresetLibrary::maxPresetFileSize - 15)),
          "Not a preset file",
          "a well-formed preset one byte over the size cap" },
    };

    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        chooserAnswer = c.answer;
        clickAndDeliver (view().getPanel().getImportButton());
        EXPECT_EQ (view().getMessage(), c.message);

        EXPECT_EQ (provider->numApplied, 0);
        EXPECT_NEAR (volume(), 0.50f, 1.0e-6f);
        EXPECT_EQ (bar().getShownPreset().name, "Default");
        EXPECT_TRUE (bar().getShownPreset().valid);
        EXPECT_EQ (selectedTexts (view().getPresetList()), juce::StringArray ("Default"));
    }

    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (PresetManagerControllerTest, ImportsAPresetAtTheSizeCap)
{
    chooserAnswer = outsideFile ("Capped.tambrixpreset");
    // 16 + (maxPresetFileSize - 16) is exactly the cap, so the limit is inclusive; one byte more
    // is refused in the test above.
    const auto file = PresetTestFiles::makeHeadedFile ((size_t) PresetLibrary::maxPresetFileSize - 16);
    ASSERT_TRUE (chooserAnswer.replaceWithData (file.getData(), file.getSize()));

    clickAndDeliver (view().getPanel().getImportButton());
    EXPECT_EQ (provider->numApplied, 1);
    EXPECT_EQ (bar().getShownPreset().name, "Capped");
}

TEST_F (PresetManagerControllerTest, ExportToAFolderOrACancelledDialogWritesNothing)
{
    // The name lacks the preset extension, and Kits.tambrixpreset would be free. The file count
    // below shows that the export does not get round the folder by adding the extension.
    const auto folder = outsideFile ("Kits");
    (void) folder.createDirectory();

    // The cancelled dialog comes first, so the message read after the loop belongs to the folder.
    for (const auto& answer : { juce::File(), folder })
    {
        chooserAnswer = answer;
        clickAndDeliver (view().getPanel().getExportButton());
    }

    EXPECT_TRUE (folder.isDirectory()) << "an empty folder is never replaced by a preset";
    EXPECT_EQ (data.getFolder().getChildFile ("Elsewhere").getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (view().getMessage(), "Could not export: a folder has that name");
}

TEST_F (PresetManagerControllerTest, ExportAddsThePresetExtensionWhenTheNameLacksIt)
{
    // The extension is appended, not swapped in: Kit.v2 becomes Kit.v2.tambrixpreset and not
    // Kit.tambrixpreset, which would collide with the third case.
    struct Case
    {
        const char* chosen;
        const char* written;
        const char* why;
    };

    const Case cases[] = {
        { "noext", "noext.tambrixpreset", "no extension" },
        { "Kit.v2", "Kit.v2.tambrixpreset", "another extension" },
        { "Kit.tambrixpreset", "Kit.tambrixpreset", "the extension already there" },
    };

    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        chooserAnswer = outsideFile (c.chosen);
        clickAndDeliver (view().getPanel().getExportButton());
        EXPECT_TRUE (library().isValidPresetFile (outsideFile (c.written).getFullPathName()));
        EXPECT_TRUE (view().getMessage().isEmpty());
    }

    juce::StringArray written;

    for (const auto& file : data.getFolder().getChildFile ("Elsewhere").findChildFiles (juce::File::findFiles, false))
        written.add (file.getFileName());

    written.sort (false);
    EXPECT_EQ (written.joinIntoString (", "), "Kit.tambrixpreset, Kit.v2.tambrixpreset, noext.tambrixpreset")
        << "nothing was written under the names without the extension";

    // The dialog warned about the name as typed, not about the file with the extension added: that is kept.
    const auto taken = outsideFile ("Taken.tambrixpreset");
    ASSERT_TRUE (taken.replaceWithText ("the user's file"));
    // The extension is added to this name and leads to the file above, so the export is refused. A
    // file chosen by its full name is replaced, as in the first export test.
    chooserAnswer = outsideFile ("Taken");
    clickAndDeliver (view().getPanel().getExportButton());
    EXPECT_EQ (taken.loadFileAsString(), "the user's file");
    EXPECT_EQ (view().getMessage(), "Could not export: Taken.tambrixpreset exists");

    // Exported into the user bank, the preset shows in the list at once.
    chooserAnswer = data.getFolder().getChildFile ("User Presets/Shared");
    clickAndDeliver (view().getPanel().getExportButton());
    clickRow (view().getBankList(), "User Presets");
    EXPECT_EQ (rowsOf (view().getPresetList()), "Mine, Shared");
}

TEST_F (PresetManagerControllerTest, FileDialogsOpenInTheFolderLastUsedElseInTheDocumentsFolder)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    const auto elsewhere = data.getFolder().getChildFile ("Elsewhere").getFullPathName();
    open();

    // expectedFolder is where the step's own dialog opens, before its answer counts, so an answer
    // takes effect one step later: the export to Elsewhere still opens in documents, the import
    // after it in Elsewhere. The steps carry state and depend on their order.
    struct Step
    {
        bool isExport;
        juce::File answer;
        juce::String expectedFolder;
        const char* why;
    };

    const Step steps[] = {
        { false, juce::File(), documents, "the first dialog" },
        { true, juce::File(), documents, "a cancel chooses no folder" },
        { true, outsideFile ("Kit.tambrixpreset"), documents, "an export chooses one" },
        { false, juce::File(), elsewhere, "the next dialog opens there" },
        { false, outsideFile ("Missing.tambrixpreset"), elsewhere, "a failed import still used the folder" },
        { true, juce::File(), elsewhere, "import and export share the folder" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.why);
        chooserAnswer = step.answer;
        clickAndDeliver (step.isExport ? view().getPanel().getExportButton() : view().getPanel().getImportButton());
        EXPECT_EQ (chooserFolders[chooserFolders.size() - 1], step.expectedFolder);
    }

    // Closing and opening the plug-in's window keeps it; another instance starts from the documents folder.
    {
        // A second window on the same processor: the folder is remembered with the processor, not
        // with the window.
        ManagerWindow reopened (*processor, makeTheme());
        reopened.controller.setFileChooserSeamForTesting (makeChooserSeam());
        reopened.open();
        chooserAnswer = juce::File();
        clickAndDeliver (reopened.view().getPanel().getImportButton());
        EXPECT_EQ (chooserFolders[chooserFolders.size() - 1], elsewhere);
    }

    // chooserAnswer is still the empty file set above, so the export from this instance is
    // cancelled and just the folder it opened in is recorded.
    TambrixAudioProcessor otherInstance;
    ManagerWindow other (otherInstance, makeTheme());
    other.controller.setFileChooserSeamForTesting (makeChooserSeam());
    other.open();
    clickAndDeliver (other.view().getPanel().getExportButton());
    EXPECT_EQ (chooserFolders[chooserFolders.size() - 1], documents);

    // A remembered folder that is gone since falls back to the documents folder.
    ASSERT_TRUE (data.getFolder().getChildFile ("Elsewhere").deleteRecursively());
    clickAndDeliver (view().getPanel().getImportButton());
    EXPECT_EQ (chooserFolders[chooserFolders.size() - 1], documents);
}

TEST_F (PresetManagerControllerTest, SaveAsWhereAFileStandsForTheUserBankFolderSaysWhy)
{
    const auto userFolder = data.getFolder().getChildFile ("User Presets");
    // The folder has to go first so that a plain file can take its path, which leaves the save no
    // way to create the folder it needs.
    ASSERT_TRUE (userFolder.deleteRecursively());
    ASSERT_TRUE (userFolder.replaceWithText ("not a folder"));

    open();
    clickAndDeliver (view().getPanel().getSaveAsButton());
    auto& saveAs = view().getSaveAs();
    retypeName (saveAs, "Fill");
    clickAndDeliver (saveAs.getSaveButton());

    // The parent tells an open box from a closed one: the failed save keeps it on the view, and
    // Cancel below takes it off.
    EXPECT_EQ (saveAs.getParentComponent(), &view());
    EXPECT_EQ (saveAs.getMessage(), "Could not save: a file blocks the folder");
    EXPECT_EQ (userFolder.loadFileAsString(), "not a folder");

    // Editing the name clears the line; Cancel closes the box as ever.
    retypeName (saveAs, "Fills");
    EXPECT_TRUE (saveAs.getMessage().isEmpty());
    clickAndDeliver (saveAs.getCancelButton());
    EXPECT_EQ (saveAs.getParentComponent(), nullptr);
}

TEST_F (PresetManagerControllerTest, PresetsOfAnotherFormatVersionAreListedLoadedAndImported)
{
    // The reader clamps whatever it reads, so a file of another version is applied like any other.
    const auto withVersion = [] (const juce::File& file, uint32_t version)
    {
        juce::MemoryBlock bytes;
        EXPECT_TRUE (file.loadFileAsData (bytes));
        // Changes the four version bytes at offset 8 and nothing else, so the length word still
        // matches and the file stays a valid preset.
        PresetTestFiles::put32 (bytes, 8, version);
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    };

    withVersion (writeUserPreset ("Future.tambrixpreset", 0.45f), 0x02000000);
    // The file was written after the library had read the folder, so the bank needs a new scan
    // before it can be listed.
    library().scanBank (userBank);
    open();
    clickRow (view().getBankList(), "User Presets");
    EXPECT_EQ (rowsOf (view().getPresetList()), "Future, Mine");

    clickRow (view().getPresetList(), "Future");
    EXPECT_NEAR (volume(), 0.45f, 1.0e-6f);
    EXPECT_EQ (bar().getShownPreset().name, "Future");

    // Moved off both 0.45 and 0.35, so the volume checked next has to come from the import.
    setVolume (0.1f);
    // Import reads the chosen path itself, so this file needs no scan although it lies in the user
    // bank's folder.
    chooserAnswer = withVersion (writeUserPreset ("Old.tambrixpreset", 0.35f), 0x00000001);
    clickAndDeliver (view().getPanel().getImportButton());
    EXPECT_NEAR (volume(), 0.35f, 1.0e-6f);
    EXPECT_EQ (bar().getShownPreset().name, "Old");
}

TEST_F (PresetManagerControllerTest, LoadingAPresetRemovedFromDiskChangesNothing)
{
    open();
    // No scan follows, so the list still shows the preset and the click leads to a path that is
    // gone.
    ASSERT_TRUE (data.getFolder().getChildFile (presetFixtures[1].path).deleteFile());

    clickRow (view().getPresetList(), "Bright");
    EXPECT_EQ (provider->numApplied, 0);
    EXPECT_NEAR (volume(), 0.50f, 1.0e-6f);
    EXPECT_EQ (bar().getShownPreset().name, "Default");
    EXPECT_EQ (library().getCurrentPreset().name, "Default");
}

TEST_F (PresetManagerControllerTest, RefreshShowsTheCurrentPresetsBankAfterAHostRestore)
{
    juce::MemoryBlock state;
    // Selected before the state is taken, so the state refers to bank 1. Going to bank 0
    // afterwards leaves the restore as the one thing that can bring bank 1 back.
    ASSERT_TRUE (library().selectPreset (1, 0));
    processor->getStateInformation (state);
    ASSERT_TRUE (library().selectPreset (0, 0));

    processor->setStateInformation (state.getData(), (int) state.getSize());
    // The view catches up through a queued message, which has to be delivered before the checks.
    dispatchPendingMessages();

    EXPECT_EQ (view().getShownBank(), 1);
    EXPECT_EQ (selectedTexts (view().getBankList()), juce::StringArray ("Kits"));
    EXPECT_EQ (selectedTexts (view().getPresetList()), juce::StringArray ("Dry"));
}
} // namespace
