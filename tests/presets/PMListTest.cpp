/*
 * Drives the preset list, its scroller and the scrollbar drawing with simulated mouse input, then
 * checks bounds, selection, pixels and the calls made to the delegate. The scroller hosts the list
 * and decides its size, so the fixture attaches the list first, adds rows, and then updates the
 * content size. Clicks reach the recorder as pairs of list id and row index. The tests for an
 * empty list and for the scrollbar drawing build their own objects instead of using the filled
 * fixture.
 */
#include "presets/PMList.h"
#include "presets/PMScrollableList.h"
#include "support/ComponentTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ComponentTesting;

// Stores each callback as a pair of list id and index, so a test can check both what was reported
// and how often.
struct ListRecorder final : PMList::Delegate
{
    void listItemSelected (int listId, int index) override { selected.push_back ({ listId, index }); }
    void listItemDeleteRequested (int listId, int index) override { deleteRequests.push_back ({ listId, index }); }
    std::vector<std::pair<int, int>> selected;
    std::vector<std::pair<int, int>> deleteRequests;
};

// A preset list of ten rows (indices 100..109, delete buttons on all) in a 100 x 60 scroller.
class PMListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scroller.setList (&list);
        scroller.setBounds (0, 0, 100, 60);

        // Indices start at 100 so that they differ from row positions: row 2 must report 102, and
        // a list that reported positions would fail. Row 0 starts out selected.
        for (int i = 0; i < 10; ++i)
            list.addItem ("Row " + juce::String (i), 100 + i, true, i == 0);

        scroller.updateContentSize (false);
        list.resized();
    }

    PMList::Item& row (int i) { return *list.getRow (i); }

    // Declared before the list that keeps its address. Members are destroyed in reverse order, so
    // the recorder outlives the list.
    ListRecorder recorder;
    PMList list { &recorder, 1 };
    PMScrollableList scroller;
};

TEST_F (PMListTest, LaysOutRowsUnderEachOtherClearOfTheScrollbar)
{
    // The scrollbar takes 8 of the 100 pixels, leaving 92, and ten rows of 24 make 240. Row 3
    // therefore starts at 3 x 24 = 72, and its 20-pixel delete button starts at 92 - 20 = 72.
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 92, 240));
    EXPECT_EQ (row (3).getBounds(), juce::Rectangle<int> (0, 72, 92, 24));
    EXPECT_EQ (row (3).getDeleteButton().getBounds(), juce::Rectangle<int> (72, 0, 20, 24));
    EXPECT_TRUE (scroller.getVerticalScrollBar().isVisible());
    EXPECT_FALSE (scroller.getHorizontalScrollBar().isVisible());
}

TEST_F (PMListTest, ClickSelectsTheRowAndReportsItsIndexOnce)
{
    click (row (2));
    EXPECT_EQ (recorder.selected, (std::vector<std::pair<int, int>> { { 1, 102 } }));
    EXPECT_TRUE (row (2).isSelected());
    EXPECT_FALSE (row (0).isSelected());

    // The selected row does nothing: no reload of what is already loaded.
    click (row (2));
    EXPECT_EQ (recorder.selected.size(), 1u);

    // A row is 24 pixels high, so y = 10 lies inside it and y = 30 below it. A press that is
    // released outside must not select.
    press (row (3), { 10, 10 });
    release (row (3), { 10, 30 });
    EXPECT_EQ (recorder.selected.size(), 1u) << "released below the row";
}

TEST_F (PMListTest, PressThatScrollsTheListIsNoClick)
{
    struct Case
    {
        int scrollPixels;
        bool isClick;
        const char* why;
    };

    const Case cases[] = {
        { 1, true, "a one-pixel wobble still counts as a click" },
        { 2, false, "two pixels is a scroll" },
        { 30, false, "a long scroll" },
    };

    // Selection and scroll position are reset in each round. A row that is already selected
    // ignores clicks, so a selection left by the first case would make the later ones pass for the
    // wrong reason.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        recorder.selected.clear();
        list.setSelectedIndex (-1);
        scroller.setViewPosition (0, 0);

        press (row (1), { 10, 10 });
        scroller.setViewPosition (0, c.scrollPixels);
        // Released at the same point within the row as the press, so the distance scrolled in
        // between is the one thing that separates the cases.
        release (row (1), { 10, 10 });

        EXPECT_EQ (recorder.selected.size(), c.isClick ? 1u : 0u);
        EXPECT_EQ (row (1).isSelected(), c.isClick);
    }
}

// The button sits inside the row, so this also checks that its click does not reach the row: row 0
// keeps its selection.
TEST_F (PMListTest, DeleteButtonAsksForItsRowWithoutSelectingIt)
{
    click (row (4).getDeleteButton());
    EXPECT_EQ (recorder.deleteRequests, (std::vector<std::pair<int, int>> { { 1, 104 } }));
    EXPECT_TRUE (recorder.selected.empty());
    EXPECT_TRUE (row (0).isSelected());
    EXPECT_FALSE (row (4).isSelected());
}

TEST_F (PMListTest, SelectedIndexMinusOneClearsEveryHighlight)
{
    // A second row carrying index 100, at position 10. It shows that setSelectedIndex matches the
    // index and not the position, and does not stop at the first match.
    list.addItem ("Twin", 100, false, true);
    list.setSelectedIndex (-1);

    for (int i = 0; i < list.getNumRows(); ++i)
        EXPECT_FALSE (row (i).isSelected()) << i;

    list.setSelectedIndex (100);
    EXPECT_TRUE (row (0).isSelected());
    EXPECT_TRUE (row (10).isSelected()) << "every row carrying the index";
}

TEST_F (PMListTest, ResizingTheScrollerScrollsToTheTopAndUpdatingCanKeepThePosition)
{
    scroller.setViewPosition (0, 50);
    // Passing true keeps the view at 50, while the resize below sends it back to the top.
    scroller.updateContentSize (true);
    EXPECT_EQ (scroller.getViewPositionY(), 50);

    scroller.setSize (100, 70);
    EXPECT_EQ (scroller.getViewPositionY(), 0);
}

TEST (PMListEmptyTest, EmptyListShowsEmptyCentredAndRowsShrinkItsFont)
{
    ListRecorder recorder;
    PMList list (&recorder, 1);
    PMScrollableList scroller;
    scroller.setList (&list);
    scroller.setBounds (0, 0, 100, 60);

    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 92, 55)) << "the visible height less 5";
    EXPECT_FLOAT_EQ (list.getFont().getHeight(), 14.0f);

    // "[EMPTY]" is drawn in the panel's own dark grey, visible only on the view's list background.
    const auto image = render (list);
    auto inkRows = juce::Range<int>();

    // Finds the vertical extent of the drawn text: the first pixel with ink starts the range and
    // later ones widen it. The list is 55 pixels high, so the middle should be near 27.5, with 3
    // pixels allowed for the shape of the letters.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                inkRows = inkRows.isEmpty() ? juce::Range<int> (y, y + 1) : inkRows.getUnionWith (y);

    ASSERT_FALSE (inkRows.isEmpty());
    EXPECT_NEAR (inkRows.getStart() + inkRows.getLength() / 2.0, 27.5, 3.0);

    // The list is empty again after clear, yet the font stays at 13: adding a row shrinks it from
    // 14 and clearing does not restore it.
    list.addItem ("One", 0, false, false);
    list.clear();
    EXPECT_EQ (list.getNumRows(), 0);
    EXPECT_FLOAT_EQ (list.getFont().getHeight(), 13.0f);
}

TEST (ScrollerLookAndFeelTest, DrawsTrackAndThumbTwoPixelsShort)
{
    ScrollerLookAndFeel lookAndFeel;
    juce::ScrollBar bar (true);
    juce::Image image (juce::Image::ARGB, 4, 100, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // A vertical bar 4 wide and 100 high, with a thumb starting at 20 and 30 long. Two pixels
    // short, the thumb ends at 20 + 30 - 2 = 48, so row 47 is its last and row 48 shows the track.
    lookAndFeel.drawScrollbar (g, bar, 0, 0, 4, 100, true, 20, 30, false, false);

    EXPECT_EQ (image.getPixelAt (1, 10), juce::Colour (0xff4e4e4e)) << "track";
    EXPECT_EQ (image.getPixelAt (1, 30), juce::Colour (0xffcccccc)) << "thumb";
    EXPECT_NE (image.getPixelAt (1, 47), juce::Colour (0xff4e4e4e)) << "last thumb row, its corner blended";
    EXPECT_EQ (image.getPixelAt (1, 48), juce::Colour (0xff4e4e4e)) << "thumb ends 2 pixels short";
    EXPECT_EQ (image.getPixelAt (1, 99).getAlpha(), 0) << "track ends 2 pixels short";
}
} // namespace
