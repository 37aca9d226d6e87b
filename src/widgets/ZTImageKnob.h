#pragma once

#include "widgets/ZTBackgroundElement.h"
#include "widgets/ZTParameterComponent.h"

/** A rotary control: one picture rotated about its centre through rotationRange on each side of straight
    up (value 0.5). Vertical drags move it (0.45 per max (60, height) pixels, a tenth of that with Alt),
    the wheel by 0.2 per unit (0.02 with Alt), a double-click resets it to the parameter's default.
    Without knobImage it draws a dark disc with a light marker. Plate and label are baked by its container.
    Message thread only.
*/
class ZTImageKnob : public ZTParameterComponent, public ZTBackgroundElement
{
public:
    ZTImageKnob() = default;
    ~ZTImageKnob() override = default;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    /** These skip the store and the repaint when newValue equals the stored value exactly. */
    void setValueAndMaybeRepaint (float newValue, bool repaintNow) override;
    void setValue (float newValue) override;
    void applyValue (float newValue) override;

    /** The face's rotation for the stored value, in radians clockwise from straight up. */
    float getAngle() const;

    /** a is pi minus the knob's angle. */
    virtual void drawFallback (juce::Graphics& g, float a);

    juce::Image knobImage;
    juce::Point<int> lastMousePosition;
    float rotationRange = 2.3561945f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTImageKnob)
};
