#include "storage/ZTUnarchiver.h"

#include <cstdlib>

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

    if (size < headerSize || ZTArchiveTable::readLittleEndian32 (block) != magic)
    {
        std::free (block);
        return false;
    }

    const auto count = ZTArchiveTable::readLittleEndian32 (block + 4);

    // In 64 bits: with 32-bit arithmetic a huge count wraps to a small table size.
    if (ZTArchiveTable::getTableSize (count) > size)
    {
        std::free (block);
        return false;
    }

    archiveData = block;
    archiveSize = size;
    numEntries = count;
    header = block;
    table = ZTArchiveTable (block, count);
    return true;
}

const uint8_t* ZTUnarchiver::getEntry (const char* name, unsigned* size) const noexcept
{
    if (header == nullptr || numEntries == 0)
        return nullptr;

    for (auto i = table.findEntry (name); i >= 0; i = table.findEntry (name, static_cast<uint32_t> (i) + 1))
    {
        const auto index = static_cast<uint32_t> (i);
        const auto offset = table.getOffset (index);
        const auto entrySize = table.getSize (index);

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
    table = {};
    numEntries = 0;
}
