#pragma once

#include <juce_graphics/juce_graphics.h>

/** The nine positions around a control, shared by labels and the tooltip (each with its own geometry). */
struct ZTPlacement
{
    enum Code : int
    {
        above = 0,
        right = 1,
        below = 2,
        left = 3,
        aboveLeft = 4,
        aboveRight = 5,
        belowLeft = 6,
        belowRight = 7,
        centred = 8
    };

    /** The justification of a label's text for code; centred for any code outside 0..8. */
    static juce::Justification getLabelJustification (int code) noexcept;
};
