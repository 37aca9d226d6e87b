#pragma once

#include <juce_graphics/juce_graphics.h>

/** Sets g's opacity (it stays set) and draws the whole image rotated by angle radians (clockwise on
    screen) about its centre, scaled uniformly to bounds' width and moved to bounds' corner; bounds'
    height is not used. Nothing is drawn for a null image or an empty clip region.
*/
void drawImageRotated (
    juce::Graphics& g, const juce::Image& image, const juce::Rectangle<float> bounds, float opacity, float angle);
