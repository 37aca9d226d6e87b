/*
 * Maps a placement code to the alignment that brings a label's text up against its control, so a
 * label above is bottom aligned. The corner codes flip only the vertical side and keep the
 * horizontal one: aboveLeft gives bottomLeft.
 */
#include "widgets/ZTPlacement.h"

juce::Justification ZTPlacement::getLabelJustification (int code) noexcept
{
    switch (code)
    {
        case above:
            return juce::Justification::centredBottom;
        case right:
            return juce::Justification::centredLeft;
        case below:
            return juce::Justification::centredTop;
        case left:
            return juce::Justification::centredRight;
        case aboveLeft:
            return juce::Justification::bottomLeft;
        case aboveRight:
            return juce::Justification::bottomRight;
        case belowLeft:
            return juce::Justification::topLeft;
        case belowRight:
            return juce::Justification::topRight;
        default:
            return juce::Justification::centred;
    }
}
