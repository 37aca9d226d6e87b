/*
 * Checks how ProductFolderLocator finds, lists, loads and writes files in the product's data
 * folder. The fixture puts a temporary folder in force for each test, and the locator uses it as
 * base, user root and factory root. Loading is lenient and takes a relative or a full path, even
 * one outside the data folder. Writing is strict: writeFile takes folder and name apart, refuses
 * either when it would leave the user root, and keeps the old file when the write fails.
 */
#include "storage/ProductFolderLocator.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// strlen leaves out the closing zero, so the block holds the text alone.
juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

// Gives a marker for a file that cannot be read, so a missing file does not pass for an empty one.
juce::String contentOf (const juce::File& file)
{
    juce::MemoryBlock block;

    if (! file.loadFileAsData (block))
        return "<unreadable>";

    return block.toString();
}

} // namespace

class ProductFolderLocatorTest : public ::testing::Test
{
protected:
    // Must stay before locator: members are built in this order and destroyed in reverse, so the
    // temporary folder is in force for the locator's whole life.
    TemporaryDataFolder data;
    ProductFolderLocator locator { "Tambrix" };
};

TEST_F (ProductFolderLocatorTest, BothRootsAreTheDataFolder)
{
    EXPECT_EQ (locator.getBaseFolder(), data.getFolder());
    EXPECT_EQ (locator.getUserRoot(), data.getFolder());
    EXPECT_EQ (locator.getFactoryRoot(), data.getFolder());
}

TEST_F (ProductFolderLocatorTest, FindsChildrenAndSetsTheResultEvenWhenMissing)
{
    data.writeTextFile ("User Presets/a.tambrixpreset", "a");

    juce::File out;
    EXPECT_TRUE (locator.findUserChild ("User Presets/a.tambrixpreset", out));
    EXPECT_EQ (out, data.getFolder().getChildFile ("User Presets/a.tambrixpreset"));

    EXPECT_TRUE (locator.findFactoryChild ("User Presets", out));
    EXPECT_TRUE (out.isDirectory());

    // The result reports the missing child, yet out is set to where it would be and no longer
    // holds the value from the call before.
    EXPECT_FALSE (locator.findUserChild ("User Presets/b.tambrixpreset", out));
    EXPECT_EQ (out, data.getFolder().getChildFile ("User Presets/b.tambrixpreset"));
}

TEST_F (ProductFolderLocatorTest, LoadsWholeFilesOnly)
{
    const auto inside = data.writeTextFile ("User Presets/a.tambrixpreset", "inside");
    const juce::TemporaryFile outsideFile (".tambrixpreset");
    ASSERT_TRUE (outsideFile.getFile().replaceWithText ("outside"));
    const auto empty = data.writeFile ("empty.bin", nullptr, 0);
    // Makes sure the file exists, whether or not writing no bytes has left one.
    ASSERT_TRUE (empty.create());

    struct Case
    {
        juce::String path;
        bool isLoaded;
        const char* expected;
        const char* why;
    };

    const Case cases[] = {
        { "User Presets/a.tambrixpreset", true, "inside", "a relative path below the user root" },
        { inside.getFullPathName(), true, "inside", "a full path as listFolder returns it" },
        { outsideFile.getFile().getFullPathName(), true, "outside", "a full path outside the data folder" },
        { "empty.bin", true, "", "an empty file loads as an empty block" },
        { "User Presets", false, "", "a folder" },
        { "User Presets/missing.tambrixpreset", false, "", "a missing file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto block = locator.loadFile (c.path);
        // The pointer tells failure from emptiness: null means not loaded, while an empty file
        // gives a block of size 0.
        ASSERT_EQ (block != nullptr, c.isLoaded);

        if (block != nullptr)
        {
            EXPECT_EQ (block->toString(), juce::String (c.expected));
        }
    }
}

TEST_F (ProductFolderLocatorTest, ListsMatchingEntriesSortedIgnoringCase)
{
    const auto folder = data.getFolder().getChildFile ("bank");

    // The mixed case tests the order: by character code C would come before a and b, but with case
    // ignored it comes after them.
    for (auto* name : { "C.tambrixpreset", "b.tambrixpreset", "a.TAMBRIXPRESET", "notes.txt", ".hidden.tambrixpreset" })
        data.writeTextFile ("bank/" + juce::String (name), "x");

    (void) folder.getChildFile ("Sub.tambrixpreset").createDirectory();
    (void) folder.getChildFile ("another").createDirectory();

    const auto path = [&] (const char* name) { return folder.getChildFile (name).getFullPathName(); };

    struct Case
    {
        juce::File folder;
        int whatToLookFor;
        const char* wildcard;
        juce::StringArray expected;
        const char* why;
    };

    // The folder Sub.tambrixpreset matches the first pattern as well and is left out because that
    // case asks for files. Semicolons separate several patterns.
    const Case cases[] = {
        { folder,
          juce::File::findFiles,
          "*.tambrixpreset",
          { path (".hidden.tambrixpreset"),
            path ("a.TAMBRIXPRESET"),
            path ("b.tambrixpreset"),
            path ("C.tambrixpreset") },
          "files by extension, any case, hidden ones included" },
        { folder, juce::File::findDirectories, "*", { path ("another"), path ("Sub.tambrixpreset") }, "folders only" },
        { folder,
          juce::File::findFiles,
          "*.txt;*.TAMBRIXPRESET",
          { path (".hidden.tambrixpreset"),
            path ("a.TAMBRIXPRESET"),
            path ("b.tambrixpreset"),
            path ("C.tambrixpreset"),
            path ("notes.txt") },
          "several patterns" },
        { folder.getChildFile ("missing"), juce::File::findFiles, "*", {}, "a missing folder" },
        { folder.getChildFile ("notes.txt"), juce::File::findFiles, "*", {}, "a file is not a folder" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (ProductFolderLocator::listFolder (c.folder, c.whatToLookFor, c.wildcard), c.expected);
    }
}

TEST_F (ProductFolderLocatorTest, WritesCreatingFoldersAndReplacesWholeContent)
{
    const auto target = data.getFolder().getChildFile ("User Presets/Kit.tambrixpreset");

    ASSERT_TRUE (locator.writeFile ("User Presets", "Kit.tambrixpreset", bytes ("a longer first block")));
    EXPECT_EQ (contentOf (target), "a longer first block");

    // This block is shorter than the first, so writing over the old bytes in place would show as
    // "seconder first block".
    ASSERT_TRUE (locator.writeFile ("User Presets", "Kit.tambrixpreset", bytes ("second")));
    EXPECT_EQ (contentOf (target), "second");

    // Neither folder exists yet, so one call has to make both levels; the slash at the end adds no
    // further step.
    ASSERT_TRUE (locator.writeFile ("Deep/er/", "x.bin", bytes ("deep")));
    EXPECT_EQ (contentOf (data.getFolder().getChildFile ("Deep/er/x.bin")), "deep");

    // Nothing but the target is left in the folder: the temporary file was moved or removed.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    EXPECT_TRUE (locator.writeFile ("User Presets", "Kit.tambrixpreset", {}));
    EXPECT_FALSE (target.exists()) << "an empty block leaves no file";
}

TEST_F (ProductFolderLocatorTest, RefusesToWriteThroughAFileWithOneDiagnosticLine)
{
    // A plain file takes the name that the write needs for its folder.
    const auto inTheWay = data.writeTextFile ("User Presets", "not a folder");

    ::testing::internal::CaptureStdout();
    const auto isWritten = locator.writeFile ("User Presets", "Kit.tambrixpreset", bytes ("new"));
    // Capturing ends before the checks, so their own failure messages still reach the console.
    const auto output = ::testing::internal::GetCapturedStdout();

    EXPECT_FALSE (isWritten);
    EXPECT_EQ (output, "Invalid path (pathname is file)\n");
    EXPECT_EQ (contentOf (inTheWay), "not a folder");
}

TEST_F (ProductFolderLocatorTest, RefusesFolderStepsAndFileNamesThatLeaveTheUserRoot)
{
    // A folder of the data folder's parent's children, where a climbing write would land.
    const auto parent = data.getFolder().getParentDirectory();

    struct Case
    {
        const char* folder;
        const char* fileName;
        const char* why;
    };

    // The first three rows fail through the folder, the others through the file name. "User
    // Presets/../.." goes down one step and up two, which ends in the data folder's parent.
    const Case cases[] = {
        { "..", "escaped.bin", "a parent step" },
        { "User Presets/../..", "escaped.bin", "a parent step further down" },
        { "~", "escaped.bin", "a home-folder step" },
        { "User Presets", "..", "a parent name" },
        { "User Presets", ".", "the folder itself as a name" },
        { "User Presets", "", "an empty name" },
        { "User Presets", "~escaped.bin", "a name the framework would read as a home folder" },
        { "User Presets", "../escaped.bin", "a name with a separator" },
        { "User Presets", "a\\..\\escaped.bin", "a name with a backslash" },
        { "User Presets", "/tmp/escaped.bin", "an absolute name" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_FALSE (locator.writeFile (c.folder, c.fileName, bytes ("x")));
    }

    EXPECT_FALSE (parent.getChildFile ("escaped.bin").exists());
    EXPECT_FALSE (juce::File ("/tmp/escaped.bin").exists());
    // The test has put nothing into the data folder, so 0 entries also shows that User Presets was
    // not made before a bad name was refused.
    EXPECT_EQ (data.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0)
        << "a refused write creates no folders";
}

TEST_F (ProductFolderLocatorTest, KeepsTheOldFileWhenAWriteFails)
{
    const auto target = data.getFolder().getChildFile ("User Presets/Kit.tambrixpreset");
    ASSERT_TRUE (locator.writeFile ("User Presets", "Kit.tambrixpreset", bytes ("old preset")));

    juce::MemoryBlock large (4096, true);
    // Starts as true, so the check below cannot pass unless the call has set it.
    bool isWritten = true;
    {
        // 64 bytes are far too few for the 4096 of the new block, so the write cannot finish. The
        // inner scope ends the limit before the files are looked at.
        ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.isActive);
        isWritten = locator.writeFile ("User Presets", "Kit.tambrixpreset", large);
    }

    EXPECT_FALSE (isWritten);
    EXPECT_EQ (contentOf (target), "old preset");
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "the half-written temporary file is removed";
}
