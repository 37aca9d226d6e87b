#include "storage/ZTFileDataProvider.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

void* ZTFileDataProvider::loadFile (const char* path, unsigned* size)
{
    if (path == nullptr || size == nullptr)
        return nullptr;

    const auto pathName = juce::String::fromUTF8 (path);

    if (! juce::File::isAbsolutePath (pathName))
        return nullptr;

    const juce::File file (pathName);

    if (! file.existsAsFile())
        return nullptr;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return nullptr;

    const auto length = in.getTotalLength();

    if (length < 0 || static_cast<uint64_t> (length) > std::numeric_limits<unsigned>::max())
        return nullptr;

    const auto numBytes = static_cast<size_t> (length);

    // One byte at least, so an empty file still gives a block to own.
    auto* block = std::malloc (numBytes > 0 ? numBytes : 1);

    if (block == nullptr)
        return nullptr;

    // The stream reads at most an int's worth at a time.
    constexpr size_t maxChunk = size_t { 1 } << 30;

    for (size_t done = 0; done < numBytes;)
    {
        const auto chunk = static_cast<int> (std::min (maxChunk, numBytes - done));

        if (in.read (static_cast<char*> (block) + done, chunk) != chunk)
        {
            std::free (block);
            return nullptr;
        }

        done += static_cast<size_t> (chunk);
    }

    *size = static_cast<unsigned> (numBytes);
    return block;
}
