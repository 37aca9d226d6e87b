/*
 * Turns mouse input into value changes and draws the thumb where the stored value puts it. A press
 * records the pointer and opens a gesture, each drag adds the distance since the last event, and
 * the release closes the gesture. The picture and the fallback drawing share getThumbBounds, so
 * both show the same position.
 */
#include "widgets/ZTSlider.h"

ZTSlider::ZTSlider() : ZTParameterComponent (0.5f) {}

void ZTSlider::mouseEnter (const juce::MouseEvent&)
{
    reportMouseEntered();
}

void ZTSlider::mouseExit (const juce::MouseEvent&)
{
    reportMouseExited();
}

void ZTSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    lastMousePosition = e.getPosition();
    reportGestureBegan();
}

void ZTSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const auto position = e.getPosition();
    const auto fine = e.mods.isAltDown() ? 0.1f : 1.0f;
    auto newValue = getValue();

    // At 200 pixels wide, a move of 30 to the right adds 0.15, or 0.015 with Alt; at 40 wide the
    // divisor is 60. The vertical case subtracts because y grows downwards.
    if (horizontal)
        newValue += static_cast<float> (position.x - lastMousePosition.x) * fine
                    / static_cast<float> (juce::jmax (60, getWidth()));
    else
        newValue -= static_cast<float> (position.y - lastMousePosition.y) * fine
                    / static_cast<float> (juce::jmax (60, getHeight()));

    // Distances are taken from event to event, so changing Alt in mid-drag alters the rate without
    // a jump. Movement beyond an end is not remembered: the value turns back as soon as the
    // pointer does.
    lastMousePosition = position;
    storeClampedAndReport (newValue);
}

void ZTSlider::mouseUp (const juce::MouseEvent&)
{
    endOpenGesture();
}

void ZTSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isEnabled())
        resetToDefaultValue();
}

void ZTSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isEnabled())
        applyWheel (wheel, e.mods.isAltDown());
}

juce::Rectangle<float> ZTSlider::getThumbBounds() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto v = getValue();

    // The thumb travels the length less its own size: a 20 pixel thumb in 200 pixels starts at 0,
    // 90 and 180 for values 0, 0.5 and 1.
    if (horizontal)
        return { (w - thumbWidth) * v, h / 2.0f - thumbHeight / 2.0f, thumbWidth, thumbHeight };

    return { w / 2.0f - thumbWidth / 2.0f, (1.0f - v) * (h - thumbHeight), thumbWidth, thumbHeight };
}

void ZTSlider::paint (juce::Graphics& g)
{
    if (! thumbImage.isValid())
    {
        drawFallback (g);
        return;
    }

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    if (hasTrackImage && trackImage.isValid())
    {
        // Inset by half a thumb at both ends, so the track joins the thumb's centres at 0 and 1.
        const auto track =
            horizontal ? juce::Rectangle<float> (
                thumbWidth / 2.0f, h / 2.0f - trackThickness / 2.0f, w - thumbWidth, trackThickness)
                       : juce::Rectangle<float> (
                           w / 2.0f - trackThickness / 2.0f, thumbHeight / 2.0f, trackThickness, h - thumbHeight);
        g.drawImage (trackImage, track, juce::RectanglePlacement::stretchToFit);
    }

    g.drawImage (thumbImage, getThumbBounds(), juce::RectanglePlacement::stretchToFit);
}

void ZTSlider::drawFallback (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    g.setColour (juce::Colour (0xff333333));

    if (horizontal)
        g.fillRect (juce::Rectangle<float> (thumbWidth / 2.0f, h / 2.0f - 1.0f, w - thumbWidth, 2.0f));
    else
        g.fillRect (juce::Rectangle<float> (w / 2.0f - 1.0f, thumbHeight / 2.0f, 2.0f, h - thumbHeight));

    g.fillRoundedRectangle (getThumbBounds(), 3.0f);
}
