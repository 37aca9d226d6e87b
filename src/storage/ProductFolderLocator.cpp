#include "storage/ProductFolderLocator.h"

#include "storage/ProductDataFolder.h"
#include "storage/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
bool findChild (const juce::File& root, const juce::String& relativePath, juce::File& out)
{
    out = root.getChildFile (relativePath);
    return out.getFullPathName().isNotEmpty() && out.exists();
}

constexpr const char* temporarySuffix = ".partial";

/** The temporary file's name before the number that makes it unique goes in front of the suffix. The target's
    extension stays out of its own, so listings by extension never show a half-written file.
*/
juce::String getTemporaryPrefix (const juce::String& targetName)
{
    return "." + targetName;
}

/** Writes data to a temporary file beside target, then renames it over target. */
FileWriteError replaceFileContent (const juce::File& target, const juce::MemoryBlock& data)
{
    // An empty folder in the way is removed; any other is reported, never replaced.
    if (target.isDirectory() && ! target.deleteFile())
        return FileWriteError::folderInTheWay;

    const auto folder = target.getParentDirectory();
    const auto temporary =
        folder.getNonexistentChildFile (getTemporaryPrefix (target.getFileName()), temporarySuffix, false);
    return writeThenReplace (temporary, target, data.getData(), data.getSize());
}
} // namespace

ProductFolderLocator::ProductFolderLocator (const juce::String& name) : productName (name)
{
    updateRoots();
}

void ProductFolderLocator::updateRoots()
{
    baseFolder = getProductDataFolder (productName);
    userRoot = baseFolder;
    factoryRoot = baseFolder;
}

bool ProductFolderLocator::findUserChild (const juce::String& relativePath, juce::File& out) const
{
    return findChild (userRoot, relativePath, out);
}

bool ProductFolderLocator::findFactoryChild (const juce::String& relativePath, juce::File& out) const
{
    return findChild (factoryRoot, relativePath, out);
}

std::unique_ptr<juce::MemoryBlock> ProductFolderLocator::loadFile (const juce::String& relativePath,
                                                                   size_t maxBytes) const
{
    juce::File file;

    if (! findUserChild (relativePath, file))
        return nullptr;

    return readRegularFile (file, maxBytes);
}

juce::StringArray
ProductFolderLocator::listFolder (const juce::File& folder, int whatToLookFor, const juce::String& wildcard)
{
    juce::StringArray result;

    if (! folder.isDirectory())
        return result;

    juce::StringArray patterns;
    patterns.addTokens (wildcard, ";", "");
    patterns.trim();
    patterns.removeEmptyStrings();

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", whatToLookFor))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileName();

        for (const auto& pattern : patterns)
        {
            if (name.matchesWildcard (pattern, true))
            {
                result.add (file.getFullPathName());
                break;
            }
        }
    }

    // Names that differ only in case are ordered by their bytes, so the order never depends on the file system.
    std::sort (result.begin(),
               result.end(),
               [] (const juce::String& a, const juce::String& b)
               {
                   const auto order = a.compareIgnoreCase (b);
                   return order != 0 ? order < 0 : a.compare (b) < 0;
               });
    return result;
}

void ProductFolderLocator::removeStaleTemporaryFiles (const juce::File& folder, const juce::String& targetWildcard)
{
    const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (10);

    for (const auto& path : listFolder (folder, juce::File::findFiles, juce::String (".*") + temporarySuffix))
    {
        const juce::File file (path);
        const auto name = file.getFileName();
        // The target's name, less the number that makes a temporary name unique (with "_" after a digit).
        auto target = name.substring (1, name.length() - (int) std::strlen (temporarySuffix));
        const auto unnumbered = target.trimCharactersAtEnd ("0123456789");

        if (unnumbered != target)
            target = unnumbered.endsWithChar ('_') ? unnumbered.dropLastCharacters (1) : unnumbered;

        if (target.matchesWildcard (targetWildcard, true) && file.getLastModificationTime() < staleBefore)
            (void) file.deleteFile();
    }
}

bool ProductFolderLocator::canHoldFileName (const juce::File& folder, const juce::String& fileName)
{
    return fitsPathLimits (folder.getChildFile (fileName))
           && fitsPathLimits (folder.getChildFile (getTemporaryPrefix (fileName) + temporarySuffix));
}

bool ProductFolderLocator::isContainedFileName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.startsWithChar ('~')
           && ! name.containsAnyOf ("/\\") && ! juce::File::isAbsolutePath (name);
}

FileWriteError ProductFolderLocator::replaceFileContent (const juce::File& target, const juce::MemoryBlock& data)
{
    return ::replaceFileContent (target, data);
}

bool ProductFolderLocator::writeFile (const juce::String& relativeFolder,
                                      const juce::String& fileName,
                                      const juce::MemoryBlock& data,
                                      FileWriteError* failure)
{
    const auto report = [failure] (FileWriteError error)
    {
        if (failure != nullptr)
            *failure = error;

        return error == FileWriteError::none;
    };

    juce::StringArray steps;
    steps.addTokens (relativeFolder, "/", "");

    // Refuse before creating anything, so a bad name leaves no folders behind.
    for (const auto& step : steps)
        if (! isContainedPathStep (step))
            return report (FileWriteError::failed);

    if (! isContainedFileName (fileName))
        return report (FileWriteError::failed);

    auto current = userRoot;

    for (const auto& step : steps)
    {
        current = current.getChildFile (step);

        if (current.getFullPathName().isNotEmpty() && current.exists())
        {
            if (! current.isDirectory())
            {
                std::fputs ("Invalid path (pathname is file)\n", stdout);
                std::fflush (stdout);
                return report (FileWriteError::fileInTheWay);
            }

            continue;
        }

        // The framework also creates missing folders above; asked again, the platform says why it could not.
        (void) current.createDirectory();
        const auto error = createFolder (current);

        if (error != FileWriteError::none)
            return report (error);
    }

    const auto target = current.getChildFile (fileName);

    if (data.isEmpty())
    {
        (void) target.deleteFile();
        return report (FileWriteError::none);
    }

    return report (replaceFileContent (target, data));
}
