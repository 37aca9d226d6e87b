/*
 * Looks up archive entries by name, reading each from the open file on first request and lending
 * out the cached block afterwards. The constructor loads the table through readTable, and
 * tableView then points into that memory, so the two are set up and dropped together. getEntry
 * consults the cache first, then searches the table and checks the entry's range before it
 * allocates. Pictures and fonts are kept in maps of their own, which releaseEntry does not touch.
 */
#include "storage/ZTStreamingUnarchiver.h"

#include "storage/RegularFile.h"

#include <cstdlib>
#include <limits>

ZTStreamingUnarchiver::ZTStreamingUnarchiver (const juce::File& archive)
{
    isOpen = readTable (archive);

    if (! isOpen)
        closeArchive();
}

ZTStreamingUnarchiver::~ZTStreamingUnarchiver()
{
    // The map holds plain pointers from malloc and would not free them itself.
    for (juce::HashMap<juce::String, CachedEntry>::Iterator i (cache); i.next();)
        std::free (i.getValue().data);

    cache.clear();
    closeArchive();
}

bool ZTStreamingUnarchiver::readTable (const juce::File& archive)
{
    // The reader checks the kind of file before and after opening, and never waits on a FIFO.
    file = std::make_unique<RegularFileReader> (archive);

    if (! file->isOpen())
        return false;

    fileLength = file->getLength();

    uint8_t start[8] {};

    // The first 8 bytes are the magic and the entry count, enough to work out the table's size.
    if (fileLength < 8 || ! file->readAt (0, start, 8)
        || ZTArchiveTable::readLittleEndian32 (start) != ZTArchiveTable::magic)
        return false;

    const auto numEntries = ZTArchiveTable::readLittleEndian32 (start + 4);
    // For 3 entries this is 32 + 72 * 3 = 248 bytes, so a file of 247 bytes is refused below.
    const auto tableSize = ZTArchiveTable::getTableSize (numEntries);

    // The count is checked against the file before anything is allocated, so a forged N costs nothing.
    if (tableSize > static_cast<uint64_t> (fileLength)
        || tableSize > static_cast<uint64_t> (std::numeric_limits<int>::max()))
        return false;

    // Left unzeroed, since the read below fills the whole block or the archive is refused.
    table.allocate (static_cast<size_t> (tableSize), false);

    if (table == nullptr)
        return false;

    if (! file->readAt (0, table.get(), static_cast<size_t> (tableSize)))
        return false;

    tableView = ZTArchiveTable (table.get(), numEntries);
    return true;
}

void ZTStreamingUnarchiver::closeArchive() noexcept
{
    file.reset();
    table.free();
    tableView = {};
}

const uint8_t* ZTStreamingUnarchiver::getEntry (const char* name, int& size)
{
    size = 0;

    if (name == nullptr)
        return nullptr;

    const auto key = juce::String::fromUTF8 (name);

    if (cache.contains (key))
    {
        const auto cached = cache[key];
        size = cached.size;
        return cached.data;
    }

    if (! isOpen)
        return nullptr;

    // Names may repeat: when an entry fails the range check, the search resumes just behind it, so
    // a later one of the same name can still be used.
    for (auto i = tableView.findEntry (name); i >= 0; i = tableView.findEntry (name, static_cast<uint32_t> (i) + 1))
    {
        const auto index = static_cast<uint32_t> (i);
        // Read as signed, so 0xFFFFFFFF becomes -1 and is refused below. Widening to 64 bits keeps
        // offset + entrySize from overflowing.
        const auto offset = static_cast<juce::int64> (static_cast<int32_t> (tableView.getOffset (index)));
        const auto entrySize = static_cast<juce::int64> (static_cast<int32_t> (tableView.getSize (index)));

        if (offset < 0 || entrySize < 0 || entrySize > maxEntrySize || offset + entrySize > fileLength)
            continue;

        // One byte at least, so an empty entry still has a block of its own to lend.
        auto* block = static_cast<uint8_t*> (std::malloc (entrySize > 0 ? static_cast<size_t> (entrySize) : 1));

        if (block == nullptr)
            return nullptr;

        const auto numBytes = static_cast<int> (entrySize);

        // A failed read ends the search without trying later duplicates. Nothing is cached, so the
        // next call tries again.
        if (! file->readAt (offset, block, static_cast<size_t> (numBytes)))
        {
            std::free (block);
            return nullptr;
        }

        cache.set (key, { block, numBytes });
        size = numBytes;
        return block;
    }

    return nullptr;
}

void ZTStreamingUnarchiver::releaseEntry (const char* name)
{
    if (name == nullptr)
        return;

    const auto key = juce::String::fromUTF8 (name);

    if (! cache.contains (key))
        return;

    // The block is freed first, because removing the key discards the only stored pointer to it.
    std::free (cache[key].data);
    cache.remove (key);
}

namespace
{
template <typename Kept>
std::optional<Kept> findKept (const juce::HashMap<juce::String, Kept>& kept, const juce::String& name)
{
    // HashMap's [] gives a default value for an unknown key, which could not be told from an
    // invalid image kept on purpose.
    if (! kept.contains (name))
        return std::nullopt;

    return kept[name];
}
} // namespace

std::optional<juce::Image> ZTStreamingUnarchiver::findImage (const juce::String& name) const
{
    return findKept (images, name);
}

void ZTStreamingUnarchiver::keepImage (const juce::String& name, const juce::Image& image)
{
    images.set (name, image);
    ++numKeptImages;
}

std::optional<juce::Font> ZTStreamingUnarchiver::findFont (const juce::String& name) const
{
    return findKept (fonts, name);
}

void ZTStreamingUnarchiver::keepFont (const juce::String& name, const juce::Font& font)
{
    fonts.set (name, font);
}
