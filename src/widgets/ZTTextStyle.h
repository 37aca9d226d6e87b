#pragma once

#include "widgets/ZTPlacement.h"

#include <juce_graphics/juce_graphics.h>

/** The style of a baked label or a list row, copied by value. Labels use placement, textColour, the
    offsets, font and height; list rows also use the selected and pressed colours, the backgrounds and
    cornerRadius. Heights of baked labels are in picture pixels (twice the on-screen size).
*/
struct ZTTextStyle
{
    /** Placement below, all three text colours textColour, transparent backgrounds, font at height. */
    ZTTextStyle (juce::Colour textColour, float height, const juce::Font& font);

    int placement = ZTPlacement::below;
    juce::Colour textColour;
    juce::Colour selectedTextColour;
    juce::Colour pressedTextColour;
    juce::Colour backgroundColour;
    juce::Colour selectedBackgroundColour;
    juce::Colour pressedBackgroundColour;
    float cornerRadius = 3.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    juce::Font font;
    float height = 0.0f;
};
