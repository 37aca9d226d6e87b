#include "processor/TambrixAudioProcessor.h"

#include "editor/TambrixAudioProcessorEditor.h"
#include "effects/DirtCharacter.h"
#include "effects/RoomPreset.h"
#include "processor/PadTrigger.h"
#include "storage/BinaryData.h"
#include "storage/ProductDataFolder.h"

#include <cmath>
#include <cstring>

namespace
{
// The embedded preset bytes of room 0..5 (room 0 for anything else).
const char* getRoomPresetData (int room, int& size) noexcept
{
    return BinaryData::getNamedResource (RoomPreset::resourceName (room), size);
}

constexpr int reservedStateBytes = 128;

// Sequential little-endian reader over untrusted bytes: an incomplete field reads as 0 and takes what is left.
class StateReader
{
public:
    StateReader (const void* data, int size) noexcept
        : bytes (static_cast<const juce::uint8*> (data)), numBytes (data != nullptr && size > 0 ? size : 0)
    {
    }

    bool hasMore() const noexcept { return position < numBytes; }

    juce::uint32 readWord() noexcept
    {
        if (numBytes - position < 4)
        {
            position = numBytes;
            return 0;
        }

        const auto word = juce::ByteOrder::littleEndianInt (bytes + position);
        position += 4;
        return word;
    }

    int readInt() noexcept { return static_cast<int> (readWord()); }

    float readFloat() noexcept
    {
        const auto word = readWord();
        float value;
        std::memcpy (&value, &word, sizeof (value));
        return value;
    }

    void skip (int count) noexcept { position = numBytes - position < count ? numBytes : position + count; }

private:
    const juce::uint8* bytes;
    int numBytes;
    int position = 0;
};

void appendWord (juce::MemoryBlock& block, juce::uint32 word)
{
    const juce::uint8 bytes[4] = {
        (juce::uint8) word, (juce::uint8) (word >> 8), (juce::uint8) (word >> 16), (juce::uint8) (word >> 24)
    };
    block.append (bytes, sizeof (bytes));
}

void appendFloat (juce::MemoryBlock& block, float value)
{
    juce::uint32 word;
    std::memcpy (&word, &value, sizeof (word));
    appendWord (block, word);
}
} // namespace

TambrixAudioProcessor::TambrixAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    scratch.resize (2 * (size_t) SamplerEngine::maxBlockSize);

    const auto archive = findDataFile ("Tambrix", "appdata/TambrixInstrument.zta");
    instrumentBuilder.build (archive.getFullPathName(), "instrument");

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

float TambrixAudioProcessor::toneGain (float v) noexcept
{
    return std::exp ((24.0f * v - 12.0f) * 0.115129255f);
}

float TambrixAudioProcessor::getParameterValue (int index) const noexcept
{
    const auto* parameter = index >= 0 && index < ParameterTables::numParameters ? parameters[(size_t) index] : nullptr;
    return parameter != nullptr ? parameter->getValue() : 0.0f;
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
    updateSmoothedParameters();
}

void TambrixAudioProcessor::releaseResources() {}

void TambrixAudioProcessor::updateSmoothedParameters()
{
    using namespace ParameterTables;

    const auto& row = DirtCharacter::forIndex (dirtCharacter.load (std::memory_order_relaxed));

    masterGainRamp.snapTo (2.0f * getGlobal (mainVolume));
    dirtLevelRamp.snapTo (1.25f * getGlobal (dirtLevel));
    reverbLevelRamp.snapTo (2.0f * getGlobal (reverbLevel));
    toneLowRamp.snapTo (toneGain (getGlobal (toneLowGain)));
    toneMidRamp.snapTo (toneGain (getGlobal (toneMidGain)));
    toneHighRamp.snapTo (toneGain (getGlobal (toneHighGain)));
    dirtWetRamp.snapTo (std::pow (getGlobal (dirtDistAmount), row.wetExponent));
}

void TambrixAudioProcessor::triggerPad (int note, int velocity, int sampleOffset) noexcept
{
    using namespace ParameterTables;

    const auto pad = ((note % numPads) + numPads) % numPads;
    padHits[(size_t) pad].store (1, std::memory_order_relaxed);
    const auto sound = padSounds[(size_t) pad].load (std::memory_order_relaxed);

    auto row = [this, pad] (PadRow r) { return getParameterValue (parameterManager.getPadParameterIndex (pad, r)); };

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
    using namespace ParameterTables;

    const auto low = toneGain (getGlobal (toneLowGain));
    const auto mid = toneGain (getGlobal (toneMidGain));
    const auto high = toneGain (getGlobal (toneHighGain));

    masterGainRamp.setTargetOver (2.0f * getGlobal (mainVolume), numFrames);
    dirtLevelRamp.setTargetOver (1.25f * getGlobal (dirtLevel), numFrames);
    reverbLevelRamp.setTargetOver (2.0f * getGlobal (reverbLevel), numFrames);
    toneLowRamp.setTargetOver (low, numFrames);
    toneMidRamp.setTargetOver (mid, numFrames);
    toneHighRamp.setTargetOver (high, numFrames);

    reverb.decaySeconds.setTarget (4.8f * getGlobal (reverbDecay) + 0.2f);

    applySqueezeSettings (compressor, getGlobal (dirtSqueezeAmount), low, mid, high);

    const auto settings =
        computeDirtBlockSettings (dirtCharacter.load (std::memory_order_relaxed), getGlobal (dirtDistAmount));
    dirtWetRamp.setTargetOver (settings.wetTarget, numFrames);
    applyDirtBlockSettings (dirt, settings);
    dirtDistortedLevel = settings.level;
}

void TambrixAudioProcessor::processPiece (float* left, float* right, int numFrames) noexcept
{
    sampler.renderBlock (numFrames);

    auto* clean = sampler.getCleanBus();
    auto* dirtLeft = sampler.getDirtSendLeft();
    auto* dirtRight = sampler.getDirtSendRight();
    auto* sendLeft = sampler.getReverbSendLeft();
    auto* sendRight = sampler.getReverbSendRight();

    for (int i = 0; i < numFrames; ++i)
    {
        const auto wet = dirtWetRamp.next();
        dirtLeft[i] = dirt.processDirtSample (dirtLeft[i], wet, dirtDistortedLevel, 0);
        dirtRight[i] = dirt.processDirtSample (dirtRight[i], wet, dirtDistortedLevel, 1);
        clean[2 * i] = dirt.processCleanSample (clean[2 * i], 0);
        clean[2 * i + 1] = dirt.processCleanSample (clean[2 * i + 1], 1);
    }

    compressor.process (dirtLeft, dirtRight, dirtLeft, dirtRight, numFrames);
    compressor.processTone (clean, numFrames, toneLowRamp, toneMidRamp, toneHighRamp);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto g = dirtLevelRamp.next();
        left[i] = g * dirtLeft[i] + 2.0f * clean[2 * i];
        right[i] = g * dirtRight[i] + 2.0f * clean[2 * i + 1];
    }

    float* sends[2] = { sendLeft, sendRight };
    reverb.process (sends, numFrames);
    reverbReturnFilters[0].processSamples (sendLeft, numFrames);
    reverbReturnFilters[1].processSamples (sendRight, numFrames);

    auto peak = 0.0f;
    for (int i = 0; i < numFrames; ++i)
    {
        const auto m = masterGainRamp.next();
        const auto r = reverbLevelRamp.next();
        left[i] = (r * sendLeft[i] + left[i]) * m;
        right[i] = (r * sendRight[i] + right[i]) * m;
        peak = juce::jmax (peak, std::abs (left[i]));
    }

    // One fold per piece; the editor's read-and-clear may race it, and losing one block's peak is harmless.
    if (peak > outputPeak.load (std::memory_order_relaxed))
        outputPeak.store (peak, std::memory_order_relaxed);
}

void TambrixAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    // Sets flush-to-zero and denormals-are-zero for the block and restores the caller's mode on every exit.
    juce::ScopedNoDenormals noDenormals;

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

bool TambrixAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* TambrixAudioProcessor::createEditor()
{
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

void TambrixAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    writeState (destData, false);
}

void TambrixAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    readState (data, sizeInBytes, false);
}

void TambrixAudioProcessor::loadReverbPreset (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (getCallbackLock());
    reverb.loadRoomPreset (data, juce::jmax (0, sizeInBytes));
}

void TambrixAudioProcessor::selectReverbPreset (int room)
{
    const auto index = room >= 0 && room < numRooms ? room : 0;
    reverbPresetIndex.store (index);

    int size = 0;
    const auto* data = getRoomPresetData (index, size);
    loadReverbPreset (data, size);
}

void TambrixAudioProcessor::readAndClearPeaks (float& peakDb)
{
    const auto peak = outputPeak.exchange (0.0f);
    peakDb = peak <= 0.00001f ? -100.0f : 20.0f * std::log10 (peak);
}

void TambrixAudioProcessor::writeState (juce::MemoryBlock& block, bool isPreset)
{
    for (const auto& sound : padSounds)
        appendWord (block, static_cast<juce::uint32> (sound.load()));

    for (int i = 0; i < ParameterTables::numParameters; ++i)
        appendFloat (block, getParameterValue (i));

    appendWord (block, static_cast<juce::uint32> (reverbPresetIndex.load()));
    appendWord (block, static_cast<juce::uint32> (dirtCharacter.load()));

    for (int i = 0; i < reservedStateBytes / 4; ++i)
        appendWord (block, 0);

    if (isPreset)
        return;

    const auto current = presetLibrary.getCurrentPreset();
    if (! current.valid)
        return;

    appendWord (block, static_cast<juce::uint32> (presetLibrary.getBankDisplayName (current.bank).hashCode()));
    appendWord (block, static_cast<juce::uint32> (current.name.hashCode()));
}

void TambrixAudioProcessor::readState (const void* data, int sizeInBytes, bool isPreset)
{
    StateReader reader (data, sizeInBytes);

    // Pad sounds are kept as stored; the engine starts nothing for a sound outside its slots.
    int sounds[numPads];
    for (auto& sound : sounds)
        sound = reader.readInt();

    for (int i = 0; i < ParameterTables::numParameters; ++i)
    {
        auto* parameter = parameters[(size_t) i];
        const auto defaultValue = parameter != nullptr ? parameter->getDefaultValue() : 0.0f;
        auto value = reader.hasMore() ? reader.readFloat() : defaultValue;

        // The framework's range limit lets NaN through.
        if (! std::isfinite (value))
            value = defaultValue;

        if (parameter != nullptr)
            parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
    }

    const auto storedRoom = reader.readInt();
    const auto room = storedRoom >= 0 && storedRoom < numRooms ? storedRoom : 0;
    const auto storedCharacter = reader.readInt();
    reader.skip (reservedStateBytes);

    if (! isPreset && reader.hasMore())
    {
        const auto bankHash = reader.readInt();
        const auto presetHash = reader.readInt();
        if (! presetLibrary.selectPresetByHashes (bankHash, presetHash))
            presetLibrary.invalidateCurrentPreset();
    }

    {
        // The audio thread reads all of this per block: hand it over whole.
        const juce::ScopedLock lock (getCallbackLock());

        for (int pad = 0; pad < numPads; ++pad)
            padSounds[(size_t) pad].store (sounds[pad]);

        reverbPresetIndex.store (room);
        int size = 0;
        const auto* preset = getRoomPresetData (room, size);
        reverb.loadRoomPreset (preset, size);

        dirtCharacter.store (storedCharacter);
        outputPeak.store (0.0f);
        updateSmoothedParameters();
    }

    sendChangeMessage();
}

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

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TambrixAudioProcessor();
}
