#pragma once

#include "storage/RegularFile.h"

#include <juce_core/juce_core.h>

#include <limits>
#include <memory>

/** Finds, loads, lists and writes files below the product data folder.

    Relative paths use "/" (or the platform separator) between steps; a path that is already absolute is
    used unchanged by the find and load operations, so full paths from listFolder can be loaded again.
    Writes only ever land below userRoot: folder steps and file names that would climb out are refused.

    Not thread-safe; owned by value by its user, which serialises calls.
*/
class ProductFolderLocator final
{
public:
    explicit ProductFolderLocator (const juce::String& productName);

    /** Re-reads the product data folder; both roots become that folder. */
    void updateRoots();

    /** out becomes the child of the user root at relativePath (set in every case); true when its path is
        not empty and a file or folder exists there.
    */
    bool findUserChild (const juce::String& relativePath, juce::File& out) const;

    /** As findUserChild, below the factory root. */
    bool findFactoryChild (const juce::String& relativePath, juce::File& out) const;

    /** The whole content of the file at relativePath below the user root (or at an absolute path), owned by
        the caller; null when there is no such file, it is not a regular file after following links (a folder,
        FIFO or device; never blocks), it is larger than maxBytes or it cannot be read whole.
    */
    std::unique_ptr<juce::MemoryBlock> loadFile (const juce::String& relativePath,
                                                 size_t maxBytes = std::numeric_limits<size_t>::max()) const;

    /** Full paths of the entries directly inside folder whose names match wildcard, sorted ignoring case.

        whatToLookFor is juce::File::findDirectories (1) or juce::File::findFiles (2); hidden entries are
        included. The wildcard (patterns separated by ";") is matched ignoring case on every platform, so a
        folder lists the same entries as on a case-insensitive file system. Empty when folder is not an
        existing folder.
    */
    static juce::StringArray listFolder (const juce::File& folder, int whatToLookFor, const juce::String& wildcard);

    /** Writes data as the whole content of fileName in relativeFolder below the user root, creating missing
        folders; true when the data was written. On failure, failure (when given) says why.

        The bytes go to a temporary file in the target's folder that then replaces the target, so a failed
        write leaves the old file as it was. An empty block removes the target and reports success.
        A folder step that exists as a file prints "Invalid path (pathname is file)" to the standard output
        and writes nothing. Folder steps that are "..", start with "~" or are absolute, and file names that
        are empty, ".", "..", start with "~" or hold a separator, are refused (false, nothing created).
    */
    bool writeFile (const juce::String& relativeFolder,
                    const juce::String& fileName,
                    const juce::MemoryBlock& data,
                    FileWriteError* failure = nullptr);

    /** Writes data to a temporary file beside target, then renames it over target, so a failed write leaves
        the old file as it was. An empty folder at target is removed first; any other folder there is left
        and reported. None when target holds data.
    */
    static FileWriteError replaceFileContent (const juce::File& target, const juce::MemoryBlock& data);

    /** Deletes the temporary files that writeFile leaves behind when the process dies mid-write: files in
        folder named "." + a name matching targetWildcard (ignoring case) + an optional number + ".partial",
        last modified more than ten minutes ago, so a write that may still be running keeps its file.
    */
    static void removeStaleTemporaryFiles (const juce::File& folder, const juce::String& targetWildcard);

    const juce::File& getBaseFolder() const noexcept { return baseFolder; }
    const juce::File& getUserRoot() const noexcept { return userRoot; }
    const juce::File& getFactoryRoot() const noexcept { return factoryRoot; }

    /** True when a file named fileName, and the temporary file that writeFile writes first beside it (9 bytes
        longer), could be created in folder within the platform's limits on names and paths (fitsPathLimits).
    */
    static bool canHoldFileName (const juce::File& folder, const juce::String& fileName);

    /** True when name can be a file name directly inside a folder: not empty, not "." or "..", not starting
        with "~" and without "/" or "\".
    */
    static bool isContainedFileName (const juce::String& name);

private:
    juce::File baseFolder;
    juce::File userRoot;
    juce::File factoryRoot;
    juce::String productName;

    JUCE_LEAK_DETECTOR (ProductFolderLocator)
};
