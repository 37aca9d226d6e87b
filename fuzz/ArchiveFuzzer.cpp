// Opens arbitrary bytes as an archive and looks up every name its table holds, plus names that probe the
// edges of the 64-byte name fields; every byte of every entry found is read.
#include "FuzzSupport.h"

#include "storage/ZTUnarchiver.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::MemoryFileProvider provider (data, size);
    ZTUnarchiver reader (&provider);

    if (! reader.open ("archive.zta"))
    {
        if (reader.isOpen() || reader.getEntry ("instrument.json", nullptr) != nullptr)
            std::abort(); // a failed open must leave the reader empty

        return 0;
    }

    volatile std::uint32_t sink = 0;

    const auto lookUp = [&] (const char* name)
    {
        unsigned entrySize = 0;

        if (const auto* entry = reader.getEntry (name, &entrySize))
            sink = sink + fuzz::touchBytes (entry, entrySize);
    };

    // Every name the table holds (at most a few thousand, to keep each run short), cut at its zero byte or,
    // when it has none, taken whole: such a name field matches nothing and its lookup must not read past it.
    const auto numEntries = reader.getNumEntries() < 4096 ? reader.getNumEntries() : 4096u;

    for (unsigned i = 0; i < numEntries; ++i)
    {
        char name[ZTUnarchiver::nameFieldSize + 1] {};
        std::memcpy (name,
                     data + ZTUnarchiver::headerSize + (std::size_t) i * ZTUnarchiver::nameFieldSize,
                     ZTUnarchiver::nameFieldSize);
        lookUp (name);
    }

    char longest[ZTUnarchiver::nameFieldSize] {};
    std::memset (longest, 'a', sizeof (longest) - 1);
    lookUp (longest);

    char tooLong[ZTUnarchiver::nameFieldSize + 2] {};
    std::memset (tooLong, 'a', sizeof (tooLong) - 1);
    lookUp (tooLong);

    lookUp ("");
    lookUp ("instrument.json");

    // A second open of the same bytes must find the same archive; unload must leave nothing behind.
    reader.unload();
    reader.unload();

    if (reader.getEntry ("instrument.json", nullptr) != nullptr || ! reader.open ("archive.zta"))
        std::abort();

    return 0;
}
