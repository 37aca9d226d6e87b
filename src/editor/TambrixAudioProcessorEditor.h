#pragma once

#include "editor/EyeView.h"
#include "editor/InstrumentView.h"
#include "editor/MasterGain.h"
#include "editor/PadView.h"
#include "editor/PluginContainer.h"
#include "editor/TambrixKnob.h"
#include "presets/PresetManagerController.h"
#include "storage/ZTStreamingUnarchiver.h"
#include "widgets/ZTList.h"
#include "widgets/ZTListButton.h"
#include "widgets/ZTParameterDelegate.h"
#include "widgets/ZTTooltip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class TambrixAudioProcessor;

/** The plug-in's window: the pads, the effect knobs, the room and dirt-character lists, the eyes and the preset
    bar on a fixed 1176 x 400 design surface, scaled uniformly by the window's width (the height does not enter).

    It is the parameter delegate of every control: gestures and values reach the host through the processor's
    parameter objects. A 16 ms timer pulls parameter values into the controls, flashes the pads that were hit and
    moves the eyes; the processor's change message (sent after a state restore) refreshes everything.

    Created by TambrixAudioProcessor::createEditor and destroyed by the host before the processor. Everything here
    runs on the message thread; the processor's audio-thread state is reached only through its atomics and the
    parameter objects. A missing or damaged asset archive gives empty pictures and default fonts, never a failure.
*/
class TambrixAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                          public PresetManagerController::PresetDataProvider,
                                          public juce::ChangeListener,
                                          public juce::Timer,
                                          public ZTParameterDelegate,
                                          public InstrumentView::Delegate,
                                          public ZTList::Delegate
{
public:
    static constexpr int designWidth = 1176;
    static constexpr int designHeight = 400;
    static constexpr int numPads = 12;

    /** Layout slot i (four per row, top row first) shows pad padSlotOrder[i]. */
    static constexpr std::array<int, numPads> padSlotOrder { 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3 };

    explicit TambrixAudioProcessorEditor (TambrixAudioProcessor& processorToEdit);
    ~TambrixAudioProcessorEditor() override;

    /** Fills what the scaled design surface leaves uncovered. */
    void paint (juce::Graphics& g) override;

    /** Scales the design surface by width / 1176 and places the preset manager in window pixels. */
    void resized() override;

    /** The asset archive's picture of that name; an invalid image when it is missing. */
    juce::Image loadAssetImage (const juce::String& name);

    /** The processor's state in preset form (no preset identity); the caller owns it. */
    std::unique_ptr<juce::MemoryBlock> getPresetState() override;

    /** Applies a preset's state through the processor's state reader, which then sends its change message. */
    void setPresetState (const void* data, int sizeInBytes) override;

    juce::AudioProcessorEditor* getOwnerEditor() override;
    juce::Component* getOwnerComponent() override;

    /** Refreshes the preset bar and list, every control, the pads' pictures and choosers and both lists. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Pulls parameter values, flashes the pads hit since the last tick and moves the eyes to the output peak. */
    void timerCallback() override;

    void parameterValueChanged (ZTParameterComponent* source, int parameterIndex, float newValue) override;
    void parameterGestureBegan (ZTParameterComponent* source, int parameterIndex) override;
    void parameterGestureEnded (ZTParameterComponent* source, int parameterIndex) override;
    juce::String getParameterValueText (int parameterIndex) override;
    float getParameterDefaultValue (int parameterIndex) override;
    float getParameterValue (int parameterIndex) override;

    int getPadInstrument (int pad) override;
    void setPadInstrument (int pad, int sound) override;

    /** A room choice selects and loads that room; a dirt choice sets the character. Both close their list. */
    void listSelectionChanged (ZTList* list, ZTListItem* item) override;

    PluginContainer& getContainer() noexcept { return container; }
    ZTTooltip& getTooltip() noexcept { return tooltip; }
    ZTList& getRoomList() noexcept { return roomList; }
    ZTListButton& getRoomButton() noexcept { return roomButton; }
    ZTList& getDirtList() noexcept { return dirtList; }
    ZTListButton& getDirtButton() noexcept { return dirtButton; }
    MasterGain& getMasterGain() noexcept { return masterGain; }
    TambrixKnob& getReverbDecayKnob() noexcept { return reverbDecayKnob; }
    EyeView& getLeftEye() noexcept { return leftEye; }
    EyeView& getRightEye() noexcept { return rightEye; }
    PadView& getPad (int pad) noexcept { return pads[static_cast<size_t> (pad)]; }
    PresetManagerController& getPresetController() noexcept { return presetController; }
    const ZTStreamingUnarchiver& getAssets() const noexcept { return assets; }

private:
    juce::AudioProcessorParameter* getParameter (int parameterIndex) const;
    void bindKnob (ZTImageKnob& knob, int globalItem);
    RevealBarTheme makePresetBarTheme();
    void setUpList (ZTList& list, ZTListButton& button, int columns, const juce::StringArray& rows, int selected);
    int getTooltipWidth (int parameterIndex) const;
    int getTooltipPlacement (const ZTParameterComponent* source);

    PluginContainer container;
    ZTStreamingUnarchiver assets;
    ZTTooltip tooltip;
    ZTList roomList;
    ZTListButton roomButton;
    ZTList dirtList;
    ZTListButton dirtButton;
    MasterGain masterGain;
    TambrixKnob squeezeKnob, distortionKnob, reverbDecayKnob, dirtLevelKnob, reverbLevelKnob, bassKnob, midKnob,
        trebleKnob;
    EyeView leftEye, rightEye;
    std::array<PadView, numPads> pads;
    // The base's reference, typed: hiding it keeps every use on the concrete processor.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    TambrixAudioProcessor* processor = nullptr;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    PresetManagerController presetController;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrixAudioProcessorEditor)
};
