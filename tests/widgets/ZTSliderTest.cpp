/*
 * Checks a slider in three ways: dragging through its mouse handlers, the thumb rectangle for a
 * given value, and the pixels it paints. A drag turns pointer movement into a value between 0 and
 * 1 and reports it to the delegate between a begin and an end call. The thumb position follows
 * from that value, and the track is drawn beneath the thumb.
 */
#include "widgets/ZTSlider.h"
#include "support/RecordingParameterDelegate.h"
#include "support/SyntheticMouse.h"
#include "support/TestImages.h"

#include <gtest/gtest.h>

TEST (ZTSliderTest, StartsInTheMiddleAndDragsByItsWholeLength)
{
    struct Case
    {
        bool horizontal;
        int width, height;
        float dx, dy;
        bool alt;
        float expected;
        const char* why;
    };

    // The gain is distance over length: 50 / 200 = 0.25 on top of the starting 0.5, or 0.025 with
    // Alt. The short vertical slider divides by 60 instead of its 40, so 15 / 60 also gives 0.25.
    // The last case would reach 0.5 - 200 / 100 = -1.5 and stops at 0.
    const Case cases[] = {
        { true, 200, 24, 50.0f, 0.0f, false, 0.75f, "50 px right on a 200 px slider gains 0.25" },
        { true, 200, 24, 50.0f, 0.0f, true, 0.525f, "Alt moves a tenth as far" },
        { true, 200, 24, 0.0f, -80.0f, false, 0.5f, "a horizontal slider ignores vertical movement" },
        { false, 20, 40, 0.0f, -15.0f, false, 0.75f, "a 40 px vertical slider uses 60; up raises" },
        { false, 20, 100, 0.0f, 200.0f, false, 0.0f, "clamped at 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        RecordingParameterDelegate delegate;
        ZTSlider slider;
        EXPECT_EQ (slider.getValue(), 0.5f);
        slider.setDelegate (&delegate);
        slider.setParameterIndex (2);
        slider.horizontal = c.horizontal;
        slider.setSize (c.width, c.height);

        const auto mods = c.alt ? SyntheticMouse::alt() : juce::ModifierKeys();
        // The press at (100, 100) may lie outside the slider, as on the 20 x 40 one; only the
        // movement since the press counts.
        slider.mouseDown (SyntheticMouse::at (slider, 100, 100, mods));
        slider.mouseDrag (SyntheticMouse::at (slider, 100 + c.dx, 100 + c.dy, mods));
        slider.mouseUp (SyntheticMouse::at (slider, 100 + c.dx, 100 + c.dy, mods));

        EXPECT_NEAR (slider.getValue(), c.expected, 1e-6f);
        // One change is expected per drag, even in the case where the value stays at 0.5, so the
        // delegate cannot take a call as proof of a new value.
        EXPECT_EQ (delegate.calls,
                   (std::vector<std::string> {
                       "began 2", "changed 2 " + juce::String (slider.getValue()).toStdString(), "ended 2" }));
    }
}

TEST (ZTSliderTest, PlacesItsThumbAlongTheTrack)
{
    struct Case
    {
        bool horizontal;
        float value;
        // The thumb travels the slider's length less its own: 100 - 20 = 80 across, so 0.5 gives x
        // = 40. Vertically it is 100 - 24 = 76, counted from the bottom, so 0 gives y = 76. Across
        // the track it is centred, (40 - 24) / 2 = 8 or (30 - 20) / 2 = 5.
        juce::Rectangle<float> thumb;
        const char* why;
    };

    // A 100 x 40 horizontal slider and a 30 x 100 vertical one, each with a 20 x 24 thumb.
    const Case cases[] = {
        { true, 0.0f, { 0, 8, 20, 24 }, "horizontal at 0: left end" },
        { true, 0.5f, { 40, 8, 20, 24 }, "horizontal at 0.5: centred" },
        { true, 1.0f, { 80, 8, 20, 24 }, "horizontal at 1: right end" },
        { false, 0.0f, { 5, 76, 20, 24 }, "vertical at 0: bottom" },
        { false, 0.5f, { 5, 38, 20, 24 }, "vertical at 0.5: middle" },
        { false, 1.0f, { 5, 0, 20, 24 }, "vertical at 1: top" },
    };

    const auto thumbImage = TestImages::solid (4, 4, juce::Colours::red);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);

        for (const auto withImage : { true, false })
        {
            SCOPED_TRACE (withImage ? "thumb picture" : "fallback drawing");
            ZTSlider slider;
            slider.horizontal = c.horizontal;
            slider.setSize (c.horizontal ? 100 : 30, c.horizontal ? 40 : 100);
            slider.thumbWidth = 20.0f;
            slider.thumbHeight = 24.0f;

            if (withImage)
                slider.thumbImage = thumbImage;

            slider.setValue (c.value);
            EXPECT_EQ (slider.getThumbBounds(), c.thumb);

            juce::Image canvas (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
            juce::Graphics g (canvas);
            slider.paint (g);

            const auto drawn =
                TestImages::findColour (canvas, withImage ? juce::Colours::red : juce::Colour (0xff333333));
            // The fallback drawing need not fill its rectangle to the edge, so both variants only
            // have to cover it to within 2 pixels.
            EXPECT_TRUE (drawn.contains (c.thumb.toNearestInt().reduced (2))) << drawn.toString();

            if (withImage)
            {
                EXPECT_EQ (drawn, c.thumb.toNearestInt()) << "the thumb picture fills exactly its rectangle";
            }
        }
    }
}

TEST (ZTSliderTest, DrawsTheTrackPictureUnderTheThumbOnlyWhenAskedTo)
{
    for (const auto hasTrack : { false, true })
    {
        SCOPED_TRACE (hasTrack ? "with track" : "without track");
        ZTSlider slider;
        slider.horizontal = true;
        slider.setSize (100, 40);
        slider.thumbWidth = 20.0f;
        slider.thumbHeight = 24.0f;
        slider.thumbImage = TestImages::solid (4, 4, juce::Colours::red);
        // The picture is present in both passes, so the flag alone decides whether a track
        // appears.
        slider.trackImage = TestImages::solid (4, 4, juce::Colours::blue);
        slider.hasTrackImage = hasTrack;
        slider.trackThickness = 6.0f;
        slider.setValue (0.0f);

        juce::Image canvas (juce::Image::ARGB, 100, 40, true);
        juce::Graphics g (canvas);
        slider.paint (g);

        const auto track = TestImages::findColour (canvas, juce::Colours::blue);
        // The track runs from x = 10 to 90 and is centred at y = (40 - 6) / 2 = 17. At value 0 the
        // opaque thumb covers x = 0 to 20, which leaves 70 pixels of blue starting at 20.
        EXPECT_EQ (track, hasTrack ? juce::Rectangle<int> (20, 17, 70, 6) : juce::Rectangle<int>())
            << "from the thumb's half-width on the left to it on the right, under the thumb";
    }
}
