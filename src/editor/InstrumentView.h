#pragma once

#include "editor/SimpleImageView.h"
#include "editor/TambrixKnob.h"
#include "editor/TelevisionView.h"
#include "widgets/ZTButton.h"
#include "widgets/ZTList.h"
#include "widgets/ZTPopupView.h"

#include <array>

class ZTParameterManager;
class ZTStreamingUnarchiver;

/** A pad's sound chooser and settings page, a 605 x 400 popup over the pad grid: the large picture of the pad's
    sound, a scrolling list of the thirty sounds, eleven knobs for the pad's parameters and the velocity
    television with its lamp. A row click gives the pad that sound at once, through both delegates.

    Its own pictures (the backdrop and labels, the lamp, the television's, the list icons, the large picture and
    the back button's) are decoded, and the page laid out and baked, when it is first shown (baked again only
    when shown at another size), not when its pad is set up: most choosers of a window are never opened.

    Sound indexes come from state blocks unchecked: outside 0..29 they select no row, show no large picture and
    scroll nothing. Message thread only; the delegates, manager, archive and host must outlive the chooser.
*/
class InstrumentView final : public ZTPopupView, public ZTButton::Delegate, public ZTList::Delegate
{
public:
    /** Where the pad's sound lives (the editor, which writes the processor's pad sounds). */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual int getPadInstrument (int pad) = 0;
        virtual void setPadInstrument (int pad, int sound) = 0;
    };

    /** Told after the pad's sound was chosen or recalled (the owning pad view). */
    class ChangeDelegate
    {
    public:
        virtual ~ChangeDelegate() = default;
        virtual void instrumentChanged (int sound) = 0;
    };

    InstrumentView() = default;

    /** Binds the knobs (and, at the first show, the television) to the children of group item groupItemIndex (a
        pad group of eleven parameters), fills the sound list and gives the pad its current sound. Called once
        by the owning pad view.
    */
    void setup (juce::Component* newHost,
                ZTParameterDelegate* newParameterDelegate,
                ZTParameterManager* manager,
                ZTStreamingUnarchiver& newArchive,
                Delegate* newSoundDelegate,
                int newGroupItemIndex,
                int newPadIndex,
                ChangeDelegate* newChangeDelegate);

    /** Opens on the host (the first time with its pictures) and pulls the current values into the knobs and the
        television.
    */
    void show() override;

    /** The pad's flash 0..1: the lamp's opacity and the television's flicker follow it, open or not. */
    void setFlash (float level);

    /** Shows the large picture of sound (none outside 0..29); before the first show, only remembers it. */
    void showLargeImage (int sound);

    /** Shows a sound set from outside (a state recall) without writing it back: the pad, the list's selection,
        the scroll position (row at the top) and the large picture.
    */
    void selectInstrument (int sound);

    void listSelectionChanged (ZTList* list, ZTListItem* item) override;
    void buttonClicked (ZTButton* button) override;
    void drawBackground (juce::Graphics& g, float width, float height) override;
    void resized() override;

    const SimpleImageView& getLamp() const noexcept { return lamp; }
    const SimpleImageView& getLargePicture() const noexcept { return largePicture; }
    TelevisionView& getTelevision() noexcept { return television; }
    TambrixKnob& getSettingsKnob (int k) noexcept { return settingsKnobs[static_cast<size_t> (k)]; }
    ZTList& getSoundList() noexcept { return soundList; }
    ZTButton& getBackButton() noexcept { return backButton; }

private:
    void addSettingsKnob (TambrixKnob& knob, int k, const juce::String& label, bool topPlate, bool raisedLabel);
    void loadPictures();
    void scrollRowToTop (int sound);

    juce::Image backgroundImage;
    juce::Image settingsLabelImage;
    juce::Image velocityLabelImage;
    SimpleImageView lamp;
    SimpleImageView largePicture;
    TelevisionView television;
    int groupItemIndex = -1;
    int padIndex = 0;
    ZTParameterDelegate* parameterDelegate = nullptr;
    ZTParameterManager* parameterManager = nullptr;
    ZTStreamingUnarchiver* archive = nullptr;
    Delegate* soundDelegate = nullptr;
    ChangeDelegate* changeDelegate = nullptr;
    std::array<TambrixKnob, 11> settingsKnobs;
    ZTList soundList;
    ZTButton backButton;
    bool hasPictures = false;
    int largeSound = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentView)
};
