/*
 * Draws one row and turns a press and release into a delegate call. The press records where the
 * parent stands and the release compares against it, so dragging the list does not choose a row.
 * The row reads its selected flag to ignore clicks and pick colours but does not set it; that is
 * left to the list.
 */
#include "widgets/ZTListItem.h"

ZTListItem::ZTListItem (const juce::String& rowText, const ZTListItemStyle& style)
    : icon (style.icon), textStyle (style.textStyle), iconOnRight (style.iconOnRight), iconInset (style.iconInset),
      iconWidth (style.iconWidth), iconHeight (style.iconHeight), text (rowText)
{
}

int ZTListItem::getParentY() const
{
    const auto* parent = getParentComponent();
    return parent != nullptr ? parent->getY() : 0;
}

void ZTListItem::mouseDown (const juce::MouseEvent&)
{
    // Scrolling moves the parent while the row keeps its place inside it, so the parent's y is the
    // one to remember.
    contentYAtPress = getParentY();
    isDown = true;
    repaint();
}

void ZTListItem::mouseUp (const juce::MouseEvent& e)
{
    isDown = false;

    const auto inside = e.position.x >= 0.0f && e.position.x < static_cast<float> (getWidth()) && e.position.y >= 0.0f
                        && e.position.y < static_cast<float> (getHeight());
    // With the parent at -40 on the press, a release at -41 is still a click and one at -42 is
    // not.
    const auto scrolled = std::abs (getParentY() - contentYAtPress) >= 2;

    // The repaint comes after this call, so a selection made by the delegate shows at once; the
    // delegate must therefore not delete the row during the call.
    if (inside && ! selected && delegate != nullptr && ! scrolled)
        delegate->itemClicked (this);

    repaint();
}

void ZTListItem::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto& style = textStyle;

    g.setColour (selected ? style.selectedBackgroundColour
                          : (isDown ? style.pressedBackgroundColour : style.backgroundColour));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);

    const auto hasIcon = icon.isValid();

    if (text.isNotEmpty())
    {
        auto x = style.offsetX;
        auto width = w - style.offsetX;

        if (hasIcon)
        {
            // An icon on either side narrows the text, but only a left one shifts it. In a row 200
            // wide with offset 10, icon 20 and inset 5, the text is 165 wide and starts at 10 or,
            // with a left icon, at 35.
            width -= iconWidth + iconInset;

            if (iconOnRight == 0)
                x = iconInset + iconWidth + style.offsetX;
        }

        // Codes 1 and 3 align the text towards the edge they name, the opposite of
        // ZTPlacement::getLabelJustification, so the two mappings cannot be swapped.
        const auto justification = style.placement == 1   ? juce::Justification::centredRight
                                   : style.placement == 3 ? juce::Justification::centredLeft
                                                          : juce::Justification::centred;

        g.setColour (selected ? style.selectedTextColour : (isDown ? style.pressedTextColour : style.textColour));
        g.setFont (style.font);
        g.drawText (text, juce::Rectangle<float> (x, 0.0f, width, h), justification, true);
    }

    if (hasIcon)
    {
        const auto x = iconOnRight != 0 ? w - iconInset - iconWidth : iconInset;
        g.setOpacity (1.0f); // not the text colour's alpha
        g.drawImage (
            icon, { x, h / 2.0f - iconHeight / 2.0f, iconWidth, iconHeight }, juce::RectanglePlacement::stretchToFit);
    }
}
