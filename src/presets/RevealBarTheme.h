#pragma once

#include <juce_graphics/juce_graphics.h>

/** The preset bar's look, built by the editor and copied into the bar. Its font and images are shared
    handles, so copies are cheap. A null image stays null and the bar draws its fallback.
*/
struct RevealBarTheme
{
    RevealBarTheme (const juce::Font& newFont,
                    float newFontHeight,
                    const juce::Image& newBackgroundImage,
                    juce::Colour newValidTextColour,
                    juce::Colour newOtherTextColour,
                    const juce::Image& newPreviousImage,
                    const juce::Image& newPreviousPressedImage,
                    const juce::Image& newPreviousDisabledImage,
                    const juce::Image& newNextImage,
                    const juce::Image& newNextPressedImage,
                    const juce::Image& newNextDisabledImage,
                    juce::Point<float> newArrowSize)
        : font (newFont), fontHeight (newFontHeight), backgroundImage (newBackgroundImage),
          validTextColour (newValidTextColour), otherTextColour (newOtherTextColour), previousImage (newPreviousImage),
          previousPressedImage (newPreviousPressedImage), previousDisabledImage (newPreviousDisabledImage),
          nextImage (newNextImage), nextPressedImage (newNextPressedImage), nextDisabledImage (newNextDisabledImage),
          arrowSize (newArrowSize)
    {
    }

    juce::Font font;
    float fontHeight = 16.0f;
    juce::Image backgroundImage;
    /** Name colour while the shown preset is valid. */
    juce::Colour validTextColour;
    /** Name colour for an invalid (missing, imported or deleted) preset. */
    juce::Colour otherTextColour;
    juce::Image previousImage;
    juce::Image previousPressedImage;
    juce::Image previousDisabledImage;
    juce::Image nextImage;
    juce::Image nextPressedImage;
    juce::Image nextDisabledImage;
    /** Size at which the arrow images are drawn, centred in their square buttons. */
    juce::Point<float> arrowSize;
    bool arrowsShown = true;
};
