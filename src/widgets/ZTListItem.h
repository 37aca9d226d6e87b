#pragma once

#include "widgets/ZTListItemStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One row of a ZTList. A release inside the row (right and bottom edges excluded) on a row that is not
    selected is a click, unless its parent moved by 2 pixels or more since the press (the list was
    scrolled). Message thread only.
*/
class ZTListItem : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void itemClicked (ZTListItem* item) = 0;
    };

    ZTListItem (const juce::String& rowText, const ZTListItemStyle& style);
    ~ZTListItem() override = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::String getText() const { return text; }

    juce::Image icon;
    ZTTextStyle textStyle;
    int iconOnRight = 1;
    float iconInset = 0.0f;
    float iconWidth = 0.0f;
    float iconHeight = 0.0f;
    juce::String text;
    bool selected = false;
    bool isDown = false;
    int index = 0;
    int contentYAtPress = 0;
    Delegate* delegate = nullptr;

private:
    int getParentY() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTListItem)
};
