/*
 * Checks a view that plots a curve from two delegate values, shows a test card while both are zero
 * and flashes a picture at random paints. The fixture writes the values into a fake delegate, sets
 * the view up with a blue test card and a red flicker picture, and renders it into a cleared
 * image. The colour at the centre then tells which picture was painted, and a pixel near the lower
 * left tells whether the curve was.
 */
#include "editor/TelevisionView.h"
#include "support/FakeParameterDelegate.h"

#include <gtest/gtest.h>

namespace
{
constexpr int curveIndex = 15;
constexpr int rangeIndex = 14;

juce::Image makePicture (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}

class TelevisionViewTest : public ::testing::Test
{
protected:
    // The values are stored before setup, so whatever setup reads through the delegate already
    // belongs to the case. It may be called again on the same view, as the flicker test does to
    // take the pictures away.
    void setUpTelevision (float curve, float range, bool withPictures = true)
    {
        delegate.values[curveIndex] = curve;
        delegate.values[rangeIndex] = range;
        television.setup (&delegate,
                          curveIndex,
                          rangeIndex,
                          withPictures ? makePicture (60, 40, juce::Colours::blue) : juce::Image(),
                          withPictures ? makePicture (60, 40, juce::Colours::red) : juce::Image(),
                          juce::Font(),
                          "C#");
        television.setBounds (0, 0, 107, 76);
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, 107, 76, true);
        juce::Graphics g (image);
        television.paint (g);
        return image;
    }

    // Declared before the view that is given its address, so it is destroyed after the view.
    FakeParameterDelegate delegate;
    TelevisionView television;
};

// Leaves out the sub-path's start, so the result holds one entry per lineTo and its size counts
// the plotted steps.
std::vector<juce::Point<float>> linePointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::lineTo)
            points.emplace_back (it.x1, it.y1);

    return points;
}
} // namespace

TEST_F (TelevisionViewTest, CurveRisesFromTheLowerLeftByCurveAndRange)
{
    struct Case
    {
        float curve, range;
        int i;
        float y;
        const char* why;
    };

    // With w = 107, i runs from 7 to 98, which makes 92 points, and point i is at index i - 7. At
    // the last point range 1 rises 66 - 7.867 = 58.133 and range 0 rises 5.813, a tenth of it.
    const Case cases[] = {
        { 0.5f, 1.0f, 7, 66.0f, "every curve starts at (7, h - 10)" },
        { 0.5f, 1.0f, 53, 26.635f, "the middle of a medium curve" },
        { 0.5f, 1.0f, 98, 7.867f, "the last point of a medium curve" },
        { 1.0f, 1.0f, 98, 14.460f, "a full curve bends down at the end" },
        { 0.5f, 0.0f, 98, 60.187f, "range 0 keeps a tenth of the rise" },
        { 0.0f, 0.0001f, 98, 60.0636f, "curve 0 with almost no range stays low" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto points = linePointsOf (TelevisionView::makeCurvePath (107.0f, 76.0f, c.curve, c.range));
        ASSERT_EQ (points.size(), 92u) << "one point per unit from 7 while i < w - 8";
        EXPECT_EQ (points[static_cast<size_t> (c.i - 7)].x, static_cast<float> (c.i));
        EXPECT_NEAR (points[static_cast<size_t> (c.i - 7)].y, c.y, 0.001f);
    }

    EXPECT_TRUE (linePointsOf (TelevisionView::makeCurvePath (15.0f, 76.0f, 0.5f, 1.0f)).empty())
        << "no point beyond the start when w <= 15";
}

TEST_F (TelevisionViewTest, ShowsTheTestCardOnlyWhileCurveAndRangeAreBothZero)
{
    setUpTelevision (0.0f, 0.0f);
    EXPECT_FALSE (television.isShowingTestCard()) << "the first refresh decides";

    // The return value reports changed values only, so the switch to the test card has to be read
    // separately.
    EXPECT_FALSE (television.updateFromDelegate (false)) << "same values: no change";
    EXPECT_TRUE (television.isShowingTestCard()) << "but the test card state follows";

    const auto card = render();
    EXPECT_EQ (card.getPixelAt (53, 38), juce::Colours::blue) << "half size, centred: (38.5, 28, 30, 20)";
    EXPECT_EQ (card.getPixelAt (37, 38).getAlpha(), 0);
    EXPECT_EQ (card.getPixelAt (8, 65).getAlpha(), 0) << "no curve";

    // One value other than zero is enough to leave the test card; the range is still 0 here.
    delegate.values[curveIndex] = 0.5f;
    EXPECT_TRUE (television.updateFromDelegate (true));
    EXPECT_FALSE (television.isShowingTestCard());
    EXPECT_EQ (delegate.numChanges, 0) << "the television never reports back";

    // At range 0 the curve is low, about y = 62 at x = 53, so the centre pixel stays empty.
    const auto plot = render();
    EXPECT_EQ (plot.getPixelAt (53, 38).getAlpha(), 0) << "no test card under the curve";
    EXPECT_GT (plot.getPixelAt (8, 65).getGreen(), 150) << "the curve's start";
}

TEST_F (TelevisionViewTest, FlickerAppearsAtRandomPaintsThenPausesForItsCooldown)
{
    setUpTelevision (0.5f, 1.0f);
    television.setFlicker (1.0f);

    int numShown = 0;
    // Counts the paints that must still be without a flash, independently of the view. A cooldown
    // of 3 read after a flash forbids the next three paints, and 0 allows a flash at once.
    int pauseLeft = 0;

    for (int paint = 0; paint < 400; ++paint)
    {
        const auto shown = render().getPixelAt (53, 38) == juce::Colours::red;
        const auto cooldown = television.getFlickerCooldown();
        ASSERT_TRUE (cooldown >= -4 && cooldown <= 6) << cooldown;

        // The running pause is checked before a new flash is recorded, otherwise the flash would
        // fall inside its own pause.
        if (pauseLeft > 0)
        {
            EXPECT_FALSE (shown) << "inside a pause";
            --pauseLeft;
        }

        if (shown)
        {
            ++numShown;
            // A negative cooldown pauses exactly one paint.
            pauseLeft = cooldown < 0 ? 1 : cooldown;
        }
    }

    // The flashes are random, so only wide limits are set: some must appear, and the pauses must
    // hold many back.
    EXPECT_GT (numShown, 40);
    EXPECT_LT (numShown, 300);

    // The cooldown changes while painting, so a render is needed before it is read.
    television.setFlicker (0.0f);
    (void) render();
    EXPECT_EQ (television.getFlickerCooldown(), 0) << "no flash resets the pause";

    setUpTelevision (0.5f, 1.0f, false);
    television.setFlicker (1.0f);
    const auto withoutPictures = render();
    EXPECT_GT (withoutPictures.getPixelAt (8, 65).getGreen(), 150) << "the curve without its pictures";
}
