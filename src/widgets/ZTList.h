#pragma once

#include "widgets/ZTButton.h"
#include "widgets/ZTListItem.h"
#include "widgets/ZTListStyle.h"
#include "widgets/ZTPopupView.h"
#include "widgets/ZTScrollableListView.h"

/** A drop-down list: a popup that lays its rows out in a grid of style.columns columns (at least one),
    optionally in a vertically scrolling view, and reports the chosen row to its delegate. An attached
    ZTListButton opens it and shows the selected row's text and icon. The list never closes itself after
    a choice; its delegate decides.

    Build order: setup, addItem for each row, showItems, setBounds, selectItem. Message thread only.
*/
class ZTList : public ZTPopupView, public ZTButton::Delegate, public ZTListItem::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void listSelectionChanged (ZTList* list, ZTListItem* item) = 0;
        virtual void listClosed (ZTList* list);
    };

    ZTList() = default;
    ~ZTList() override = default;

    /** Copies style, sets the popup up (always with a plate; 0xff202020 inside a frameless list), stores
        the delegate (not owned) and becomes the delegate of style.button.
    */
    void setup (const ZTListStyle& newStyle, juce::Component* newHost, Delegate* newDelegate);

    /** Takes ownership of item and numbers it after the rows before it. */
    void addItem (ZTListItem* item);

    /** Shows every row in the content; call once after the rows were added. */
    void showItems();

    /** Marks the row numbered index selected and the others not, and copies its text and icon onto the
        button, without any delegate call. An index that matches no row deselects all and leaves the
        button unchanged.
    */
    void selectItem (int index);

    void resized() override;
    void close() override;
    void buttonClicked (ZTButton* source) override;
    void itemClicked (ZTListItem* item) override;

    int getNumItems() const noexcept { return items.size(); }
    ZTListItem* getItem (int index) const noexcept { return items[index]; }

    ZTListStyle style;
    Delegate* delegate = nullptr;
    juce::Component content;
    ZTScrollableListView scrollView;

private:
    // Declared last so the rows go before the content that holds them.
    juce::OwnedArray<ZTListItem> items;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTList)
};
