#include "storage/ArchiveAssets.h"

#include <png.h>

#include <cstring>

#if JUCE_LINUX || JUCE_BSD
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace
{
juce::uint32 readBigEndian32 (const uint8_t* bytes) noexcept
{
    return (static_cast<juce::uint32> (bytes[0]) << 24) | (static_cast<juce::uint32> (bytes[1]) << 16)
           | (static_cast<juce::uint32> (bytes[2]) << 8) | static_cast<juce::uint32> (bytes[3]);
}

/** The picture of a PNG stream, or an invalid image for anything else.

    The framework's own PNG reader cannot survive a damaged stream: its error handler returns into libpng,
    which then jumps through a buffer that was never set. libpng's simplified reader keeps its own error
    handling, so a stream it rejects simply gives no picture. The result matches the framework's reader: an
    ARGB image (premultiplied) when the picture has an alpha channel or a transparent colour, else RGB.
*/
juce::Image decodePng (const uint8_t* data, int size)
{
    static constexpr uint8_t signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    // The signature, then the header chunk, whose size is checked before anything is allocated for it.
    if (size < 33 || std::memcmp (data, signature, sizeof (signature)) != 0 || std::memcmp (data + 12, "IHDR", 4) != 0)
        return {};

    const auto claimedWidth = readBigEndian32 (data + 16);
    const auto claimedHeight = readBigEndian32 (data + 20);

    if (claimedWidth == 0 || claimedHeight == 0 || claimedWidth > maxArchivePictureSide
        || claimedHeight > maxArchivePictureSide)
        return {};

    png_image png;
    std::memset (&png, 0, sizeof (png));
    png.version = PNG_IMAGE_VERSION;

    if (png_image_begin_read_from_memory (&png, data, static_cast<size_t> (size)) == 0 || png.width != claimedWidth
        || png.height != claimedHeight)
    {
        png_image_free (&png);
        return {};
    }

    const auto hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const auto width = static_cast<int> (png.width);
    const auto height = static_cast<int> (png.height);
    const auto numChannels = hasAlpha ? 4 : 3;
    png.format = hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;

    juce::HeapBlock<uint8_t> decoded (PNG_IMAGE_SIZE (png));

    if (decoded == nullptr)
    {
        png_image_free (&png);
        return {};
    }

    // Frees the reader's state whether it succeeds or not.
    if (png_image_finish_read (&png, nullptr, decoded.get(), 0, nullptr) == 0)
        return {};

    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, hasAlpha);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* source = decoded.get() + static_cast<size_t> (y) * static_cast<size_t> (width * numChannels);
        auto* dest = pixels.getLinePointer (y);

        for (int x = 0; x < width; ++x, source += numChannels, dest += pixels.pixelStride)
        {
            if (hasAlpha)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (dest);
                pixel->setARGB (source[3], source[0], source[1], source[2]);
                pixel->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0, source[0], source[1], source[2]);
            }
        }
    }

    return image;
}

/** Whether the framework can make a typeface of these bytes without crashing. On Linux it hands them to
    FreeType and then reads the face's first character map without checking that the face opened, so
    bytes that are not a font (or a font without any character map) must never reach it.
*/
bool canMakeTypefaceFrom (const uint8_t* data, int size)
{
#if JUCE_LINUX || JUCE_BSD
    FT_Library library = nullptr;

    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    auto usable = FT_New_Memory_Face (library, data, static_cast<FT_Long> (size), 0, &face) == 0;

    if (usable)
    {
        usable = FT_Select_Charmap (face, FT_ENCODING_UNICODE) == 0 || face->num_charmaps > 0;
        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return usable;
#else
    return data != nullptr && size > 0;
#endif
}
} // namespace

juce::Image loadArchiveImage (ZTStreamingUnarchiver& archive, const char* name)
{
    if (name == nullptr)
        return {};

    const auto key = juce::String::fromUTF8 (name);

    if (auto kept = archive.findImage (key))
        return *kept;

    int size = 0;
    const auto* data = archive.getEntry (name, size);
    juce::Image image;

    if (data != nullptr)
        image = decodePng (data, size);

    archive.releaseEntry (name);

    // Kept even when invalid, so a missing or broken picture is not looked for again by the next view.
    archive.keepImage (key, image);
    return image;
}

juce::Font loadArchiveFont (ZTStreamingUnarchiver& archive, const char* name)
{
    if (name == nullptr)
        return {};

    const auto key = juce::String::fromUTF8 (name);

    if (auto kept = archive.findFont (key))
        return *kept;

    int size = 0;
    const auto* data = archive.getEntry (name, size);
    juce::Font font;

    if (data != nullptr && size > 0 && canMakeTypefaceFrom (data, size))
    {
        auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));

        // Bytes that are not a font give a typeface without a name that would draw nothing.
        if (typeface != nullptr && typeface->getName().isNotEmpty())
            font = juce::Font (typeface);
    }

    // One typeface for every view, so its glyphs are rendered and cached once.
    archive.keepFont (key, font);
    return font;
}
