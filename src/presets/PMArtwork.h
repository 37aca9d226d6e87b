#pragma once

#include <juce_graphics/juce_graphics.h>

/** The preset manager's embedded pictures and fonts, by file name ("pm_save.png", "Overpass-Regular.ttf").

    Message thread. Nothing here fails loudly: a missing or undecodable file gives an invalid image or a null
    typeface, and the caller draws its fallback.
*/
namespace PMArtwork
{
/** The decoded picture, cached by the framework's image cache; invalid when the file is missing. */
juce::Image getImage (const char* fileName);

/** A new typeface made from the embedded font; null when the file is missing or unreadable. */
juce::Typeface::Ptr makeTypeface (const char* fileName);

/** The embedded font at that height, or the default font at that height when it is missing. */
juce::Font makeFont (const char* fileName, float height);
} // namespace PMArtwork
