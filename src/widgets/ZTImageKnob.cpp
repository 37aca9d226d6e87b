/*
 * Converts mouse movement into value changes and the stored value into a rotation. A press opens a
 * gesture, drags feed it and the release ends it; setValue and applyValue both go through
 * setValueAndMaybeRepaint.
 */
#include "widgets/ZTImageKnob.h"

#include "widgets/ImageDrawing.h"

void ZTImageKnob::mouseEnter (const juce::MouseEvent&)
{
    reportMouseEntered();
}

void ZTImageKnob::mouseExit (const juce::MouseEvent&)
{
    reportMouseExited();
}

void ZTImageKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    lastMousePosition = e.getPosition();
    reportGestureBegan();
}

void ZTImageKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto position = e.getPosition();
    auto d = static_cast<float> (position.y - lastMousePosition.y) * 0.45f;

    if (e.mods.isAltDown())
        d *= 0.1f;

    // Each drag measures from the previous event, so pressing Alt midway slows only the movement
    // that follows and causes no jump.
    lastMousePosition = position;
    // Screen y grows downwards, so the subtraction makes upward drags raise the value: 20 pixels
    // up at height 50 gives -9 / -60 = +0.15.
    storeClampedAndReport (getValue() - d / static_cast<float> (juce::jmax (60, getHeight())));
}

void ZTImageKnob::mouseUp (const juce::MouseEvent&)
{
    // Not tied to isEnabled, so a knob disabled during a drag still ends its gesture.
    endOpenGesture();
}

void ZTImageKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEnabled())
        resetToDefaultValue();
}

void ZTImageKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled())
        applyWheel (wheel, e.mods.isAltDown());
}

float ZTImageKnob::getAngle() const
{
    return (rotationRange + rotationRange) * getValue() - rotationRange;
}

void ZTImageKnob::paint (juce::Graphics& g)
{
    const auto angle = getAngle();

    if (! knobImage.isValid())
        drawFallback (g, juce::MathConstants<float>::pi - angle);
    else
        drawImageRotated (g, knobImage, getLocalBounds().toFloat(), 1.0f, angle);
}

void ZTImageKnob::drawFallback (juce::Graphics& g, float a)
{
    g.setColour (juce::Colour (0xa0222222));
    g.fillEllipse (getLocalBounds().toFloat());

    const auto rx = static_cast<float> (getWidth()) / 2.0f - 5.0f;
    const auto ry = static_cast<float> (getHeight()) / 2.0f - 5.0f;
    g.setColour (juce::Colour (0xfff0f0f0));
    // At value 0.5, a is pi: sine 0 and cosine -1 put the marker at the top centre.
    g.fillEllipse (rx * std::sin (a) + rx + 2.5f, ry * std::cos (a) + ry + 2.5f, 5.0f, 5.0f);
}

void ZTImageKnob::setValueAndMaybeRepaint (float newValue, bool repaintNow)
{
    // The qualified base call is needed; an unqualified one would recurse into this override.
    if (newValue != getValue())
        ZTParameterComponent::setValueAndMaybeRepaint (newValue, repaintNow);
}

void ZTImageKnob::setValue (float newValue)
{
    setValueAndMaybeRepaint (newValue, true);
}

void ZTImageKnob::applyValue (float newValue)
{
    setValueAndMaybeRepaint (newValue, true);
}
