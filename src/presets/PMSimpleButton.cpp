/*
 * Shows one of three pictures for the normal, pressed and disabled states and reports a click to
 * its delegate when a press that began on the enabled button is released inside it. setArt looks
 * pictures up by file name and hands them to setImages, which stores them with the delegate and
 * drawing size. Without a valid normal picture the caption is drawn instead.
 */
#include "presets/PMSimpleButton.h"

#include "presets/PMArtwork.h"

void PMSimpleButton::setImages (const juce::Image& normal,
                                const juce::Image& pressedState,
                                const juce::Image& disabled,
                                Delegate* newDelegate,
                                juce::Point<float> newDrawnSize)
{
    normalImage = normal;
    pressedImage = pressedState;
    disabledImage = disabled;
    delegate = newDelegate;
    drawnSize = newDrawnSize;
}

void PMSimpleButton::setArt (const char* normalFile,
                             const char* pressedFile,
                             const char* disabledFile,
                             Delegate* newDelegate,
                             juce::Point<float> newDrawnSize)
{
    const auto normal = PMArtwork::getImage (normalFile);
    setImages (normal,
               PMArtwork::getImage (pressedFile),
               disabledFile != nullptr ? PMArtwork::getImage (disabledFile) : normal,
               newDelegate,
               newDrawnSize);
}

void PMSimpleButton::setButtonEnabled (bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;

    enabled = shouldBeEnabled;
    // Drops a press in progress, so disabling and re-enabling the button while the mouse is held
    // cannot end in a click.
    pressed = false;
    repaint();
}

void PMSimpleButton::mouseDown (const juce::MouseEvent&)
{
    if (! enabled)
        return;

    pressed = true;
    repaint();
}

void PMSimpleButton::mouseUp (const juce::MouseEvent& event)
{
    if (! enabled || ! pressed)
        return;

    // Cleared before the callback, so the button already counts as released while the delegate
    // runs.
    pressed = false;
    const auto position = event.getPosition();

    // The delegate may hide or rebuild what holds this button; only touch it again while it still exists.
    juce::Component::SafePointer<PMSimpleButton> self (this);

    if (getLocalBounds().contains (position) && delegate != nullptr)
        delegate->buttonClicked (this);

    if (self != nullptr)
        repaint();
}

void PMSimpleButton::paint (juce::Graphics& g)
{
    if (! normalImage.isValid())
    {
        g.fillAll (juce::Colour (0xff000000));
        g.setColour (enabled ? juce::Colour (0xffffffff) : juce::Colour (0xff808080));
        g.setFont (14.0f);
        g.drawText (caption, getLocalBounds(), juce::Justification::centred, true);
        return;
    }

    auto area = getLocalBounds().toFloat();

    // The picture keeps its own size in the middle of a larger click area: 18 by 18 in a 20 by 24
    // button lands at (1, 3). If either dimension is zero, it stretches over the whole button.
    if (drawnSize.x > 0.0f && drawnSize.y > 0.0f)
        area = { (float) getWidth() / 2.0f - drawnSize.x / 2.0f,
                 (float) getHeight() / 2.0f - drawnSize.y / 2.0f,
                 drawnSize.x,
                 drawnSize.y };

    const auto& image = ! enabled ? disabledImage : (pressed ? pressedImage : normalImage);

    // A missing pressed or disabled picture draws nothing in that state; the caption only replaces
    // a missing normal one.
    if (image.isValid())
        g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}
