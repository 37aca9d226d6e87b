/*
 * Finds entries by name in a table held in memory and decodes their offsets and sizes. The
 * constructor only computes where the three columns start; a lookup yields an index, which then
 * selects the matching number in the other two.
 */
#include "storage/ZTArchiveTable.h"

#include <cstddef>
#include <cstring>

// With two entries the names start at byte 32, the offsets at 160 and the sizes at 168, and the
// table ends at 176.
ZTArchiveTable::ZTArchiveTable (const uint8_t* tableBytes, uint32_t count) noexcept
    : names (tableBytes + headerSize), offsets (names + static_cast<size_t> (nameFieldSize) * count),
      sizes (offsets + static_cast<size_t> (4) * count), numEntries (count)
{
}

uint32_t ZTArchiveTable::readLittleEndian32 (const uint8_t* bytes) noexcept
{
    return static_cast<uint32_t> (bytes[0]) | (static_cast<uint32_t> (bytes[1]) << 8)
           | (static_cast<uint32_t> (bytes[2]) << 16) | (static_cast<uint32_t> (bytes[3]) << 24);
}

uint64_t ZTArchiveTable::getTableSize (uint32_t count) noexcept
{
    return headerSize + static_cast<uint64_t> (bytesPerEntry) * count;
}

int64_t ZTArchiveTable::findEntry (const char* name, uint32_t from) const noexcept
{
    if (name == nullptr || names == nullptr)
        return -1;

    // A name of 64 bytes or more can never match: its zero byte would lie beyond the 64-byte field.
    size_t nameLength = 0;

    while (nameLength < nameFieldSize && name[nameLength] != 0)
        ++nameLength;

    if (nameLength == nameFieldSize)
        return -1;

    // Comparing the zero byte too keeps "kick" from matching "kick2".
    for (auto i = from; i < numEntries; ++i)
        if (std::memcmp (names + static_cast<size_t> (i) * nameFieldSize, name, nameLength + 1) == 0)
            return static_cast<int64_t> (i);

    return -1;
}

// The index is not checked and must be below numEntries.
uint32_t ZTArchiveTable::getOffset (uint32_t index) const noexcept
{
    return readLittleEndian32 (offsets + static_cast<size_t> (index) * 4);
}

uint32_t ZTArchiveTable::getSize (uint32_t index) const noexcept
{
    return readLittleEndian32 (sizes + static_cast<size_t> (index) * 4);
}
