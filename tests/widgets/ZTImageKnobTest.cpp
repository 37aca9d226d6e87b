/*
 * Drives ZTImageKnob, and in one test ZTSlider too, with made-up mouse events, then compares the
 * control's value and the exact list of calls its delegate recorded. The delegate writes each call
 * as text with the parameter index, so order, count and values are checked together. The last two
 * tests paint a knob into an image and look for pixels, once with a picture and once without.
 */
#include "widgets/ZTImageKnob.h"
#include "support/RecordingParameterDelegate.h"
#include "support/SyntheticMouse.h"
#include "support/TestImages.h"
#include "widgets/ZTSlider.h"

#include <gtest/gtest.h>

using Calls = std::vector<std::string>;

namespace
{
// Index 4 is the "4" in the recorded calls. The tests declare the delegate before the control, so
// the control is destroyed first and its pointer stays valid.
template <typename Control>
Control& bind (Control& control, RecordingParameterDelegate& delegate, int width, int height)
{
    control.setDelegate (&delegate);
    control.setParameterIndex (4);
    control.setSize (width, height);
    return control;
}

// The button is released where the drag ended, so one drag step carries the whole movement.
void drag (juce::Component& control, juce::Point<float> from, juce::Point<float> to, juce::ModifierKeys mods = {})
{
    control.mouseDown (SyntheticMouse::at (control, from, mods));
    control.mouseDrag (SyntheticMouse::at (control, to, mods));
    control.mouseUp (SyntheticMouse::at (control, to, mods));
}
} // namespace

TEST (ZTImageKnobTest, DragsVerticallyByFortyFivePercentOfItsTravel)
{
    struct Case
    {
        int height;
        float start;
        float dy;
        bool alt;
        float expected;
        const char* why;
    };

    // The change is the upward distance * 0.45 / the larger of the height and 60. In the first
    // case 100 * 0.45 / 60 = 0.75, and 0.2 + 0.75 = 0.95; with Alt the step is 0.075, giving
    // 0.275. At a height of 120, moving 120 down takes away 0.45.
    const Case cases[] = {
        { 50, 0.2f, -100.0f, false, 0.95f, "100 px up on a knob shorter than 60 uses 60: +0.75" },
        { 50, 0.2f, -100.0f, true, 0.275f, "Alt moves a tenth as far" },
        { 120, 1.0f, 120.0f, false, 0.55f, "a tall knob uses its own height" },
        { 50, 0.0f, 30.0f, false, 0.0f, "dragging down at 0 stays at 0" },
        { 50, 0.9f, -200.0f, false, 1.0f, "clamped at 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        RecordingParameterDelegate delegate;
        ZTImageKnob knob;
        bind (knob, delegate, 50, c.height);
        knob.setValue (c.start);
        // The pointer also moves 5 px sideways, which must not count: the expected values follow
        // from dy alone.
        drag (knob, { 20.0f, 200.0f }, { 25.0f, 200.0f + c.dy }, c.alt ? SyntheticMouse::alt() : juce::ModifierKeys());

        EXPECT_NEAR (knob.getValue(), c.expected, 1e-6f);
        // Exactly three calls, so setValue above told the delegate nothing. The drag at 0 reports
        // a change too, although the value stays the same.
        ASSERT_EQ (delegate.calls.size(), 3u);
        EXPECT_EQ (delegate.calls[0], "began 4");
        EXPECT_EQ (delegate.calls[1], "changed 4 " + juce::String (knob.getValue()).toStdString());
        EXPECT_EQ (delegate.calls[2], "ended 4");
    }
}

TEST (ZTImageKnobTest, MeasuresEachDragStepFromThePreviousEvent)
{
    RecordingParameterDelegate delegate;
    ZTImageKnob knob;
    bind (knob, delegate, 40, 40);
    // Each 20 px step adds 20 * 0.45 / 60 = 0.15. Measured from the mouse-down, the second step
    // would count 40 px and bring the total to 0.45 instead of 0.3.
    knob.mouseDown (SyntheticMouse::at (knob, 10, 100));
    knob.mouseDrag (SyntheticMouse::at (knob, 10, 80));
    knob.mouseDrag (SyntheticMouse::at (knob, 10, 60));
    knob.mouseUp (SyntheticMouse::at (knob, 10, 60));

    EXPECT_NEAR (knob.getValue(), 40.0f * 0.45f / 60.0f, 1e-6f);
    EXPECT_EQ (delegate.calls, (Calls { "began 4", "changed 4 0.15", "changed 4 0.3", "ended 4" }));
}

TEST (ZTImageKnobTest, GestureSequencesReachTheDelegateInOrder)
{
    RecordingParameterDelegate delegate;
    delegate.defaultValue = 0.75f;
    ZTImageKnob knob;
    ZTSlider slider;
    // Both controls share one delegate and must produce the same list of calls, so they are
    // handled through their common base classes.
    juce::Component* controls[] = { &bind (knob, delegate, 40, 40), &bind (slider, delegate, 40, 40) };

    for (auto* control : controls)
    {
        SCOPED_TRACE (control == &knob ? "knob" : "slider");
        // A reference cast throws if a control isn't a ZTParameterComponent, which fails the test
        // at once.
        auto& parameterControl = dynamic_cast<ZTParameterComponent&> (*control);
        parameterControl.setValue (0.5f);
        // Drops whatever the setup or the previous control recorded, so the list below starts at
        // mouseEnter.
        delegate.calls.clear();

        control->mouseEnter (SyntheticMouse::at (*control, 1, 1));
        control->mouseDoubleClick (SyntheticMouse::at (*control, 1, 1));
        EXPECT_EQ (parameterControl.getValue(), 0.75f);

        // 0.5 * 0.2 adds 0.1. Had the horizontal delta of 3 counted as well, the value would have
        // hit 1.
        control->mouseWheelMove (SyntheticMouse::at (*control, 1, 1), SyntheticMouse::wheel (0.5f, 3.0f));
        EXPECT_NEAR (parameterControl.getValue(), 0.85f, 1e-6f) << "0.2 per unit of vertical delta; horizontal ignored";
        control->mouseWheelMove (SyntheticMouse::at (*control, 1, 1, SyntheticMouse::alt()),
                                 SyntheticMouse::wheel (-0.5f));
        EXPECT_NEAR (parameterControl.getValue(), 0.84f, 1e-6f) << "0.02 with Alt";
        // 5 * 0.2 would lead to 1.84, so this also checks the upper limit.
        control->mouseWheelMove (SyntheticMouse::at (*control, 1, 1), SyntheticMouse::wheel (5.0f));
        EXPECT_EQ (parameterControl.getValue(), 1.0f);
        control->mouseExit (SyntheticMouse::at (*control, 1, 1));

        // A double-click is a whole gesture with "began" and "ended", while a wheel step sends
        // only "changed". The values are compared as text, so the expectations repeat the
        // arithmetic: each step is added in double and then rounded to float, and another rounding
        // order could change the last digits.
        EXPECT_EQ (delegate.calls,
                   (Calls { "entered 4",
                            "began 4",
                            "changed 4 0.75",
                            "ended 4",
                            "changed 4 " + juce::String (static_cast<float> (0.75 + 0.1)).toStdString(),
                            "changed 4 "
                                + juce::String (
                                      static_cast<float> (static_cast<double> (static_cast<float> (0.75 + 0.1)) - 0.01))
                                      .toStdString(),
                            "changed 4 1",
                            "exited 4" }));
    }
}

TEST (ZTImageKnobTest, IgnoresGesturesWhileDisabledAndWorksWithoutADelegate)
{
    RecordingParameterDelegate delegate;
    ZTImageKnob knob;
    bind (knob, delegate, 40, 40);
    knob.setValue (0.5f);
    // The callbacks are called directly, so it is the knob itself that has to check whether it is
    // enabled.
    knob.setEnabled (false);
    drag (knob, { 5, 50 }, { 5, 10 });
    knob.mouseDoubleClick (SyntheticMouse::at (knob, 5, 5));
    knob.mouseWheelMove (SyntheticMouse::at (knob, 5, 5), SyntheticMouse::wheel (1.0f));
    EXPECT_EQ (knob.getValue(), 0.5f);
    EXPECT_TRUE (delegate.calls.empty());

    ZTImageKnob unbound;
    unbound.setSize (40, 40);
    unbound.setValue (0.5f);
    unbound.mouseDoubleClick (SyntheticMouse::at (unbound, 5, 5));
    EXPECT_EQ (unbound.getValue(), 0.5f) << "a double-click without a delegate does nothing at all";
    // 60 px up on a 40 px knob counts against the minimum of 60, so the value rises by 0.45.
    drag (unbound, { 5, 60 }, { 5, 0 });
    EXPECT_NEAR (unbound.getValue(), 0.95f, 1e-6f) << "without a delegate the knob still moves";
}

TEST (ZTImageKnobTest, RotatesItsPictureThroughThreeQuartersOfATurnEachWay)
{
    // A 120 x 120 picture, transparent but for a 10 x 30 bar pointing up from the centre.
    auto face = TestImages::solid (120, 120, juce::Colours::transparentBlack);
    // The bar runs from y = 10 down to the centre at 60. In a knob 60 wide it is drawn at half
    // size, so its outer end lies 25 px from (30, 30).
    face.clear ({ 55, 10, 10, 50 }, juce::Colours::white);

    struct Case
    {
        float value;
        float expectedAngle;
        juce::Point<float> tip; // a point on the bar near its end, in a 60 x 60 knob
        const char* why;
    };

    const auto pi = juce::MathConstants<float>::pi;
    // The angle is (value - 0.5) * 1.5 pi, clockwise from straight up, so the ends lie 135 degrees
    // to either side. The diagonal tips are 16 * sqrt (2), about 22.6 px, from the centre and so
    // still on the bar.
    const Case cases[] = {
        { 0.0f, -0.75f * pi, { 30.0f - 16.0f, 30.0f + 16.0f }, "0 points to the lower left" },
        { 0.5f, 0.0f, { 30.0f, 30.0f - 22.0f }, "0.5 points straight up" },
        { 1.0f, 0.75f * pi, { 30.0f + 16.0f, 30.0f + 16.0f }, "1 points to the lower right" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTImageKnob knob;
        // Taller than wide, so that scaling to the width can be told from scaling to the height.
        knob.setBounds (0, 0, 60, 80);
        knob.knobImage = face;
        knob.setValue (c.value);
        EXPECT_NEAR (knob.getAngle(), c.expectedAngle, 1e-6f);

        juce::Image canvas (juce::Image::ARGB, 60, 80, true);
        juce::Graphics g (canvas);
        knob.paint (g);

        EXPECT_GT (canvas.getPixelAt (juce::roundToInt (c.tip.x), juce::roundToInt (c.tip.y)).getAlpha(), 200);
        EXPECT_TRUE (TestImages::findOpaqueArea (canvas).getBottom() <= 60)
            << "scaled by 0.5 to the width, from the top";
        TestImages::saveForInspection (canvas, "knob-" + juce::String (c.value));
    }
}

TEST (ZTImageKnobTest, DrawsAMarkerOnADiscWithoutAPicture)
{
    ZTImageKnob knob;
    knob.setBounds (0, 0, 50, 50);
    knob.setValue (0.5f);
    juce::Image canvas (juce::Image::ARGB, 50, 50, true);
    juce::Graphics g (canvas);
    knob.paint (g);

    // The marker is found by its near-white colour, and its box centre may be off by a pixel
    // because of antialiasing.
    const auto marker = TestImages::findColour (canvas, juce::Colour (0xfff0f0f0));
    EXPECT_NEAR (marker.getCentreX(), 25, 1) << "the marker sits on top at 0.5";
    EXPECT_NEAR (marker.getCentreY(), 5, 1);
    // The canvas starts transparent and the marker is far from the centre, so the alpha read here
    // is the disc's own.
    EXPECT_EQ (canvas.getPixelAt (25, 25).getAlpha(), 0xa0) << "the disc fills the bounds";
}
