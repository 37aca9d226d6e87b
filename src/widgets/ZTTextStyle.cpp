/*
 * Gives all three text states one colour and resizes the font to textHeight.
 */
#include "widgets/ZTTextStyle.h"

ZTTextStyle::ZTTextStyle (juce::Colour colour, float textHeight, const juce::Font& textFont)
    : textColour (colour), selectedTextColour (colour), pressedTextColour (colour),
      font (textFont.withHeight (textHeight)), height (textHeight)
{
}
