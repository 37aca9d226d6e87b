/*
 * Runs a popup of selectable items laid out in columns, optionally scrolling, and mirrors the
 * chosen item on a button that opens it. setup stores the style and wires the button, addItem
 * registers items, showItems puts them on the content component and resized places them. A click
 * on an item goes through itemClicked to selectItem and then to the delegate.
 */
#include "widgets/ZTList.h"

#include "widgets/ZTListButton.h"

void ZTList::Delegate::listClosed (ZTList*) {}

void ZTList::setup (const ZTListStyle& newStyle, juce::Component* newHost, Delegate* newDelegate)
{
    style = newStyle;
    ZTPopupView::setup (newHost, style.frameImage, style.plateColour, juce::Colour (0xff202020), true);
    delegate = newDelegate;

    // The list becomes the button's delegate, so a click on it arrives in buttonClicked and shows
    // the popup.
    if (style.button != nullptr)
        style.button->delegate = this;

    if (style.scrollable)
    {
        scrollView.setup (&content, style.scrollBarStyle);
        addAndMakeVisible (scrollView);
    }
    else
    {
        addAndMakeVisible (content);
    }
}

void ZTList::addItem (ZTListItem* item)
{
    if (item == nullptr)
        return;

    // Taken before the item is added, so indices start at 0 and match positions in items;
    // selectItem relies on them.
    item->index = items.size();
    item->delegate = this;
    items.add (item);
}

void ZTList::showItems()
{
    for (auto* item : items)
        content.addAndMakeVisible (item);
}

void ZTList::selectItem (int index)
{
    // Goes through all items to clear the earlier selection as well. An index that matches none,
    // such as -1, deselects everything and leaves the button as it was. The delegate is not told
    // here, only in itemClicked.
    for (auto* item : items)
    {
        item->selected = item->index == index;
        item->repaint();

        if (item->index != index || style.button == nullptr)
            continue;

        auto& button = *style.button;
        button.setText (item->getText());
        // The button gets a pointer into the item, so the item has to outlive its use there.
        button.icon = item->icon.isValid() ? &item->icon : nullptr;
        button.iconWidth = static_cast<int> (item->iconWidth);
        button.iconHeight = static_cast<int> (item->iconHeight);

        if (button.style.showIcon)
            button.repaint();
    }
}

void ZTList::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto d = static_cast<int> (cornerWidth);
    // At least one column, because the row width is divided by this number.
    const auto columns = juce::jmax (1, style.columns);
    const juce::Rectangle<int> inner (d, d, w - 2 * d, h - 2 * d);
    float contentWidth = 0.0f;

    if (style.scrollable)
    {
        scrollView.setBounds (inner);
        // Leaves room for the scroll bar and a gap of 4, so that items do not lie beneath it.
        contentWidth = static_cast<float> (
            static_cast<int> (static_cast<float> (w - 2 * d) - (style.scrollBarStyle.thickness + 4.0f)));
    }
    else
    {
        content.setBounds (inner);
        contentWidth = static_cast<float> (w - 2 * d);
    }

    // Only the gaps between columns are taken off: a content width of 200 with 2 columns and a
    // spacing of 10 gives rows 95 wide, at x = 0 and 105. The next x, 210, is past the width and
    // starts a new line.
    const auto rowWidth =
        (contentWidth - static_cast<float> (columns - 1) * style.columnSpacing) / static_cast<float> (columns);
    const auto rowHeight = static_cast<int> (style.rowHeight);
    float x = 0.0f;
    float y = 0.0f;

    for (auto* item : items)
    {
        item->setBounds (static_cast<int> (x), static_cast<int> (y), static_cast<int> (rowWidth), rowHeight);
        x += rowWidth + style.columnSpacing;

        if (x >= contentWidth)
        {
            x = 0.0f;
            y += static_cast<float> (rowHeight) + style.rowSpacing;
        }
    }

    if (style.scrollable)
    {
        // A last line that is not full has not been added to y yet. Three items in 2 columns, with
        // height 20 and spacing 5, give y = 25, then 50, and a content height of 45 without the
        // trailing gap.
        if (x > 0.0f)
            y += static_cast<float> (rowHeight) + style.rowSpacing;

        content.setBounds (0, 0, static_cast<int> (contentWidth), static_cast<int> (y - style.rowSpacing));
    }

    ZTPopupView::resized();
}

void ZTList::close()
{
    // The popup closes first, so the delegate hears of it afterwards.
    ZTPopupView::close();

    if (delegate != nullptr)
        delegate->listClosed (this);
}

void ZTList::buttonClicked (ZTButton*)
{
    show();
}

void ZTList::itemClicked (ZTListItem* item)
{
    if (item == nullptr)
        return;

    // Selection is updated before the delegate is called, so it sees the new state; it is also
    // called when the item was already selected.
    selectItem (item->index);

    if (delegate != nullptr)
        delegate->listSelectionChanged (this, item);
}
