/*
 * Shows a preset's name on a surface that opens the preset manager when clicked, with optional
 * arrows for stepping to the neighbouring presets. The click handlers only call the delegate and
 * leave the shown name alone; the name and the arrows' state follow when setCurrentPreset is
 * called.
 */
#include "presets/PMRevealButton.h"

PMRevealButton::PMRevealButton (Delegate* newDelegate, const RevealBarTheme& newTheme)
    : theme (newTheme), delegate (newDelegate)
{
    // The theme is this button's own copy, so the caller's font keeps its height.
    theme.font.setHeight (theme.fontHeight);

    // Without arrows the two buttons are never added as children, so the later calls that enable
    // or place them show nothing.
    if (theme.arrowsShown)
    {
        previousButton.setImages (
            theme.previousImage, theme.previousPressedImage, theme.previousDisabledImage, this, theme.arrowSize);
        nextButton.setImages (theme.nextImage, theme.nextPressedImage, theme.nextDisabledImage, this, theme.arrowSize);
        addAndMakeVisible (previousButton);
        addAndMakeVisible (nextButton);
    }
}

PresetRecord PMRevealButton::makeUnknownRecord()
{
    PresetRecord record;
    record.name = "Unknown";
    return record;
}

void PMRevealButton::setCurrentPreset (PresetRecord record)
{
    shownPreset = std::move (record);

    // Availability is asked anew for each record; without a delegate both arrows are disabled.
    const auto nextEnabled = delegate != nullptr && delegate->hasNextPreset();
    const auto previousEnabled = delegate != nullptr && delegate->hasPreviousPreset();
    setArrowsEnabled (previousEnabled, nextEnabled);
    repaint();
}

void PMRevealButton::setArrowsEnabled (bool previousEnabled, bool nextEnabled)
{
    previousButton.setButtonEnabled (previousEnabled);
    nextButton.setButtonEnabled (nextEnabled);
}

void PMRevealButton::buttonClicked (PMSimpleButton* button)
{
    if (delegate == nullptr)
        return;

    if (button == &previousButton)
        delegate->selectPreviousPreset();
    else if (button == &nextButton)
        delegate->selectNextPreset();
}

void PMRevealButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void PMRevealButton::mouseUp (const juce::MouseEvent& event)
{
    if (! pressed)
        return;

    // Cleared before the delegate runs, so a repaint during openPresetManager already shows the
    // released state.
    pressed = false;

    if (getLocalBounds().contains (event.getPosition()) && delegate != nullptr)
        delegate->openPresetManager();

    repaint();
}

void PMRevealButton::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (theme.backgroundImage.isValid())
        g.drawImage (theme.backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    g.setColour (shownPreset.valid ? theme.validTextColour : theme.otherTextColour);
    g.setFont (theme.font);

    // Has to follow setColour, which would replace the opacity again. The background is already
    // drawn and stays at full strength.
    if (pressed)
        g.setOpacity (0.7f);

    // Between the arrows, so a long name ends in its ellipsis instead of running under them.
    const auto arrowRoom = theme.arrowsShown ? h : 0;
    // With arrows, a width of 200 and a height of 24, the text gets 152 pixels starting at 24,
    // before textOffset shifts it.
    g.drawText (shownPreset.name,
                juce::Rectangle<int> (textOffset.x + arrowRoom, textOffset.y, w - 2 * arrowRoom, h),
                justification,
                true);
}

void PMRevealButton::resized()
{
    // The arrows are squares as wide as the row is high; paint reserves the same width at each
    // end, so both must change together.
    const auto h = getHeight();
    previousButton.setBounds (0, 0, h, h);
    nextButton.setBounds (getWidth() - h, 0, h, h);
}
