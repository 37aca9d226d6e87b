#include "processor/TambrixAudioProcessor.h"

#include "editor/TambrixAudioProcessorEditor.h"
#include "editor/WindowManagerAtoms.h"
#include "effects/DirtCharacter.h"
#include "effects/RoomPreset.h"
#include "processor/PadTrigger.h"
#include "processor/SharedInstrument.h"
#include "storage/BinaryData.h"
#include "storage/ProductDataFolder.h"

#include <cmath>

namespace
{
// The embedded preset bytes of room 0..5 (room 0 for anything else).
const char* getRoomPresetData (int room, int& size) noexcept
{
    return BinaryData::getNamedResource (RoomPreset::resourceName (room), size);
}
} // namespace

TambrixAudioProcessor::TambrixAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    scratch.resize (2 * (size_t) SamplerEngine::maxBlockSize);

    // Read and built by the first processor of the process; later ones play the same samples.
    const auto archive = findDataFile ("Tambrix", "appdata/TambrixInstrument.zta");
    sampler.playInstrument (SharedInstrument::obtain (archive, "instrument"));

    createParameters (parameterManager);

    const auto& all = getParameters();
    for (int i = 0; i < ParameterTables::numParameters; ++i)
        parameters[(size_t) i] = i < all.size() ? all[i] : nullptr;

    for (int pad = 0; pad < numPads; ++pad)
        padSounds[(size_t) pad].store (pad);

    sampleRate = 44100.0;
    reverbPresetIndex.store (0);

    int size = 0;
    const auto* room = getRoomPresetData (0, size);
    loadReverbPreset (room, size);

    reverb.decaySeconds.setTarget (2.0f);
    dirtCharacter.store (DirtCharacter::defaultIndex);

    applyStartupPreset();
}

TambrixAudioProcessor::~TambrixAudioProcessor() = default;

float TambrixAudioProcessor::getParameterValue (int index) const noexcept
{
    const auto* parameter = index >= 0 && index < ParameterTables::numParameters ? parameters[(size_t) index] : nullptr;

    if (parameter == nullptr)
        return 0.0f;

    // The framework's range limit lets a host's NaN through; it plays as the default, as in a restored state.
    const auto value = parameter->getValue();
    return std::isfinite (value) ? value : parameter->getDefaultValue();
}

float TambrixAudioProcessor::getGlobal (ParameterTables::GlobalRow row) const noexcept
{
    return getParameterValue (parameterManager.getGlobalParameterIndex (row));
}

void TambrixAudioProcessor::prepareToPlay (double hostRate, int)
{
    // Below 44.1 kHz (and for a nonsense rate) everything runs as at 44.1 kHz.
    const auto rate = hostRate > 44100.0 && std::isfinite (hostRate) ? hostRate : 44100.0;

    // The audio thread may still be running a previous configuration in some hosts.
    const juce::ScopedLock lock (getCallbackLock());

    sampleRate = rate;
    sampler.prepare (rate);

    compressor.setMode (0.0f);
    compressor.prepare (static_cast<float> (rate));

    const auto coefficients = juce::IIRCoefficients::makePeakFilter (rate, 10000.0, 18.0, std::exp (-2.7631021f));
    for (auto& filter : reverbReturnFilters)
    {
        filter.setCoefficients (coefficients);
        filter.reset();
    }

    // Also retried when an earlier attempt ran out of memory and left the reverb silent.
    if (reverb.sampleRate != static_cast<float> (rate) || ! reverb.isReady())
        reverb.setSampleRate (static_cast<float> (rate));

    dirt.prepare (static_cast<float> (rate));
    outputPeak.store (0.0f);
    startAfresh();
}

// Everything stays prepared; the next prepareToPlay sets it up again.
void TambrixAudioProcessor::releaseResources() {}

void TambrixAudioProcessor::startAfresh() noexcept
{
    // Until a block has run every state is as construction left it, first glides included; a fresh instance
    // keeps them.
    if (hasRunSinceStart.exchange (false))
    {
        sampler.prepare (sampleRate);
        effectChain.restart (getEffectSettings());
    }
    else
    {
        updateSmoothedParameters();
    }
}

// Collects the current values in normalised form, with no conversion to gain or time here. Both
// the per-block targets and the snap after a state change go through it, so a new effect setting
// has to be added in this one place.
EffectChain::Settings TambrixAudioProcessor::getEffectSettings() const noexcept
{
    using namespace ParameterTables;

    EffectChain::Settings settings;
    settings.mainVolume = getGlobal (mainVolume);
    settings.dirtLevel = getGlobal (dirtLevel);
    settings.reverbLevel = getGlobal (reverbLevel);
    settings.reverbDecay = getGlobal (reverbDecay);
    settings.squeezeAmount = getGlobal (dirtSqueezeAmount);
    settings.distAmount = getGlobal (dirtDistAmount);
    settings.toneLow = getGlobal (toneLowGain);
    settings.toneMid = getGlobal (toneMidGain);
    settings.toneHigh = getGlobal (toneHighGain);
    // Relaxed order is enough for a lone index that announces no other data.
    settings.dirtCharacter = dirtCharacter.load (std::memory_order_relaxed);
    return settings;
}

// Unlike setBlockTargets this passes no frame count: it is for moments when the sound is not meant
// to glide from the old settings, such as preparing or loading a state.
void TambrixAudioProcessor::updateSmoothedParameters()
{
    effectChain.snapTo (getEffectSettings());
}

void TambrixAudioProcessor::triggerPad (int note, int velocity, int sampleOffset) noexcept
{
    using namespace ParameterTables;

    // Wraps any note onto a pad, so note numPads lands on pad 0. The second modulo covers negative
    // notes: -1 % numPads is -1, and adding numPads gives the last pad.
    const auto pad = ((note % numPads) + numPads) % numPads;
    // Set before the sound is looked at, so a pad whose sound the engine refuses still shows as
    // hit.
    padHits[(size_t) pad].store (1, std::memory_order_relaxed);
    const auto sound = padSounds[(size_t) pad].load (std::memory_order_relaxed);

    auto row = [this, pad] (PadRow r) { return getParameterValue (parameterManager.getPadParameterIndex (pad, r)); };

    // The row values are read at the moment of the hit and travel with the note.
    PadSettings settings;
    settings.gain = row (padGain);
    settings.pan = row (padPan);
    settings.pitch = row (padPitch);
    settings.transient = row (padTransient);
    settings.decay = row (padDecay);
    settings.velocityRange = row (padVelocityRange);
    settings.velocityGainCurve = row (padVelocityGainCurve);
    settings.lowShelfGain = row (padLowShelfGain);
    settings.highShelfGain = row (padHighShelfGain);
    settings.reverbSendGain = row (padReverbSendGain);
    settings.dirtMix = row (padDirtMix);

    // The engine refuses a sound outside its 128 slots, so a damaged pad map starts nothing.
    sampler.noteOn (makePadNoteOn (sound, velocity, sampleOffset, settings));
}

void TambrixAudioProcessor::setBlockTargets (int numFrames) noexcept
{
    effectChain.setTargets (getEffectSettings(), numFrames);
}

// Both pointers must be valid for numFrames samples; processBlock puts scratch memory in place of
// a missing channel. The sampler renders first because the effect chain takes its input from it.
void TambrixAudioProcessor::processPiece (float* left, float* right, int numFrames) noexcept
{
    sampler.renderBlock (numFrames);
    const auto peak = effectChain.process (sampler, left, right, numFrames);

    // One fold per piece; the editor's read-and-clear may race it, and losing one block's peak is harmless.
    if (peak > outputPeak.load (std::memory_order_relaxed))
        outputPeak.store (peak, std::memory_order_relaxed);
}

void TambrixAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Sets flush-to-zero and denormals-are-zero for the block and restores the caller's mode on every exit.
    juce::ScopedNoDenormals noDenormals;
    hasRunSinceStart.store (true, std::memory_order_relaxed);

    const auto numFrames = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    for (auto channel = getTotalNumInputChannels(); channel < numChannels; ++channel)
        buffer.clear (channel, 0, numFrames);

    if (numFrames <= 0)
    {
        // Nothing to write, but the ramps still take this block's targets, with no steps.
        setBlockTargets (0);
        return;
    }

    // A host may offer fewer channels than the layout declares; the missing side goes to scratch space.
    auto* left = numChannels > 0 ? buffer.getWritePointer (0) : nullptr;
    auto* right = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    for (int start = 0; start < numFrames; start += SamplerEngine::maxBlockSize)
    {
        const auto pieceLength = juce::jmin (SamplerEngine::maxBlockSize, numFrames - start);
        const auto pieceEnd = start + pieceLength;

        for (const auto metadata : midiMessages)
        {
            // Positions outside the block are pinned to its first or last frame.
            const auto position = juce::jlimit (0, numFrames - 1, metadata.samplePosition);
            if (position < start || position >= pieceEnd)
                continue;

            if (metadata.numBytes < 3 || metadata.data == nullptr)
                continue;

            const auto status = metadata.data[0];
            const auto velocity = metadata.data[2] & 0x7f;
            if ((status & 0xf0) == 0x90 && velocity != 0)
                triggerPad (metadata.data[1], velocity, position - start);
        }

        setBlockTargets (pieceLength);

        processPiece (left != nullptr ? left + start : scratch.data(),
                      right != nullptr ? right + start : scratch.data() + SamplerEngine::maxBlockSize,
                      pieceLength);
    }
}

// Accepts stereo output only, the layout the constructor declares.
bool TambrixAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* TambrixAudioProcessor::createEditor()
{
    // Before the framework adds the editor to the desktop, whatever display the host runs on.
    createWindowManagerAtoms();
    return new TambrixAudioProcessorEditor (*this);
}

bool TambrixAudioProcessor::hasEditor() const
{
    return true;
}

const juce::String TambrixAudioProcessor::getName() const
{
    return "Tambrix";
}

bool TambrixAudioProcessor::acceptsMidi() const
{
    return true;
}

bool TambrixAudioProcessor::producesMidi() const
{
    return false;
}

bool TambrixAudioProcessor::isMidiEffect() const
{
    return false;
}

double TambrixAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

int TambrixAudioProcessor::getNumPrograms()
{
    return 1;
}

int TambrixAudioProcessor::getCurrentProgram()
{
    return 0;
}

void TambrixAudioProcessor::setCurrentProgram (int) {}

const juce::String TambrixAudioProcessor::getProgramName (int)
{
    // The framework publishes a program list for the one program; hosts and validators expect it named.
    return "Tambrix";
}

void TambrixAudioProcessor::changeProgramName (int, const juce::String&) {}

// The false asks writeState to add the current preset's identity, which a preset's own data does
// not carry.
void TambrixAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeState (destData, false);
}

void TambrixAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readState (data, sizeInBytes, false);
}

// The lock keeps the audio callback from using the reverb while its room is replaced. A negative
// size is passed on as 0.
void TambrixAudioProcessor::loadReverbPreset (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (getCallbackLock());
    reverb.loadRoomPreset (data, juce::jmax (0, sizeInBytes));
}

void TambrixAudioProcessor::selectReverbPreset (int room)
{
    // An unknown room falls back to 0, and the corrected index is stored, so a saved state names
    // the room that was loaded.
    const auto index = room >= 0 && room < numRooms ? room : 0;
    reverbPresetIndex.store (index);

    int size = 0;
    const auto* data = getRoomPresetData (index, size);
    loadReverbPreset (data, size);
}

void TambrixAudioProcessor::readAndClearPeaks (float& peakDb)
{
    // Reads and clears in one atomic step, so a peak stored just before is not wiped unseen.
    const auto peak = outputPeak.exchange (0.0f);
    // A peak of 1.0 gives 0 dB and 0.5 about -6 dB. The floor meets the curve, since 20 *
    // log10(0.00001) is -100, and it keeps zero away from the logarithm.
    peakDb = peak <= 0.00001f ? -100.0f : 20.0f * std::log10 (peak);
}

void TambrixAudioProcessor::writeState (juce::MemoryBlock& block, bool isPreset)
{
    StateBlock state;

    for (size_t pad = 0; pad < padSounds.size(); ++pad)
        state.padSounds[pad] = padSounds[pad].load();

    for (int i = 0; i < ParameterTables::numParameters; ++i)
        state.parameterValues[(size_t) i] = getParameterValue (i);

    state.room = reverbPresetIndex.load();
    state.dirtCharacter = dirtCharacter.load();

    if (! isPreset)
    {
        const auto current = presetLibrary.getCurrentPreset();
        state.hasIdentity = current.valid;

        if (current.valid)
        {
            // Identity is saved as name hashes, not list positions, so renaming a bank or preset
            // breaks the match.
            state.bankHash = presetLibrary.getBankDisplayName (current.bank).hashCode();
            state.presetHash = current.name.hashCode();
        }
    }

    state.appendTo (block);
}

void TambrixAudioProcessor::readState (const void* data, int sizeInBytes, bool isPreset)
{
    const auto state = StateBlock::read (data, sizeInBytes);

    for (int i = 0; i < ParameterTables::numParameters; ++i)
    {
        auto* parameter = parameters[(size_t) i];
        const auto defaultValue = parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
        auto value = state.isParameterStored[(size_t) i] ? state.parameterValues[(size_t) i] : defaultValue;

        // The framework's range limit lets NaN through.
        if (! std::isfinite (value))
            value = defaultValue;

        if (parameter != nullptr)
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
    }

    const auto room = state.room >= 0 && state.room < numRooms ? state.room : 0;

    if (! isPreset && state.hasIdentity)
    {
        if (! presetLibrary.selectPresetByHashes (state.bankHash, state.presetHash))
            presetLibrary.invalidateCurrentPreset();
    }

    {
        // The audio thread reads all of this per block: hand it over whole.
        const juce::ScopedLock lock (getCallbackLock());

        // Pad sounds are kept as stored; the engine starts nothing for a sound outside its slots.
        for (int pad = 0; pad < numPads; ++pad)
            padSounds[(size_t) pad].store (state.padSounds[(size_t) pad]);

        reverbPresetIndex.store (room);
        int size = 0;
        const auto* preset = getRoomPresetData (room, size);
        reverb.loadRoomPreset (preset, size);

        dirtCharacter.store (state.dirtCharacter);
        outputPeak.store (0.0f);
        startAfresh();
    }

    sendChangeMessage();
}

// Each early return leaves the constructor's defaults in place. The preset is selected first and
// its data read with isPreset set, so that readState keeps this selection.
void TambrixAudioProcessor::applyStartupPreset()
{
    if (! presetLibrary.selectPresetByName ("Natural Sets", "Default"))
        return;

    const auto current = presetLibrary.getCurrentPreset();
    if (! current.valid)
        return;

    if (const auto block = presetLibrary.loadPresetData (current.bank, current.item))
        readState (block->getData(), static_cast<int> (block->getSize()), true);
}

// The entry point JUCE's plugin wrappers call; the caller owns the returned processor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TambrixAudioProcessor();
}
