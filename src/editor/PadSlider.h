#pragma once

#include "widgets/ZTSlider.h"

/** The pad's pan slider: only its thumb picture, travelling 16 units short of either end; no track and no
    fallback drawing. Mouse handling and value are the base slider's. Message thread only.
*/
class PadSlider final : public ZTSlider
{
public:
    PadSlider() = default;

    void paint (juce::Graphics& g) override;

    /** Where the thumb of size tw x th lands in a slider w x h at value 0..1. */
    static juce::Rectangle<float> getThumbBounds (float w, float h, float tw, float th, float value) noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadSlider)
};
