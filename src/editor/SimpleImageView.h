#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A picture stretched over the component; nothing while the picture is null. The owner writes image directly
    and repaints. Message thread only.
*/
class SimpleImageView final : public juce::Component
{
public:
    SimpleImageView() = default;

    void paint (juce::Graphics& g) override;

    juce::Image image;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleImageView)
};
