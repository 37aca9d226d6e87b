/*
 * Checks the editor's rotary knob, gain dial and pad slider in two ways: by comparing the geometry
 * from their static functions with expected coordinates, and by painting a control into an
 * off-screen image and reading single pixels. Paths go through pointsOf and the resulting points
 * through expectNear, while renderAtValue sets a value and returns the picture. A control needs
 * its bounds and look fields set before it is rendered, because the image takes its size from the
 * control. Angles are in radians, clockwise from straight up, with y growing downwards.
 */
#include "editor/TambrixKnob.h"
#include "editor/MasterGain.h"
#include "editor/PadSlider.h"
#include "support/TestAssetArchive.h"

#include <gtest/gtest.h>

namespace
{
// Keeps only the end points of moves and straight lines, in path order. Curve segments and the
// closing of a sub-path add nothing, so a closed four-sided shape gives exactly its four corners.
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);

    return points;
}

void expectNear (juce::Point<float> actual, juce::Point<float> expected, float tolerance)
{
    EXPECT_NEAR (actual.x, expected.x, tolerance);
    EXPECT_NEAR (actual.y, expected.y, tolerance);
}

// Callers pass the same object twice, once as the component to paint and once as the parameter to
// set. The image starts fully transparent, so a pixel with alpha 0 afterwards is one that paint
// left alone.
juce::Image renderAtValue (juce::Component& control, ZTParameterComponent& parameter, float value)
{
    parameter.setValue (value);
    juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
    juce::Graphics g (image);
    control.paint (g);
    return image;
}

// The alpha limit separates the value arc from the faint track beneath it. The test colour
// 0xffc7752e has alpha 255, red 199 and blue 46, so it passes all three limits.
bool isOrange (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getRed() > 150 && c.getBlue() < 100;
}
} // namespace

TEST (TambrixKnobTest, ArcsRunOnTheCircleInsideTheStroke)
{
    // A 51 x 51 knob with stroke 2: radius 24.5 around (25.5, 25.5), over +-2.2061944 rad.
    const auto track = TambrixKnob::makeArcPath (51.0f, 51.0f, 2.0f, -2.2061944f, 2.2061944f);
    const auto points = pointsOf (track);
    // Stops the test here if the path is empty, since front() on an empty vector is undefined.
    ASSERT_FALSE (points.empty());
    // Sine gives x and the negated cosine gives y because angles start at the top. Here the start
    // is about (5.78, 40.04), at the lower left.
    expectNear (
        points.front(), { 25.5f + 24.5f * std::sin (-2.2061944f), 25.5f - 24.5f * std::cos (-2.2061944f) }, 0.01f);

    const auto bounds = track.getBounds();
    // The arc passes through the top and both sides, so these edges are the centre minus or plus
    // the radius: 25.5 - 24.5 = 1 and 25.5 + 24.5 = 50. The bottom stays open, so its edge would
    // not show the radius.
    EXPECT_NEAR (bounds.getY(), 1.0f, 0.01f);
    EXPECT_NEAR (bounds.getX(), 1.0f, 0.01f);
    EXPECT_NEAR (bounds.getRight(), 50.0f, 0.01f);

    EXPECT_TRUE (TambrixKnob::makeArcPath (2.0f, 2.0f, 2.0f, -1.0f, 1.0f).isEmpty()) << "no room inside the stroke";
}

TEST (TambrixKnobTest, DotsRunJustInsideTheRim)
{
    struct Case
    {
        float size, lineWidth, angle;
        juce::Point<float> topLeft;
        const char* why;
    };

    // The dot's centre lies at half the size less one line width. For size 48 and width 5 that is
    // 24 - 5 = 19 above the centre, at (24, 5), and taking off half the width gives the corner
    // (21.5, 2.5).
    const Case cases[] = {
        { 48.0f, 5.0f, 0.0f, { 21.5f, 2.5f }, "value 0.5 puts the dot at the top" },
        { 57.0f, 6.0f, 2.2061944f, { 43.61f, 38.85f }, "value 1 puts it 22.5 from the centre, lower right" },
        { 57.0f, 6.0f, -2.2061944f, { 7.39f, 38.85f }, "value 0 mirrors it to the lower left" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto dot = TambrixKnob::getDotBounds (c.size, c.size, c.lineWidth, c.angle);
        expectNear (dot.getTopLeft(), c.topLeft, 0.02f);
        EXPECT_EQ (dot.getWidth(), c.lineWidth);
    }
}

TEST (TambrixKnobTest, ValueArcGrowsFromTheLeftEndOverTheTrack)
{
    TambrixKnob knob;
    knob.setBounds (0, 0, 51, 51);
    knob.colour = juce::Colour (0xffc7752e);

    // Points on the arc's circle at 45 degrees left and right of the top.
    const juce::Point<int> upperLeft (8, 8), upperRight (42, 8);

    // At 0.5 the value arc ends straight up, so it covers the left sample point but not the right
    // one.
    const auto atHalf = renderAtValue (knob, knob, 0.5f);
    EXPECT_TRUE (isOrange (atHalf.getPixelAt (upperLeft.x, upperLeft.y)));
    EXPECT_FALSE (isOrange (atHalf.getPixelAt (upperRight.x, upperRight.y)));
    EXPECT_GT (atHalf.getPixelAt (upperRight.x, upperRight.y).getAlpha(), 0) << "the faint track shows";

    const auto atZero = renderAtValue (knob, knob, 0.0f);
    EXPECT_FALSE (isOrange (atZero.getPixelAt (upperLeft.x, upperLeft.y)));

    const auto atOne = renderAtValue (knob, knob, 1.0f);
    EXPECT_TRUE (isOrange (atOne.getPixelAt (upperRight.x, upperRight.y)));

    knob.dotStyle = true;
    knob.lineWidth = 6.0f;
    const auto dot = renderAtValue (knob, knob, 0.5f);
    // The dot's centre is 25.5 - 6 = 19.5 above the middle, at (25.5, 6), so this pixel lies well
    // inside it.
    EXPECT_TRUE (isOrange (dot.getPixelAt (25, 6))) << "dot at the top";
    EXPECT_EQ (dot.getPixelAt (8, 8).getAlpha(), 0) << "no track in dot style";
}

TEST (TambrixKnobTest, SweepsFromStraightUpToJustShortOfTheBottomEachWay)
{
    // A knob large enough for a few hundredths of a radian to move its drawing by whole pixels: the dot runs on
    // a circle of radius 96 and the arc on one of radius 98, both around (100, 100).
    TambrixKnob knob;
    knob.setBounds (0, 0, 200, 200);
    knob.colour = juce::Colour (0xffc7752e);

    const auto onCircle = [] (float radius, float angle) {
        return juce::Point<float> (100.0f + radius * std::sin (angle), 100.0f - radius * std::cos (angle)).roundToInt();
    };

    constexpr auto range = 2.2061944f; // 3 pi / 4 - 0.15, about 126.4 degrees

    struct Case
    {
        float value;
        bool isDotStyle;
        float angle;
        bool isPainted;
        const char* why;
    };

    // The 0.05 rad offsets move the arc's sample point by about 4.9 pixels, more than the stroke's
    // width of 2. The 135 degree case is 0.15 rad past the end, about 14 pixels, far outside a dot
    // 4 wide.
    const Case cases[] = {
        { 1.0f, true, range, true, "at 1 the dot sits at the end of the range" },
        { 0.0f, true, -range, true, "at 0 it mirrors to the left" },
        { 0.5f, true, 0.0f, true, "at 0.5 it is straight up" },
        { 1.0f,
          true,
          3.0f * juce::MathConstants<float>::pi / 4.0f,
          false,
          "not at the plain image knob's 135 degrees" },
        { 1.0f, false, range - 0.05f, true, "at 1 the value arc reaches the end of the range" },
        { 1.0f, false, range + 0.05f, false, "and stops there, above the plate's lower edge" },
        { 0.0f, false, -range - 0.05f, false, "the track starts at the other end" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        knob.dotStyle = c.isDotStyle;
        knob.lineWidth = c.isDotStyle ? 4.0f : 2.0f;
        const auto image = renderAtValue (knob, knob, c.value);
        // Relies on renderAtValue having just set the value. The range is mapped linearly: 0 gives
        // -range, 0.5 gives 0 and 1 gives +range.
        EXPECT_FLOAT_EQ (knob.getAngle(), (2.0f * c.value - 1.0f) * range);

        const auto point = onCircle (c.isDotStyle ? 96.0f : 98.0f, c.angle);
        // Any alpha above 0 counts as painted, so the faint track counts as well as the value arc.
        EXPECT_EQ (image.getPixelAt (point.x, point.y).getAlpha() > 0, c.isPainted) << point.toString();
    }
}

TEST (MasterGainTest, NeedlePointsAtTheValueOnTheRim)
{
    MasterGain dial;
    dial.setBounds (0, 0, 250, 90);

    struct Case
    {
        float value;
        juce::Point<float> corners[4];
        const char* why;
    };

    // Corners run from the outer edge to the inner one, in the order the path draws them. Both
    // rows describe one tapered shape, 7.5 wide at the rim and about 6.3 at the inner end, turned
    // to another angle.
    const Case cases[] = {
        { 0.5f, { { 121.25f, 0.06f }, { 128.75f, 0.06f }, { 128.15f, 20.05f }, { 121.85f, 20.05f } }, "straight up" },
        { 0.0f, { { 7.45f, 82.49f }, { 10.21f, 75.52f }, { 28.58f, 83.44f }, { 26.26f, 89.29f } }, "far left" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        dial.setValue (c.value);
        const auto points = pointsOf (MasterGain::makeNeedlePath (250.0f, dial.getAngle()));
        // Must hold before the loop below indexes four points.
        ASSERT_EQ (points.size(), 4u);

        for (size_t i = 0; i < 4; ++i)
            expectNear (points[i], c.corners[i], 0.02f);
    }

    EXPECT_TRUE (MasterGain::makeCapPath (20.0f).isEmpty()) << "a dial 20 wide has no cap";
    EXPECT_NEAR (MasterGain::makeCapPath (250.0f).getBounds().getY(), 10.0f, 0.01f) << "the cap's top";
}

TEST (PadSliderTest, ThumbTravelsSixteenUnitsShortOfEitherEnd)
{
    struct Case
    {
        float value;
        float x;
        const char* why;
    };

    // The thumb's left edge is 16 + value * (140 - 20 - 2 * 16), so 0.5 gives 16 + 44 = 60. At 1
    // its right edge is 124, again 16 short. The y of 6 is 30 - 24, which rests the thumb on the
    // bottom edge.
    const Case cases[] = { { 0.0f, 16.0f, "left end" }, { 0.5f, 60.0f, "centre" }, { 1.0f, 104.0f, "right end" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (PadSlider::getThumbBounds (140.0f, 30.0f, 20.0f, 24.0f, c.value),
                   juce::Rectangle<float> (c.x, 6.0f, 20.0f, 24.0f));
    }

    PadSlider slider;
    slider.setBounds (0, 0, 140, 30);
    slider.thumbWidth = 20.0f;
    slider.thumbHeight = 24.0f;

    // Has to be rendered before thumbImage is assigned further down.
    const auto withoutThumb = renderAtValue (slider, slider, 0.5f);
    EXPECT_TRUE (withoutThumb.getBounds().isEmpty() ||
                 [&]
                 {
                     for (int y = 0; y < 30; ++y)
                         for (int x = 0; x < 140; ++x)
                             if (withoutThumb.getPixelAt (x, y).getAlpha() != 0)
                                 return false;
                     return true;
                 }())
        << "no track and no fallback without a thumb picture";

    // The picture is twice the thumb's 20 x 24 size, so it has to be scaled to fit. One flat
    // colour keeps the middle pixel exactly red after scaling.
    juce::Image thumb (juce::Image::ARGB, 40, 48, true);
    thumb.clear (thumb.getBounds(), juce::Colours::red);
    slider.thumbImage = thumb;
    const auto withThumb = renderAtValue (slider, slider, 0.5f);
    // At 0.5 the thumb covers x from 60 to 80 and y from 6 to 30. The first pixel is its centre,
    // and the second lies just left of it, where nothing may be drawn.
    EXPECT_EQ (withThumb.getPixelAt (70, 18), juce::Colours::red);
    EXPECT_EQ (withThumb.getPixelAt (58, 18).getAlpha(), 0);
}
