/*
 * Builds the plug-in window and carries values between its controls and the audio processor. A
 * knob or slider move arrives as a delegate call with a parameter index, goes to the host through
 * the matching parameter object, and is read back from the processor for the tooltip. In the other
 * direction the timer polls parameters, pad hits and peaks, while the change callback also brings
 * in pad sounds, the list choices and the preset bar. The constructor must finish binding and
 * adding the controls before its first setSize, because that call lays them out and bakes the
 * static artwork.
 */
#include "editor/TambrixAudioProcessorEditor.h"

#include "editor/EditorStyles.h"
#include "editor/ValueTexts.h"
#include "effects/DirtCharacter.h"
#include "processor/TambrixAudioProcessor.h"
#include "storage/ArchiveAssets.h"
#include "storage/ProductDataFolder.h"

namespace
{
// Row order matters: a row's position is the number passed to selectReverbPreset, and the stored
// reverbPresetIndex selects the row to highlight.
const juce::StringArray roomNames { "NATURAL ROOM",   "NORTH LAKE",     "MOONSHINE",
                                    "INDUSTRY FLOOR", "WOODEN COTTAGE", "SCRAP HEAP MALL" };

// The dirt list shows the character table's own names, in its order.
juce::StringArray getDirtNames()
{
    juce::StringArray names;

    for (int i = 0; i < DirtCharacter::numCharacters; ++i)
        names.add (DirtCharacter::nameForIndex (i));

    return names;
}

// The character the audio plays: one stored outside the table plays as the default row.
int getPlayedDirtCharacter (const TambrixAudioProcessor& processor)
{
    // The stored number itself is left untouched; only the result is corrected, so the list
    // highlights the row that is heard.
    return DirtCharacter::sanitiseIndex (processor.dirtCharacter.load());
}

// Pad rows whose value texts are longer than the common 50-unit bubble.
constexpr int padPanRow = 1;
constexpr int padPitchRow = 2;
constexpr int padDirtMixRow = 10;

// Pad p binds to group item p + 9, so pads 0 to 11 take items 9 to 20. The master dial and the
// eight effect knobs use global items 0 to 8.
constexpr int firstPadGroupItem = 9;
constexpr int tooltipHeight = 18;
constexpr float tooltipGap = 10.0f;
} // namespace

// The preset controller's theme is made inside the initialiser list and loads pictures from
// assets. Members are constructed in declaration order, so assets must stay declared before
// presetController in the class.
TambrixAudioProcessorEditor::TambrixAudioProcessorEditor (TambrixAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit), assets (findDataFile ("Tambrix", "appdata/Assets.zta")),
      processor (&processorToEdit), presetController (*this, processorToEdit.presetLibrary, *this, makePresetBarTheme())
{
    processor->addChangeListener (this);
    // The pictures have to be loaded before setSize below, since the container draws them into its
    // baked picture when it first gets a size.
    container.loadSectionImages (assets);

    const auto labelStyle = makeKnobLabelStyle (assets);
    auto toneLabelStyle = labelStyle;
    toneLabelStyle.offsetY = 3.0f;

    const auto bigPlate = loadAssetImage ("knob_big.png");
    const auto topPlate = loadAssetImage ("knob_big_top.png");

    struct KnobSetting
    {
        // A reference, so the loop below configures the member knobs themselves and not copies.
        TambrixKnob& knob;
        int globalItem;
        const char* label;
        bool isTone;
        juce::Colour colour;
    };

    // The master dial is not a TambrixKnob and has no plate, label, colour or dot style to set, so
    // it is bound outside the table.
    bindKnob (masterGain, 0);
    container.addAndMakeVisible (masterGain);

    const KnobSetting knobs[] = {
        { dirtLevelKnob, 3, "LEVEL", false, EditorPalette::orange },
        { reverbLevelKnob, 1, "LEVEL", false, EditorPalette::orange },
        { reverbDecayKnob, 2, "DECAY", false, EditorPalette::teal },
        { squeezeKnob, 4, "SQUEEZE", false, EditorPalette::teal },
        { distortionKnob, 5, "DISTORTION", false, EditorPalette::green },
        { bassKnob, 6, "BASS", true, EditorPalette::grey },
        { midKnob, 7, "MID", true, EditorPalette::grey },
        { trebleKnob, 8, "TREBLE", true, EditorPalette::grey },
    };

    for (const auto& k : knobs)
    {
        bindKnob (k.knob, k.globalItem);
        // Tone knobs differ from the rest in plate, label offset and pointer: BASS gets the top
        // plate, a label offset of 3 and a dot 6 units wide, while SQUEEZE gets the big plate and
        // arcs with a stroke of 2.
        k.knob.setPlateAndLabel (k.isTone ? topPlate : bigPlate, k.label, k.isTone ? toneLabelStyle : labelStyle);
        k.knob.colour = k.colour;
        k.knob.dotStyle = k.isTone;
        k.knob.lineWidth = k.isTone ? 6.0f : 2.0f;
        container.addAndMakeVisible (k.knob);
    }

    for (int pad = 0; pad < numPads; ++pad)
    {
        auto& view = pads[static_cast<size_t> (pad)];
        view.setup (pad, pad + firstPadGroupItem, this, &processor->parameterManager, &container, this, assets);
        container.addAndMakeVisible (view);
    }

    setUpList (roomList, roomButton, 1, roomNames, processor->reverbPresetIndex.load());
    setUpList (dirtList, dirtButton, 2, getDirtNames(), getPlayedDirtCharacter (*processor));

    tooltip.font = labelStyle.font.withHeight (14.0f);
    tooltip.outlineThickness = 1.5f;
    tooltip.cornerRadius = 1.0f;
    tooltip.textColour = juce::Colour (0xff030303);
    tooltip.fillColour = juce::Colour (0xfae0e0d0);

    presetController.refresh();
    container.addAndMakeVisible (presetController.getView().getPresetBar());
    addAndMakeVisible (container);

    // Hits and peaks from before the window opened are not shown.
    for (auto& hit : processor->padHits)
        hit.store (0);

    auto unusedPeakDb = 0.0f;
    processor->readAndClearPeaks (unusedPeakDb);

    // Added after the master dial, the eyes are drawn in front of it where they overlap: they
    // reach down to y = 248 and the dial starts at y = 238.
    for (auto* eye : { &leftEye, &rightEye })
    {
        eye->loadImage (assets);
        container.addAndMakeVisible (*eye);
    }

    // The first size triggers resized(), which places every control and then sizes the container,
    // so the bake finds plates and labels at their final positions. A control added to the
    // container after this point would be absent from the baked picture.
    setSize (designWidth, designHeight);
    container.setBounds (0, 0, designWidth, designHeight);

    // One tick is run by hand so that controls and eyes show current values at once instead of 16
    // ms later.
    timerCallback();
    startTimer (16);
}

TambrixAudioProcessorEditor::~TambrixAudioProcessorEditor()
{
    // The processor outlives the window and would otherwise keep calling a destroyed listener. The
    // timer needs no call here: its base class stops it, and ticks run on this same thread, so
    // none can arrive during destruction.
    processor->removeChangeListener (this);
}

void TambrixAudioProcessorEditor::bindKnob (ZTImageKnob& knob, int globalItem)
{
    // The manager's index is also the position in the processor's parameter list. The delegate
    // methods below rely on this when they look a parameter up by the index a control reports.
    knob.parameterIndex = processor->parameterManager.getGlobalParameterIndex (globalItem);
    knob.delegate = this;
    knob.knobImage = {};
}

void TambrixAudioProcessorEditor::setUpList (
    ZTList& list, ZTListButton& button, int columns, const juce::StringArray& rows, int selected)
{
    auto style = makeMainListStyle (assets, &button);
    style.columns = columns;
    list.setup (style, &container, this);

    const auto rowStyle = makeMainListItemStyle (assets);

    for (const auto& row : rows)
        list.addItem (new ZTListItem (row, rowStyle));

    list.showItems();
    list.selectItem (selected);

    button.setStyle (makeListButtonStyle (assets));
    // 151 x 29 repeats the button sizes given in resized(); change both together.
    button.setImages (
        loadAssetImage ("reverb_select.png"), 151.0f, 29.0f, &list, loadAssetImage ("reverb_select_mousedown.png"));
    container.addAndMakeVisible (button);
}

// Called while the constructor's initialiser list is still running, so it may use assets but not
// presetController, which does not exist yet.
RevealBarTheme TambrixAudioProcessorEditor::makePresetBarTheme()
{
    return RevealBarTheme (loadArchiveFont (assets, "LondrinaSolid-Light.ttf").withExtraKerningFactor (0.05f),
                           16.0f,
                           loadAssetImage ("preset_select.png"),
                           juce::Colour (0xcc000000),
                           juce::Colour (0x80000000),
                           loadAssetImage ("preset_select_arrow_left.png"),
                           loadAssetImage ("preset_select_arrow_left_mousedown.png"),
                           loadAssetImage ("preset_select_arrow_left_disabled.png"),
                           loadAssetImage ("preset_select_arrow_right.png"),
                           loadAssetImage ("preset_select_arrow_right_mousedown.png"),
                           loadAssetImage ("preset_select_arrow_right_disabled.png"),
                           { 8.0f, 6.0f });
}

void TambrixAudioProcessorEditor::paint (juce::Graphics& g)
{
    // At 1176 x 500, for example, the scale is 1 and the surface ends at y = 400, which leaves a
    // strip of 100 pixels in this colour.
    g.fillAll (juce::Colour (0xff2a2a2a));
}

void TambrixAudioProcessorEditor::resized()
{
    struct Placement
    {
        juce::Component& control;
        juce::Rectangle<int> bounds;
    };

    // All bounds are in design units, before scaling. Each list starts where its button ends: the
    // room button covers y 42 to 71 and its list begins at 71, the dirt button covers 215 to 244
    // and its list begins at 244.
    const Placement placements[] = {
        { reverbDecayKnob, { 653, 81, 51, 51 } }, { reverbLevelKnob, { 787, 81, 51, 51 } },
        { roomButton, { 670, 42, 151, 29 } },     { roomList, { 670, 71, 151, 144 } },
        { masterGain, { 906, 238, 250, 90 } },    { leftEye, { 913, 195, 50, 53 } },
        { rightEye, { 1105, 195, 50, 53 } },      { distortionKnob, { 723, 254, 51, 51 } },
        { squeezeKnob, { 639, 308, 51, 51 } },    { dirtLevelKnob, { 808, 308, 51, 51 } },
        { dirtButton, { 673, 215, 151, 29 } },    { dirtList, { 673, 244, 151, 100 } },
        { bassKnob, { 909, 48, 57, 57 } },        { midKnob, { 1003, 48, 57, 57 } },
        { trebleKnob, { 1097, 48, 57, 57 } },     { presetController.getView().getPresetBar(), { 954, 142, 200, 23 } },
    };

    for (const auto& p : placements)
        p.control.setBounds (p.bounds);

    // Slots fill four columns from the left, 151 units apart, in rows 132 apart. Slot 9 is column
    // 1, row 2, so pad 1 lands at (154, 266) and ends at y = 396, inside the 400 units of height.
    for (int slot = 0; slot < numPads; ++slot)
        pads[static_cast<size_t> (padSlotOrder[static_cast<size_t> (slot)])].setBounds (
            (slot % 4) * 151 + 3, (slot / 4) * 132 + 2, 149, 130);

    // The overlay lives in window pixels, unscaled.
    presetController.getView().setBounds (getWidth() - 500, 10, 450, juce::jmax (150, getHeight() - 30));

    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (designWidth);
    // The bounds stay at the design size and only the transform follows the window, so dragging
    // the window larger does not bake the artwork again. At a width of 1764 the scale is 1.5 and
    // the surface covers 1764 x 600 pixels.
    container.setBounds (0, 0, designWidth, designHeight);
    container.setTransform (juce::AffineTransform::scale (scale, scale));
}

juce::Image TambrixAudioProcessorEditor::loadAssetImage (const juce::String& name)
{
    return loadArchiveImage (assets, name.toRawUTF8());
}

std::unique_ptr<juce::MemoryBlock> TambrixAudioProcessorEditor::getPresetState()
{
    auto block = std::make_unique<juce::MemoryBlock>();
    // The true flag asks for the preset form; setPresetState passes the same flag when reading,
    // and the two have to match.
    processor->writeState (*block, true);
    return block;
}

void TambrixAudioProcessorEditor::setPresetState (const void* data, int sizeInBytes)
{
    processor->readState (data, sizeInBytes, true);
}

juce::AudioProcessorEditor* TambrixAudioProcessorEditor::getOwnerEditor()
{
    return this;
}

juce::Component* TambrixAudioProcessorEditor::getOwnerComponent()
{
    return this;
}

void TambrixAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Pad sounds and list choices are not parameters and the timer does not poll them, so a
    // restored state reaches them through this callback.
    presetController.refresh();
    ZTParameterComponent::updateAllFromDelegates (*this);

    for (int pad = 0; pad < numPads; ++pad)
    {
        const auto sound = processor->padSounds[static_cast<size_t> (pad)].load();
        auto& view = pads[static_cast<size_t> (pad)];
        view.setInstrumentImage (sound);
        view.getSoundChooser().selectInstrument (sound);
        view.repaint();
    }

    roomList.selectItem (processor->reverbPresetIndex.load());
    dirtList.selectItem (getPlayedDirtCharacter (*processor));
}

void TambrixAudioProcessorEditor::timerCallback()
{
    ZTParameterComponent::updateAllFromDelegates (*this);

    // exchange reads and clears a hit in one step, so a hit landing in between is not lost;
    // several hits within one tick give a single flash. Pads without a hit are called too, because
    // that call is what lets their flash fade, from full to dark in about ten ticks.
    for (int pad = 0; pad < numPads; ++pad)
        pads[static_cast<size_t> (pad)].updateHitFlash (processor->padHits[static_cast<size_t> (pad)].exchange (0)
                                                        != 0);

    // Reading also clears the peaks, so each tick sees only the output since the previous one.
    // Both eyes get the same level and move together.
    auto levelDb = -100.0f;
    processor->readAndClearPeaks (levelDb);
    leftEye.setLevel (levelDb);
    rightEye.setLevel (levelDb);
}

// Gives null for a negative index or one past the end, such as the -1 of an unbound control, so
// callers test the result before using it.
juce::AudioProcessorParameter* TambrixAudioProcessorEditor::getParameter (int parameterIndex) const
{
    const auto& parameters = processor->getParameters();
    return juce::isPositiveAndBelow (parameterIndex, parameters.size()) ? parameters.getUnchecked (parameterIndex)
                                                                        : nullptr;
}

void TambrixAudioProcessorEditor::parameterValueChanged (ZTParameterComponent*, int parameterIndex, float newValue)
{
    if (auto* parameter = getParameter (parameterIndex))
        parameter->setValueNotifyingHost (newValue);

    // The text is built from the value read back from the processor, not from newValue, so the
    // parameter has to be set first.
    tooltip.setText (getParameterValueText (parameterIndex));
}

void TambrixAudioProcessorEditor::parameterGestureBegan (ZTParameterComponent* source, int parameterIndex)
{
    // Each begin needs the matching end in parameterGestureEnded: hosts use the pair to tell when
    // the user holds a control, for example while recording automation.
    if (auto* parameter = getParameter (parameterIndex))
        parameter->beginChangeGesture();

    tooltip.showFor (source,
                     getTooltipWidth (parameterIndex),
                     tooltipHeight,
                     getTooltipPlacement (source),
                     tooltipGap,
                     {},
                     juce::Justification::centred);
    tooltip.setText (getParameterValueText (parameterIndex));
}

void TambrixAudioProcessorEditor::parameterGestureEnded (ZTParameterComponent*, int parameterIndex)
{
    if (auto* parameter = getParameter (parameterIndex))
        parameter->endChangeGesture();

    tooltip.shown = false;
}

juce::String TambrixAudioProcessorEditor::getParameterValueText (int parameterIndex)
{
    return formatParameterValue (
        processor->parameterManager, parameterIndex, processor->getParameterValue (parameterIndex));
}

float TambrixAudioProcessorEditor::getParameterDefaultValue (int parameterIndex)
{
    const auto* parameter = getParameter (parameterIndex);
    return parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
}

float TambrixAudioProcessorEditor::getParameterValue (int parameterIndex)
{
    // The value the audio plays: a host's NaN shows as the default.
    return processor->getParameterValue (parameterIndex);
}

int TambrixAudioProcessorEditor::getTooltipWidth (int parameterIndex) const
{
    // The row constants describe pad rows only, so other parameters take the common width before
    // their row id is looked at.
    if (processor->parameterManager.getGroupItemIndex (parameterIndex) <= 0)
        return 50;

    switch (processor->parameterManager.getRowId (parameterIndex))
    {
        case padPanRow:
            return 84;
        case padDirtMixRow:
            return 90;
        case padPitchRow:
            return 68;
        default:
            return 50;
    }
}

// Pads 8 to 11 are the top row because padSlotOrder puts them in slots 0 to 3; a new slot order
// needs a new range here. The source is matched by address, so any other control, a top pad's pan
// slider included, gets its bubble above.
int TambrixAudioProcessorEditor::getTooltipPlacement (const ZTParameterComponent* source)
{
    // The top row's gain knobs would put the bubble above the window.
    for (int pad = 8; pad < numPads; ++pad)
        if (source == &pads[static_cast<size_t> (pad)].getGainKnob())
            return ZTPlacement::right;

    return ZTPlacement::above;
}

int TambrixAudioProcessorEditor::getPadInstrument (int pad)
{
    // A pad number outside 0 to 11 reads as sound 0, and setPadInstrument ignores it.
    return juce::isPositiveAndBelow (pad, numPads) ? processor->padSounds[static_cast<size_t> (pad)].load() : 0;
}

void TambrixAudioProcessorEditor::setPadInstrument (int pad, int sound)
{
    // Only the processor's atomic is written; nothing is redrawn from here.
    if (juce::isPositiveAndBelow (pad, numPads))
        processor->padSounds[static_cast<size_t> (pad)].store (sound);
}

void TambrixAudioProcessorEditor::listSelectionChanged (ZTList* list, ZTListItem* item)
{
    // No item means no choice was made, so the current room or character stays.
    if (item == nullptr)
        return;

    if (list == &roomList)
    {
        // A row at or beyond numRooms selects room 0, which keeps the index passed on within the
        // room table.
        processor->selectReverbPreset (item->index < TambrixAudioProcessor::numRooms ? item->index : 0);
        roomList.close();
    }
    else if (list == &dirtList)
    {
        // Stored as the plain row number; getPlayedDirtCharacter corrects it whenever the editor
        // reads it back.
        processor->dirtCharacter.store (item->index);
        dirtList.close();
    }
}
