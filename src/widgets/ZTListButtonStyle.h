#pragma once

#include <juce_graphics/juce_graphics.h>

/** How a ZTListButton shows the chosen row's text and icon; copied by value. */
struct ZTListButtonStyle
{
    float iconHeightFraction = 0.8f;
    bool showText = true;
    juce::Colour textColour { 0xfff0f0f0 };
    juce::Colour pressedTextColour { 0xffffffff };
    juce::Point<float> textOffset;
    juce::Font font { juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain };
    int justification = juce::Justification::centred;
    bool showIcon = false;
    int iconAlignment = 2; // 0 left, 1 right, anything else centred
    juce::Point<float> iconOffset;
};
