#pragma once

#include "widgets/ZTScrollBarStyle.h"

#include <juce_graphics/juce_graphics.h>

class ZTListButton;

/** The layout and look of a ZTList, copied by value. button is not owned and may be null. */
struct ZTListStyle
{
    ZTListStyle() = default;

    /** One column, no spacing, not scrollable. */
    ZTListStyle (ZTListButton* listButton,
                 juce::Image frame,
                 float heightOfRow,
                 juce::Colour plate,
                 const ZTScrollBarStyle& scrollBar)
        : frameImage (frame), rowHeight (heightOfRow), plateColour (plate), button (listButton),
          scrollBarStyle (scrollBar)
    {
    }

    juce::Image frameImage;
    int columns = 1;
    float rowHeight = 20.0f;
    float columnSpacing = 0.0f;
    float rowSpacing = 0.0f;
    bool scrollable = false;
    juce::Colour plateColour { 0x7f000000 };
    ZTListButton* button = nullptr;
    ZTScrollBarStyle scrollBarStyle;
};
