/*
 * Drives the preset browser through clicks while the system makes file access fail: a folder that
 * cannot be written, a pipe in place of a file, names over the byte limit and a cap on file size.
 * The tests set up the obstacle, click, and then compare the message shown with what is on disk.
 * Obstacles that affect the process or the folder are scoped objects, so they are lifted at the
 * end of their block. The immutable folder needs Linux and is compiled there alone.
 */
#include "presets/PresetBrowserFixture.h"
#include "support/ScopedFileSizeLimit.h"

#include <sys/stat.h>

#if JUCE_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace
{
using namespace ComponentTesting;

class PresetManagerControllerPosixTest : public PresetBrowserFixture
{
};

#if JUCE_LINUX
/** Makes a folder immutable while it lives: nothing can be created, renamed or removed in it, root included,
    where plain permissions would not stop root. isActive is false where the file system or the process's
    capabilities do not allow the flag.
*/
class ScopedImmutableFolder final
{
public:
    // The flag calls need no write access, so the folder is opened read-only. O_DIRECTORY makes
    // the open fail on anything but a folder; fd is then -1 and isActive stays false.
    explicit ScopedImmutableFolder (const juce::File& folder)
        : fd (::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // The old flags are stored before the immutable bit is added, so the destructor can put
        // back exactly what was there.
        if (fd >= 0 && ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0)
        {
            int immutable = flags | FS_IMMUTABLE_FL;
            isActive = ::ioctl (fd, FS_IOC_SETFLAGS, &immutable) == 0;
        }
    }

    ~ScopedImmutableFolder()
    {
        // Restored while the descriptor is still open. A folder left immutable could not be
        // emptied afterwards.
        if (isActive)
            (void) ::ioctl (fd, FS_IOC_SETFLAGS, &flags);

        if (fd >= 0)
            ::close (fd);
    }

    // A copy would restore the flags early and close the same descriptor twice.
    ScopedImmutableFolder (const ScopedImmutableFolder&) = delete;
    ScopedImmutableFolder& operator= (const ScopedImmutableFolder&) = delete;

    bool isActive = false;

private:
    int fd = -1;
    int flags = 0;
};

TEST_F (PresetManagerControllerPosixTest, WritesIntoAFolderNobodyMayWriteSayWhyAndKeepTheOldFiles)
{
    open();
    clickRow (view().getBankList(), "User Presets");
    clickRow (view().getPresetList(), "Mine");
    // Makes the live volume differ from the 0.65 in the file, so a save that did get through would
    // show there.
    setVolume (0.9f);
    const auto userFolder = data.getFolder().getChildFile ("User Presets");
    chooserAnswer = userFolder.getChildFile ("Exported.tambrixpreset");

    // Destroyed when the test body ends, also on a skip, and so before the fixture and its data
    // folder.
    ScopedImmutableFolder locked (userFolder);

    if (! locked.isActive)
        GTEST_SKIP() << "this file system or process cannot make a folder immutable";

    clickAndDeliver (view().getPanel().getSaveButton());
    EXPECT_EQ (view().getMessage(), "Could not save: access denied");
    EXPECT_NEAR (volumeInFile (userFile ("Mine")), 0.65f, 1.0e-6f);

    clickAndDeliver (view().getPanel().getExportButton());
    EXPECT_EQ (view().getMessage(), "Could not export: access denied");
    EXPECT_FALSE (chooserAnswer.exists());
    EXPECT_EQ (numUserFiles(), 1);
}
#endif

TEST_F (PresetManagerControllerPosixTest, ImportOfAPipeIsRefusedWithoutWaitingForAWriter)
{
    // The name has the preset extension, so the refusal has to come from what the file is.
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

    // The temporary name is a dot, the preset's name, .tambrixpreset (14 bytes) and .partial (8),
    // which adds 23: 232 + 23 = 255 fits, 233 + 23 = 256 does not. Bytes count, not characters:
    // 117 two-byte characters make 234.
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

        // Counted anew per case, since accepted names leave their files behind.
        const auto numFiles = numUserFiles();
        clickAndDeliver (saveAs.getSaveButton());
        EXPECT_EQ (userFile (c.name).existsAsFile(), c.isLive);
        EXPECT_EQ (numUserFiles(), numFiles + (c.isLive ? 1 : 0));
        EXPECT_EQ (saveAs.getParentComponent() == nullptr, c.isLive) << "a faded Save leaves the box open";

        // A successful save closes the box itself; otherwise it has to be closed here before the
        // next case opens it.
        if (! c.isLive)
            clickAndDeliver (saveAs.getCancelButton());
    }
}

TEST_F (PresetManagerControllerPosixTest, FailedExportLeavesTheOldFileWhole)
{
    chooserAnswer = data.getFolder().getChildFile ("Kept.tambrixpreset");
    ASSERT_TRUE (chooserAnswer.replaceWithText ("the user's older file"));

    {
        // The limit covers just the export: the older file is written before it and read back
        // after it.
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
    // With no pixels before the failure, a later count above zero proves that the message was
    // drawn.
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

    // Tried again without the limit, from the name and state the box kept.
    clickAndDeliver (saveAs.getSaveButton());
    EXPECT_EQ (saveAs.getParentComponent(), nullptr);
    EXPECT_NEAR (volumeInFile (userFile ("Fill")), 0.9f, 1.0e-6f);
    // A header left on the kept state by the failed try would make this file 16 bytes longer.
    EXPECT_EQ (userFile ("Fill").getSize(), (juce::int64) (16 + TambrixAudioProcessor::stateBlockSize))
        << "one header, however many tries";
    EXPECT_EQ (bar().getShownPreset().name, "Fill");
}
} // namespace
