#include "storage/ZTUnarchiver.h"

#include <cstdlib>
#include <cstring>

namespace
{
uint32_t readLittleEndian32 (const uint8_t* bytes) noexcept
{
    return static_cast<uint32_t> (bytes[0]) | (static_cast<uint32_t> (bytes[1]) << 8)
           | (static_cast<uint32_t> (bytes[2]) << 16) | (static_cast<uint32_t> (bytes[3]) << 24);
}
} // namespace

ZTUnarchiver::~ZTUnarchiver()
{
    unload();
}

bool ZTUnarchiver::open (const char* path)
{
    unload();

    if (provider == nullptr || path == nullptr)
        return false;

    unsigned size = 0;
    auto* block = static_cast<uint8_t*> (provider->loadFile (path, &size));

    if (block == nullptr)
        return false;

    if (size < headerSize || readLittleEndian32 (block) != magic)
    {
        std::free (block);
        return false;
    }

    const auto count = readLittleEndian32 (block + 4);

    // In 64 bits: with 32-bit arithmetic a huge count wraps to a small table size.
    if (headerSize + static_cast<uint64_t> (tableBytesPerEntry) * count > size)
    {
        std::free (block);
        return false;
    }

    archiveData = block;
    archiveSize = size;
    numEntries = count;
    header = block;
    names = block + headerSize;
    offsets = names + static_cast<size_t> (nameFieldSize) * count;
    sizes = offsets + static_cast<size_t> (4) * count;
    return true;
}

const uint8_t* ZTUnarchiver::getEntry (const char* name, unsigned* size) const noexcept
{
    if (header == nullptr || numEntries == 0 || name == nullptr)
        return nullptr;

    // A name of 64 bytes or more can never match: its zero byte would lie beyond the 64-byte field.
    size_t nameLength = 0;

    while (nameLength < nameFieldSize && name[nameLength] != 0)
        ++nameLength;

    if (nameLength == nameFieldSize)
        return nullptr;

    for (unsigned i = 0; i < numEntries; ++i)
    {
        if (std::memcmp (names + static_cast<size_t> (i) * nameFieldSize, name, nameLength + 1) != 0)
            continue;

        const auto offset = readLittleEndian32 (offsets + static_cast<size_t> (i) * 4);
        const auto entrySize = readLittleEndian32 (sizes + static_cast<size_t> (i) * 4);

        // An entry that runs past the end of the file is absent; a later one of the same name may be readable.
        if (static_cast<uint64_t> (offset) + entrySize > archiveSize)
            continue;

        if (size != nullptr)
            *size = entrySize;

        return archiveData + offset;
    }

    return nullptr;
}

void ZTUnarchiver::unload() noexcept
{
    std::free (archiveData);
    archiveData = nullptr;
    archiveSize = 0;
    header = nullptr;
    names = nullptr;
    offsets = nullptr;
    sizes = nullptr;
    numEntries = 0;
}
