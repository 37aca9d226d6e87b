/*
 * Loads a file named by an absolute UTF-8 path into a malloc block that the caller frees.
 */
#include "storage/ZTFileDataProvider.h"

#include "storage/RegularFile.h"

#include <limits>

void* ZTFileDataProvider::loadFile (const char* path, unsigned* size)
{
    if (path == nullptr || size == nullptr)
        return nullptr;

    const auto pathName = juce::String::fromUTF8 (path);

    if (! juce::File::isAbsolutePath (pathName))
        return nullptr;

    size_t numBytes = 0;
    // The limit makes the narrowing of numBytes below lossless.
    auto* block = readRegularFile (juce::File (pathName), std::numeric_limits<unsigned>::max(), numBytes);

    if (block != nullptr)
        *size = (unsigned) numBytes;

    return block;
}
