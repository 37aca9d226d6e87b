/*
 * Checks where the product's data lives and which paths can be looked up below it.
 * getProductDataFolder gives the common location unless an override is in force, and then the
 * override itself, without the product name added. findDataFile follows a path from there and
 * gives an empty File when a step is missing or would leave the folder. isContainedPathStep judges
 * a single step. The override outlasts the call that sets it, so a test that changes it has to put
 * it back.
 */
#include "storage/ProductDataFolder.h"
#include "support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

TEST (ProductDataFolderTest, LiesBelowTheCommonApplicationDataFolderWithoutAnOverride)
{
    const auto expected = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                              .getChildFile ("Zeltram")
                              .getChildFile ("Tambrix");

    // The test runner keeps an override in force; lift it only to look at the real path, never to use it.
    clearProductDataFolderOverrideForTesting();
    // EXPECT and not ASSERT: a failed ASSERT would return before the next line puts the override
    // back, and later tests would work in the real folder.
    EXPECT_EQ (getProductDataFolder ("Tambrix"), expected);
    setProductDataFolderOverrideForTesting (TemporaryDataFolder::getTestRunDataFolder());

    {
        // Puts its own folder in force while it lives; the check after the block shows the earlier
        // override applying again.
        TemporaryDataFolder data;
        EXPECT_EQ (getProductDataFolder ("Tambrix"), data.getFolder());
    }

    EXPECT_EQ (getProductDataFolder ("Tambrix"), TemporaryDataFolder::getTestRunDataFolder());
}

class FindDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data.writeTextFile ("appdata/TambrixInstrument.zta", "ztar");
        (void) data.getFolder().getChildFile ("Factory Presets").createDirectory();
        // A file next to the data folder, to show that no path climbs out to it.
        (void) data.getFolder().getSiblingFile ("outside.txt").replaceWithText ("x");
    }

    // The file lies beside the folder that data stands for, so it is removed by hand.
    void TearDown() override { (void) data.getFolder().getSiblingFile ("outside.txt").deleteFile(); }

    TemporaryDataFolder data;
};

TEST_F (FindDataFileTest, FindsExistingFilesAndFoldersAndNothingElse)
{
    const auto base = data.getFolder();

    struct Case
    {
        const char* path;
        juce::File expected;
        const char* why;
    };

    // Both parent paths lead to outside.txt, which SetUp has written, so their empty result comes
    // from the refusal and not from a missing file.
    const Case cases[] = {
        { "appdata/TambrixInstrument.zta",
          base.getChildFile ("appdata/TambrixInstrument.zta"),
          "a file two steps down" },
        { "appdata", base.getChildFile ("appdata"), "a folder as the last step" },
        { "", base, "no steps give the data folder" },
        { "appdata/Assets.zta", {}, "missing last step" },
        { "nothing/TambrixInstrument.zta", {}, "missing step in the middle" },
        { "appdata/TambrixInstrument.zta/x", {}, "a step below a file" },
        { "appdata//TambrixInstrument.zta",
          base.getChildFile ("appdata/TambrixInstrument.zta"),
          "an empty step stays put" },
        { "../outside.txt", {}, "a parent step leaves the data folder" },
        { "appdata/../../outside.txt", {}, "a parent step further down" },
        { "~", {}, "a home-folder step" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (findDataFile ("Tambrix", c.path), c.expected);
    }
}

TEST_F (FindDataFileTest, FindsNothingWhenTheDataFolderIsMissing)
{
    // This child is never created, so even the empty path, which otherwise gives the data folder,
    // finds nothing.
    setProductDataFolderOverrideForTesting (data.getFolder().getChildFile ("absent"));
    EXPECT_EQ (findDataFile ("Tambrix", ""), juce::File());
    EXPECT_EQ (findDataFile ("Tambrix", "appdata"), juce::File());
}

TEST (PathStepTest, AcceptsOnlyStepsThatStayInTheirFolder)
{
    struct Case
    {
        const char* step;
        bool isContained;
        const char* why;
    };

    // The Windows forms are refused with no platform condition, so they must fail on other systems
    // too. Two dots count when they stand as a whole step, not inside a longer name.
    const Case cases[] = {
        { "User Presets", true, "an ordinary name" },
        { "", true, "an empty step names the folder itself" },
        { ".", true, "the folder itself" },
        { "...", true, "three dots are a name" },
        { "a..b", true, "dots inside a name" },
        { "..", false, "the parent folder" },
        { "~", false, "the home folder" },
        { "~root", false, "another user's home folder" },
        { "/etc", false, "an absolute path" },
        { "\\\\server\\share", false, "a Windows network path" },
        { "C:\\Windows", false, "a Windows drive path" },
        { "D:", false, "a bare Windows drive" },
        { "a\\..\\b", false, "climbs out where a backslash separates" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (isContainedPathStep (c.step), c.isContained);
    }
}
