/*
 * Checks that import and export of preset files hold up when the POSIX file system misbehaves. One
 * test answers the file chooser with a named pipe, the other makes an export fail part way and
 * compares what is left on disk.
 */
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
}

TEST_F (PresetManagerControllerPosixTest, FailedExportLeavesTheOldFileWhole)
{
    chooserAnswer = data.getFolder().getChildFile ("Kept.tambrixpreset");
    ASSERT_TRUE (chooserAnswer.replaceWithText ("the user's older file"));

    {
        // The limit covers the export alone: it ends with this scope, before the file is read back
        // and the folder is searched for leftovers.
        ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.isActive);
        clickAndDeliver (view().getPanel().getExportButton());
    }

    EXPECT_EQ (chooserAnswer.loadFileAsString(), "the user's older file");
    EXPECT_EQ (data.getFolder().getNumberOfChildFiles (juce::File::findFiles, "*.partial"), 0)
        << "no half-written file is left beside it";
}
} // namespace
