#pragma once

#include <cstdint>

/** A read-only view of an archive's table: magic, entry count, reserved bytes, then the parallel name,
    offset and size columns (32 + 72N bytes, little-endian).

    Shared by the whole-file and the streaming reader. The view neither owns nor checks the bytes: its
    owner makes sure the table block holds the whole 32 + 72N bytes before building it. Allocates nothing.
*/
class ZTArchiveTable final
{
public:
    static constexpr uint32_t magic = 0x7A746172; // 'ztar'
    static constexpr unsigned headerSize = 32;
    static constexpr unsigned nameFieldSize = 64;
    static constexpr unsigned bytesPerEntry = nameFieldSize + 4 + 4;

    ZTArchiveTable() = default;

    /** tableBytes points at the first 32 + 72 * numEntries bytes of an archive; not owned. */
    ZTArchiveTable (const uint8_t* tableBytes, uint32_t numEntries) noexcept;

    static uint32_t readLittleEndian32 (const uint8_t* bytes) noexcept;

    /** 32 + 72 * numEntries, in 64 bits so that no count can wrap it. */
    static uint64_t getTableSize (uint32_t numEntries) noexcept;

    /** The index of the first entry at or after from whose name field equals name byte for byte (up to
        and including name's zero byte, never beyond the 64-byte field); -1 when none does. A name of 64
        bytes or more, or a null name, matches nothing.
    */
    int64_t findEntry (const char* name, uint32_t from = 0) const noexcept;

    uint32_t getOffset (uint32_t index) const noexcept;
    uint32_t getSize (uint32_t index) const noexcept;
    uint32_t getNumEntries() const noexcept { return numEntries; }

private:
    const uint8_t* names = nullptr;
    const uint8_t* offsets = nullptr;
    const uint8_t* sizes = nullptr;
    uint32_t numEntries = 0;
};
