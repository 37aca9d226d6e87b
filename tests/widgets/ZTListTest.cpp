/*
 * Drives a list and its button with synthetic mouse events and checks the row layout, scrolling,
 * selection and painting. The fixture's build sets up the list, adds the rows, calls showItems and
 * then sets the bounds; a test that needs the list open does so afterwards, through show or a
 * click on the button. A chosen row is reported to a recording delegate and copied to the button
 * as text and icon. Expected positions follow from rows 20 high and a border of 5 on each side.
 */
#include "widgets/ZTList.h"
#include "support/SyntheticMouse.h"
#include "support/TestImages.h"
#include "widgets/ZTListButton.h"

#include <gtest/gtest.h>

namespace
{
// Only records what it is told and never closes the list, so a list that goes away in a test was
// closed by its own code.
class RecordingListDelegate final : public ZTList::Delegate
{
public:
    void listSelectionChanged (ZTList*, ZTListItem* item) override { chosen.push_back (item->index); }
    void listClosed (ZTList*) override { ++closes; }

    std::vector<int> chosen;
    int closes = 0;
};

/** A host with a list of rows "Row 0" ... and a list button; icons on the odd rows. */
class ZTListTest : public ::testing::Test
{
protected:
    void build (int numRows, const ZTListStyle& style, juce::Rectangle<int> bounds)
    {
        host.setSize (400, 300);
        host.addAndMakeVisible (button);
        button.setBounds (0, 0, 100, 30);
        list.setup (style, &host, &delegate);

        const ZTTextStyle textStyle (juce::Colours::white, 12.0f, juce::Font (12.0f));

        // Odd rows get an icon and even rows an invalid image, so choosing a row by its parity
        // covers both cases. The 16 by 32 picture is drawn 8 wide and 16 high, 2 from the row's
        // right edge.
        for (int i = 0; i < numRows; ++i)
        {
            const auto icon = i % 2 == 1 ? TestImages::solid (16, 32, juce::Colours::lime) : juce::Image();
            list.addItem (
                new ZTListItem ("Row " + juce::String (i), ZTListItemStyle (textStyle, icon, 8.0f, 16.0f, 2.0f)));
        }

        list.showItems();
        list.setBounds (bounds);
    }

    // The one spacing value serves both columns and rows. The button may be null for a list that
    // is used without one.
    static ZTListStyle makeStyle (ZTListButton* button, int columns, float spacing, bool scrollable)
    {
        ZTListStyle style (button, {}, 20.0f, juce::Colour (0x7f000000), ZTScrollBarStyle());
        style.columns = columns;
        style.columnSpacing = spacing;
        style.rowSpacing = spacing;
        style.scrollable = scrollable;
        return style;
    }

    // The press is fixed at (5, 5) and only the release moves, so passing a point outside the row
    // plays a press that is dragged off it.
    void click (ZTListItem& item, float x = 5.0f, float y = 5.0f)
    {
        item.mouseDown (SyntheticMouse::at (item, 5, 5));
        item.mouseUp (SyntheticMouse::at (item, x, y));
    }

    juce::Component host;
    ZTListButton button;
    ZTList list;
    RecordingListDelegate delegate;
};
} // namespace

TEST_F (ZTListTest, LaysRowsOutInAGridOfColumns)
{
    // Frameless lists have 5-unit corners: 110 wide gives a content 100 wide.
    build (5, makeStyle (&button, 2, 2.0f, false), { 10, 40, 110, 100 });

    // Two columns with a gap of 2 share 100 units: (100 - 2) / 2 = 49 each, the second starting at
    // 49 + 2 = 51. Rows step by 20 + 2 = 22, and the fifth item stands alone in the third row at y
    // = 44.
    const juce::Rectangle<int> expected[] = {
        { 0, 0, 49, 20 }, { 51, 0, 49, 20 }, { 0, 22, 49, 20 }, { 51, 22, 49, 20 }, { 0, 44, 49, 20 }
    };

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (list.getItem (i)->getBounds(), expected[i]) << "row " << i;

    EXPECT_EQ (list.content.getBounds(), juce::Rectangle<int> (5, 5, 100, 90));
}

TEST_F (ZTListTest, AScrollableContentEnclosesEveryRow)
{
    struct Case
    {
        int numRows, columns;
        float thickness;
        juce::Rectangle<int> content;
        const char* why;
    };

    // The content's width is the view's 100 less the bar's thickness and 4 more: 100 - 5 - 4 = 91,
    // or 96 for thickness 0. Its height counts rows of the grid, not items: five items in two
    // columns fill three rows, 3 * 22 - 2 = 64.
    const Case cases[] = {
        { 5, 2, 5.0f, { 0, 0, 91, 64 }, "two columns, a partly filled last row" },
        { 12, 1, 5.0f, { 0, 0, 91, 12 * 22 - 2 }, "one column: n * (rowHeight + spacing) - spacing" },
        { 3, 1, 0.0f, { 0, 0, 96, 64 }, "thickness 0: the default bar width, but only 4 px taken off" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTList scrolling;
        auto style = makeStyle (nullptr, c.columns, 2.0f, true);
        style.scrollBarStyle.thickness = c.thickness;
        scrolling.setup (style, &host, nullptr);

        for (int i = 0; i < c.numRows; ++i)
            scrolling.addItem (
                new ZTListItem ("r", ZTListItemStyle (ZTTextStyle (juce::Colours::white, 12.0f, {}), {}, 0, 0, 0)));

        scrolling.showItems();
        scrolling.setBounds (0, 0, 110, 100);
        EXPECT_EQ (scrolling.content.getBounds(), c.content);
        // The view keeps the same bounds whether its content is shorter (64) or taller (262) than
        // its 90 units.
        EXPECT_EQ (scrolling.scrollView.getBounds(), juce::Rectangle<int> (5, 5, 100, 90));
        EXPECT_EQ (scrolling.scrollView.getScrollBarThickness(),
                   c.thickness > 0 ? static_cast<int> (c.thickness)
                                   : scrolling.scrollView.getLookAndFeel().getDefaultScrollbarWidth());
    }
}

TEST_F (ZTListTest, AListLongerThanItsViewScrollsAndAScrolledPressIsNoClick)
{
    // Twelve rows make the content 262 high in a view of 90, so it can scroll as far as 172 and
    // the positions used below are not clamped.
    build (12, makeStyle (&button, 1, 2.0f, true), { 0, 0, 110, 100 });
    list.show();

    auto& view = list.scrollView;
    EXPECT_TRUE (view.getVerticalScrollBar().isVisible()) << "more rows than fit";
    EXPECT_FALSE (view.getHorizontalScrollBar().isVisible());

    view.setViewPosition (0, 100);
    EXPECT_EQ (list.content.getY(), -100);

    auto& row = *list.getItem (8);
    row.mouseDown (SyntheticMouse::at (row, 5, 5));
    // The release comes at the same point of the row as the press, so only the view's position can
    // reveal that the list scrolled in between.
    view.setViewPosition (0, 101);
    row.mouseUp (SyntheticMouse::at (row, 5, 5));
    EXPECT_EQ (delegate.chosen, std::vector<int> { 8 }) << "a 1 px scroll still counts as a click";

    // Row 8 is selected by now and would stay silent when clicked again. Another row is needed to
    // show that the scroll, here from 101 to 103, is what holds back the report.
    auto& other = *list.getItem (9);
    other.mouseDown (SyntheticMouse::at (other, 5, 5));
    view.setViewPosition (0, 103);
    other.mouseUp (SyntheticMouse::at (other, 5, 5));
    EXPECT_EQ (delegate.chosen, std::vector<int> { 8 }) << "after 2 px the press was a scroll";

    juce::Image canvas (juce::Image::ARGB, 110, 100, true);
    juce::Graphics g (canvas);
    list.paintEntireComponent (g, false);
    TestImages::saveForInspection (canvas, "list-scrolled");
}

TEST_F (ZTListTest, SelectionReachesTheDelegateAndTheButton)
{
    auto style = makeStyle (&button, 1, 0.0f, false);
    build (4, style, { 0, 40, 110, 100 });
    auto buttonStyle = button.style;
    buttonStyle.showIcon = true;
    button.setStyle (buttonStyle);

    EXPECT_EQ (button.delegate, &list) << "the list opens through its button";
    // The button passes its click to its delegate, the list, which then adds itself to the host
    // given in setup.
    button.mouseDown (SyntheticMouse::at (button, 5, 5));
    button.mouseUp (SyntheticMouse::at (button, 5, 5));
    EXPECT_EQ (list.getParentComponent(), &host);

    click (*list.getItem (3));
    EXPECT_EQ (delegate.chosen, std::vector<int> { 3 });
    EXPECT_TRUE (list.getItem (3)->selected);
    EXPECT_FALSE (list.getItem (0)->selected);
    EXPECT_EQ (button.text, "Row 3");
    // The button points at the row's own image and holds no copy, so the row has to live as long
    // as the button shows its icon.
    EXPECT_EQ (button.icon, &list.getItem (3)->icon);
    EXPECT_EQ (button.iconWidth, 8);
    EXPECT_EQ (button.iconHeight, 16);
    EXPECT_EQ (list.getParentComponent(), &host) << "the list leaves closing to its delegate";

    click (*list.getItem (3));
    EXPECT_EQ (delegate.chosen.size(), 1u) << "the selected row neither reports nor closes";

    // The row is 100 wide and covers x from 0 to 99, so x = 100 is the first position outside it.
    click (*list.getItem (1), static_cast<float> (list.getItem (1)->getWidth()), 5.0f);
    EXPECT_EQ (delegate.chosen.size(), 1u) << "a release at x = width is outside the row";

    list.selectItem (2);
    EXPECT_EQ (button.text, "Row 2");
    EXPECT_EQ (button.icon, nullptr) << "a row without an icon clears the button's";
    EXPECT_EQ (delegate.chosen.size(), 1u) << "selectItem makes no delegate call";

    // There are four rows, so no row matches 17. The old selection is still cleared, as the loop
    // below checks, and the button goes on showing a row that is no longer selected.
    list.selectItem (17);
    EXPECT_EQ (button.text, "Row 2") << "an index beyond the rows leaves the button";

    for (int i = 0; i < list.getNumItems(); ++i)
        EXPECT_FALSE (list.getItem (i)->selected);

    // A press on the plate is enough to close the list, with no release. It leaves its parent and
    // tells the delegate once, unlike a chosen row, which leaves the list open.
    list.plate.mouseDown (SyntheticMouse::at (list.plate, 1, 1));
    EXPECT_EQ (list.getParentComponent(), nullptr);
    EXPECT_EQ (delegate.closes, 1);
}

TEST_F (ZTListTest, DrawsRowsInTheirStateColours)
{
    build (2, makeStyle (&button, 1, 0.0f, false), { 0, 0, 110, 60 });
    auto& row = *list.getItem (0);
    row.textStyle.backgroundColour = juce::Colours::red;
    row.textStyle.pressedBackgroundColour = juce::Colours::blue;
    row.textStyle.selectedBackgroundColour = juce::Colours::lime;
    // Without text, and with no icon on an even row, the pixel sampled at the centre shows the
    // background colour alone.
    row.text.clear();

    struct Case
    {
        bool selected, down;
        juce::Colour expected;
        const char* why;
    };

    const Case cases[] = {
        { false, false, juce::Colours::red, "normal" },
        { false, true, juce::Colours::blue, "pressed" },
        { true, true, juce::Colours::lime, "selected wins over pressed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // The flags are set directly on the row, so each case tests painting alone and no
        // selection or mouse handling takes part.
        row.selected = c.selected;
        row.isDown = c.down;
        juce::Image canvas (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
        juce::Graphics g (canvas);
        row.paint (g);
        EXPECT_EQ (canvas.getPixelAt (row.getWidth() / 2, row.getHeight() / 2), c.expected);
    }
}

TEST_F (ZTListTest, DrawsIconsOpaqueWhateverTheAlphaOfTheRowsColours)
{
    build (2, makeStyle (&button, 1, 0.0f, false), { 0, 0, 110, 60 });
    auto& row = *list.getItem (1); // 100 x 20, a lime icon 8 x 16 at 2 from the right: (90, 2)

    struct Case
    {
        const char* text;
        bool selected;
        juce::Colour textColour;
        juce::Colour backgroundColour;
        const char* why;
    };

    // Each case leaves a different translucent or transparent colour current when the icon is
    // drawn. The framework would apply that colour's alpha to the icon unless the opacity is set
    // again first.
    const Case cases[] = {
        { "Row 1", false, juce::Colour (0x80ffffff), juce::Colour(), "half-transparent text" },
        { "Row 1", true, juce::Colour (0x20ffffff), juce::Colour (0x40000000), "selected: faint text on a shade" },
        { "", false, juce::Colours::white, juce::Colour(), "no text: the transparent background's colour is current" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        row.text = c.text;
        row.selected = c.selected;
        // The normal and selected colours are set alike, so a case's colours apply whichever state
        // the row is painted in.
        row.textStyle.textColour = c.textColour;
        row.textStyle.selectedTextColour = c.textColour;
        row.textStyle.backgroundColour = c.backgroundColour;
        row.textStyle.selectedBackgroundColour = c.backgroundColour;

        juce::Image canvas (juce::Image::ARGB, row.getWidth(), row.getHeight(), true);
        juce::Graphics g (canvas);
        row.paint (g);
        // Alpha has to match within 8 as well, so an icon drawn at half opacity would leave this
        // area empty. The 90 is 100 - 8 - 2, and the 2 is (20 - 16) / 2.
        EXPECT_EQ (TestImages::findColour (canvas, juce::Colours::lime).toString(), "90 2 8 16");
        // The middle of the icon, (90 + 4, 2 + 8), must be exactly lime, without the tolerance
        // that findColour allows.
        EXPECT_EQ (canvas.getPixelAt (94, 10), juce::Colours::lime);
    }
}
