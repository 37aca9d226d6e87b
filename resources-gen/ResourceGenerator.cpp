// Writes the library's named resources as one C++ source: the six room presets, packed from their stored
// values, and the table entry of the product icon, whose bytes JUCE's binary data holds (TambrixIconData).
// Usage: tambrix_resource_gen <output.cpp>

#include "resources/RoomPresetValues.h"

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

    std::string out = "// Written by the resource generator during the build; edit resources-gen/ instead.\n\n"
                      "#include \"storage/BinaryData.h\"\n\n#include \"TambrixIconData.h\"\n\nnamespace\n{\n";

    for (const auto& e : entries)
        writeArray (out, e.name, e.bytes);

    out += "} // namespace\n\nnamespace BinaryData\n{\nconst NamedResource namedResources[] = {\n";

    for (const auto& e : entries)
        out += "    { hashName (\"" + e.name + "\"), \"" + e.name + "\", " + e.name + ", "
               + std::to_string (e.bytes.size()) + " },\n";

    out += "    { hashName (\"tambrix_icon_png\"), \"tambrix_icon_png\",\n"
           "      reinterpret_cast<const unsigned char*> (TambrixIconData::tambrix_icon_png),\n"
           "      TambrixIconData::tambrix_icon_pngSize },\n";
    out +=
        "};\n\nconst int numNamedResources = " + std::to_string (entries.size() + 1) + ";\n} // namespace BinaryData\n";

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
