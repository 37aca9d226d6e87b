/*
 * Layers the shown text and icon over the face that ZTButton paints, with style choosing what
 * appears and where. The icon's place is worked out from the button's current size at each paint,
 * so a resize leaves no stored layout to update.
 */
#include "widgets/ZTListButton.h"

ZTListButton::ZTListButton()
{
    // Keeps the inherited fallback from drawing its own word beneath this button's text.
    showFallbackText = false;
}

void ZTListButton::setStyle (const ZTListButtonStyle& newStyle)
{
    // Only stores the style; the new look appears at the next paint.
    style = newStyle;
}

void ZTListButton::setText (const juce::String& newText)
{
    text = newText;

    if (style.showText)
        repaint();
}

juce::Rectangle<float> ZTListButton::getIconBounds() const
{
    // A row icon of zero height has no proportions to keep.
    if (icon == nullptr || iconHeight <= 0)
        return {};

    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto iconH = h * style.iconHeightFraction;
    // Keeps the icon's proportions: 32 by 16 in a button 40 high with fraction 0.5 becomes 40 by
    // 20.
    const auto iconW = static_cast<float> (iconWidth) / static_cast<float> (iconHeight) * iconH;
    auto x = w / 2.0f - iconW / 2.0f + style.iconOffset.x;

    // 0 aligns left, 1 right, and any other value keeps the centred x.
    if (style.iconAlignment == 0)
        x = style.iconOffset.x;
    else if (style.iconAlignment == 1)
        x = w - iconW + style.iconOffset.x;

    return { x, h / 2.0f - iconH / 2.0f + style.iconOffset.y, iconW, iconH };
}

void ZTListButton::paint (juce::Graphics& g)
{
    ZTButton::paint (g);

    // The text's colour would replace the face's opacity: the fade of a button that can't be clicked goes into it.
    const auto fade = clickable ? 1.0f : unclickableOpacity;

    if (style.showText)
    {
        // Scales the style's own alpha, so 0.5 becomes 0.15 when unclickable.
        g.setColour ((isDown ? style.pressedTextColour : style.textColour).withMultipliedAlpha (fade));
        g.setFont (style.font);
        g.drawText (text,
                    juce::Rectangle<float> (style.textOffset.x,
                                            style.textOffset.y,
                                            static_cast<float> (getWidth()) - style.textOffset.x,
                                            static_cast<float> (getHeight()) - style.textOffset.y),
                    juce::Justification (style.justification),
                    true);
    }

    if (style.showIcon && icon != nullptr && icon->isValid())
    {
        g.setOpacity (fade); // not the text colour's alpha
        g.drawImage (*icon, getIconBounds(), juce::RectanglePlacement::stretchToFit);
    }
}
