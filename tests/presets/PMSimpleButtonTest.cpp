#include "presets/PMSimpleButton.h"
#include "presets/PMPanel.h"
#include "support/ComponentTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ComponentTesting;

// Three distinct opaque colours, so a single pixel tells which state picture was drawn.
const juce::Colour normalColour (0xff102030);
const juce::Colour pressedColour (0xff405060);
const juce::Colour disabledColour (0xff708090);

// Keeps the sender of each click; the tests here use just the number of entries.
struct ClickCounter final : PMSimpleButton::Delegate
{
    void buttonClicked (PMSimpleButton* button) override { clicked.push_back (button); }
    std::vector<PMSimpleButton*> clicked;
};

class PMSimpleButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pictures are given in the order normal, pressed, disabled. The last argument is the
        // size at which they are drawn, centred in the 40 x 30 button.
        button.setImages (makeSolidImage (normalColour),
                          makeSolidImage (pressedColour),
                          makeSolidImage (disabledColour),
                          &counter,
                          { 20.0f, 10.0f });
        button.setBounds (0, 0, 40, 30);
    }

    // Renders anew on each call, so it shows the state at that moment. The point (20, 15) lies
    // inside the 20 x 10 picture, which covers x 10 to 29 and y 10 to 19.
    juce::Colour centreColour() { return render (button).getPixelAt (20, 15); }

    ClickCounter counter;
    PMSimpleButton button;
};

TEST_F (PMSimpleButtonTest, ReportsAClickOnlyWhenReleasedInsideIt)
{
    struct Case
    {
        juce::Point<int> releaseAt;
        bool isClick;
        const char* why;
    };

    // The button covers x 0 to 39 and y 0 to 29, so the cases stand on both sides of its edges: 39
    // is still inside and 40 is not.
    const Case cases[] = {
        { { 20, 15 }, true, "released where it was pressed" },
        { { 0, 0 }, true, "the top-left pixel is inside" },
        { { 39, 29 }, true, "the bottom-right pixel is inside" },
        { { 40, 15 }, false, "one pixel right of the button" },
        { { 20, -1 }, false, "one pixel above the button" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        counter.clicked.clear();

        press (button, { 20, 15 });
        // Checked before the release, since the pressed picture has to appear while the mouse is
        // down.
        EXPECT_EQ (centreColour(), pressedColour);
        release (button, c.releaseAt);

        EXPECT_EQ (counter.clicked.size(), c.isClick ? 1u : 0u);
        // The pressed state ends with the release, whether or not it counted as a click.
        EXPECT_FALSE (button.isPressed());
        EXPECT_EQ (centreColour(), normalColour);
    }
}

TEST_F (PMSimpleButtonTest, DisabledButtonIgnoresTheMouseAndStartsFromNormalWhenEnabledAgain)
{
    button.setButtonEnabled (false);
    press (button, { 20, 15 });
    EXPECT_FALSE (button.isPressed());
    EXPECT_EQ (centreColour(), disabledColour);
    release (button, { 20, 15 });
    EXPECT_TRUE (counter.clicked.empty());

    button.setButtonEnabled (true);
    EXPECT_EQ (centreColour(), normalColour);

    // Disabled while held down: the press ends there and never turns into a click.
    press (button, { 20, 15 });
    // Enabled again before the release, so the button is live when the mouse comes up. The click
    // fails to happen because disabling dropped the press, not because the button is still
    // disabled.
    button.setButtonEnabled (false);
    button.setButtonEnabled (true);
    release (button, { 20, 15 });
    EXPECT_TRUE (counter.clicked.empty());
    EXPECT_EQ (centreColour(), normalColour);
}

TEST_F (PMSimpleButtonTest, DrawsItsImageCentredAtItsDrawnSizeOrOverItsWholeBounds)
{
    auto image = render (button);
    EXPECT_EQ (image.getPixelAt (10, 10), normalColour) << "inside the centred 20 x 10 rectangle";
    EXPECT_EQ (image.getPixelAt (9, 15).getAlpha(), 0) << "left of it";
    EXPECT_EQ (image.getPixelAt (20, 9).getAlpha(), 0) << "above it";

    // A drawn size of zero stretches the picture over the whole bounds. The points (2, 2) and (37,
    // 27) lie outside the earlier centred rectangle, so they were transparent before this call.
    button.setImages (makeSolidImage (normalColour), {}, {}, &counter, { 0.0f, 0.0f });
    image = render (button);
    EXPECT_EQ (image.getPixelAt (2, 2), normalColour);
    EXPECT_EQ (image.getPixelAt (37, 27), normalColour);

    // A missing state image draws nothing in that state.
    press (button, { 20, 15 });
    EXPECT_EQ (centreColour().getAlpha(), 0);
}

TEST_F (PMSimpleButtonTest, WithoutANormalImageFillsItselfBlack)
{
    // Has had no setImages call, so it has neither pictures nor a delegate.
    PMSimpleButton bare;
    bare.setBounds (0, 0, 10, 10);
    EXPECT_EQ (render (bare).getPixelAt (5, 5), juce::Colour (0xff000000));
}

// Logs one word for each panel action, so a comparison of the list checks both the wiring and the
// order.
struct PanelRecorder final : PMPanel::Delegate
{
    void saveAsClicked() override { calls.add ("save as"); }
    void saveClicked() override { calls.add ("save"); }
    void importClicked() override { calls.add ("import"); }
    void exportClicked() override { calls.add ("export"); }
    juce::StringArray calls;
};

TEST (PMPanelTest, LaysOutItsButtonsAndForwardsEachClick)
{
    PanelRecorder recorder;
    PMPanel panel (&recorder);
    panel.setBounds (0, 0, 405, 24);

    // Two pairs with 8 pixels inside each: 53 + 8 = 61 on the left and 269 + 60 + 8 = 337 on the
    // right, where Export ends at 337 + 68 = 405, the panel's full width.
    EXPECT_EQ (panel.getSaveButton().getBounds(), juce::Rectangle<int> (0, 0, 53, 24));
    EXPECT_EQ (panel.getSaveAsButton().getBounds(), juce::Rectangle<int> (61, 0, 72, 24));
    EXPECT_EQ (panel.getImportButton().getBounds(), juce::Rectangle<int> (269, 0, 60, 24));
    EXPECT_EQ (panel.getExportButton().getBounds(), juce::Rectangle<int> (337, 0, 68, 24));

    // Clicked in a different order from the layout, so buttons wired to the wrong action would
    // show in the list.
    click (panel.getSaveAsButton());
    click (panel.getSaveButton());
    click (panel.getImportButton());
    click (panel.getExportButton());
    EXPECT_EQ (recorder.calls, juce::StringArray ("save as", "save", "import", "export"));
}

TEST (PMPanelTest, SaveIsLiveOnlyForAValidPresetOfAWritableBank)
{
    struct Case
    {
        bool valid;
        bool bankWritable;
        const char* fileName;
        bool isLive;
        const char* why;
    };

    const Case cases[] = {
        { true, true, "Kit.tambrixpreset", true, "a user preset" },
        { true, false, "01_Kit.tambrixpreset", false, "a factory preset" },
        { false, true, "Kit.tambrixpreset", false, "a deleted user preset" },
        { false, false, "Kit.tambrixpreset", false, "an imported preset or the start-up miss" },
        { true, true, "~Kit.tambrixpreset", false, "a user preset whose file name the library cannot save" },
    };

    PanelRecorder recorder;
    PMPanel panel (&recorder);
    panel.setBounds (0, 0, 405, 24);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        recorder.calls.clear();

        PresetRecord record;
        record.valid = c.valid;
        record.bankWritable = c.bankWritable;
        record.path =
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (c.fileName).getFullPathName();
        panel.setCurrentPreset (record);

        EXPECT_EQ (panel.getSaveButton().isButtonEnabled(), c.isLive);
        click (panel.getSaveButton());
        EXPECT_EQ (recorder.calls.size(), c.isLive ? 1 : 0);
    }
}
} // namespace
