#pragma once

#include "widgets/ZTButton.h"
#include "widgets/ZTListButtonStyle.h"

/** A ZTButton that also shows the text and icon of the row chosen in its list (the list sets them in
    selectItem). The icon is not owned: it belongs to a row of the list, which outlives the button's use
    of it. Message thread only.
*/
class ZTListButton : public ZTButton
{
public:
    ZTListButton();
    ~ZTListButton() override = default;

    void setStyle (const ZTListButtonStyle& newStyle);

    /** Stores the text; repaints when the style shows text. */
    void setText (const juce::String& newText);

    void paint (juce::Graphics& g) override;

    /** The icon's rectangle for the current size and style; empty without an icon or a row icon size. */
    juce::Rectangle<float> getIconBounds() const;

    // Hides the base's text style on purpose: the list button's look is a style record of its own.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    ZTListButtonStyle style;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    juce::String text;
    const juce::Image* icon = nullptr;
    int iconWidth = 0;
    int iconHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTListButton)
};
