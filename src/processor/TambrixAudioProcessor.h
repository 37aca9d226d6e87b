#pragma once

#include "effects/DampforgeParallel.h"
#include "effects/DirtSection.h"
#include "effects/LinearRamp.h"
#include "effects/ReverbEngine.h"
#include "effects/RoomPreset.h"
#include "presets/PresetLibrary.h"
#include "processor/EffectChain.h"
#include "processor/ParameterTables.h"
#include "processor/SamplerEngine.h"
#include "processor/StateBlock.h"
#include "processor/ZTParameterManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** The plug-in's audio processor: one stereo output bus, MIDI in, the 141 parameters, the sampler and the
    effect chain (dirt, squeeze, tone, reverb), the state block and the preset library.

    processBlock runs on the host's audio thread under the framework's callback lock; it allocates nothing and
    takes no lock of its own. The pad map, dirt character, pad hits and output peak are atomics; room-preset
    loads and state restores from other threads write the audio thread's state under the callback lock.
*/
class TambrixAudioProcessor final : public juce::AudioProcessor, public juce::ChangeBroadcaster
{
public:
    static constexpr int numPads = ParameterTables::numPads;
    static constexpr int numRooms = RoomPreset::numRooms;

    /** Bytes of a state block without, and with, the preset identity. */
    static constexpr int stateBlockSize = StateBlock::size;
    static constexpr int stateBlockSizeWithIdentity = StateBlock::sizeWithIdentity;

    TambrixAudioProcessor();
    ~TambrixAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    /** Only a stereo main output; the plug-in has no audio input. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** Starts the pad of a note-on (note % 12) with MIDI velocity 1..127 at sampleOffset within the block.
        Audio thread.
    */
    void triggerPad (int note, int velocity, int sampleOffset) noexcept;

    /** Applies a room preset (108 bytes; shorter blocks read missing values as 0) to the reverb. Does not change
        reverbPresetIndex. Any non-audio thread: the reverb's settings are written under the callback lock.
    */
    void loadReverbPreset (const void* data, int sizeInBytes);

    /** reverbPresetIndex = room (0 for a room outside 0..5), then loads that room's embedded preset. */
    void selectReverbPreset (int room);

    /** Snaps the seven ramps to the current parameter values. Not while audio runs unless under the callback
        lock.
    */
    void updateSmoothedParameters();

    /** Off makes every effect run each block in full, with none of the skips of settled blocks (see
        EffectChain::setSkipSettledBlocks); only to compare against them. Not while audio runs.
    */
    void setSkipSettledBlocks (bool shouldSkip) noexcept { effectChain.setSkipSettledBlocks (shouldSkip); }

    /** The chain, for tests that count its skipped blocks. */
    const EffectChain& getEffectChain() const noexcept { return effectChain; }

    /** The normalised value (0..1) of parameter 0..140 as everything here reads it: the default for a value
        that is not finite (a host's NaN), 0 for an index outside the parameters. Any thread; lock-free.
    */
    float getParameterValue (int index) const noexcept;

    /** peakDb = -100 when the output peak is at most 0.00001, else its level in dB; then clears the peak. */
    void readAndClearPeaks (float& peakDb);

    /** Appends a state block: 748 bytes, or 756 when isPreset is false and a preset is current. */
    void writeState (juce::MemoryBlock& block, bool isPreset);

    /** Applies a state block of any size; short or damaged input degrades field by field. Any non-audio thread. */
    void readState (const void* data, int sizeInBytes, bool isPreset);

    /** Largest magnitude of the left output since the editor last read it; raised once per block. */
    std::atomic<float> outputPeak { 0.0f };

    /** Rate everything runs at: the host's, but never below 44100. */
    double sampleRate = 44100.0;

    /** Room 0..5; written by the editor and the state reader, read by them. */
    std::atomic<int> reverbPresetIndex { 0 };

    /** Row 0..7 of the dirt character table; a value outside it plays as the default row 3. */
    std::atomic<int> dirtCharacter { 3 };

    ZTParameterManager parameterManager { *this };

    /** Plays the instrument that every processor of the process shares (see SharedInstrument). */
    SamplerEngine sampler;

    /** Sound index 0..127 of each pad; a value outside it starts nothing. */
    std::array<std::atomic<int>, numPads> padSounds {};

    /** Set to 1 when a pad is hit; read and cleared by the editor. */
    std::array<std::atomic<juce::uint8>, numPads> padHits {};

    DampforgeParallel compressor { 44100.0f };
    DirtSection dirt;
    ReverbEngine reverb { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    juce::IIRFilter reverbReturnFilters[2];

    LinearRamp masterGainRamp, dirtLevelRamp, reverbLevelRamp, dirtWetRamp;
    LinearRamp toneLowRamp, toneMidRamp, toneHighRamp;

    PresetLibrary presetLibrary;

private:
    float getGlobal (ParameterTables::GlobalRow row) const noexcept;

    /** One piece of at most SamplerEngine::maxBlockSize frames, MIDI already turned into pad hits. */
    void processPiece (float* left, float* right, int numFrames) noexcept;

    /** The global parameters that steer the effect chain. */
    EffectChain::Settings getEffectSettings() const noexcept;

    void setBlockTargets (int numFrames) noexcept;
    void applyStartupPreset();

    /** Stops every voice and restarts every effect with the current settings (EffectChain::restart) once a
        block has run, else snaps the ramps only. Under the callback lock or while audio is stopped.
    */
    void startAfresh() noexcept;

    std::array<juce::AudioProcessorParameter*, ParameterTables::numParameters> parameters {};

    EffectChain effectChain {
        compressor,
        dirt,
        reverb,
        reverbReturnFilters,
        { masterGainRamp, dirtLevelRamp, reverbLevelRamp, dirtWetRamp, toneLowRamp, toneMidRamp, toneHighRamp }
    };

    // Output for a side the host gave no channel for.
    std::vector<float> scratch;

    // Set by every block, cleared by startAfresh.
    std::atomic<bool> hasRunSinceStart { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrixAudioProcessor)
};
