#pragma once

#include <juce_graphics/juce_graphics.h>

/** The look of a scrolling list's bar. thickness is in pixels; 0 or less picks the look-and-feel's
    default width.
*/
struct ZTScrollBarStyle
{
    juce::Colour backgroundColour;
    juce::Colour trackColour { 0xa0202020 };
    juce::Colour thumbColour { 0xa0ffffff };
    float thickness = 5.0f;
    float cornerRadius = 3.0f;
    float trackWidthFraction = 1.0f;
};
