/*
 * Checks the preset bar, which shows the current preset's name between a previous and a next
 * arrow. Tests hand it a PresetRecord, then render it to measure the name's alpha or click its
 * parts and read the calls the recorder collected. The delegate's answers decide which arrows are
 * live, so a test sets them before it passes the record. Clicks on the name open the preset
 * manager, while clicks on a live arrow step through presets.
 */
#include "presets/PMRevealButton.h"
#include "support/ComponentTesting.h"

#include <gtest/gtest.h>

namespace
{
using namespace ComponentTesting;

// Logs the three actions in the order they arrive and answers the two questions from fields that a
// test can change.
struct BarRecorder final : PMRevealButton::Delegate
{
    void openPresetManager() override { calls.add ("open"); }
    void selectNextPreset() override { calls.add ("next"); }
    void selectPreviousPreset() override { calls.add ("previous"); }
    bool hasNextPreset() override { return nextAnswer; }
    bool hasPreviousPreset() override { return previousAnswer; }

    juce::StringArray calls;
    // Change these before calling setCurrentPreset, after which the arrows are expected to match.
    bool nextAnswer = true;
    bool previousAnswer = true;
};

RevealBarTheme makeTheme()
{
    // The same solid picture serves all six image slots, since the tests using this theme check
    // whether the arrows work and not how they look. The two text colours are both black and
    // differ in alpha alone, 0xcc against 0x80, which is what inkAlpha measures.
    const auto arrow = makeSolidImage (juce::Colours::red);
    return RevealBarTheme (juce::Font (20.0f, juce::Font::bold),
                           20.0f,
                           {},
                           juce::Colour (0xcc000000),
                           juce::Colour (0x80000000),
                           arrow,
                           arrow,
                           arrow,
                           arrow,
                           arrow,
                           arrow,
                           { 8.0f, 6.0f });
}

PresetRecord makeRecord (const juce::String& name, bool valid)
{
    PresetRecord record;
    record.name = name;
    record.valid = valid;
    return record;
}

// The strongest alpha of the name's ink: the text colour's alpha where a stroke covers whole pixels.
int inkAlpha (PMRevealButton& bar)
{
    const auto image = render (bar);
    auto alpha = 0;

    // Leaves out a square of the bar's height at each end, where the arrows are. For a 200 x 23
    // bar x runs from 23 to 176; the opaque arrow pictures would otherwise always give 255.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = bar.getHeight(); x < image.getWidth() - bar.getHeight(); ++x)
            alpha = juce::jmax (alpha, (int) image.getPixelAt (x, y).getAlpha());

    return alpha;
}

class PMRevealButtonTest : public ::testing::Test
{
protected:
    void SetUp() override { bar.setBounds (0, 0, 200, 23); }

    BarRecorder recorder;
    PMRevealButton bar { &recorder, makeTheme() };
};

// Covers the state before any record arrives: a placeholder name, not valid, and both arrows
// enabled.
TEST_F (PMRevealButtonTest, ShowsUnknownAtTheOtherColourWithBothArrowsLiveUntilARecordIsSet)
{
    EXPECT_EQ (bar.getShownPreset().name, "Unknown");
    EXPECT_FALSE (bar.getShownPreset().valid);
    EXPECT_TRUE (bar.getPreviousButton().isButtonEnabled());
    EXPECT_TRUE (bar.getNextButton().isButtonEnabled());
    EXPECT_EQ (bar.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 0, 23, 23));
    // The arrow is as wide as the bar is high, so it starts at 200 - 23 = 177.
    EXPECT_EQ (bar.getNextButton().getBounds(), juce::Rectangle<int> (177, 0, 23, 23));
    EXPECT_NEAR (inkAlpha (bar), 0x80, 2);
}

TEST_F (PMRevealButtonTest, NameAlphaFollowsValidityAndAPressOnTheName)
{
    struct Case
    {
        bool valid;
        bool held;
        int alpha;
        const char* why;
    };

    // The three expected alphas, 204, 128 and 178, lie far enough apart for a tolerance of 2. The
    // held value is 0.7 x 255 = 178.5 and replaces the colour's own alpha instead of scaling it,
    // so it is the same for both validities.
    const Case cases[] = {
        { true, false, 0xcc, "a valid preset in the valid colour" },
        { false, false, 0x80, "an invalid preset in the other colour" },
        { true, true, 178, "held down: 0.7 whatever the validity" },
        { false, true, 178, "held down, invalid: still 0.7" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Wide capitals give thick strokes that cover whole pixels, which inkAlpha needs to see
        // the full alpha.
        bar.setCurrentPreset (makeRecord ("MMMM", c.valid));

        if (c.held)
            press (bar, { 100, 10 });

        EXPECT_NEAR (inkAlpha (bar), c.alpha, 2);

        // Released outside: the browser stays shut and the name returns to its own alpha.
        release (bar, { 100, 30 });
        // Also runs for the cases without a press, where a stray release must leave the bar
        // unpressed as well.
        EXPECT_FALSE (bar.isPressed());
    }

    // None of the four releases above may have opened the manager. The complete click that follows
    // opens it once.
    EXPECT_TRUE (recorder.calls.isEmpty());
    click (bar, { 100, 10 });
    EXPECT_EQ (recorder.calls, juce::StringArray ("open"));
}

TEST_F (PMRevealButtonTest, ArrowsFollowTheDelegateAndStepOnlyWhileLive)
{
    recorder.previousAnswer = false;
    bar.setCurrentPreset (makeRecord ("First", true));
    EXPECT_FALSE (bar.getPreviousButton().isButtonEnabled());
    EXPECT_TRUE (bar.getNextButton().isButtonEnabled());

    // The dead arrow is clicked first, so a single "next" in the log shows that it neither stepped
    // back nor passed its click on to the bar, which would have logged "open".
    click (bar.getPreviousButton());
    click (bar.getNextButton());
    EXPECT_EQ (recorder.calls, juce::StringArray ("next")) << "an arrow click never reaches the bar";

    recorder.previousAnswer = true;
    recorder.nextAnswer = false;
    // Passing a new record is what makes the arrows take up the changed answers.
    bar.setCurrentPreset (makeRecord ("Last", true));
    click (bar.getPreviousButton());
    click (bar.getNextButton());
    EXPECT_EQ (recorder.calls, juce::StringArray ("next", "previous"));
}

// Uses a theme whose six images are empty, and a name too wide for the 200 - 2 x 23 = 154 pixels
// between the arrows, so that drawing has to cope with both.
TEST (PMRevealButtonFallbackTest, DrawsWithoutAnyPictures)
{
    BarRecorder recorder;
    RevealBarTheme theme (juce::Font(),
                          16.0f,
                          {},
                          juce::Colour (0xcc000000),
                          juce::Colour (0x80000000),
                          {},
                          {},
                          {},
                          {},
                          {},
                          {},
                          { 8.0f, 6.0f });
    PMRevealButton bar (&recorder, theme);
    bar.setBounds (0, 0, 200, 23);
    bar.setCurrentPreset (makeRecord ("A preset name far too long to fit in the preset bar at all", true));

    const auto image = render (bar);
    // The middle of the left 23-pixel square. The right one starts at 177, so its middle is at 177
    // + 11 = 188.
    EXPECT_EQ (image.getPixelAt (11, 11), juce::Colour (0xff000000)) << "an arrow without art is a black square";
    EXPECT_EQ (image.getPixelAt (188, 11), juce::Colour (0xff000000));
}
} // namespace
