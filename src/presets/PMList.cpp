/*
 * Builds, draws and hit-tests the rows of a list. A row knows only its caller-given index and
 * reports clicks upwards through PMListItemDelegate; the list adds its list id and passes them to
 * its own delegate. A selecting click moves the highlight on the way, a delete click does not.
 * Rows hold a reference to the list's font, so they must not outlive the list that owns them.
 */
#include "presets/PMList.h"

#include "presets/PMArtwork.h"

PMList::Item::Item (const juce::String& newText,
                    int newIndex,
                    bool withDeleteButton,
                    bool isSelectedRow,
                    PMListItemDelegate* newDelegate,
                    juce::Font& listFont)
    : font (listFont), delegate (newDelegate), text (newText), index (newIndex), hasDeleteButton (withDeleteButton),
      selected (isSelectedRow)
{
    // The list's own font: "[EMPTY]" is drawn at this height too from the first row on.
    font.setHeight (13.0f);

    if (hasDeleteButton)
    {
        deleteButton.setArt ("pm_delete.png", "pm_delete_pressed.png", nullptr, this, { 18.0f, 18.0f });
        addAndMakeVisible (deleteButton);
    }
}

void PMList::Item::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    repaint();
}

void PMList::Item::buttonClicked (PMSimpleButton* button)
{
    // Reports the caller's index, which need not be the row's position in the list.
    if (button == &deleteButton && delegate != nullptr)
        delegate->listItemDeleteClicked (index);
}

int PMList::Item::getListY() const
{
    // The list moves inside its scroller as it scrolls.
    if (auto* list = getParentComponent())
        return list->getY();

    return 0;
}

void PMList::Item::mouseDown (const juce::MouseEvent&)
{
    // The list's position at the press is kept for mouseUp, which compares it with the position at
    // release to tell a click from a scroll.
    pressListY = getListY();
    pressed = true;
    repaint();
}

void PMList::Item::mouseUp (const juce::MouseEvent& event)
{
    if (! pressed)
        return;

    pressed = false;

    // A press that scrolled the list by 2 pixels or more was a scroll, not a click.
    const auto isClick =
        getLocalBounds().contains (event.getPosition()) && ! selected && std::abs (getListY() - pressListY) < 2;

    // The delegate may clear the list while handling the click and so delete this row; the safe
    // pointer then turns null and the repaint below is skipped.
    juce::Component::SafePointer<Item> self (this);

    if (isClick && delegate != nullptr)
        delegate->listItemClicked (index);

    if (self != nullptr)
        repaint();
}

void PMList::Item::paint (juce::Graphics& g)
{
    if (selected)
        g.fillAll (juce::Colour (0xff555555));

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (font);
    // Beside the delete button, so a long name's ellipsis shows instead of running under the bin.
    const auto textRight = hasDeleteButton ? deleteButton.getX() : getWidth();
    // The third argument is a width, hence the 5 taken off: in a row 200 wide with a delete
    // button, textRight is 180 and the text spans 5 to 180.
    g.drawText (text, juce::Rectangle<int> (5, 0, textRight - 5, getHeight()), juce::Justification::centredLeft, true);
}

void PMList::Item::resized()
{
    if (hasDeleteButton)
        deleteButton.setBounds (getWidth() - 20, 0, 20, getHeight());
}

PMList::PMList (Delegate* newDelegate, int newListId)
    : font (PMArtwork::makeFont ("Overpass-SemiBold.ttf", 14.0f)), listId (newListId), delegate (newDelegate)
{
}

PMList::~PMList()
{
    clear();
}

void PMList::addItem (const juce::String& text, int index, bool hasDeleteButton, bool selected)
{
    auto* row = new Item (text, index, hasDeleteButton, selected, this, font);
    addAndMakeVisible (row);
    rows.add (row);
}

void PMList::clear()
{
    // Rows leave the component tree first, then the owned array deletes them.
    for (auto* row : rows)
        removeChildComponent (row);

    rows.clear();
}

void PMList::setSelectedIndex (int index)
{
    for (auto* row : rows)
        row->setSelected (row->getIndex() == index);
}

void PMList::listItemClicked (int index)
{
    // The highlight moves before the report, so a delegate that refills the list in its callback
    // has the last word on the selection.
    setSelectedIndex (index);

    if (delegate != nullptr)
        delegate->listItemSelected (listId, index);
}

void PMList::listItemDeleteClicked (int index)
{
    if (delegate != nullptr)
        delegate->listItemDeleteRequested (listId, index);
}

void PMList::paint (juce::Graphics& g)
{
    if (! rows.isEmpty())
        return;

    g.setColour (juce::Colour (0xff202020));
    g.setFont (font);
    g.drawText ("[EMPTY]", getLocalBounds(), juce::Justification::centred, true);
}

void PMList::resized()
{
    // Row 3 sits at y 72. The list's own height is not set here, so the owner has to make it tall
    // enough for the rows.
    for (int i = 0; i < rows.size(); ++i)
        rows.getUnchecked (i)->setBounds (0, (int) ((float) i * (float) rowHeight), getWidth(), rowHeight);

    // Rows may have come or gone without a change of size, so the "[EMPTY]" text has to be redrawn
    // or removed explicitly.
    repaint();
}
