/*
 * Exercises the button, the list button and the popup without a window: synthetic mouse events go
 * straight to the handlers, and painting goes into images whose pixels are then read back. The
 * button tests follow a press through to the delegate's click count and check geometry and opacity
 * for each state. The popup tests follow show and close through the host's child list, and check
 * the background that the popup bakes when shown. Expected pixels are worked out from the sizes
 * set in each test, so changing a size means recomputing them.
 */
#include "widgets/ZTPopupView.h"
#include "support/SyntheticMouse.h"
#include "support/TestImages.h"
#include "widgets/ZTButton.h"
#include "widgets/ZTListButton.h"

#include <gtest/gtest.h>

namespace
{
// Ignores which button was clicked, as each case has one button and one delegate of its own.
class CountingButtonDelegate final : public ZTButton::Delegate
{
public:
    void buttonClicked (ZTButton*) override { ++clicks; }
    int clicks = 0;
};

/** Counts its bakes: each one asks the popup to draw its background once. */
class CountingPopup final : public ZTPopupView
{
public:
    void drawBackground (juce::Graphics& g, float w, float h) override
    {
        ++bakes;
        // The base class still draws, so counting does not change what gets baked.
        ZTPopupView::drawBackground (g, w, h);
    }

    int bakes = 0;
};
} // namespace

// Each case presses at (20, 10) and varies the release point, so the release position decides the
// click. The edges count as inside: (40, 24) on a 40 x 24 button clicks, unlike with
// juce::Rectangle::contains, which leaves out the right and bottom edges.
TEST (ZTButtonTest, AReleaseInsideOrOnTheEdgeIsAClick)
{
    struct Case
    {
        float x, y;
        bool clickable;
        bool enabled;
        int expectedClicks;
        const char* why;
        // Last and defaulted, so that only the row that needs it has to name it.
        bool isDisabledWhileHeld = false;
    };

    const Case cases[] = {
        { 20, 10, true, true, 1, "inside" },
        { 40, 24, true, true, 1, "exactly on the right and bottom edges" },
        { 41, 10, true, true, 0, "one pixel beyond the right edge" },
        { 20, -1, true, true, 0, "above the top edge" },
        { 20, 10, false, true, 0, "not clickable" },
        { 20, 10, true, false, 0, "disabled" },
        { 20, 10, true, true, 0, "disabled while held: it lets go without a click", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        CountingButtonDelegate delegate;
        ZTButton button;
        button.setSize (40, 24);
        button.delegate = &delegate;
        button.clickable = c.clickable;
        button.setEnabled (c.enabled);

        button.mouseDown (SyntheticMouse::at (button, 20, 10));
        // A press registers on any enabled button, even one that is not clickable; clickable only
        // holds back the click at the release.
        EXPECT_EQ (button.isDown, c.enabled);

        if (c.isDisabledWhileHeld)
            button.setEnabled (false);

        button.mouseUp (SyntheticMouse::at (button, c.x, c.y));
        // Holds for the button disabled while held too: the release must clear the pressed state
        // even then, or the button would stay drawn as pressed.
        EXPECT_FALSE (button.isDown);
        EXPECT_EQ (delegate.clicks, c.expectedClicks);
    }
}

TEST (ZTButtonTest, DrawsItsFaceAtTheOpacityOfItsState)
{
    struct Case
    {
        bool clickable, pressed, hasDown;
        juce::Colour expected;
        const char* why;
    };

    const Case cases[] = {
        { true, false, false, juce::Colours::red, "normal face, opaque" },
        { true, true, false, juce::Colours::red.withAlpha (0.8f), "pressed without a down face: 0.8" },
        { true, true, true, juce::Colours::blue, "pressed with a down face" },
        { false, false, false, juce::Colours::red.withAlpha (0.3f), "not clickable: 0.3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTButton button;
        button.setSize (40, 30);
        button.setImages (TestImages::solid (4, 4, juce::Colours::red),
                          20.0f,
                          10.0f,
                          nullptr,
                          c.hasDown ? TestImages::solid (4, 4, juce::Colours::blue) : juce::Image());
        button.clickable = c.clickable;
        // Set directly, so the drawing is tested apart from the mouse handling.
        button.isDown = c.pressed;

        // Cleared to transparent, so a pixel keeps the alpha the face was drawn with: 0.8 gives
        // 204 of 255, with nothing behind it to blend in.
        juce::Image canvas (juce::Image::ARGB, 40, 30, true);
        juce::Graphics g (canvas);
        button.paint (g);

        // A 20 x 10 face in a 40 x 30 button starts at x = (40 - 20) / 2 = 10 and y = (30 - 10) /
        // 2 = 10. The 4 x 4 source picture's own size plays no part.
        EXPECT_EQ (TestImages::findColour (canvas, c.expected), juce::Rectangle<int> (10, 10, 20, 10))
            << "centred, at its drawn size";
    }
}

TEST (ZTListButtonTest, DrawsTheRowIconInTheRowsProportions)
{
    // The button keeps a pointer to this picture, so it is declared first and outlives the button.
    const auto icon = TestImages::solid (16, 32, juce::Colours::lime);
    ZTListButton button;
    button.setSize (100, 30);
    auto style = button.style;
    style.showIcon = true;
    style.showText = false;
    style.iconOffset = { 0.0f, 1.0f };

    struct Case
    {
        int alignment;
        float x;
        const char* why;
    };

    // The icon is 24 * 16 / 32 = 12 wide in a 100 wide row: left is 0, right 100 - 12 = 88,
    // centred (100 - 12) / 2 = 44.
    const Case cases[] = { { 0, 0.0f, "left" }, { 1, 88.0f, "right" }, { 2, 44.0f, "centred" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        style.iconAlignment = c.alignment;
        button.setStyle (style);
        button.icon = &icon;
        button.iconWidth = 16;
        button.iconHeight = 32;
        EXPECT_EQ (button.getIconBounds(), juce::Rectangle<float> (c.x, 4.0f, 12.0f, 24.0f))
            << "30 * 0.8 high, 12 wide, y = 3 + 1";
    }

    // The drawn width comes from the ratio of width to height, which a height of 0 does not have.
    button.iconHeight = 0;
    EXPECT_TRUE (button.getIconBounds().isEmpty()) << "a row icon of no height draws nothing";
}

TEST (ZTListButtonTest, DrawsItsIconOpaqueAndFadesTextAndIconWhenItCannotBeClicked)
{
    struct Case
    {
        bool clickable;
        int iconAlpha, textAlpha;
        const char* why;
    };

    // At 0.3 the icon falls from 255 to about 77 (0x4d) and the text, already at 128, to about 38
    // (0x26): the fade multiplies the text colour's own alpha.
    const Case cases[] = {
        { true, 0xff, 0x80, "the icon ignores the text colour's alpha" },
        { false, 0x4d, 0x26, "not clickable: text and icon at 0.3, like the face" },
    };

    const auto icon = TestImages::solid (16, 32, juce::Colours::lime);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTListButton button;
        button.setSize (100, 30);
        // A transparent face, so that it adds nothing to the alpha values read below.
        button.setImage (TestImages::solid (4, 4, juce::Colours::transparentBlack), 4.0f, 4.0f);
        auto style = button.style;
        style.showIcon = true;
        style.iconAlignment = 0;
        style.textColour = juce::Colour (0x80ffffff);
        // Large and bold, so that some pixels lie wholly inside a stroke; the antialiased edges
        // alone would read too low.
        style.font = juce::Font (28.0f, juce::Font::bold);
        style.justification = juce::Justification::centredRight;
        button.setStyle (style);
        button.setText ("MMM");
        button.icon = &icon;
        button.iconWidth = 16;
        button.iconHeight = 32;
        button.clickable = c.clickable;

        juce::Image canvas (juce::Image::ARGB, 100, 30, true);
        juce::Graphics g (canvas);
        button.paint (g);

        // The left-aligned icon is 12 wide, so x = 6 is its middle, and y = 15 is the middle of
        // the row.
        EXPECT_NEAR (canvas.getPixelAt (6, 15).getAlpha(), c.iconAlpha, 2) << "the icon's middle";

        auto textAlpha = 0;

        // Starts at x = 40 to leave out the icon, and takes the highest alpha because pixels at a
        // glyph's edge are only partly covered.
        for (int y = 0; y < 30; ++y)
            for (int x = 40; x < 100; ++x)
                textAlpha = juce::jmax (textAlpha, (int) canvas.getPixelAt (x, y).getAlpha());

        EXPECT_NEAR (textAlpha, c.textAlpha, 2) << "the text's solid strokes";
    }
}

TEST (ZTPopupViewTest, OpensOnItsHostAndClosesByItsPlate)
{
    juce::Component host;
    host.setSize (300, 200);
    juce::Component other;
    host.addAndMakeVisible (other);

    CountingPopup popup;
    popup.setup (&host, {}, juce::Colour (0x7f000000), juce::Colours::darkgrey, true);
    popup.setBounds (50, 40, 100, 60);
    // Reset after the setup, so that only the bakes caused by show are counted.
    popup.bakes = 0;

    popup.show();
    EXPECT_EQ (popup.bakes, 1);
    popup.show();
    EXPECT_EQ (popup.bakes, 2) << "showing again bakes again";
    ASSERT_EQ (host.getNumChildComponents(), 3) << "one plate and one popup, however often shown";
    EXPECT_EQ (host.getChildComponent (1), &popup.plate);
    EXPECT_EQ (host.getChildComponent (2), &popup) << "the popup above its plate";
    EXPECT_EQ (popup.plate.getBounds(), host.getLocalBounds()) << "the plate covers the host";

    // The point (5, 5) lies outside the popup's bounds. Closing takes away the plate and the
    // popup, and leaves the host's own child: 3 children become 1.
    popup.plate.mouseDown (SyntheticMouse::at (popup.plate, 5, 5));
    EXPECT_EQ (host.getNumChildComponents(), 1);
    EXPECT_EQ (popup.getParentComponent(), nullptr);
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (50, 40, 100, 60)) << "closing keeps the bounds";

    popup.close();
    EXPECT_EQ (host.getNumChildComponents(), 1) << "closing a closed popup does nothing";

    ZTPopupView noPlate;
    noPlate.setup (&host, {}, juce::Colours::black, juce::Colours::black, false);
    noPlate.show();
    EXPECT_EQ (host.getNumChildComponents(), 2) << "without the plate only the popup is added";
    noPlate.close();
    EXPECT_EQ (host.getNumChildComponents(), 1);
}

TEST (ZTPopupViewTest, DrawsItsFrameFromNinePieces)
{
    // 40 x 24 picture: a = 20, b = 12; red corners, green edges, a grey centre pixel at (20, 12).
    auto frame = TestImages::solid (40, 24, juce::Colours::red);
    // Two lime strips cross in the middle, columns 19 to 20 and rows 10 to 13, so each edge piece
    // is cut from lime while the corners stay red.
    frame.clear ({ 19, 0, 2, 24 }, juce::Colours::lime);
    frame.clear ({ 0, 10, 40, 4 }, juce::Colours::lime);
    // Has to follow both clears, since the strips cross at this pixel and would paint over it.
    frame.setPixelAt (20, 12, juce::Colour (0xff808080));

    juce::Component host;
    host.setSize (200, 200);
    ZTPopupView popup;
    popup.setup (&host, frame, juce::Colours::black, juce::Colours::white, false);
    EXPECT_TRUE (popup.hasFrame);
    EXPECT_EQ (popup.cornerWidth, 10.0f);
    EXPECT_EQ (popup.centreColour, juce::Colour (0xff808080)) << "the frame's centre pixel replaces the centre colour";

    popup.setBounds (0, 0, 60, 40);
    popup.show();
    const auto& picture = popup.background.getCurrentImage();
    // The baked picture has two pixels for each unit of the popup, so a 60 x 40 popup gives 120 x
    // 80. The points read below are in those doubled coordinates: (117, 77) is 3 pixels in from
    // the bottom-right corner, and a 10 x 10 corner covers 20 x 20 of them.
    ASSERT_EQ (picture.getWidth(), 120);

    EXPECT_EQ (picture.getPixelAt (2, 2), juce::Colours::red) << "top-left corner, 10 x 10 on screen";
    EXPECT_EQ (picture.getPixelAt (117, 77), juce::Colours::red) << "bottom-right corner";
    EXPECT_EQ (picture.getPixelAt (60, 2), juce::Colours::lime) << "top edge stretched";
    EXPECT_EQ (picture.getPixelAt (2, 40), juce::Colours::lime) << "left edge stretched";
    EXPECT_EQ (picture.getPixelAt (60, 40), juce::Colour (0xff808080)) << "the centre";
    TestImages::saveForInspection (picture, "popup-frame");

    ZTPopupView plain;
    // A null image means no frame, and the corner width is then 5.
    plain.setFrameImage ({});
    EXPECT_FALSE (plain.hasFrame);
    EXPECT_EQ (plain.cornerWidth, 5.0f);

    ZTPopupView tiny;
    tiny.setup (&host, TestImages::solid (1, 1, juce::Colours::red), juce::Colours::black, juce::Colours::white, false);
    tiny.setBounds (0, 0, 3, 3);
    tiny.show(); // a picture smaller than its pieces, on a popup smaller than its corners: nothing breaks
    EXPECT_TRUE (tiny.background.getCurrentImage().isValid());
}

// JUCE draws images at the opacity of the context's current colour, so drawBackground has to set
// its own. Otherwise a transparent colour left by the caller would make the frame vanish, and 0x40
// would leave it at a quarter.
TEST (ZTPopupViewTest, DrawsItsFrameOpaqueWhateverColourItsBakerLeftCurrent)
{
    // 20 x 20 frame picture: red corners and edges, a grey centre pixel at (10, 10).
    auto frame = TestImages::solid (20, 20, juce::Colours::red);
    frame.setPixelAt (10, 10, juce::Colour (0xff808080));

    ZTPopupView popup;
    // No host is needed, because the popup is never shown: drawBackground is called directly.
    popup.setup (nullptr, frame, juce::Colours::black, juce::Colours::white, false);
    ASSERT_EQ (popup.cornerWidth, 5.0f);

    for (const auto current : { juce::Colours::transparentBlack, juce::Colour (0x40ffffff) })
    {
        SCOPED_TRACE ("current colour 0x" + current.toDisplayString (true));
        juce::Image canvas (juce::Image::ARGB, 40, 30, true);
        juce::Graphics g (canvas);
        g.setColour (current);
        popup.drawBackground (g, 40.0f, 30.0f);

        // Drawn at one pixel per unit here, so the 5 x 5 corners fill 0 to 4 at the top left and,
        // at the bottom right, x from 35 and y from 25.
        EXPECT_EQ (canvas.getPixelAt (2, 2), juce::Colours::red) << "top-left corner";
        EXPECT_EQ (canvas.getPixelAt (20, 2), juce::Colours::red) << "top edge";
        EXPECT_EQ (canvas.getPixelAt (37, 27), juce::Colours::red) << "bottom-right corner";
        EXPECT_EQ (canvas.getPixelAt (20, 15), juce::Colour (0xff808080)) << "the centre";
    }
}
