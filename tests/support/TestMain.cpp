#include "support/TemporaryDataFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // The framework's singletons (message manager, leak detectors) must outlive every test.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // No test reads or writes the machine's real data folder, even one that forgets its own temporary folder.
    const auto runFolder = TemporaryDataFolder::getTestRunDataFolder();
    (void) runFolder.createDirectory();
    setProductDataFolderOverrideForTesting (runFolder);

    ::testing::InitGoogleTest (&argc, argv);
    const auto result = RUN_ALL_TESTS();

    clearProductDataFolderOverrideForTesting();
    (void) runFolder.deleteRecursively();
    return result;
}
