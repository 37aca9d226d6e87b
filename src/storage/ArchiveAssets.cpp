#include "storage/ArchiveAssets.h"

#if JUCE_LINUX || JUCE_BSD
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace
{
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

    if (data != nullptr && size >= 5)
        image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));

    archive.releaseEntry (name);

    // Kept even when invalid, so a missing or broken picture is not looked for again by the next view.
    archive.keepImage (key, image);
    return image;
}

juce::Font loadArchiveFont (ZTStreamingUnarchiver& archive, const char* name)
{
    int size = 0;
    const auto* data = archive.getEntry (name, size);

    if (data == nullptr || size <= 0 || ! canMakeTypefaceFrom (data, size))
        return {};

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));

    // Bytes that are not a font give a typeface without a name that would draw nothing.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return juce::Font (typeface);
}
