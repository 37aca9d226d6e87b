/*
 * Tests the sound chooser together with the pad that owns it. A sound can arrive in two ways: a
 * click on a row writes it to the editor delegate and updates the pad, while selectInstrument
 * shows a sound that came from the editor and must not write it back. The fake delegate counts
 * writes, which tells the two apart. Other tests cover sounds outside the table, loading on first
 * show, the lamp, the knobs and the layout, with pads set up before their chooser is shown.
 */
#include "support/SoundChooserFixture.h"

#include <limits>

namespace
{
class InstrumentViewTest : public SoundChooserFixture
{
protected:
    // Opens the chooser as a user would, with a click in the middle of the 32 x 32 settings
    // button. A failed ASSERT in a helper ends the helper alone; the calling test runs on.
    void openChooser()
    {
        clickAt (padView.getSettingsButton(), { 16.0f, 16.0f });
        ASSERT_EQ (chooser().getParentComponent(), &host);
    }

    void clickRow (int sound)
    {
        // The null check comes before the dereference in clickAt, so a missing row is reported as
        // a failure instead of crashing the run.
        auto* row = chooser().getSoundList().getItem (sound);
        ASSERT_NE (row, nullptr);
        clickAt (*row, { 20.0f, 10.0f });
    }

    // A missing picture gives the transparent default colour, which lets a test compare colours
    // without checking validity first.
    juce::Colour largePictureColour()
    {
        const auto& image = chooser().getLargePicture().image;
        return image.isValid() ? image.getPixelAt (0, 0) : juce::Colour();
    }

    juce::Colour padPictureColour()
    {
        const auto& image = padView.getSoundPicture();
        return image.isValid() ? image.getPixelAt (0, 0) : juce::Colour();
    }
};
} // namespace

TEST_F (InstrumentViewTest, RowClickGivesThePadThatSoundThroughBothDelegates)
{
    auto archive = openArtwork();
    setUpPad (0, *archive);
    openChooser();

    EXPECT_EQ (selectedRows(), std::vector<int> { 0 }) << "the pad's first sound is selected";
    EXPECT_EQ (largePictureColour(), largeColour (0));

    clickRow (24);

    // The value and the count are both needed: the value shows which sound was written, the count
    // that one click wrote it once.
    EXPECT_EQ (editor.padSounds[0], 24);
    EXPECT_EQ (editor.numSoundWrites, 1);
    // The numbers in the file names start at 1 while sounds start at 0, so sound 24 has the
    // picture numbered 25.
    EXPECT_EQ (SoundTable::getLargePictureName (24), "i_large_25_tomhand_damped.png");
    EXPECT_EQ (largePictureColour(), largeColour (24));
    EXPECT_EQ (padPictureColour(), padColour (24)) << "the pad shows i_pad_25_tomhand_damped.png";
    EXPECT_EQ (selectedRows(), std::vector<int> { 24 });
    EXPECT_EQ (chooser().getParentComponent(), &host) << "the list is part of the page and stays open";
    EXPECT_EQ (padView.getGainKnob().colour, juce::Colour (0xffc7752e));

    clickRow (24);
    EXPECT_EQ (editor.numSoundWrites, 1) << "clicking the selected row does nothing";

    clickAt (chooser().getBackButton(), { 16.0f, 16.0f });
    EXPECT_EQ (chooser().getParentComponent(), nullptr) << "the back button closes the chooser";
}

TEST_F (InstrumentViewTest, RecalledSoundIsSelectedAndScrolledToTopWithoutWritingItBack)
{
    auto archive = openArtwork();
    setUpPad (3, *archive);
    openChooser();
    EXPECT_EQ (scrollPosition(), 3 * 28) << "opening lays out and scrolls the pad's sound to the top";

    // This is the path for a recalled sound. It moves the selection, the scroll position and both
    // pictures, but leaves the delegate's padSounds alone, as the last two checks confirm.
    chooser().selectInstrument (10);
    EXPECT_EQ (selectedRows(), std::vector<int> { 10 });
    EXPECT_EQ (scrollPosition(), 10 * 28) << "rows 26 high with 2 between";

    chooser().selectInstrument (29);
    auto& view = chooser().getSoundList().scrollView;
    // Row 29 starts at 29 * 28 = 812, further than the view can scroll with the last row at its
    // end, so the position stops at content height minus view height.
    const auto maxPosition = view.getViewedComponent()->getHeight() - view.getViewHeight();
    EXPECT_EQ (selectedRows(), std::vector<int> { 29 });
    EXPECT_EQ (scrollPosition(), maxPosition) << "the last row as far up as the view allows";
    EXPECT_EQ (largePictureColour(), largeColour (29));
    EXPECT_EQ (padPictureColour(), padColour (29));
    EXPECT_EQ (editor.numSoundWrites, 0) << "the sound came from the editor";
    EXPECT_EQ (editor.padSounds[3], 3);
}

TEST_F (InstrumentViewTest, SoundsOutsideTheTableSelectNothingShowNothingAndScrollNothing)
{
    auto archive = openArtwork();

    // The values are the first index past the table, the one just below it, a larger one and the
    // lowest int, which would overflow if it were negated or decremented.
    for (const int sound : { 30, -1, 127, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (sound);

        // Straight from a state block at set-up.
        FakeEditorDelegate recalled;
        // The sound has to be in place before setup, because the pad takes its first sound from
        // the delegate there. The delegate is declared ahead of the pad so that it outlives it.
        recalled.padSounds[2] = sound;
        PadView pad;
        pad.setup (2, 11, &recalled, &processor.parameterManager, &host, &recalled, *archive);
        pad.setBounds (3, 2, 149, 130);
        auto& view = pad.getSoundChooser();
        view.show();
        auto& list = view.getSoundList();

        // Counts over the whole list, so a row left selected from an earlier sound is found as
        // well.
        const auto numSelected = [&list]
        {
            int n = 0;

            for (int i = 0; i < list.getNumItems(); ++i)
                n += list.getItem (i)->selected ? 1 : 0;

            return n;
        };

        EXPECT_FALSE (pad.getSoundPicture().isValid());
        EXPECT_FALSE (view.getLargePicture().image.isValid());
        EXPECT_EQ (numSelected(), 0);
        EXPECT_EQ (list.scrollView.getViewPositionY(), 0);

        // Recalled later, over a chosen and scrolled sound.
        view.selectInstrument (12);
        const auto before = list.scrollView.getViewPositionY();
        // Without a position above 0, the later check that nothing scrolls would also pass for a
        // list that had jumped back to the top.
        ASSERT_GT (before, 0);

        view.selectInstrument (sound);
        EXPECT_EQ (numSelected(), 0);
        EXPECT_FALSE (view.getLargePicture().image.isValid());
        EXPECT_FALSE (pad.getSoundPicture().isValid());
        EXPECT_EQ (list.scrollView.getViewPositionY(), before) << "nothing scrolls";

        // Laying out scrolls the selected row to the top, so it must cope with there being none.
        view.resized();
        EXPECT_EQ (list.scrollView.getViewPositionY(), before) << "a relayout finds no selected row to scroll to";
        EXPECT_EQ (recalled.numSoundWrites, 0);
        EXPECT_EQ (recalled.padSounds[2], sound) << "what the state block said stays";
        view.close();
    }
}

TEST_F (InstrumentViewTest, LoadsItsPicturesAndBakesItsPageWhenFirstShownNotWhenThePadIsLaidOut)
{
    auto archive = openArtwork();
    setUpPad (3, *archive);
    // The chooser already has its full bounds here, so the checks below show that being laid out
    // is not enough to load or bake anything.
    ASSERT_EQ (chooser().getBounds(), juce::Rectangle<int> (0, 0, 605, 400));

    // Most choosers of a window are never opened; each baked page is 1210 x 800 pixels.
    EXPECT_EQ (chooser().background.getPicture(), nullptr) << "a chooser never shown holds no page";
    EXPECT_EQ (chooser().getSoundList().background.getPicture(), nullptr) << "nor a list picture";

    // Pad 3 starts with sound 3, hence its large picture; the icon of row 0 stands for the list's
    // icons.
    const juce::String chooserPictures[] = { "tv_blixt.png",
                                             "tv_testbild.png",
                                             "instrument_settings_label.png",
                                             "back_button.png",
                                             SoundTable::getListIconName (0),
                                             SoundTable::getLargePictureName (3) };

    // The check relies on findImage reporting pictures already decoded without decoding any
    // itself; otherwise asking would change the answer.
    for (const auto& name : chooserPictures)
        EXPECT_FALSE (archive->findImage (name).has_value()) << name << " is decoded before the chooser opens";

    EXPECT_EQ (padPictureColour(), padColour (3)) << "the pad's own picture shows at once";

    openChooser();

    for (const auto& name : chooserPictures)
        EXPECT_TRUE (archive->findImage (name).has_value()) << name << " is not decoded when the chooser opens";

    EXPECT_EQ (largePictureColour(), largeColour (3));
    EXPECT_EQ (chooser().getLamp().image.getWidth(), 54);
    EXPECT_TRUE (chooser().getSoundList().getItem (0)->icon.isValid());
    EXPECT_TRUE (chooser().getBackButton().normalImage.isValid());
    const auto* page = chooser().background.getPicture();
    ASSERT_NE (page, nullptr);
    // Pages are baked at twice the component size: 605 x 400 becomes 1210 x 800, and the 231 x 206
    // list becomes 462 x 412.
    EXPECT_EQ (page->getImage().getBounds(), juce::Rectangle<int> (0, 0, 1210, 800));
    ASSERT_NE (chooser().getSoundList().background.getPicture(), nullptr);
    EXPECT_EQ (chooser().getSoundList().background.getPicture()->getImage().getBounds(),
               juce::Rectangle<int> (0, 0, 462, 412));

    clickAt (chooser().getBackButton(), { 16.0f, 16.0f });
    openChooser();
    // Compares addresses, not pixels: a page baked again would look the same but be another
    // object.
    EXPECT_EQ (chooser().background.getPicture(), page) << "shown again at the same size, the page is not baked again";
}

TEST_F (InstrumentViewTest, LampFollowsTheFlashInWholeSteps)
{
    auto archive = openArtwork();
    setUpPad (0, *archive);

    struct Case
    {
        float flash;
        float alpha;
        const char* why;
    };

    // The lamp's alpha moves in steps of 1/255, so a flash is rounded to the nearest step: 0.1 *
    // 255 = 25.5 becomes 26.
    const Case cases[] = {
        { 0.0f, 0.0f, "no flash: fully transparent" },
        { 0.5f, 128.0f / 255.0f, "127.5 goes to the even 128" },
        { 1.0f, 1.0f, "full flash: opaque" },
        { 0.1f, 26.0f / 255.0f, "a tenth" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        chooser().setFlash (c.flash);
        EXPECT_FLOAT_EQ (chooser().getLamp().getAlpha(), c.alpha);
    }
}

TEST_F (InstrumentViewTest, KnobsEditThePadsParametersAndRefreshWhenOpened)
{
    auto archive = openArtwork();
    setUpPad (5, *archive);

    for (int k = 0; k < ParameterTables::numPadParameters; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (chooser().getSettingsKnob (k).parameterIndex, ParameterTables::padParameterIndex (5, k));
        EXPECT_EQ (chooser().getSettingsKnob (k).delegate, &editor);
    }

    // A host changed the velocity range while the chooser was closed.
    const auto rangeIndex = ParameterTables::padParameterIndex (5, ParameterTables::padVelocityRange);
    const auto curveIndex = ParameterTables::padParameterIndex (5, ParameterTables::padVelocityGainCurve);
    // Changes the fake delegate's values directly, so nothing tells the knobs; they can pick the
    // values up only when the chooser is shown.
    editor.values[rangeIndex] = 0.7f;
    editor.values[curveIndex] = 0.0f;
    openChooser();

    EXPECT_EQ (chooser().getSettingsKnob (ParameterTables::padVelocityRange).getValue(), 0.7f);
    // The curve alone is 0 here. The test card needs the range at 0 too.
    EXPECT_FALSE (chooser().getTelevision().isShowingTestCard());

    editor.values[rangeIndex] = 0.0f;
    // The chooser is still open, so this second show has to refresh the knobs and the television
    // without a close in between.
    chooser().show();
    EXPECT_TRUE (chooser().getTelevision().isShowingTestCard()) << "curve and range both 0";
}

TEST_F (InstrumentViewTest, LaysOutItsPicturesAndControlsWithAndWithoutArtwork)
{
    for (const bool withArtwork : { true, false })
    {
        SCOPED_TRACE (withArtwork ? "with artwork" : "without artwork");
        // The same bounds are expected from a missing archive, so the layout may not take sizes
        // from the pictures.
        auto archive = withArtwork ? openArtwork() : TestAssetArchive::openMissing();
        PadView pad;
        pad.setup (4, 13, &editor, &processor.parameterManager, &host, &editor, *archive);
        pad.setBounds (3, 2, 149, 130);
        auto& view = pad.getSoundChooser();
        view.show();

        EXPECT_EQ (view.getBounds(), juce::Rectangle<int> (0, 0, 605, 400));
        EXPECT_EQ (view.getLargePicture().getBounds(), juce::Rectangle<int> (18, 5, 160, 160));
        EXPECT_EQ (view.getTelevision().getBounds(), juce::Rectangle<int> (277, 189, 107, 76));
        EXPECT_EQ (view.getLamp().getBounds(), juce::Rectangle<int> (321, 156, 27, 8));
        EXPECT_EQ (view.getBackButton().getBounds(), juce::Rectangle<int> (565, 8, 32, 32));
        EXPECT_EQ (view.getSoundList().getBounds(), juce::Rectangle<int> (18, 178, 231, 206));
        EXPECT_EQ (view.getSettingsKnob (ParameterTables::padDirtMix).getBounds(),
                   juce::Rectangle<int> (528, 306, 48, 48));

        const auto picture = renderComponent (view);
        // This point lies clear of the controls, near the lower right corner, and so shows the
        // bare page.
        EXPECT_EQ (picture.getPixelAt (590, 390), juce::Colour (chooserFill)) << "the page's fill";
        EXPECT_EQ (picture.getPixelAt (100, 80), withArtwork ? largeColour (4) : juce::Colour (chooserFill))
            << "the large picture";
        EXPECT_EQ (picture.getPixelAt (261, 14), withArtwork ? juce::Colour (0xff404040) : juce::Colour (chooserFill))
            << "the settings label at (258, 11)";
        // Only a difference from the fill is asked for, because the knob draws a plate with
        // artwork and just its track without.
        EXPECT_NE (picture.getPixelAt (205, 93), juce::Colour (chooserFill)) << "the gain knob's plate or track";

        TestImages::saveForInspection (picture, withArtwork ? "chooser" : "chooser-no-artwork");
        // Takes the chooser off the shared host before the next round opens another one there.
        view.close();
    }
}
