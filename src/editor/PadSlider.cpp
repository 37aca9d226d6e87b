/*
 * Draws the pan thumb at a position worked out from the slider's current size and value.
 */
#include "editor/PadSlider.h"

juce::Rectangle<float> PadSlider::getThumbBounds (float w, float h, float tw, float th, float value) noexcept
{
    // At width 140 a thumb 20 wide travels 88 units, from x 16 to 104.
    return { (w - tw - 32.0f) * value + 16.0f, h - th, tw, th };
}

void PadSlider::paint (juce::Graphics& g)
{
    if (! thumbImage.isValid())
        return;

    g.drawImage (
        thumbImage,
        getThumbBounds (
            static_cast<float> (getWidth()), static_cast<float> (getHeight()), thumbWidth, thumbHeight, getValue()),
        juce::RectanglePlacement::stretchToFit);
}
