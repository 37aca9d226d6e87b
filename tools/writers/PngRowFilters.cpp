/*
 * Takes a PNG apart, turns its picture data back into plain rows and builds a new file around
 * them. parse() checks the chunks and fills a Parsed, whose row sizes inflateRows() and then
 * unfilter() rely on, so the three must run in that order. The parsed chunks point into the
 * caller's bytes, which must stay in place until the new file is built. When a step fails, the
 * public functions return an empty result, not a partial one.
 */
#include "writers/PngRowFilters.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace PngRowFilters
{
namespace
{
    constexpr juce::uint8 signature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    juce::uint32 readBigEndian (const juce::uint8* p) noexcept
    {
        // Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80
        // or more would be shifted into the sign bit.
        return (juce::uint32) p[0] << 24 | (juce::uint32) p[1] << 16 | (juce::uint32) p[2] << 8 | p[3];
    }

    void appendBigEndian (juce::MemoryBlock& block, juce::uint32 value)
    {
        const juce::uint8 bytes[4] = {
            (juce::uint8) (value >> 24), (juce::uint8) (value >> 16), (juce::uint8) (value >> 8), (juce::uint8) value
        };
        block.append (bytes, sizeof (bytes));
    }

    // Returns the running value without the final inversion, so callers XOR the result with
    // 0xffffffff to get the CRC a PNG stores. The table is built once, on the first call.
    juce::uint32 crc32 (const juce::uint8* data, size_t size, juce::uint32 crc = 0xffffffffu) noexcept
    {
        static const auto table = []
        {
            std::array<juce::uint32, 256> t {};

            for (juce::uint32 n = 0; n < 256; ++n)
            {
                auto c = n;

                for (int k = 0; k < 8; ++k)
                    c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;

                t[n] = c;
            }

            return t;
        }();

        for (size_t i = 0; i < size; ++i)
            crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);

        return crc;
    }

    struct Chunk
    {
        juce::uint32 type;
        const juce::uint8* data;
        juce::uint32 size;
    };

    // Packs four letters in the order readBigEndian() gives them, so types compare as numbers:
    // "IEND" becomes 0x49454E44. The array length of 5 is the four letters and the terminating
    // zero.
    constexpr juce::uint32 chunkType (const char (&name)[5]) noexcept
    {
        return (juce::uint32) (juce::uint8) name[0] << 24 | (juce::uint32) (juce::uint8) name[1] << 16
               | (juce::uint32) (juce::uint8) name[2] << 8 | (juce::uint8) name[3];
    }

    /** Samples per pixel of a PNG colour type; 0 for a type that does not exist. */
    int getNumChannels (juce::uint8 colourType) noexcept
    {
        switch (colourType)
        {
            case 0:
                return 1; // grey
            case 2:
                return 3; // RGB
            case 3:
                return 1; // palette index
            case 4:
                return 2; // grey and alpha
            case 6:
                return 4; // RGBA
            default:
                return 0;
        }
    }

    /** A PNG taken apart: the chunks before its picture data, the data itself, the chunks after it, and what
        the header says of the rows.
    */
    struct Parsed
    {
        std::vector<Chunk> before, after;
        juce::MemoryBlock compressed;
        juce::uint32 width = 0, height = 0;
        // rowBytes leaves out the filter type byte, so rows lie rowBytes + 1 apart. pixelBytes is
        // the distance back to the byte that a filter treats as the left neighbour.
        size_t rowBytes = 0, pixelBytes = 0;
    };

    bool parse (const void* png, size_t numBytes, Parsed& parsed)
    {
        const auto* bytes = static_cast<const juce::uint8*> (png);

        if (png == nullptr || numBytes < sizeof (signature) || std::memcmp (bytes, signature, sizeof (signature)) != 0)
            return false;

        auto hasHeader = false, hasData = false, dataEnded = false, hasEnd = false;

        for (size_t at = sizeof (signature); ! hasEnd;)
        {
            // A chunk has 12 bytes besides its data: length, type and CRC. at never passes
            // numBytes, so the subtraction cannot wrap.
            if (numBytes - at < 12)
                return false;

            const auto size = readBigEndian (bytes + at);
            const auto type = readBigEndian (bytes + at + 4);

            // The size is compared with what is left instead of being added to at, and it is
            // tested first, so the CRC is computed and read only within the file.
            if (size > numBytes - at - 12
                || (crc32 (bytes + at + 4, (size_t) size + 4) ^ 0xffffffffu) != readBigEndian (bytes + at + 8 + size))
                return false;

            const Chunk chunk { type, bytes + at + 8, size };
            at += 12 + (size_t) size;

            if (type == chunkType ("IHDR"))
            {
                // The 13 bytes are needed before the fields up to chunk.data[12] are read.
                if (hasHeader || size != 13)
                    return false;

                hasHeader = true;
                parsed.width = readBigEndian (chunk.data);
                parsed.height = readBigEndian (chunk.data + 4);
                const auto depth = chunk.data[8], colourType = chunk.data[9], interlace = chunk.data[12];
                const auto channels = getNumChannels (colourType);

                if (channels == 0 || interlace != 0 || parsed.width == 0 || parsed.height == 0 || parsed.width > maxSide
                    || parsed.height > maxSide || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
                    return false;

                const auto bitsPerPixel = (size_t) channels * depth;
                // Pixels smaller than a byte still filter against the previous byte: 1-bit grey
                // gives 1 / 8 = 0, raised to 1, while 8-bit RGBA gives 4.
                parsed.pixelBytes = std::max<size_t> (1, bitsPerPixel / 8);
                // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
                parsed.rowBytes = ((size_t) parsed.width * bitsPerPixel + 7) / 8;
                parsed.before.push_back (chunk);
            }
            else if (! hasHeader)
            {
                return false;
            }
            else if (type == chunkType ("IDAT"))
            {
                // The picture's data is one run of IDAT chunks.
                if (dataEnded)
                    return false;

                hasData = true;
                parsed.compressed.append (chunk.data, chunk.size);
            }
            else
            {
                // The first other chunk after picture data closes the run, and a later IDAT is
                // then refused. IEND ends the loop, so bytes behind it are not carried over.
                dataEnded = hasData;
                hasEnd = type == chunkType ("IEND");
                (hasData ? parsed.after : parsed.before).push_back (chunk);
            }
        }

        return hasData;
    }

    /** The rows as the file stores them: a filter type byte, then the row's bytes; false unless they come
        whole, no more and no less.
    */
    bool inflateRows (const Parsed& parsed, juce::MemoryBlock& rows)
    {
        const auto expected = ((size_t) parsed.rowBytes + 1) * parsed.height;
        juce::MemoryInputStream source (parsed.compressed, false);
        juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
        // The spare byte exposes surplus data. For 4 rows of 30 bytes, 124 are expected and 125
        // asked for; a longer stream fills all 125 and is refused.
        rows.setSize (expected + 1);
        const auto numRead = inflater.read (rows.getData(), (int) rows.getSize());

        if (numRead < 0 || (size_t) numRead != expected)
            return false;

        rows.setSize (expected);
        return true;
    }

    // Picks whichever neighbour is closest to a + b - c. With left 10, up 20 and upper left 12,
    // the estimate is 18 and the distances are 8, 2 and 6, so up wins. Ties go to a, then b;
    // another order would restore wrong bytes.
    juce::uint8 paethPredictor (int a, int b, int c) noexcept
    {
        const auto p = a + b - c;
        const auto pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
        return (juce::uint8) (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    }

    /** Undoes every row's filter in place and leaves each row marked unfiltered. */
    bool unfilter (const Parsed& parsed, juce::MemoryBlock& rows)
    {
        auto* data = static_cast<juce::uint8*> (rows.getData());
        const auto stride = parsed.rowBytes + 1;
        const auto bpp = parsed.pixelBytes;
        const juce::uint8* previous = nullptr;

        for (juce::uint32 y = 0; y < parsed.height; ++y)
        {
            // row starts behind the filter type byte, which is therefore row[-1].
            auto* row = data + (size_t) y * stride + 1;
            const auto filter = row[-1];

            for (size_t i = 0; i < parsed.rowBytes; ++i)
            {
                // Neighbours are read after being restored themselves, so bytes must go left to
                // right and rows top to bottom. Those outside the picture count as 0.
                const int left = i >= bpp ? row[i - bpp] : 0;
                const int up = previous != nullptr ? previous[i] : 0;
                const int upLeft = previous != nullptr && i >= bpp ? previous[i - bpp] : 0;

                switch (filter)
                {
                    case 0:
                        break;
                    case 1:
                        // Sums wrap at 256, as filtering assumes: a stored 250 with left 10 gives
                        // 260, kept as 4.
                        row[i] = (juce::uint8) (row[i] + left);
                        break;
                    case 2:
                        row[i] = (juce::uint8) (row[i] + up);
                        break;
                    case 3:
                        // The sum is an int, so 255 + 255 halves to 255 without losing its carry.
                        row[i] = (juce::uint8) (row[i] + ((left + up) >> 1));
                        break;
                    case 4:
                        row[i] = (juce::uint8) (row[i] + paethPredictor (left, up, upLeft));
                        break;
                    default:
                        return false;
                }
            }

            row[-1] = 0;
            previous = row;
        }

        return true;
    }

    // The length counts only the data, while the CRC covers type and data. The start is kept as an
    // offset because appending may move the block's memory; the pointer is taken once the data is
    // in.
    void appendChunk (juce::MemoryBlock& out, juce::uint32 type, const void* data, size_t size)
    {
        appendBigEndian (out, (juce::uint32) size);
        const auto start = out.getSize();
        appendBigEndian (out, type);
        out.append (data, size);
        const auto* typeAndData = static_cast<const juce::uint8*> (out.getData()) + start;
        appendBigEndian (out, crc32 (typeAndData, size + 4) ^ 0xffffffffu);
    }
} // namespace

juce::MemoryBlock removeRowFilters (const void* png, size_t numBytes)
{
    Parsed parsed;
    juce::MemoryBlock rows;

    if (! parse (png, numBytes, parsed) || ! inflateRows (parsed, rows) || ! unfilter (parsed, rows))
        return {};

    juce::MemoryOutputStream deflated;
    {
        // The inner scope matters: destroying the deflater flushes its last output, and deflated
        // is complete only then. The default format is zlib, which IDAT needs.
        juce::GZIPCompressorOutputStream deflater (deflated, 9);
        deflater.write (rows.getData(), rows.getSize());
    }

    juce::MemoryBlock out (signature, sizeof (signature));

    for (const auto& chunk : parsed.before)
        appendChunk (out, chunk.type, chunk.data, chunk.size);

    // However many IDAT chunks came in, one goes out, at the place of the old run.
    appendChunk (out, chunkType ("IDAT"), deflated.getData(), deflated.getDataSize());

    for (const auto& chunk : parsed.after)
        appendChunk (out, chunk.type, chunk.data, chunk.size);

    return out;
}

// Stops before unfilter(), which would overwrite the type bytes with 0.
juce::Array<int> getRowFilterTypes (const void* png, size_t numBytes)
{
    Parsed parsed;
    juce::MemoryBlock rows;

    if (! parse (png, numBytes, parsed) || ! inflateRows (parsed, rows))
        return {};

    juce::Array<int> types;
    const auto* data = static_cast<const juce::uint8*> (rows.getData());

    // Steps over whole rows: with 30 bytes per row, the type of row 2 is at byte 62.
    for (juce::uint32 y = 0; y < parsed.height; ++y)
        types.add (data[(size_t) y * (parsed.rowBytes + 1)]);

    return types;
}
} // namespace PngRowFilters
