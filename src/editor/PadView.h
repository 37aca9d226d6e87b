#pragma once

#include "editor/InstrumentView.h"
#include "editor/PadSlider.h"
#include "editor/TambrixKnob.h"
#include "widgets/ZTBackground.h"
#include "widgets/ZTBackgroundLayer.h"
#include "widgets/ZTButton.h"

class ZTParameterManager;
class ZTStreamingUnarchiver;

/** One of the twelve pads of the main view, 149 x 130: the picture of the pad's sound, its note name, a glow
    that flashes on a hit, the gain knob, the pan slider and a settings button that opens the pad's sound
    chooser, which the pad owns. The pad bakes its own static artwork. Message thread only.
*/
class PadView final : public juce::Component,
                      public ZTButton::Delegate,
                      public ZTBackground::Delegate,
                      public InstrumentView::ChangeDelegate,
                      public ZTBackgroundLayer
{
public:
    PadView();

    /** Binds the knob and slider to children 0 and 1 of group item groupItemIndex, loads the pad's pictures and
        sets up its sound chooser on host. Called once; the arguments must outlive the pad.
    */
    void setup (int newPadIndex,
                int groupItemIndex,
                ZTParameterDelegate* delegate,
                ZTParameterManager* manager,
                juce::Component* host,
                InstrumentView::Delegate* soundDelegate,
                ZTStreamingUnarchiver& newArchive);

    /** One 16 ms tick: the flash falls by 0.1 and a hit lights it fully; a change reaches the chooser and
        repaints the pad, a pad at rest does nothing.
    */
    void updateHitFlash (bool hit);

    /** The pad picture of sound (none outside 0..29) and the orange gain arc; the caller repaints. */
    void setInstrumentImage (int sound);

    /** setInstrumentImage, then a repaint. */
    void instrumentChanged (int sound) override;

    /** Opens the sound chooser. */
    void buttonClicked (ZTButton* button) override;

    void drawBackground (juce::Graphics& g, float width, float height) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    float getFlash() const noexcept { return flash; }
    InstrumentView& getSoundChooser() noexcept { return soundChooser; }
    TambrixKnob& getGainKnob() noexcept { return gainKnob; }
    PadSlider& getPanSlider() noexcept { return panSlider; }
    ZTButton& getSettingsButton() noexcept { return settingsButton; }
    const juce::Image& getSoundPicture() const noexcept { return soundPicture; }

private:
    juce::Image glowImage;
    juce::Font padFont;
    float flash = 0.0f;
    InstrumentView soundChooser;
    ZTButton settingsButton;
    ZTStreamingUnarchiver* archive = nullptr;
    ZTBackground background;
    int padIndex = 0;
    TambrixKnob gainKnob;
    PadSlider panSlider;
    juce::Image soundPicture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadView)
};
