/*
 * Checks that a PNG can be rewritten with every row unfiltered while its pixels and its text chunk
 * survive, and that input which cannot be rewritten yields an empty block. The helpers make a
 * picture, encode it with JUCE and then edit the bytes by hand, adding a title chunk or setting
 * the interlace byte. Each such edit recomputes the chunk's CRC, so that the outcome depends on
 * the edit and not on a checksum mismatch.
 */
#include "writers/PngRowFilters.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <string>

namespace
{
/** A picture with gradients, edges and (for ARGB) translucency, so that an encoder filters its rows. */
juce::Image makePicture (juce::Image::PixelFormat format, int width, int height)
{
    juce::Image image (format, width, height, true);

    // The channels wrap at 256, which gives sharp edges among the gradients. Alpha is x * 11
    // modulo 256, so column 0 is fully transparent and column 24 has 264 - 256 = 8.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x,
                              y,
                              juce::Colour ((juce::uint8) (x * 7 + y),
                                            (juce::uint8) (y * 3),
                                            (juce::uint8) ((x ^ y) * 5),
                                            (juce::uint8) (format == juce::Image::ARGB ? (x * 11) & 0xff : 0xff)));

    return image;
}

juce::MemoryBlock encode (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE (png.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

/** The CRC-32 a PNG chunk ends with, over its type and data; fixtures that change a chunk carry a real one,
    since the reader checks it.
*/
juce::uint32 chunkCrc (const void* typeAndData, size_t size)
{
    // Starts from all ones and is inverted at the end, as CRC-32 requires. Bits are taken lowest
    // first, so the register shifts right and the polynomial is in its reversed form.
    juce::uint32 crc = 0xffffffffu;

    for (size_t i = 0; i < size; ++i)
    {
        crc ^= static_cast<const juce::uint8*> (typeAndData)[i];

        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) != 0 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }

    return crc ^ 0xffffffffu;
}

// The header chunk's 25 bytes are 4 of length, 4 of type, 13 of data and 4 of CRC, so the next
// chunk starts at byte 33.
constexpr size_t headerEnd = 8 + 25; // the signature and the header chunk

/** The PNG with a text chunk right after its header, as the artwork writes its pictures. */
juce::MemoryBlock withTitle (const juce::MemoryBlock& png, const char* title)
{
    juce::MemoryOutputStream chunk;
    // The zero byte that ends the keyword is appended as a char, because a string literal would
    // stop at it.
    const auto text = std::string ("Title") + '\0' + title;
    // The length counts the data only, not type or CRC: "SNARE + MALLET" gives 5 + 1 + 14 = 20.
    chunk.writeIntBigEndian ((int) text.size());
    chunk.write ("tEXt", 4);
    chunk.write (text.data(), text.size());
    // Skips the length field, which the CRC does not cover. The size is read before the CRC itself
    // is written: 28 bytes so far, less 4, leaves 24 of type and data.
    chunk.writeIntBigEndian ((int) chunkCrc (static_cast<const char*> (chunk.getData()) + 4, chunk.getDataSize() - 4));

    juce::MemoryBlock out (png.getData(), headerEnd);
    out.append (chunk.getData(), chunk.getDataSize());
    out.append (static_cast<const char*> (png.getData()) + headerEnd, png.getSize() - headerEnd);
    return out;
}

/** The PNG with its header's interlace byte set, and the header's CRC to match. */
juce::MemoryBlock markedInterlaced (juce::MemoryBlock png)
{
    auto* bytes = static_cast<juce::uint8*> (png.getData());
    // Signature, then the chunk's length and type, then the 13th and last data byte: index 28.
    bytes[8 + 8 + 12] = 1;
    // Covers the 4 type bytes and 13 data bytes, and goes big-endian into bytes 29 to 32.
    const auto crc = chunkCrc (bytes + 12, 17);

    for (int i = 0; i < 4; ++i)
        bytes[29 + i] = (juce::uint8) (crc >> (24 - 8 * i));

    return png;
}

bool haveSamePixels (const juce::Image& a, const juce::Image& b)
{
    // Equal bounds first, so that the loops read inside both pictures.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (PngRowFiltersTest, RewritesEveryRowUnfilteredWithTheSamePixelsAndChunks)
{
    struct Case
    {
        juce::Image::PixelFormat format;
        int width, height;
        const char* why;
    };

    const Case cases[] = {
        { juce::Image::ARGB, 61, 37, "four bytes a pixel, translucent" },
        { juce::Image::RGB, 61, 37, "three bytes a pixel" },
        { juce::Image::ARGB, 1, 1, "a single pixel" },
        { juce::Image::RGB, 300, 2, "wide and short" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto picture = makePicture (c.format, c.width, c.height);
        const auto original = withTitle (encode (picture), "SNARE + MALLET");
        const auto before = PngRowFilters::getRowFilterTypes (original.getData(), original.getSize());
        ASSERT_EQ (before.size(), c.height) << "the fixture reads back";

        // A 1 x 1 picture has a single row, which the encoder may leave unfiltered. For the others
        // a filtered row must exist, or the rewrite would have nothing to prove.
        if (c.width > 1)
        {
            EXPECT_LT (std::count (before.begin(), before.end(), 0), before.size()) << "the encoder filtered some rows";
        }

        const auto rewritten = PngRowFilters::removeRowFilters (original.getData(), original.getSize());
        ASSERT_FALSE (rewritten.isEmpty());

        for (const auto type : PngRowFilters::getRowFilterTypes (rewritten.getData(), rewritten.getSize()))
            EXPECT_EQ (type, 0);

        // Against the original file's own decoding: writing premultiplied pixels loses a little at low alpha.
        const auto decoded = juce::ImageFileFormat::loadFrom (rewritten.getData(), rewritten.getSize());
        EXPECT_TRUE (
            haveSamePixels (decoded, juce::ImageFileFormat::loadFrom (original.getData(), original.getSize())));
        // Built with an explicit length, since PNG data contains zero bytes.
        const std::string bytes (static_cast<const char*> (rewritten.getData()), rewritten.getSize());
        EXPECT_NE (bytes.find (std::string ("tEXtTitle") + '\0' + "SNARE + MALLET"), std::string::npos)
            << "the text chunk is kept";
    }
}

// The empty block is the only sign of refusal, and build-assets relies on it to stop with an error
// instead of storing the picture.
TEST (PngRowFiltersTest, RefusesWhatItCannotRewrite)
{
    const auto good = encode (makePicture (juce::Image::ARGB, 20, 20));

    const auto truncated = juce::MemoryBlock (good.getData(), good.getSize() / 2);
    auto damaged = good;
    // XOR with a single bit is sure to change the byte, whatever it held.
    static_cast<char*> (damaged.getData())[good.getSize() / 2] ^= 0x10;

    struct Case
    {
        juce::MemoryBlock data;
        const char* why;
    };

    const Case cases[] = {
        { {}, "nothing" },
        { juce::MemoryBlock ("not a picture at all", 20), "not a PNG" },
        { truncated, "cut in half" },
        { damaged, "a bit flipped in the picture data" },
        { markedInterlaced (good), "interlaced" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_TRUE (PngRowFilters::removeRowFilters (c.data.getData(), c.data.getSize()).isEmpty());
    }
}
