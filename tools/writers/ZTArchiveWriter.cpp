/*
 * Collects named data blocks and lays them out as one archive with 32-bit offsets. Adding an entry
 * checks its name and the resulting total size before anything is stored, so the layout step can
 * narrow its numbers without further tests. One size calculation serves both that check and the
 * layout, where it also gives the start of the data. Writing to a file builds the whole archive in
 * memory first.
 */
#include "writers/ZTArchiveWriter.h"

#include "storage/ZTUnarchiver.h"

#include <limits>

namespace
{
void writeLittleEndian32 (uint8_t* destination, uint32_t value) noexcept
{
    destination[0] = static_cast<uint8_t> (value);
    destination[1] = static_cast<uint8_t> (value >> 8);
    destination[2] = static_cast<uint8_t> (value >> 16);
    destination[3] = static_cast<uint8_t> (value >> 24);
}
} // namespace

uint64_t ZTArchiveWriter::getTotalSize (size_t numEntries, uint64_t numDataBytes) const noexcept
{
    return ZTUnarchiver::headerSize + static_cast<uint64_t> (ZTUnarchiver::tableBytesPerEntry) * numEntries
           + numDataBytes;
}

bool ZTArchiveWriter::addEntry (const juce::String& name, const void* data, size_t numBytes)
{
    const auto nameBytes = name.toRawUTF8();
    const auto nameLength = name.getNumBytesAsUTF8();

    if (nameLength > maxNameBytes || (data == nullptr && numBytes > 0))
        return false;

    const auto newDataBytes = totalDataBytes + numBytes;

    // The sum is kept in 64 bits so that it can be compared with the 32-bit limit. A total within
    // it means that every offset and size in the table fits too.
    if (getTotalSize (static_cast<size_t> (entries.size()) + 1, newDataBytes) > std::numeric_limits<uint32_t>::max())
        return false;

    Entry entry;
    entry.name = juce::MemoryBlock (nameBytes, nameLength);
    entry.data = juce::MemoryBlock (data, numBytes);
    entries.add (std::move (entry));
    // The running total changes only once the entry is stored; the layout relies on it matching
    // the sum of all entry sizes.
    totalDataBytes = newDataBytes;
    return true;
}

bool ZTArchiveWriter::addEntry (const juce::String& name, const juce::MemoryBlock& data)
{
    return addEntry (name, data.getData(), data.getSize());
}

juce::MemoryBlock ZTArchiveWriter::toMemoryBlock() const
{
    const auto numEntries = static_cast<size_t> (entries.size());
    juce::MemoryBlock block (static_cast<size_t> (getTotalSize (numEntries, totalDataBytes)), true);
    auto* bytes = static_cast<uint8_t*> (block.getData());

    writeLittleEndian32 (bytes, ZTUnarchiver::magic);
    writeLittleEndian32 (bytes + 4, static_cast<uint32_t> (numEntries));

    // The table is stored by column: all names, then all offsets, then all sizes. The data follows
    // directly only if tableBytesPerEntry equals nameFieldSize plus 8.
    auto* names = bytes + ZTUnarchiver::headerSize;
    auto* offsets = names + ZTUnarchiver::nameFieldSize * numEntries;
    auto* sizes = offsets + 4 * numEntries;
    auto dataOffset = static_cast<size_t> (getTotalSize (numEntries, 0));

    for (size_t i = 0; i < numEntries; ++i)
    {
        const auto& entry = entries.getReference (static_cast<int> (i));

        // The block is zero-filled, so the name's terminating zero is already there.
        if (! entry.name.isEmpty())
            std::memcpy (names + ZTUnarchiver::nameFieldSize * i, entry.name.getData(), entry.name.getSize());

        // Offsets count from the start of the archive. An entry of 10 bytes moves the next one 10
        // further on, and an empty entry shares its offset with its successor.
        writeLittleEndian32 (offsets + 4 * i, static_cast<uint32_t> (dataOffset));
        writeLittleEndian32 (sizes + 4 * i, static_cast<uint32_t> (entry.data.getSize()));

        if (! entry.data.isEmpty())
            std::memcpy (bytes + dataOffset, entry.data.getData(), entry.data.getSize());

        dataOffset += entry.data.getSize();
    }

    return block;
}

bool ZTArchiveWriter::writeToFile (const juce::File& file) const
{
    const auto block = toMemoryBlock();

    if (! file.replaceWithData (block.getData(), block.getSize()))
        return false;

    // The framework's buffered write can report success after a short write; the size tells.
    return file.getSize() == static_cast<juce::int64> (block.getSize());
}
