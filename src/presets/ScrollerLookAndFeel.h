#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset lists' thin scrollbar: a grey track with a light thumb, both 2 pixels short of their ends,
    drawn the same whatever the orientation or mouse state.
*/
class ScrollerLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    ScrollerLookAndFeel() = default;

    void drawScrollbar (juce::Graphics& g,
                        juce::ScrollBar& scrollbar,
                        int x,
                        int y,
                        int width,
                        int height,
                        bool isScrollbarVertical,
                        int thumbStartPosition,
                        int thumbSize,
                        bool isMouseOver,
                        bool isMouseDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollerLookAndFeel)
};
