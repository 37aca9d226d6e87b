/*
 * Bakes a container's artwork from an archive of flat-coloured pictures and reads pixels back to
 * learn where each picture landed. A test opens an archive, hands it to loadSectionImages and then
 * sets the bounds, since a change of size is what bakes. Positions are written in design units of
 * the 1176 x 400 window, while the baked image has two pixels per unit, so bakedAt and the
 * rectangle checks double them. Other tests cover a missing panel, no artwork at all and the
 * moment of baking.
 */
#include "editor/PluginContainer.h"
#include "support/TestAssetArchive.h"

#include <gtest/gtest.h>

namespace
{
// The colours are opaque and differ from one another, so a single pixel tells which picture lies
// on top at a point.
const juce::Colour reverbColour (0xff102030), toneColour (0xff203040), dirtColour (0xff304050),
    masterColour (0xff405060), presetsColour (0xff506070), labelColour (0xff607080), backgroundColour (0xff708090);

// These pictures share labelColour by default, so a pixel shows that a label is there but not
// which one; a test that must tell them apart replaces their colours.
const char* const labelNames[] = { "background_title.png", "reverb_label.png", "dirt_label.png",    "master_label.png",
                                   "preset_label.png",     "tone_label.png",   "tambrix_title.png", "zeltr_logo.png" };

class PluginContainerTest : public ::testing::Test
{
protected:
    struct Picture
    {
        const char* name;
        int w, h;
        juce::Colour colour;
    };

    /** Panels of 400 x 300 pixels, labels of 40 x 20; one panel may be left out, and pictures may be given
        sizes and colours of their own.
    */
    std::unique_ptr<ZTStreamingUnarchiver> openArtwork (const juce::String& missing = {},
                                                        std::initializer_list<Picture> replaced = {})
    {
        const auto add = [&] (const char* name, int w, int h, juce::Colour colour)
        {
            // A replacement is looked up first and ends the lambda, so it also wins over missing
            // when both name the same picture.
            for (const auto& picture : replaced)
                if (juce::String (picture.name) == name)
                    return (void) assets.addPicture (name, picture.w, picture.h, picture.colour);

            if (missing != name)
                assets.addPicture (name, w, h, colour);
        };

        add ("background.png", 24, 8, backgroundColour);
        add ("reverb_background.png", 400, 300, reverbColour);
        add ("tone_background.png", 400, 300, toneColour);
        add ("dirt_background.png", 400, 300, dirtColour);
        add ("master_background.png", 400, 300, masterColour);
        add ("presets_background.png", 400, 40, presetsColour);

        for (const auto* name : labelNames)
            add (name, 40, 20, labelColour);

        return assets.open();
    }

    /** The baked picture's pixel under a design point. */
    juce::Colour bakedAt (float x, float y) const
    {
        // The point (806.5, 100) reads pixel (1613, 200). Coordinates in steps of 0.5 hit a pixel
        // exactly, so nothing depends on how a half is rounded.
        return container.getBakedImage().getPixelAt (juce::roundToInt (x * 2.0f), juce::roundToInt (y * 2.0f));
    }

    struct BakedPoint
    {
        float x, y;
        juce::Colour colour;
        const char* why;
    };

    template <size_t n>
    void expectBakedColours (const BakedPoint (&points)[n]) const
    {
        for (const auto& point : points)
        {
            // A mismatch is reported under the point's why, and the remaining points are still
            // checked.
            SCOPED_TRACE (point.why);
            EXPECT_EQ (bakedAt (point.x, point.y), point.colour);
        }
    }

    TestAssetArchive assets;
    PluginContainer container;
};
} // namespace

TEST_F (PluginContainerTest, PanelsLandWhereTheReverbPanelsSizePutsThem)
{
    auto archive = openArtwork();
    container.loadSectionImages (*archive);
    container.setBounds (0, 0, 1176, 400);

    ASSERT_EQ (container.getBakedImage().getWidth(), 2352);

    // The 400 x 300 panels are drawn at half size, 200 x 150 units. Reverb starts at x 607 and
    // ends at 807; tone follows 2 units later at 809 and ends at 1009. Points half a unit inside
    // an edge read a panel's last pixel: 1008.5 is pixel 2017, and 2018 is already outside. Dirt
    // starts at y 149, 3 above reverb's lower edge at 152, so it has to be painted after reverb.
    const BakedPoint points[] = {
        { 608.0f, 100.0f, reverbColour, "reverb panel from (607, 2)" },
        { 806.5f, 100.0f, reverbColour, "reverb panel 200 wide" },
        { 808.0f, 100.0f, backgroundColour, "2 units between reverb and tone" },
        { 809.5f, 100.0f, toneColour, "tone panel from x 809" },
        { 1008.5f, 100.0f, toneColour, "tone panel 200 wide" },
        { 700.0f, 148.5f, reverbColour, "reverb panel above the dirt panel" },
        { 700.0f, 149.5f, dirtColour, "dirt panel from y 149" },
        { 700.0f, 298.5f, dirtColour, "dirt panel 150 high" },
        { 805.5f, 200.0f, masterColour, "master panel from x 805, over the dirt panel" },
        { 1006.5f, 200.0f, masterColour, "master panel 2 wider than its half size" },
        { 1172.0f, 150.0f, presetsColour, "presets panel right-aligned 3.5 from the edge, lower edge at 151" },
        { 1172.0f, 131.0f, backgroundColour, "presets panel 19 high, from y 132" },
        { 900.0f, 10.0f, labelColour, "tone label centred on the tone panel: x 899" },
        { 716.0f, 10.0f, labelColour, "reverb label centred on the reverb panel: 697 to 717" },
        { 718.0f, 10.0f, reverbColour, "right of the reverb label" },
        { 700.0f, 162.0f, labelColour, "dirt label centred on the reverb panel, at y 160" },
        { 906.0f, 150.0f, labelColour, "preset label at (905, 149)" },
    };

    expectBakedColours (points);

    juce::Image window (juce::Image::ARGB, 1176, 400, true);
    {
        // The graphics context ends with this block, before the image it draws into is saved.
        juce::Graphics g (window);
        container.paint (g);
    }
    TestImages::saveForInspection (window, "container");
}

TEST_F (PluginContainerTest, TitleStripProductTitleLogoAndMasterLabelHangFromTheRightEdges)
{
    // Sizes of their own and colours no other picture has, so each shows where it landed.
    const juce::Colour strip (0xffa01010), title (0xff10a010), logo (0xff1010a0), masterLabel (0xffa0a010);
    // The expected rectangles start from half of each replaced size. The product title's 120 x 30
    // becomes 60 x 15, so with 60 units to its right and 2 below it lands at 1176 - 60 - 60 = 1056
    // and 400 - 2 - 15 = 383.
    auto archive = openArtwork ({},
                                { { "background_title.png", 200, 40, strip },
                                  { "tambrix_title.png", 120, 30, title },
                                  { "zeltr_logo.png", 60, 40, logo },
                                  { "master_label.png", 80, 20, masterLabel } });
    container.loadSectionImages (*archive);
    container.setBounds (0, 0, 1176, 400);
    TestImages::saveForInspection (container.getBakedImage(), "container-lower-right");

    struct Case
    {
        juce::Colour colour;
        juce::Rectangle<float> design;
        const char* why;
    };

    // The product title covers part of the strip, from y 383 down and up to x 1116. The strip
    // still shows above and to the right of it, so its colour spans the full 102 x 18.
    const Case cases[] = {
        { strip, { 1071, 379, 102, 18 }, "title strip: 5 from the right, 1 from the bottom, 2 wider, 2 lower" },
        { title, { 1056, 383, 60, 15 }, "product title: 60 from the right, 2 from the bottom, over the strip" },
        { logo, { 1128, 346, 30, 20 }, "logo: 18 from the right, 34 from the bottom" },
        { masterLabel, { 1056, 160, 40, 10 }, "master label: centred on the 200 units that end at the right edge" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (TestImages::findColour (container.getBakedImage(), c.colour).toString(),
                   (c.design * 2.0f).toNearestInt().toString());
    }
}

TEST_F (PluginContainerTest, MissingReverbPanelCountsAsZeroByZero)
{
    auto archive = openArtwork ("reverb_background.png");
    container.loadSectionImages (*archive);
    container.setBounds (0, 0, 1176, 400);

    // Without the reverb panel its lower right corner moves from (807, 152) to (607, 2), and its
    // neighbours follow. Tone starts at 607 + 2 = 609, dirt at 2 - 3 = -1 and presets at 2 - 20 =
    // -18, so the last two are cut off at the top. Dirt ends at 149, which leaves tone visible at
    // y 150.5.
    const BakedPoint points[] = {
        { 608.0f, 100.0f, dirtColour, "the dirt panel takes the reverb panel's place, from y -1" },
        { 700.0f, 150.5f, toneColour, "tone panel (609, 2), visible below the dirt panel" },
        { 608.0f, 0.0f, dirtColour, "dirt panel from y -1" },
        { 597.5f, 10.0f, labelColour, "reverb label centred on x 607: from 597" },
        { 596.5f, 10.0f, backgroundColour, "left of the reverb label" },
        { 597.5f, 12.0f, labelColour, "dirt label centred on x 607 at y 10" },
        { 1172.0f, 0.0f, presetsColour, "presets panel from y 2 - 20" },
    };

    expectBakedColours (points);
}

TEST_F (PluginContainerTest, DrawsVersionTextAndLineWithoutAnyPicture)
{
    auto archive = TestAssetArchive::openMissing();
    container.loadSectionImages (*archive);
    container.setBounds (0, 0, 1176, 400);

    EXPECT_EQ (bakedAt (300.0f, 200.0f), juce::Colour (0xff7f7f7f)) << "only the fill under the artwork";
    EXPECT_EQ (bakedAt (718.0f, 257.0f), juce::Colour (0xff3a3829)) << "on the V line's left stroke";
    EXPECT_LT (bakedAt (778.0f, 257.0f).getBrightness(), 0.35f) << "on the V line's right stroke";
    EXPECT_EQ (bakedAt (748.0f, 270.0f), juce::Colour (0xff7f7f7f)) << "inside the V";

    const auto& baked = container.getBakedImage();
    // Takes baked pixels, not design units, and leaves out x1 and y1 themselves. The grey fill has
    // a brightness of 127 / 255, about 0.5, and isn't counted; the line colour has 58 / 255, about
    // 0.23, and would be.
    const auto countDark = [&baked] (int x0, int x1, int y0, int y1)
    {
        int n = 0;

        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (baked.getPixelAt (x, y).getBrightness() < 0.3f)
                    ++n;

        return n;
    };

    // The text is right-aligned in (1006, 368, 150, 15), 10 units high.
    EXPECT_GT (countDark (2240, 2312, 736, 766), 20) << "text at the right end of its box";
    // In baked pixels the text box runs from 2012 to 2312 across and from 736 to 766 down. The
    // checks outside it keep 2 pixels away from its right and top edges.
    EXPECT_EQ (countDark (2012, 2200, 736, 766), 0) << "nothing at the left of its box";
    EXPECT_EQ (countDark (2314, 2352, 700, 800), 0) << "nothing right of its box";
    EXPECT_EQ (countDark (2012, 2312, 700, 734), 0) << "nothing above its box";
}

TEST_F (PluginContainerTest, BakesOnlyOnAChangeOfSizeAndPaintsBlackBefore)
{
    auto archive = openArtwork();
    container.loadSectionImages (*archive);

    container.setSize (200, 100);
    juce::Image beforeBake (juce::Image::ARGB, 200, 100, true);
    {
        // A zero-size container has not baked yet; painting it shows black.
        PluginContainer unbaked;
        // A new component already has these bounds, so JUCE reports no resize and nothing is
        // baked.
        unbaked.setBounds (0, 0, 0, 0);
        juce::Graphics g (beforeBake);
        unbaked.paint (g);
    }
    EXPECT_EQ (beforeBake.getPixelAt (100, 50), juce::Colours::black);

    container.setBounds (0, 0, 1176, 400);
    // juce::Image shares its pixels by reference count, and == asks whether two images share them,
    // not whether the pixels match. Holding this copy also keeps the old pixels alive, so a new
    // bake can't take over their memory.
    const auto first = container.getBakedImage();
    container.setBounds (0, 0, 1176, 400);
    EXPECT_EQ (container.getBakedImage(), first) << "the same bounds bake nothing";

    container.setBounds (0, 0, 1176, 401);
    EXPECT_NE (container.getBakedImage(), first);
    EXPECT_EQ (container.getBakedImage().getHeight(), 802);
    // The archive isn't loaded a second time, so the container has to keep the pictures for later
    // bakes.
    EXPECT_EQ (bakedAt (809.5f, 100.0f), toneColour) << "the same artwork at the new size";
}
