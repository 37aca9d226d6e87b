#include "presets/PMScrollableList.h"

PMScrollableList::PMScrollableList() : juce::Viewport (juce::String()) {}

PMScrollableList::~PMScrollableList()
{
    // The scrollbar must not outlive its look-and-feel, which is destroyed before the viewport.
    getVerticalScrollBar().setLookAndFeel (nullptr);
}

void PMScrollableList::setList (PMList* newList)
{
    setScrollBarsShown (true, false, false, false);
    setScrollBarThickness (4);
    list = newList;
    setViewedComponent (newList, false);
    getVerticalScrollBar().setLookAndFeel (&lookAndFeel);

    // Set on the scroller's own look-and-feel rather than the inherited one, which the whole editor shares.
    lookAndFeel.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    lookAndFeel.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff4e4e4e));
    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffcccccc));
}

void PMScrollableList::updateContentSize (bool keepPosition)
{
    if (list == nullptr)
        return;

    const auto y = getViewPositionY();
    const auto contentHeight =
        juce::jmax ((float) (getMaximumVisibleHeight() - 5), (float) list->getNumRows() * (float) PMList::rowHeight);
    list->setBounds (0, 0, getWidth() - 8, (int) contentHeight);
    setViewPosition (0, keepPosition ? y : 0);
}

void PMScrollableList::resized()
{
    juce::Viewport::resized();
    updateContentSize (false);
}
