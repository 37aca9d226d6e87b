#pragma once

#include "storage/ZTStreamingUnarchiver.h"

#include <juce_graphics/juce_graphics.h>

/** The largest width and height of a picture in the asset archive; a header claiming more is refused. */
constexpr juce::uint32 maxArchivePictureSide = 4096;

/** The picture decoded from the PNG entry name; an invalid image when the entry is missing, is not a PNG
    stream, is damaged in any way libpng detects, or claims more than maxArchivePictureSide pixels in either
    direction (refused before any pixel memory is allocated). The entry's bytes are released at once; the picture
    is decoded only at the first call for that name and kept by the archive, so every later call, from any
    view, shares its pixels. Message thread only.
*/
juce::Image loadArchiveImage (ZTStreamingUnarchiver& archive, const char* name);

/** A font of the typeface made from the entry name's bytes; the default juce::Font when the entry is
    missing or its bytes are not a font. The entry stays cached until the reader is destroyed, and the font is
    made at the first call only and kept by the archive: every later call shares its typeface. Message thread
    only.
*/
juce::Font loadArchiveFont (ZTStreamingUnarchiver& archive, const char* name);
