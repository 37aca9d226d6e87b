#pragma once

#include <cstdint>

#include "storage/ZTArchiveTable.h"

#include <juce_core/juce_core.h>

/** Reads a whole archive file into memory and lends its entries by pointer.

    Archive layout (little-endian, offsets from the start of the file): the magic 'ztar' (0x7A746172),
    the entry count N, 24 reserved bytes, then N name fields of 64 bytes (zero-terminated), N data
    offsets and N data sizes (32-bit each), and the entry data anywhere after that.

    Whatever the bytes say, nothing outside the loaded block is ever read: open refuses files shorter
    than their table, and an entry whose bytes run past the end of the file is treated as absent.

    open and unload run on one thread; once open, lookups and the lent bytes may be read from any thread
    as long as the reader stays open and unchanged.
*/
class ZTUnarchiver final
{
public:
    /** Source of whole files for open. */
    class FileDataProvider
    {
    public:
        virtual ~FileDataProvider() = default;

        /** The whole content of the file at path (UTF-8) in a block allocated with std::malloc, its size
            written to size; null when there is no such file or it cannot be read whole. The caller owns the
            block and releases it with std::free.
        */
        virtual void* loadFile (const char* path, unsigned* size) = 0;
    };

    static constexpr uint32_t magic = ZTArchiveTable::magic;
    static constexpr unsigned headerSize = ZTArchiveTable::headerSize;
    static constexpr unsigned nameFieldSize = ZTArchiveTable::nameFieldSize;
    static constexpr unsigned tableBytesPerEntry = ZTArchiveTable::bytesPerEntry;

    /** The provider is not owned; it must outlive every open. */
    explicit ZTUnarchiver (FileDataProvider* fileProvider = nullptr) noexcept : provider (fileProvider) {}
    ~ZTUnarchiver();

    void setProvider (FileDataProvider* fileProvider) noexcept { provider = fileProvider; }
    FileDataProvider* getProvider() const noexcept { return provider; }

    /** Releases what was loaded, loads the whole file at path through the provider and validates it.
        True when the archive is open; on failure the reader is left empty. Invalidates earlier entry pointers.
    */
    bool open (const char* path);

    /** The bytes of the first entry named name (compared byte for byte, case-sensitive), its size written to
        size; null, with size untouched, when nothing is open or no readable entry has that name.

        The bytes are not zero-terminated; they stay valid until unload or the next open. Allocates nothing.
    */
    const uint8_t* getEntry (const char* name, unsigned* size) const noexcept;

    /** Releases the loaded archive; afterwards every lookup returns null. Harmless when nothing is loaded. */
    void unload() noexcept;

    bool isOpen() const noexcept { return header != nullptr; }
    unsigned getNumEntries() const noexcept { return numEntries; }
    unsigned getArchiveSize() const noexcept { return archiveSize; }

private:
    FileDataProvider* provider = nullptr;
    unsigned archiveSize = 0;
    uint8_t* archiveData = nullptr;
    const uint8_t* header = nullptr;
    ZTArchiveTable table;
    unsigned numEntries = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTUnarchiver)
};
