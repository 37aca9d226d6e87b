/*
 * Tests one pad: the hit flash and how it reaches the chooser's lamp, the layout, the painting,
 * and the settings button that opens the chooser on the host. The flash is state the pad keeps and
 * steps once per updateHitFlash call; the pad passes it to the chooser only when it changes, while
 * its own glow is painted from it. Painting is checked with and without artwork, since a pad has
 * to work when its pictures are missing.
 */
#include "support/SoundChooserFixture.h"

namespace
{
// Adds nothing to the fixture; TEST_F takes the suite name from the class, so the subclass gives
// these tests a suite of their own.
class PadViewTest : public SoundChooserFixture
{
};
} // namespace

TEST_F (PadViewTest, HitLightsTheFlashFullyAndItFallsToZeroInTenTicks)
{
    auto archive = TestAssetArchive::openMissing();
    setUpPad (0, *archive);
    auto& lamp = chooser().getLamp();

    padView.updateHitFlash (true);
    EXPECT_EQ (padView.getFlash(), 1.0f);
    EXPECT_EQ (lamp.getAlpha(), 1.0f) << "the chooser's lamp follows";

    for (int tick = 1; tick <= 10; ++tick)
    {
        SCOPED_TRACE (tick);
        const auto before = lamp.getAlpha();
        padView.updateHitFlash (false);
        EXPECT_LT (lamp.getAlpha(), before) << "each falling tick reaches the chooser";
    }

    // Compared exactly: 0.1 has no exact float value, so repeated subtraction alone could leave a
    // tiny remainder, and the flash would never count as being at rest.
    EXPECT_EQ (padView.getFlash(), 0.0f) << "the tenth step of 0.1 is clamped to exactly 0";
    EXPECT_EQ (lamp.getAlpha(), 0.0f);

    // Plants a value in the lamp that the pad did not send: 0.42 * 255 = 107.1, so 107 steps. If
    // the pad passed on its 0, the lamp would lose it.
    chooser().setFlash (0.42f);
    padView.updateHitFlash (false);
    EXPECT_FLOAT_EQ (lamp.getAlpha(), 107.0f / 255.0f) << "a pad at rest tells the chooser nothing";

    padView.updateHitFlash (true);
    // The same marker again, now with the flash at 1. The second hit leaves it at 1, so the marker
    // must survive.
    chooser().setFlash (0.42f);
    padView.updateHitFlash (true);
    EXPECT_EQ (padView.getFlash(), 1.0f) << "a hit on every tick holds the flash";
    EXPECT_FLOAT_EQ (lamp.getAlpha(), 107.0f / 255.0f) << "an unchanged flash is not passed on";
}

TEST_F (PadViewTest, LaysOutItsControlsAndPicksItsBackgroundByPadNumber)
{
    auto archive = openArtwork();

    struct Case
    {
        int pad;
        int picture;
        const char* why;
    };

    // Seven backgrounds repeat over the pads: picture = pad % 7 + 1, so pad 11 gives 4 + 1 = 5.
    const Case cases[] = {
        { 0, 1, "pad 0 uses picture 1" },
        { 6, 7, "pad 6 uses picture 7" },
        { 7, 1, "pad 7 starts again at 1" },
        { 11, 5, "pad 11 uses picture 5" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        PadView pad;
        pad.setup (c.pad, c.pad + 9, &editor, &processor.parameterManager, &host, &editor, *archive);
        pad.setBounds (0, 0, 149, 130);

        EXPECT_EQ (pad.getGainKnob().getBounds(), juce::Rectangle<int> (30, 8, 88, 88));
        EXPECT_EQ (pad.getPanSlider().getBounds(), juce::Rectangle<int> (4, 100, 140, 30));
        EXPECT_EQ (pad.getSettingsButton().getBounds(), juce::Rectangle<int> (117, 0, 32, 32));
        EXPECT_EQ (pad.getSoundChooser().getBounds(), juce::Rectangle<int> (0, 0, 605, 400));
        EXPECT_EQ (pad.getGainKnob().parameterIndex, ParameterTables::padParameterIndex (c.pad, 0));
        EXPECT_EQ (pad.getPanSlider().parameterIndex, ParameterTables::padParameterIndex (c.pad, 1));

        // The point is right of the knob, below the settings button and above the pan slider, so
        // it shows the background alone.
        EXPECT_EQ (renderBaked (pad).getPixelAt (140, 60), backgroundColour (c.picture));
    }
}

TEST_F (PadViewTest, PaintsNoteNameGlowAndSoundPictureWithAndWithoutArtwork)
{
    for (const bool withArtwork : { true, false })
    {
        SCOPED_TRACE (withArtwork ? "with artwork" : "without artwork");
        auto archive = withArtwork ? openArtwork() : TestAssetArchive::openMissing();
        PadView pad;
        pad.setup (1, 10, &editor, &processor.parameterManager, &host, &editor, *archive);
        pad.setBounds (0, 0, 149, 130);

        const auto fill = withArtwork ? backgroundColour (2) : juce::Colour (0xff7f7f7f);
        const auto atRest = renderBaked (pad);

        // Counts the pixels that differ from the background instead of expecting certain ones, so
        // the test does not depend on how a font is drawn.
        int noteNamePixels = 0;

        for (int y = 2; y < 22; ++y)
            for (int x = 4; x < 30; ++x)
                noteNamePixels += atRest.getPixelAt (x, y) != fill ? 1 : 0;

        EXPECT_GT (noteNamePixels, 10) << "\"C#\" at (4, 2)";
        EXPECT_EQ (atRest.getPixelAt (60, 20), withArtwork ? padColour (1) : fill)
            << "the sound picture at half size, centred, top 8: (54.5, 8, 40, 40)";
        // The knob's plate (75 units square, baked at its pixel size) lies under the middle.
        const auto underGlow = withArtwork ? juce::Colour (0xff303030) : fill;
        // The sound picture ends at y = 48, so y = 50 is just below it, where the glow will show.
        EXPECT_EQ (atRest.getPixelAt (60, 50), underGlow) << "below the sound picture, no glow at rest";

        // The first tick is a hit and sets the flash to 1; the three after it take off 0.1 each,
        // leaving 0.7.
        for (int tick = 0; tick < 4; ++tick)
            pad.updateHitFlash (tick == 0);

        ASSERT_FLOAT_EQ (pad.getFlash(), 0.7f);
        const auto glowing = renderBaked (pad);
        // The glow's opacity is half the flash, 0.7 / 2 = 0.35. Over the plate, red goes from 48
        // to 48 + 0.35 * 207, about 120; without artwork there is no glow and the fill stays.
        const auto expected = withArtwork ? underGlow.interpolatedWith (juce::Colours::white, 0.35f) : fill;
        const auto glow = glowing.getPixelAt (74, 50);
        EXPECT_NEAR (glow.getRed(), expected.getRed(), 2) << "the glow at opacity 0.35, full pixel size";
        EXPECT_NEAR (glow.getBlue(), expected.getBlue(), 2);
        EXPECT_EQ (glowing.getPixelAt (60, 20), withArtwork ? padColour (1) : fill) << "sound picture at full opacity";

        TestImages::saveForInspection (renderComponent (pad, 2.0f), withArtwork ? "pad" : "pad-no-artwork");
    }
}

TEST_F (PadViewTest, SettingsButtonOpensTheChooserAndChoosingTurnsTheKnobOrange)
{
    auto archive = openArtwork();
    padView.setup (0, 9, &editor, &processor.parameterManager, &host, &editor, *archive);
    EXPECT_EQ (padView.getGainKnob().colour, juce::Colour (0xffc7752e)) << "set-up shows the first sound";

    padView.setBounds (3, 2, 149, 130);
    // (31, 31) is the last whole pixel inside the 32 x 32 button, and x = 33 further down is just
    // outside it.
    clickAt (padView.getSettingsButton(), { 31.0f, 31.0f });
    EXPECT_EQ (chooser().getParentComponent(), &host) << "the chooser opens on the host, not on the pad";
    EXPECT_EQ (chooser().getBounds(), juce::Rectangle<int> (0, 0, 605, 400));

    // Closed again, so that a click that opened it would show.
    clickAt (chooser().getBackButton(), { 16.0f, 16.0f });
    // An ASSERT, because the next check proves nothing unless the host is empty first.
    ASSERT_EQ (host.getNumChildComponents(), 0);
    clickAt (padView.getSettingsButton(), { 33.0f, 16.0f });
    EXPECT_EQ (host.getNumChildComponents(), 0) << "a release outside the button is no click";

    clickAt (padView.getSettingsButton(), { 31.0f, 31.0f });
    clickAt (padView.getSettingsButton(), { 31.0f, 31.0f });
    ASSERT_EQ (host.getNumChildComponents(), 1) << "opened twice: the chooser alone, once, without a dimming plate";
    EXPECT_EQ (host.getChildComponent (0), &chooser());

    padView.instrumentChanged (17);
    EXPECT_EQ (padView.getSoundPicture().getPixelAt (0, 0), padColour (17));
    // An index outside the table clears the picture of sound 17 instead of leaving it on the pad.
    padView.instrumentChanged (-1);
    EXPECT_FALSE (padView.getSoundPicture().isValid());
    EXPECT_EQ (padView.getGainKnob().colour, juce::Colour (0xffc7752e)) << "orange for the pad's lifetime";
}
