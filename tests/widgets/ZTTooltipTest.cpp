/*
 * Tests a tooltip bubble's placement, fading and painting. Showing it for a target climbs the
 * parents to find a host, adds the bubble there on top, places it around the target and starts a
 * fade. From then on the timer callback does the work, raising or lowering a level according to
 * the shown flag and deriving the alpha from it. The tests call that callback themselves, so no
 * real time has to pass.
 */
#include "widgets/ZTTooltip.h"
#include "support/TestImages.h"
#include "widgets/ZTTooltipParent.h"

#include <gtest/gtest.h>

namespace
{
// The framework keeps a component's alpha in 8 bits.
constexpr float alphaTolerance = 1.0f / 255.0f;

// Being both a component and a tooltip parent is what makes the search stop here instead of
// climbing on to the top.
class TooltipHost final : public juce::Component, public ZTTooltipParent
{
};

class ZTTooltipTest : public ::testing::Test
{
protected:
    ZTTooltipTest()
    {
        top.setSize (800, 600);
        top.addAndMakeVisible (host);
        // The odd offset (7, 9) is there to be noticed: added by mistake, it would shift every
        // expected corner, because the bubble's coordinates are relative to this host.
        host.setBounds (7, 9, 600, 400);
        host.addAndMakeVisible (target);
        target.setBounds (100, 50, 40, 40);
    }

    void show (juce::Component& on, int placement)
    {
        tooltip.showFor (&on, 50, 18, placement, 10.0f, { 0.0f, 0.0f }, juce::Justification::centred);
    }

    // Records the alpha after each step, so entry 0 is the result of the first tick.
    std::vector<float> tick (int numTicks)
    {
        std::vector<float> alphas;

        for (int i = 0; i < numTicks; ++i)
        {
            tooltip.timerCallback();
            alphas.push_back (tooltip.getAlpha());
        }

        return alphas;
    }

    // The tooltip is declared last and so destroyed first, while the host it may sit on still
    // exists.
    juce::Component top;
    TooltipHost host;
    juce::Component target;
    ZTTooltip tooltip;
};
} // namespace

TEST_F (ZTTooltipTest, PlacesTheBubbleAroundItsTargetInsideTheTooltipParent)
{
    struct Case
    {
        int placement;
        // To the right, x = 120 + 20 + 10 = 150; to the left, x = 120 - 20 - 10 - 50 = 40; below,
        // y = 70 + 20 + 10 = 100. A centred axis takes half the bubble off the target's centre:
        // 120 - 25 = 95 and 70 - 9 = 61. Diagonal codes combine one value from each axis.
        juce::Point<int> corner;
        const char* why;
    };

    // Target centre (120, 70), 40 x 40; bubble 50 x 18; gap 10.
    const Case cases[] = {
        { 0, { 95, 22 }, "above: y = 70 - 10 - 20 - 18" },
        { 1, { 150, 61 }, "right" },
        { 2, { 95, 100 }, "below" },
        { 3, { 40, 61 }, "left" },
        { 4, { 40, 22 }, "above-left" },
        { 5, { 150, 22 }, "above-right" },
        { 6, { 40, 100 }, "below-left" },
        { 7, { 150, 100 }, "below-right" },
        { 8, { 95, 61 }, "centred" },
        { 99, { 95, 61 }, "an unknown code centres" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        show (target, c.placement);
        EXPECT_EQ (tooltip.getParentComponent(), &host) << "the host's own position never counts";
        EXPECT_EQ (tooltip.getBounds(), juce::Rectangle<int> (c.corner.x, c.corner.y, 50, 18));
        EXPECT_EQ (host.getChildComponent (host.getNumChildComponents() - 1), &tooltip) << "on top";
    }
}

TEST_F (ZTTooltipTest, SumsThePositionsOfNestedLevelsAndTruncatesTowardZero)
{
    // The three levels add up to x = 20 + 5 + 1 = 26 and y = 30 + 6 + 2 = 38, and the odd sizes
    // give fractions that have to be cut off at the end.
    juce::Component outer, inner, small;
    host.addAndMakeVisible (outer);
    outer.setBounds (20, 30, 300, 300);
    outer.addAndMakeVisible (inner);
    inner.setBounds (5, 6, 200, 200);
    inner.addAndMakeVisible (small);
    small.setBounds (1, 2, 3, 3);

    tooltip.showFor (&small, 51, 17, 8, 10.0f, { 0.2f, -0.7f }, juce::Justification::centredLeft);
    // cx = 26 + 1.5 + 0.2 - 25.5 = 2.2 -> 2; cy = 38 + 1.5 - 0.7 - 8.5 = 30.3 -> 30
    EXPECT_EQ (tooltip.getBounds(), juce::Rectangle<int> (2, 30, 51, 17));
    EXPECT_EQ (tooltip.getParentComponent(), &host);
    EXPECT_EQ (tooltip.justification, juce::Justification::centredLeft);

    juce::Component loneTop, loneChild;
    loneTop.setSize (100, 100);
    loneTop.addAndMakeVisible (loneChild);
    loneChild.setBounds (10, 10, 20, 20);
    tooltip.showFor (&loneChild, 10, 10, 8, 0.0f, {}, juce::Justification::centred);
    EXPECT_EQ (tooltip.getParentComponent(), &loneChild)
        << "without a tooltip parent, the child of the top level hosts";
    // loneChild goes out of scope before the fixture's tooltip does, so the bubble is detached
    // while both still exist.
    loneChild.removeChildComponent (&tooltip);
}

TEST_F (ZTTooltipTest, FadesInAndOutInStepsOfTheTimer)
{
    show (target, 0);
    tooltip.setText ("0.50 dB");
    EXPECT_EQ (tooltip.getAlpha(), 0.0f);
    EXPECT_TRUE (tooltip.isFading());

    // Each tick adds 0.1 to the level, and the alpha is that level capped at 1: full after ten
    // ticks, while five more take the level to 1.5.
    const auto in = tick (15);

    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR (in[static_cast<size_t> (i)], 0.1f * static_cast<float> (i + 1), alphaTolerance) << "tick " << i;

    EXPECT_EQ (in[14], 1.0f);
    EXPECT_NEAR (tooltip.fadeLevel, 1.5f, 1e-5f) << "the level keeps rising to 1.5";
    EXPECT_NEAR (tick (3).back(), 1.0f, 1e-5f);
    EXPECT_NEAR (tooltip.fadeLevel, 1.5f, 1e-5f) << "and is held there while shown";
    EXPECT_TRUE (tooltip.isFading()) << "the timer keeps running while shown";

    // Hiding only clears the flag; the running timer notices it and does the fading.
    tooltip.shown = false;
    // Falling from 1.5 by 0.1, the level needs five ticks to get back to 1, which is the hold.
    // Tick 5 then gives 0.9 and tick 14 gives 0.
    const auto out = tick (15);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (out[static_cast<size_t> (i)], 1.0f) << "held fully visible for five ticks, tick " << i;

    for (int i = 5; i < 15; ++i)
        EXPECT_NEAR (out[static_cast<size_t> (i)], 1.0f - 0.1f * static_cast<float> (i - 4), alphaTolerance)
            << "tick " << i;

    // An exact comparison: repeated steps of 0.1 do not add up exactly in floating point, so the
    // level has to end on a true 0.
    EXPECT_EQ (tooltip.fadeLevel, 0.0f);
    EXPECT_FALSE (tooltip.isFading()) << "faded out: the timer stops";
    EXPECT_EQ (tooltip.getParentComponent(), &host) << "the bubble stays on its host at alpha 0";
}

TEST_F (ZTTooltipTest, AHideBeforeTheFirstTickNeverShowsTheBubble)
{
    show (target, 1);
    // The level is still 0, so a single tick finds nothing to fade and stops the timer.
    tooltip.shown = false;
    tick (1);
    EXPECT_EQ (tooltip.getAlpha(), 0.0f);
    EXPECT_FALSE (tooltip.isFading());

    tooltip.showFor (nullptr, 50, 18, 0, 10.0f, {}, juce::Justification::centred);
    EXPECT_TRUE (tooltip.shown) << "a null target still shows, where the bubble was";
    EXPECT_TRUE (tooltip.isFading());
    // These are the bounds from the first call, placed on the right. Without a target, the new
    // placement code 0 has no effect.
    EXPECT_EQ (tooltip.getBounds(), juce::Rectangle<int> (150, 61, 50, 18));
}

TEST_F (ZTTooltipTest, DrawsARoundedBubbleOrASquareOneWithAnOutline)
{
    for (const auto radius : { 2.0f, 0.0f })
    {
        SCOPED_TRACE (radius);
        tooltip.cornerRadius = radius;
        // Painting needs only a size and a text, so the bubble is neither shown nor given a parent
        // here.
        tooltip.setBounds (0, 0, 50, 18);
        tooltip.text = "0.5";

        juce::Image canvas (juce::Image::ARGB, 50, 18, true);
        juce::Graphics g (canvas);
        tooltip.paint (g);

        EXPECT_EQ (canvas.getPixelAt (0, 0).getAlpha() > 0x90, radius == 0.0f)
            << "a square corner only without a radius";
        // Two pixels below the top edge is inside the bubble and clear of any outline or rounded
        // corner, so the fill is what gets sampled.
        const auto inside = canvas.getPixelAt (25, 2);
        EXPECT_GE (inside.getAlpha(), 0xd0) << "filled inside";
        EXPECT_GT (inside.getGreen(), inside.getBlue()) << "with the pale yellow fill";
        TestImages::saveForInspection (canvas, "tooltip-radius-" + juce::String (radius));
    }
}
