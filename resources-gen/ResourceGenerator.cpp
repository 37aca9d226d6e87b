// Writes the library's embedded resources as one C++ source: the six room presets, packed from their
// stored values, and the product icon, drawn here and encoded as a PNG.
// Usage: tambrix_resource_gen <output.cpp>

#include "resources/RoomPresetValues.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

void appendWordLE (Bytes& out, uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back (static_cast<unsigned char> ((word >> shift) & 0xffu));
}

void appendWordBE (Bytes& out, uint32_t word)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back (static_cast<unsigned char> ((word >> shift) & 0xffu));
}

Bytes packRoom (const RoomPresetValues::Room& room)
{
    Bytes out;

    for (float v : room.values)
    {
        uint32_t bits;
        std::memcpy (&bits, &v, sizeof (bits));
        appendWordLE (out, bits);
    }

    appendWordLE (out, room.trailingWord);
    return out;
}

uint32_t crc32 (const unsigned char* data, size_t size, uint32_t crc = 0)
{
    static const auto table = []
    {
        std::array<uint32_t, 256> t {};

        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }

        return t;
    }();

    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

void appendChunk (Bytes& png, const char* type, const Bytes& payload)
{
    appendWordBE (png, static_cast<uint32_t> (payload.size()));
    Bytes typed (type, type + 4);
    typed.insert (typed.end(), payload.begin(), payload.end());
    png.insert (png.end(), typed.begin(), typed.end());
    appendWordBE (png, crc32 (typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks: no compressor needed, and any PNG reader accepts it.
Bytes zlibStored (const Bytes& raw)
{
    Bytes out { 0x78, 0x01 };
    size_t pos = 0;

    do
    {
        const auto blockSize = std::min<size_t> (65535, raw.size() - pos);
        const bool isLast = pos + blockSize == raw.size();
        out.push_back (isLast ? 1 : 0);
        out.push_back (static_cast<unsigned char> (blockSize & 0xff));
        out.push_back (static_cast<unsigned char> (blockSize >> 8));
        out.push_back (static_cast<unsigned char> (~blockSize & 0xff));
        out.push_back (static_cast<unsigned char> ((~blockSize >> 8) & 0xff));
        out.insert (
            out.end(), raw.begin() + static_cast<long> (pos), raw.begin() + static_cast<long> (pos + blockSize));
        pos += blockSize;
    } while (pos < raw.size());

    uint32_t a = 1, b = 0;
    for (auto byte : raw)
    {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }

    appendWordBE (out, (b << 16) | a);
    return out;
}

bool insideRoundedRect (int x, int y, int left, int top, int width, int height, int radius)
{
    if (x < left || y < top || x >= left + width || y >= top + height)
        return false;

    const int cx = x < left + radius ? left + radius : (x >= left + width - radius ? left + width - radius - 1 : x);
    const int cy = y < top + radius ? top + radius : (y >= top + height - radius ? top + height - radius - 1 : y);
    const int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

// Twelve pads in a four-by-three grid on a dark plate; one pad lit, as if just hit.
Bytes drawIcon()
{
    constexpr int size = 256;
    constexpr uint32_t plate = 0xff454444, pad = 0xffc7752e, litPad = 0xff4d897b;
    Bytes raw;
    raw.reserve (static_cast<size_t> (size * (1 + size * 4)));

    for (int y = 0; y < size; ++y)
    {
        raw.push_back (0); // filter: none

        for (int x = 0; x < size; ++x)
        {
            uint32_t argb = 0;

            if (insideRoundedRect (x, y, 8, 8, size - 16, size - 16, 36))
                argb = plate;

            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column)
                    if (insideRoundedRect (x, y, 28 + column * 52, 52 + row * 52, 44, 44, 8))
                        argb = (row == 1 && column == 2) ? litPad : pad;

            raw.push_back (static_cast<unsigned char> ((argb >> 16) & 0xff));
            raw.push_back (static_cast<unsigned char> ((argb >> 8) & 0xff));
            raw.push_back (static_cast<unsigned char> (argb & 0xff));
            raw.push_back (static_cast<unsigned char> (argb >> 24));
        }
    }

    Bytes png { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    Bytes header;
    appendWordBE (header, size);
    appendWordBE (header, size);
    header.insert (header.end(), { 8, 6, 0, 0, 0 }); // 8-bit RGBA, deflate, no interlace
    appendChunk (png, "IHDR", header);
    appendChunk (png, "IDAT", zlibStored (raw));
    appendChunk (png, "IEND", {});
    return png;
}

void writeArray (std::string& out, const std::string& symbol, const Bytes& bytes)
{
    out += "alignas (16) const unsigned char " + symbol + "[] = {";

    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (i % 20 == 0)
            out += "\n    ";
        out += std::to_string (bytes[i]);
        out += ',';
    }

    out += "\n};\n\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }

    struct Entry
    {
        std::string name;
        Bytes bytes;
    };

    std::vector<Entry> entries;
    for (const auto& room : RoomPresetValues::rooms)
        entries.push_back ({ room.resourceName, packRoom (room) });
    entries.push_back ({ "tambrix_icon_png", drawIcon() });

    std::string out = "// Written by the resource generator during the build; edit resources-gen/ instead.\n\n"
                      "#include \"storage/BinaryData.h\"\n\nnamespace\n{\n";

    for (const auto& e : entries)
        writeArray (out, e.name, e.bytes);

    out += "} // namespace\n\nnamespace BinaryData\n{\nconst NamedResource namedResources[] = {\n";

    for (const auto& e : entries)
        out += "    { hashName (\"" + e.name + "\"), \"" + e.name + "\", " + e.name + ", "
               + std::to_string (e.bytes.size()) + " },\n";

    out += "};\n\nconst int numNamedResources = " + std::to_string (entries.size()) + ";\n} // namespace BinaryData\n";

    // Written to a temporary name first so that a failed run never leaves a half file that looks complete.
    const std::string outputPath = argv[1];
    const std::string temporaryPath = outputPath + ".tmp";
    auto* file = std::fopen (temporaryPath.c_str(), "wb");

    if (file == nullptr)
    {
        std::fprintf (stderr, "cannot write %s\n", temporaryPath.c_str());
        return 1;
    }

    const bool isWritten = std::fwrite (out.data(), 1, out.size(), file) == out.size();

    // Windows' rename refuses an existing destination (the cross build runs this under an emulator).
    const bool isClosed = std::fclose (file) == 0;
    std::remove (outputPath.c_str());

    if (! isClosed || ! isWritten || std::rename (temporaryPath.c_str(), outputPath.c_str()) != 0)
    {
        std::fprintf (stderr, "cannot write %s\n", outputPath.c_str());
        std::remove (temporaryPath.c_str());
        return 1;
    }

    return 0;
}
