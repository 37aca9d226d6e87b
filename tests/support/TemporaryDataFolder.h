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
                      .getNonexistentChildFile ("tambrix-data-", "", false))
    {
        (void) folder.createDirectory();
        setProductDataFolderOverrideForTesting (folder);
    }

    ~TemporaryDataFolder()
    {
        clearProductDataFolderOverrideForTesting();
        (void) folder.deleteRecursively();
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
