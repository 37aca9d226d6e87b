#pragma once

#include "widgets/ZTBackgroundElement.h"
#include "widgets/ZTParameterComponent.h"

/** A linear control moving a thumb picture along a track, horizontally or vertically (value 1 at the
    right or the top). Dragging its length (at least 60 pixels) moves it by 1, a tenth of that with Alt;
    the wheel moves it by 0.2 per unit (0.02 with Alt); a double-click resets it to the parameter's
    default. Without thumbImage it draws a dark track and a rounded thumb. Starts at 0.5. Owners assign the
    fields directly. Message thread only.
*/
class ZTSlider : public ZTParameterComponent, public ZTBackgroundElement
{
public:
    ZTSlider();
    ~ZTSlider() override = default;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    /** The thumb's rectangle in component units for the stored value. */
    juce::Rectangle<float> getThumbBounds() const;

    virtual void drawFallback (juce::Graphics& g);

    juce::Point<int> lastMousePosition;
    juce::Image thumbImage;
    bool horizontal = false;
    float thumbHeight = 0.0f;
    float thumbWidth = 0.0f;
    bool hasTrackImage = false;
    juce::Image trackImage;
    float trackThickness = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTSlider)
};
