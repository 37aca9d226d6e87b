/*
 * Checks that building the library over a bank with a fifo and a link to an endless device neither
 * hangs nor lists them, and that the real preset beside them is still found.
 */
#include "presets/PresetLibrary.h"
#include "presets/PresetTestFiles.h"
#include "support/SpecialFiles.h"
#include "support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <memory>

TEST (PresetLibrarySpecialFilesTest, ScansPastFifosAndEndlessDevicesInABank)
{
    const TemporaryDataFolder data;
    const auto bank = data.getFolder().getChildFile ("User Presets");
    const auto fifo = bank.getChildFile ("A Fifo.tambrixpreset");
    ASSERT_TRUE (SpecialFiles::makeFifo (fifo));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (bank.getChildFile ("B Zero.tambrixpreset"), true));
    PresetTestFiles::writePreset (data, "User Presets/C Kit.tambrixpreset");

    std::unique_ptr<PresetLibrary> library;
    // Opening a fifo for reading blocks until a writer appears, so the second callback frees a
    // stuck scan and the test can fail instead of hanging.
    ASSERT_TRUE (SpecialFiles::returnsWithoutBlocking ([&] { library = std::make_unique<PresetLibrary>(); },
                                                       [&] { SpecialFiles::releaseFifoReaders (fifo); }));

    const auto presets = library->getBanks().getLast().presets;
    ASSERT_EQ (presets.size(), 1);
    EXPECT_EQ (presets[0].name, "C Kit");
}
