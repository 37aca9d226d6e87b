#pragma once

#include "presets/PMList.h"
#include "presets/ScrollerLookAndFeel.h"

/** A vertical-only scroller around a PMList, with a 4-pixel scrollbar drawn by ScrollerLookAndFeel.

    The list stays owned by its caller and must outlive the scroller or be detached first. The list is sized
    8 pixels narrower than the scroller, so rows stay clear of the scrollbar, and at least as tall as the
    visible area less 5 pixels. Any resize scrolls the list to its top. Message thread only.
*/
class PMScrollableList final : public juce::Viewport
{
public:
    PMScrollableList();
    ~PMScrollableList() override;

    void setList (PMList* newList);

    /** Sizes the list to its rows; keepPosition keeps the scroll position, otherwise scrolls to the top. */
    void updateContentSize (bool keepPosition);

    void resized() override;

private:
    ScrollerLookAndFeel lookAndFeel;
    PMList* list = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMScrollableList)
};
