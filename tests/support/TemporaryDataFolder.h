#pragma once

#include "storage/ProductDataFolder.h"

#include <juce_core/juce_core.h>

/** Points the product data folder at a fresh temporary folder for the lifetime of this object, then
    clears the override and deletes the folder with everything below it.

    The folder exists on construction; create what a test needs below getFolder(). Not nestable.
*/
class TemporaryDataFolder final
{
public:
    TemporaryDataFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("tambrix-data-" + juce::Uuid().toString()))
    {
        (void) folder.createDirectory();
        setProductDataFolderOverrideForTesting (folder);
    }

    ~TemporaryDataFolder()
    {
        // Back to the empty folder the whole test run uses, never to the machine's real data folder.
        setProductDataFolderOverrideForTesting (getTestRunDataFolder());
        (void) folder.deleteRecursively();
    }

    /** The empty data folder in force outside any TemporaryDataFolder, set up by the test runner's main. */
    static juce::File getTestRunDataFolder()
    {
        static const juce::File runFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                .getChildFile ("tambrix-test-run-" + juce::Uuid().toString());
        return runFolder;
    }

    const juce::File& getFolder() const noexcept { return folder; }

    /** Writes bytes to relativePath below the folder, creating its folders; for building fixtures. */
    juce::File writeFile (const juce::String& relativePath, const void* data, size_t numBytes) const
    {
        const auto file = folder.getChildFile (relativePath);
        (void) file.getParentDirectory().createDirectory();
        (void) file.replaceWithData (data, numBytes);
        return file;
    }

    juce::File writeFile (const juce::String& relativePath, const juce::MemoryBlock& data) const
    {
        return writeFile (relativePath, data.getData(), data.getSize());
    }

    juce::File writeTextFile (const juce::String& relativePath, const juce::String& text) const
    {
        const auto file = folder.getChildFile (relativePath);
        (void) file.getParentDirectory().createDirectory();
        (void) file.replaceWithText (text);
        return file;
    }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TemporaryDataFolder)
};
