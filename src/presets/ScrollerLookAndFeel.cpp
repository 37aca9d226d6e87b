/*
 * Paints the scrollbar as two filled rounded rectangles, the track first so that the thumb lies on
 * top of it.
 */
#include "presets/ScrollerLookAndFeel.h"

void ScrollerLookAndFeel::drawScrollbar (juce::Graphics& g,
                                         juce::ScrollBar&,
                                         int,
                                         int,
                                         int width,
                                         int height,
                                         bool,
                                         int thumbStartPosition,
                                         int thumbSize,
                                         bool,
                                         bool)
{
    g.setColour (juce::Colour (0xff4e4e4e));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) (height - 2), 2.0f);

    g.setColour (juce::Colour (0xffcccccc));
    // The start position is used as the y coordinate: a thumb of size 20 starting at 30 fills 30
    // to 48.
    g.fillRoundedRectangle (0.0f, (float) thumbStartPosition, (float) width, (float) (thumbSize - 2), 2.0f);
}
