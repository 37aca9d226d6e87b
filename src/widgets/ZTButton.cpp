/*
 * Turns a press and release into a delegate call, with isDown as the state shared by the mouse
 * handlers and the painting. Pressing sets it and releasing clears it, while paint reads it to
 * choose between the pressed face and a dimmed normal one.
 */
#include "widgets/ZTButton.h"

#include <utility>

void ZTButton::setImages (const juce::Image& normal, float width, float height, Delegate* newDelegate, juce::Image down)
{
    setImage (normal, width, height);
    delegate = newDelegate;

    // An invalid down leaves a pressed face set earlier in place.
    if (down.isValid())
    {
        downImage = down;
        hasDownImage = true;
    }
}

void ZTButton::setImage (const juce::Image& normal, float width, float height)
{
    normalImage = normal;
    imageWidth = width;
    imageHeight = height;
}

void ZTButton::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    isDown = true;
    repaint();
}

void ZTButton::mouseUp (const juce::MouseEvent& e)
{
    // A release always lets the button up, also one disabled while held; only an enabled one clicks.
    const auto wasDown = std::exchange (isDown, false);

    if (! isEnabled())
    {
        if (wasDown)
            repaint();

        return;
    }

    // JUCE sends the release to the component that was pressed even when the pointer has left it,
    // hence the bounds test.
    const auto position = e.position;
    const auto inside = position.x >= 0.0f && position.x <= static_cast<float> (getWidth()) && position.y >= 0.0f
                        && position.y <= static_cast<float> (getHeight());

    // isDown is already false during this call. The button must outlive it, because repaint
    // follows.
    if (inside && clickable && delegate != nullptr)
        delegate->buttonClicked (this);

    repaint();
}

void ZTButton::paint (juce::Graphics& g)
{
    if (! normalImage.isValid())
    {
        drawFallback (g);
        return;
    }

    // Being unclickable wins over being pressed; the 0.8 dimming stands in for a missing pressed
    // face.
    g.setOpacity (! clickable ? unclickableOpacity : (isDown && ! hasDownImage ? 0.8f : 1.0f));

    const auto& face = isDown && hasDownImage ? downImage : normalImage;
    // A face 60 wide in a button 100 wide starts at 50 - 30 = 20.
    const juce::Rectangle<float> area (static_cast<float> (getWidth()) / 2.0f - imageWidth / 2.0f,
                                       static_cast<float> (getHeight()) / 2.0f - imageHeight / 2.0f,
                                       imageWidth,
                                       imageHeight);
    g.drawImage (face, area, juce::RectanglePlacement::stretchToFit);
}

void ZTButton::drawFallback (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colour (isDown ? 0x80222222 : 0xa0222222));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (juce::Colour (isDown ? 0xf0f0f0f0 : 0xf0ffffff));

    if (showFallbackText)
        g.drawText ("Button", bounds, juce::Justification::centred, true);
}
