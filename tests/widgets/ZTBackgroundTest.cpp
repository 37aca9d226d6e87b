/*
 * Bakes small component trees into a picture and checks where plate colours, label ink and
 * background art land in it. The fixture's container bakes itself from resized with its own size,
 * so a test sets up its controls first and sizes the container last; later changes reach the
 * picture only through another resized. The picture has twice the container's size, so expected
 * positions are doubled coordinates, while a plate keeps its own pixel size. The tests of sizes,
 * fills and opacity skip the container and call bake on a local background. Results are read back
 * as the bounding box of a colour or of opaque pixels.
 */
#include "widgets/ZTBackground.h"
#include "support/TestImages.h"
#include "widgets/ZTBackgroundLayer.h"
#include "widgets/ZTButton.h"
#include "widgets/ZTImageKnob.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
/** A container that bakes its children and draws a blue square through the delegate. */
class Container final : public juce::Component, public ZTBackground::Delegate
{
public:
    Container()
    {
        background.delegate = this;
        // With a transparent fill, pixels that nothing draws on keep alpha 0, which findOpaqueArea
        // needs to tell a label's ink from the ground.
        background.fillColour = juce::Colours::transparentBlack;
    }

    void drawBackground (juce::Graphics& g, float, float) override
    {
        g.setColour (juce::Colours::blue);
        g.fillRect (0.0f, 0.0f, 5.0f, 5.0f);
    }

    // The framework calls this from setSize only when the size really changes, so a test that
    // alters a control at an unchanged size has to call it directly.
    void resized() override
    {
        background.bake (*this, static_cast<float> (getWidth()), static_cast<float> (getHeight()));
    }

    const juce::Image& picture() const { return background.getCurrentImage(); }

    ZTBackground background;
};

// Differs from a plain component only in its ZTBackgroundLayer base, so that base alone can
// explain why controls below it are left out of the picture.
class Layer final : public juce::Component, public ZTBackgroundLayer
{
};

class ZTBackgroundTest : public ::testing::Test
{
protected:
    // The plate is larger than the knobs it is put on, so a plate aligned to a knob's corner
    // instead of its centre would land elsewhere.
    ZTBackgroundTest() { plate = TestImages::solid (100, 80, juce::Colours::red); }

    juce::Image plate;
    Container container;
};
} // namespace

TEST_F (ZTBackgroundTest, BakesPlatesCentredOnTheirControlsAtTwiceTheSize)
{
    ZTImageKnob knob;
    knob.setBounds (10, 20, 40, 30);
    knob.setPlateImage (plate);
    container.addAndMakeVisible (knob);
    // This runs the bake, so it must follow the knob's setup. The blue square ends at x = 10, y =
    // 10 and the plate starts at (10, 30), so neither hides part of the other in the checks below.
    container.setSize (200, 100);

    const auto& picture = container.picture();
    ASSERT_EQ (picture.getWidth(), 400);
    ASSERT_EQ (picture.getHeight(), 200);
    EXPECT_EQ (TestImages::findColour (picture, juce::Colours::red), juce::Rectangle<int> (10, 30, 100, 80))
        << "(20 + 40 - 50, 40 + 30 - 40), at the plate's own pixel size";
    EXPECT_EQ (TestImages::findColour (picture, juce::Colours::blue), juce::Rectangle<int> (0, 0, 10, 10))
        << "the delegate draws in the container's own units, doubled";
    TestImages::saveForInspection (picture, "bake-plate");
}

TEST_F (ZTBackgroundTest, SumsNestedOffsetsAndLeavesOutHiddenControlsAndLayers)
{
    juce::Component group;
    group.setBounds (30, 10, 100, 80);
    container.addAndMakeVisible (group);

    ZTImageKnob nested, hidden, inLayer;
    Layer layer;
    juce::Component hiddenGroup;
    ZTImageKnob inHiddenGroup;

    // All four knobs start red; the three that must not appear are turned lime further down. Red
    // then marks the expected knob, and any lime pixel betrays one that was baked by mistake.
    for (auto* knob : { &nested, &hidden, &inLayer, &inHiddenGroup })
    {
        knob->setBounds (5, 5, 20, 20);
        knob->setPlateImage (TestImages::solid (10, 10, juce::Colours::red));
    }

    // Vertically the nested knob's plate starts at (10 + 5) * 2 = 30, plus half of 40, minus half
    // of 10, which is 45.
    group.addAndMakeVisible (nested);
    hidden.setPlateImage (TestImages::solid (10, 10, juce::Colours::lime));
    container.addChildComponent (hidden);
    layer.setBounds (0, 0, 50, 50);
    inLayer.setPlateImage (TestImages::solid (10, 10, juce::Colours::lime));
    layer.addAndMakeVisible (inLayer);
    container.addAndMakeVisible (layer);
    hiddenGroup.setBounds (0, 0, 50, 50);
    inHiddenGroup.setPlateImage (TestImages::solid (10, 10, juce::Colours::lime));
    // This knob is itself visible; only its parent is hidden. It stays out of the picture only if
    // the whole subtree of a hidden component is skipped.
    hiddenGroup.addAndMakeVisible (inHiddenGroup);
    container.addChildComponent (hiddenGroup);

    container.setSize (200, 100);

    // (30 + 5) * 2 = 70 plus half of 40 minus half of 10.
    EXPECT_EQ (TestImages::findColour (container.picture(), juce::Colours::red), juce::Rectangle<int> (85, 45, 10, 10));
    EXPECT_TRUE (TestImages::findColour (container.picture(), juce::Colours::lime).isEmpty())
        << "hidden controls, hidden subtrees and layers leave nothing in the picture";
}

TEST_F (ZTBackgroundTest, PlacesLabelsInEachOfTheNinePlacements)
{
    ZTButton button;
    button.setBounds (100, 50, 40, 30); // doubled: (200, 100), 80 by 60
    container.addAndMakeVisible (button);
    container.background.delegate = nullptr; // only the label's ink in the picture

    ZTTextStyle style (juce::Colours::black, 18.0f, juce::Font (18.0f));
    // The offsets differ in size and sign, so swapped axes or a wrong sign would show. They are
    // added in each placement, after the label has been aligned to the button.
    style.offsetX = 3.0f;
    style.offsetY = -2.0f;
    const juce::String text ("Gain");
    const auto w = style.font.getStringWidthFloat (text);
    const auto h = 23.0f;

    struct Case
    {
        int placement;
        float x, y;
        const char* why;
    };

    // The doubled button spans x 200 to 280 and y 100 to 160, with its centre at (240, 130). These
    // numbers are the anchors below, before the style's offsets: placement 3, for example, gives x
    // = 200 - w here and 200 - w + 3 in the check.
    const Case cases[] = {
        { 0, 240 - w / 2, 100 - h, "above: centred, bottom on the top edge" },
        { 1, 280, 130 - h / 2, "right: from the right edge, centred vertically" },
        { 2, 240 - w / 2, 160, "below: centred, top on the bottom edge" },
        { 3, 200 - w, 130 - h / 2, "left: ending at the left edge" },
        { 4, 200, 100 - h, "above-left" },
        { 5, 280 - w, 100 - h, "above-right" },
        { 6, 200, 160, "below-left" },
        { 7, 280 - w, 160, "below-right" },
        { 8, 240 - w / 2, 130 - h / 2, "centred" },
        { 42, 0, 0, "an unknown code starts at the picture's corner plus the offsets" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        style.placement = c.placement;
        button.setPlateAndLabel ({}, text, style);
        // Only the first case changes the size here. From the second case on this bakes nothing,
        // and the direct call to resized does the work.
        container.setSize (400, 250);
        container.resized(); // a changed label shows only after the next bake

        // The arguments are the button's doubled size and its doubled position, so the bounds come
        // out in picture pixels and can be compared with the ink.
        const auto bounds = button.getLabelBounds ({ 0, 0, 80, 60 }, { 200, 100 });
        EXPECT_FLOAT_EQ (bounds.getX(), c.x + 3.0f);
        EXPECT_FLOAT_EQ (bounds.getY(), c.y - 2.0f);
        EXPECT_FLOAT_EQ (bounds.getWidth(), w);
        EXPECT_FLOAT_EQ (bounds.getHeight(), h);

        const auto ink = TestImages::findOpaqueArea (container.picture());
        ASSERT_FALSE (ink.isEmpty()) << "the label was drawn";
        // One pixel of slack allows for antialiased edges. In the unknown placement the label
        // starts at y = -2, so its top is cut off by the picture, but the ink that remains must
        // still lie inside the bounds.
        EXPECT_TRUE (bounds.expanded (1.0f).contains (ink.toFloat()))
            << ink.toString() << " inside " << bounds.toString();
        TestImages::saveForInspection (container.picture(), "bake-label-" + juce::String (c.placement));
    }

    button.setPlateAndLabel ({}, {}, style);
    EXPECT_EQ (button.getLabelBounds ({ 0, 0, 80, 60 }, { 200, 100 }), juce::Rectangle<float>()) << "an empty label";
    // The picture still shows the last case's label until this bake replaces it. With neither
    // plate nor text, nothing opaque may remain.
    container.resized();
    EXPECT_TRUE (TestImages::findOpaqueArea (container.picture()).isEmpty());
}

TEST_F (ZTBackgroundTest, PictureSizeFollowsTheContainerAndNoSizeBakesNothing)
{
    struct Case
    {
        float w, h;
        int expectedW, expectedH;
        const char* why;
    };

    // Truncation comes after doubling: 100.7 becomes 201.4 and then 201, whereas truncating first
    // would give 200. In the same way 0.4 becomes 0.8 and then 0, which counts as no size.
    const Case cases[] = {
        { 605.0f, 400.0f, 1210, 800, "twice the size" },
        { 100.7f, 10.0f, 201, 20, "a fractional width is truncated after doubling" },
        { 0.0f, 10.0f, 0, 0, "no width: no picture" },
        { 10.0f, -5.0f, 0, 0, "a negative height: no picture" },
        { 0.4f, 10.0f, 0, 0, "less than one pixel once doubled" },
        { std::numeric_limits<float>::quiet_NaN(), 10.0f, 0, 0, "not a number" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A new background for each case keeps a picture from an earlier case from passing as this
        // one's result.
        ZTBackground background;
        juce::Component owner;
        ZTImageKnob knob;
        knob.setBounds (0, 0, 10, 10);
        knob.setPlateImage (plate);
        // The owner has a visible plate but no size of its own. A missing picture is therefore due
        // to the size passed to bake, not to an empty tree or to the owner's bounds.
        owner.addAndMakeVisible (knob);

        background.bake (owner, c.w, c.h);
        const auto& picture = background.getCurrentImage();
        EXPECT_EQ (picture.isValid() ? picture.getWidth() : 0, c.expectedW);
        EXPECT_EQ (picture.isValid() ? picture.getHeight() : 0, c.expectedH);
        // Besides the image, getPicture must be null exactly when no picture is expected.
        EXPECT_EQ (background.getPicture() != nullptr, c.expectedW > 0);
    }
}

TEST_F (ZTBackgroundTest, FillsAndStretchesTheBackgroundArtUnderEverything)
{
    ZTBackground background;
    juce::Component owner;
    background.fillColour = juce::Colours::green;
    background.bake (owner, 20.0f, 10.0f);
    EXPECT_EQ (TestImages::findColour (background.getCurrentImage(), juce::Colours::green),
               juce::Rectangle<int> (0, 0, 40, 20));

    // The art is 4 by 2 pixels, so yellow reaching all edges of the 40 by 20 picture shows that it
    // was stretched, not placed at its own size or centred.
    background.backgroundImage = TestImages::solid (4, 2, juce::Colours::yellow);
    background.bake (owner, 20.0f, 10.0f);
    EXPECT_EQ (TestImages::findColour (background.getCurrentImage(), juce::Colours::yellow),
               juce::Rectangle<int> (0, 0, 40, 20));
}

TEST_F (ZTBackgroundTest, PicturesStayOpaqueOverATransparentOrTranslucentFill)
{
    // Draws a picture without choosing a colour first, as the containers' artwork does.
    struct PictureDelegate final : public ZTBackground::Delegate
    {
        void drawBackground (juce::Graphics& g, float, float) override
        {
            // The framework draws images with the opacity of the current colour, so a transparent
            // colour left over from the fill would make this picture vanish. The target rectangle
            // doubles to (4, 2), 8 by 6.
            g.drawImage (TestImages::solid (4, 4, juce::Colours::blue), { 2.0f, 1.0f, 4.0f, 3.0f });
        }
    };

    struct Case
    {
        juce::Colour fill;
        bool hasBackgroundImage;
        const char* why;
    };

    const Case cases[] = {
        { juce::Colours::transparentBlack, true, "a popup's transparent fill under the background art" },
        { juce::Colours::transparentBlack, false, "a transparent fill under the delegate's picture" },
        { juce::Colour (0x80ff0000), true, "a half-transparent fill" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        PictureDelegate delegate;
        ZTBackground background;
        juce::Component owner;
        background.fillColour = c.fill;
        background.delegate = &delegate;

        if (c.hasBackgroundImage)
            background.backgroundImage = TestImages::solid (4, 2, juce::Colours::yellow);

        background.bake (owner, 20.0f, 10.0f);
        const auto& picture = background.getCurrentImage();
        // findColour compares alpha too, within 8, so a blue drawn at half opacity over
        // transparent ground would not be found.
        EXPECT_EQ (TestImages::findColour (picture, juce::Colours::blue).toString(), "4 2 8 6")
            << "the delegate's picture, at full opacity";

        if (c.hasBackgroundImage)
        {
            // The pixel (30, 15) lies outside the delegate's picture, which ends at x = 12, y = 8,
            // so it shows the art alone. The bounding box of yellow below still spans the whole
            // picture, because the blue part touches no edge.
            EXPECT_EQ (picture.getPixelAt (30, 15), juce::Colours::yellow) << "the background art, at full opacity";
            EXPECT_EQ (TestImages::findColour (picture, juce::Colours::yellow).toString(), "0 0 40 20");
        }
    }
}
