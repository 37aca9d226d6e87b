/*
 * Sets up a pad view and its sound chooser over generated pictures, so that clicks, scrolling and
 * rendering can be checked without real artwork. SetUp sizes the host; openArtwork then fills the
 * archive and opens it, and setUpPad needs that result before padView or chooser() is used. One
 * fake editor takes both delegate roles, so parameter changes and sound choices are recorded in
 * the same object.
 */
#pragma once

#include "editor/PadView.h"
#include "editor/SoundTable.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/FakeParameterDelegate.h"
#include "support/SyntheticMouse.h"
#include "support/TestAssetArchive.h"

#include <gtest/gtest.h>

#include <array>

/** A press and a release at the same point, through the component's own mouseDown and mouseUp. */
inline void clickAt (juce::Component& component, juce::Point<float> position)
{
    /* The handlers are called directly and no hit test picks a child, so pass the very component
       that should react, with a position in its own coordinates. */
    component.mouseDown (SyntheticMouse::at (component, position));
    component.mouseUp (SyntheticMouse::at (component, position));
}

/** The component and its children through the software renderer, at its own size times scale. */
inline juce::Image renderComponent (juce::Component& component, float scale = 1.0f)
{
    /* A 149 x 130 component at scale 2 gives a 298 x 260 image. */
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** Stands in for the editor: parameter values in a map, pad sounds in an array, and a count of the writes. */
class FakeEditorDelegate final : public FakeParameterDelegate, public InstrumentView::Delegate
{
public:
    int getPadInstrument (int pad) override { return padSounds[static_cast<size_t> (pad)]; }

    void setPadInstrument (int pad, int sound) override
    {
        /* pad must be 0 to 11, as the index is not checked. Writing the sound a pad already has
           still counts as a write. */
        padSounds[static_cast<size_t> (pad)] = sound;
        ++numSoundWrites;
    }

    std::array<int, 12> padSounds { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    int numSoundWrites = 0;
};

/** A pad view set up on a 1176 x 400 host over a small asset archive with a distinct colour per picture. */
class SoundChooserFixture : public ::testing::Test
{
protected:
    /* The sound number lands in the blue byte, so sound 5 gives 0xff200005 here and 0xff002005 in
       padColour. The red or green 0x20 tells the two picture kinds apart, and backgroundColour has
       neither. */
    static juce::Colour largeColour (int sound)
    {
        return juce::Colour (0xff200000u + static_cast<juce::uint32> (sound));
    }
    static juce::Colour padColour (int sound) { return juce::Colour (0xff002000u + static_cast<juce::uint32> (sound)); }
    static juce::Colour backgroundColour (int n) { return juce::Colour (0xff000040u + static_cast<juce::uint32> (n)); }

    static constexpr juce::uint32 chooserFill = 0xffdbe0cf;

    void SetUp() override { host.setBounds (0, 0, 1176, 400); }

    std::unique_ptr<ZTStreamingUnarchiver> openArtwork()
    {
        for (int sound = 0; sound < SoundTable::numSounds; ++sound)
        {
            assets.addPicture (SoundTable::getLargePictureName (sound), 64, 64, largeColour (sound));
            assets.addPicture (SoundTable::getPadPictureName (sound), 80, 80, padColour (sound));
            /* List icons all share one grey, so a rendered icon does not reveal which sound it
               belongs to. */
            assets.addPicture (SoundTable::getListIconName (sound), 48, 48, juce::Colours::darkgrey);
        }

        /* Backgrounds are numbered from 1, in the file names and in the colours alike: n = 1 gives
           0xff000041. */
        for (int n = 1; n <= 7; ++n)
            assets.addPicture ("pad_background_" + juce::String (n) + ".png", 298, 260, backgroundColour (n));

        assets.addPicture ("pad_gain_btn_blur.png", 100, 100, juce::Colours::white);
        assets.addPicture ("pad_gain_btn_bg.png", 150, 150, juce::Colour (0xff303030));
        assets.addPicture ("pad_pan_slider.png", 280, 20, juce::Colour (0xff303030));
        assets.addPicture ("pad_pan_triangle.png", 40, 48, juce::Colour (0xff101010));
        assets.addPicture ("pad_settings_button.png", 64, 64, juce::Colour (0xff505050));
        assets.addPicture ("back_button.png", 64, 64, juce::Colour (0xff505050));
        assets.addPicture ("tv_blixt.png", 54, 16, juce::Colours::yellow);
        assets.addPicture ("tv_testbild.png", 180, 120, juce::Colours::blue);
        assets.addPicture ("knob_small.png", 96, 96, juce::Colour (0xff909090));
        assets.addPicture ("knob_small_no_top.png", 84, 84, juce::Colour (0xffa0a0a0));
        assets.addPicture ("instrument_settings_label.png", 120, 20, juce::Colour (0xff404040));
        assets.addPicture ("list_scale9.png", 20, 20, juce::Colour (0xfff0f0e8));
        return assets.open();
    }

    void setUpPad (int pad, ZTStreamingUnarchiver& archive)
    {
        padView.setup (pad, pad + 9, &editor, &processor.parameterManager, &host, &editor, archive);
        /* Half the 298 x 260 size of the background pictures. */
        padView.setBounds (3, 2, 149, 130);
    }

    InstrumentView& chooser() { return padView.getSoundChooser(); }

    /** The selected rows of the chooser's list, in order. */
    std::vector<int> selectedRows()
    {
        /* Stays empty when no row is selected, and shows a leftover selection as an extra entry. */
        std::vector<int> rows;
        auto& list = chooser().getSoundList();

        for (int i = 0; i < list.getNumItems(); ++i)
            if (list.getItem (i)->selected)
                rows.push_back (i);

        return rows;
    }

    int scrollPosition() { return chooser().getSoundList().scrollView.getViewPositionY(); }

    static juce::Image renderBaked (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        /* Calls paint alone, so children are left out, unlike in renderComponent; the image starts
           transparent, and pixels that paint leaves alone stay so. */
        component.paint (g);
        return image;
    }

    TambrixAudioProcessor processor;
    FakeEditorDelegate editor;
    TestAssetArchive assets;
    juce::Component host;
    /* Declared last so that it is destroyed first, while the processor, editor and host whose
       addresses setup received still exist. */
    PadView padView;
};
