/*
 * Drives an EyeView with levels in dB, one setLevel call per timer tick, and checks the state it
 * keeps, the colours and shapes it derives from that state, and the pixels it paints. A tick moves
 * two things at different speeds: the lid eases toward the current level, while the held peak,
 * which colours the iris, jumps up at once and falls slowly. The last test ties both to repaints:
 * a tick that changes the picture must ask for one, and an eye at rest must not.
 */
#include "editor/EyeView.h"
#include "support/RepaintCounter.h"
#include "support/TestAssetArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
// Calls paint directly on a cleared image, so the result shows the eye's present state whether or
// not it asked for a repaint. Pixels the eye leaves alone stay transparent.
juce::Image renderEye (EyeView& eye)
{
    juce::Image image (juce::Image::ARGB, eye.getWidth(), eye.getHeight(), true);
    juce::Graphics g (image);
    eye.paint (g);
    return image;
}
} // namespace

TEST (EyeViewTest, LidOpensTowardTheAmplitudeAndPeakFallsFourDecibelsATick)
{
    struct Step
    {
        float levelDb;
        float peakDb;
        float opening;
    };

    struct Case
    {
        std::vector<Step> steps;
        const char* why;
    };

    // The expected openings follow opening += 0.2 * (10^(dB / 40) - opening), starting from 0. At
    // -20 dB the target is 0.31623, giving 0.06325; at -30 dB it is 0.17783, giving 0.8 * 0.06325
    // + 0.2 * 0.17783 = 0.08616. The target comes from the level, not from the held peak. The
    // limit of 1 applies to the result: 40 dB has target 10, and 0.2 * 10 = 2 becomes 1, where a
    // limited target would give 0.2.
    const Case cases[] = {
        { { { 0.0f, 0.0f, 0.2f }, { -100.0f, -4.0f, 0.16063f } }, "a full-scale tick, then silence" },
        { { { 0.0f, 0.0f, 0.2f }, { 0.0f, 0.0f, 0.36f }, { 0.0f, 0.0f, 0.488f }, { 0.0f, 0.0f, 0.5904f } },
          "four full-scale ticks" },
        { { { -20.0f, -20.0f, 0.06325f }, { -30.0f, -24.0f, 0.086162f } }, "a held peak above a quieter level" },
        { { { 40.0f, 40.0f, 1.0f }, { 40.0f, 40.0f, 1.0f } }, "a level far above 0 dB opens the lid fully, no more" },
        { { { std::numeric_limits<float>::infinity(), 100.0f, 1.0f },
            { -20.0f, 96.0f, 0.8632456f },
            { std::numeric_limits<float>::quiet_NaN(), 100.0f, 1.0f },
            { -std::numeric_limits<float>::infinity(), 100.0f, 1.0f } },
          "a non-finite level shows as the loudest, +100 dB, and the held peak falls from there" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A new eye for each case, because the lid and the held peak carry over from tick to tick.
        EyeView eye;

        for (const auto& step : c.steps)
        {
            eye.setLevel (step.levelDb);
            EXPECT_FLOAT_EQ (eye.getPeakDb(), step.peakDb);
            EXPECT_NEAR (eye.getOpening(), step.opening, 0.00001f);
        }
    }
}

TEST (EyeViewTest, IrisWarmsWithTheHeldPeakAndStaysInRangeBeyondHundredDecibels)
{
    struct Case
    {
        float peakDb;
        juce::uint32 argb;
        const char* why;
    };

    // Warmth depends on the distance from 0 dB in either direction, which is why +6 dB is cooler
    // than 0 and +1000 dB ends at the colour of silence. Green at -50 dB is 0xa1, about halfway
    // from 0xb8 to 0x8b.
    const Case cases[] = {
        { -100.0f, 0xffbeb86a, "silence is khaki" },
        { -50.0f, 0xffeba153, "halfway" },
        { -4.0f, 0xffff8d3f, "loud" },
        { 0.0f, 0xffff8b3d, "full scale is the warmest" },
        { 6.0f, 0xffff8e40, "above full scale cools again" },
        { -1000.0f, 0xffbeb86a, "far below -100 dB is taken as -100" },
        { 1000.0f, 0xffbeb86a, "far above +100 dB is taken as +100" },
        { std::numeric_limits<float>::quiet_NaN(), 0xffbeb86a, "not a number is silence" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (EyeView::getIrisColour (c.peakDb).getARGB(), c.argb);
    }
}

TEST (EyeViewTest, LidChordRisesAsTheEyeOpens)
{
    // A 50 x 53 eye: lid circle of radius 19 around (25, 26).
    const auto closed = EyeView::makeLidPath (50.0f, 0.0f).getBounds();
    // The top stays at 26 - 19 = 7. Opening moves the lower edge, from 5.08 below the circle's
    // centre to 14.07 above it.
    EXPECT_NEAR (closed.getY(), 7.0f, 0.01f);
    EXPECT_NEAR (closed.getBottom(), 31.08f, 0.01f);

    const auto open = EyeView::makeLidPath (50.0f, 1.0f).getBounds();
    EXPECT_NEAR (open.getBottom(), 11.93f, 0.01f);

    EXPECT_TRUE (EyeView::makeLidPath (12.0f, 0.5f).isEmpty()) << "no lid without a radius";
}

TEST (EyeViewTest, PaintsPictureIrisAndLidWithAndWithoutThePicture)
{
    TestAssetArchive assets;
    assets.addPicture ("eye.png", 100, 106, juce::Colour (0xff0000ff));
    auto archive = assets.open();

    for (const bool withPicture : { true, false })
    {
        SCOPED_TRACE (withPicture ? "with eye.png" : "without eye.png");
        EyeView eye;
        eye.setBounds (0, 0, 50, 53);

        if (withPicture)
            eye.loadImage (*archive);

        const auto closedEye = renderEye (eye);
        // The closed lid ends at y = 31.08, so y = 20 is under it and y = 38 is not. Fully open it
        // ends at 11.93, which uncovers y = 20.
        EXPECT_EQ (closedEye.getPixelAt (25, 20), juce::Colour (0xffa7a999)) << "the closed lid covers the iris top";
        EXPECT_EQ (closedEye.getPixelAt (25, 38), juce::Colour (0xffbeb86a)) << "the iris below the lid";
        EXPECT_EQ (closedEye.getPixelAt (2, 50), withPicture ? juce::Colour (0xff0000ff) : juce::Colour())
            << "the picture's corner";

        // The gap to fully open shrinks by a fifth per tick, so after 40 ticks 0.8^40, about
        // 0.0001, is left.
        for (int tick = 0; tick < 40; ++tick)
            eye.setLevel (0.0f);

        const auto openEye = renderEye (eye);
        EXPECT_EQ (openEye.getPixelAt (25, 20), juce::Colour (0xffff8b3d)) << "the open lid shows the warm iris";

        TestImages::saveForInspection (openEye, withPicture ? "eye-open" : "eye-open-no-picture");
    }
}

TEST (EyeViewTest, RepaintsWhenWhatItDrawsChangesAndNotAtRest)
{
    EyeView eye;
    eye.setBounds (0, 0, 50, 53);
    eye.setVisible (true);
    auto& repaints = RepaintCounter::install (eye);

    struct Phase
    {
        float levelDb;
        int numTicks;
        const char* why;
    };

    // Each phase is long enough for the lid and the iris to come to rest.
    const Phase phases[] = {
        { -100.0f, 200, "silence from the start" }, { 0.0f, 1, "one full-scale tick" },
        { -100.0f, 200, "silence after it" },       { -20.0f, 200, "a steady tone" },
        { -100.0f, 200, "silence after the tone" },
    };

    for (const auto& phase : phases)
    {
        SCOPED_TRACE (phase.why);
        auto numRepaints = 0;

        for (int tick = 0; tick < phase.numTicks; ++tick)
        {
            const auto before = renderEye (eye);
            const auto countBefore = repaints.getCount();
            eye.setLevel (phase.levelDb);
            const auto repainted = repaints.getCount() > countBefore;
            numRepaints += repainted ? 1 : 0;

            // A tick without a repaint is allowed only if the drawing stayed the same, so the eye
            // is rendered again and compared.
            if (! repainted)
            {
                const auto after = renderEye (eye);
                const juce::Image::BitmapData a (before, juce::Image::BitmapData::readOnly);
                const juce::Image::BitmapData b (after, juce::Image::BitmapData::readOnly);
                bool isSame = true;

                // Rows are compared one at a time and only over their pixel bytes, since an image
                // row may end in padding.
                for (int y = 0; y < before.getHeight() && isSame; ++y)
                    isSame =
                        std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (a.width * a.pixelStride))
                        == 0;

                ASSERT_TRUE (isSame) << "tick " << tick << " changed the drawing without a repaint";
            }
        }

        // This holds for the opening silence too: -100 dB has a lid target of about 0.003,
        // slightly above the closed lid's 0.
        EXPECT_GT (numRepaints, 0) << "the eye moved";

        // One tick leaves the lid and the peak still moving, so there is no rest to check.
        if (phase.numTicks == 1)
            continue;

        const auto atRest = repaints.getCount();

        for (int tick = 0; tick < 60; ++tick)
            eye.setLevel (phase.levelDb);

        EXPECT_EQ (repaints.getCount(), atRest) << "an eye at rest asks for no repaint";
    }
}
