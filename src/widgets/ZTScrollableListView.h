#pragma once

#include "widgets/ZTScrollBarStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The vertically scrolling view of a long list, with its own scroll-bar drawing (a rounded track and a
    rounded thumb). The viewed content is not owned. Message thread only.
*/
class ZTScrollableListView : public juce::Viewport
{
public:
    class LAF : public juce::LookAndFeel_V4
    {
    public:
        /** Always drawn as a vertical bar; position and mouse state do not change it. */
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

        float cornerRadius = 2.0f;
        juce::Colour thumbColour;
        juce::Colour trackColour;
        float trackWidthFraction = 1.0f;
    };

    ZTScrollableListView() = default;
    ~ZTScrollableListView() override;

    /** A vertical bar when needed, never a horizontal one, thickness from style (0 or less: the default
        width); content becomes the viewed component.
    */
    void setup (juce::Component* content, const ZTScrollBarStyle& style);

    LAF& getScrollBarLookAndFeel() noexcept { return laf; }

private:
    LAF laf;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTScrollableListView)
};
