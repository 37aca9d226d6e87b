#pragma once

#include "presets/PMSimpleButton.h"

/** What a list's rows report to their list. */
class PMListItemDelegate
{
public:
    virtual ~PMListItemDelegate() = default;
    virtual void listItemClicked (int index) = 0;
    virtual void listItemDeleteClicked (int index) = 0;
};

/** A column of 24-pixel rows, each a text and the caller's index for it, optionally with a delete button.

    A click on a row that is not selected selects it and reports (listId, index) to the delegate; a click on
    a row's delete button asks the delegate to delete that index and changes no selection. A list without
    rows shows "[EMPTY]". addItem does not lay out: call resized once after filling. Message thread only.
*/
class PMList final : public juce::Component, public PMListItemDelegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void listItemSelected (int listId, int index) = 0;
        virtual void listItemDeleteRequested (int listId, int index) = 0;
    };

    /** One row. Its font is the list's, so the rows and "[EMPTY]" always share one height. */
    class Item final : public juce::Component, public PMSimpleButton::Delegate
    {
    public:
        Item (const juce::String& text,
              int index,
              bool hasDeleteButton,
              bool selected,
              PMListItemDelegate* delegate,
              juce::Font& listFont);

        void setSelected (bool shouldBeSelected);
        bool isSelected() const noexcept { return selected; }
        int getIndex() const noexcept { return index; }
        const juce::String& getText() const noexcept { return text; }
        bool hasDelete() const noexcept { return hasDeleteButton; }
        PMSimpleButton& getDeleteButton() noexcept { return deleteButton; }

        void buttonClicked (PMSimpleButton* button) override;
        void mouseDown (const juce::MouseEvent& event) override;
        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        int getListY() const;

        juce::Font& font;
        int pressListY = 0;
        bool pressed = false;
        PMListItemDelegate* delegate = nullptr;
        PMSimpleButton deleteButton;
        juce::String text;
        int index = 0;
        bool hasDeleteButton = false;
        bool selected = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Item)
    };

    static constexpr int rowHeight = 24;

    /** The delegate is not owned and must outlive the list. */
    PMList (Delegate* newDelegate, int newListId);
    ~PMList() override;

    void addItem (const juce::String& text, int index, bool hasDeleteButton, bool selected);
    void clear();

    /** Highlights every row carrying index and no other; -1 clears the highlight. */
    void setSelectedIndex (int index);

    int getNumRows() const noexcept { return rows.size(); }
    Item* getRow (int row) const noexcept { return rows[row]; }
    const juce::Font& getFont() const noexcept { return font; }

    void listItemClicked (int index) override;
    void listItemDeleteClicked (int index) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::Font font;
    int listId = 0;
    Delegate* delegate = nullptr;
    juce::OwnedArray<Item> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMList)
};
