#pragma once

#include "processor/KeysetInfo.h"
#include "processor/PadTrigger.h"
#include "processor/SampleBank.h"
#include "processor/SamplerVoice.h"

#include <cstdint>
#include <memory>
#include <vector>

/** The sample-playback engine: 128 sound banks, 32 voices and the mix into a clean bus and the reverb and dirt
    send pairs.

    The instrument builder fills the banks (clearBanks, addCompressedSample, addWavSample,
    mapSampleToVelocities, setKeysetInfo) before audio runs; after that noteOn and renderBlock run on the audio
    thread only and neither allocates nor locks. Blocks hold at most maxBlockSize frames.
*/
class SamplerEngine final
{
public:
    static constexpr int numSounds = 128;
    static constexpr int numVoices = 32;
    static constexpr int maxBlockSize = 16384;

    SamplerEngine();
    ~SamplerEngine();

    /** Sets the output rate (Hz; a rate that is not positive keeps 44100) and stops every voice. */
    void prepare (double newSampleRate) noexcept;

    /** Starts a voice: the first idle one, else the one started longest ago (smallest start counter, lowest
        number on ties), which is cut off at once. Sound and velocity index 0..127; sampleOffset delays the
        start by that many output frames; pitch 0.5..1.5 scales the speed of the 44.1 kHz samples. When the
        sound has no sample for the velocity index (or either is out of range) nothing changes.
    */
    void noteOn (int sound,
                 int sampleOffset,
                 int velocityIndex,
                 float pan,
                 float gain,
                 float reverbSend,
                 float dirtMix,
                 float pitch,
                 float transient,
                 float decay,
                 float lowShelfGain,
                 float highShelfGain) noexcept;

    void noteOn (const NoteOnArguments& note) noexcept;

    /** Clears the first numFrames frames of the buses and mixes every voice active now into them. numFrames is
        clamped to 0..maxBlockSize.
    */
    void renderBlock (int numFrames) noexcept;

    /** Interleaved stereo, maxBlockSize frames. */
    const float* getCleanBus() const noexcept { return cleanBus.data(); }
    const float* getReverbSendLeft() const noexcept { return reverbSendLeft.data(); }
    const float* getReverbSendRight() const noexcept { return reverbSendRight.data(); }
    const float* getDirtSendLeft() const noexcept { return dirtSendLeft.data(); }
    const float* getDirtSendRight() const noexcept { return dirtSendRight.data(); }

    /** The same buses for the owner's effects, which run on them in place until the next renderBlock. */
    float* getCleanBus() noexcept { return cleanBus.data(); }
    float* getReverbSendLeft() noexcept { return reverbSendLeft.data(); }
    float* getReverbSendRight() noexcept { return reverbSendRight.data(); }
    float* getDirtSendLeft() noexcept { return dirtSendLeft.data(); }
    float* getDirtSendRight() noexcept { return dirtSendRight.data(); }

    /** Deletes every sample and empties every bank (random order, no slots, last picks 0). Not while audio runs. */
    void clearBanks() noexcept;

    /** A sample owned by the engine that plays the stream in place; null when the stream is refused (see
        SampleData::fromCompressedStream). size is the entry's size in bytes. Allocates; not while audio runs.
    */
    const SampleData* addCompressedSample (const void* streamBytes, std::size_t size);

    /** A PCM sample owned by the engine that plays the WAV file's data in place; null when refused (see
        SampleData::fromWav). Allocates; not while audio runs.
    */
    const SampleData* addWavSample (const void* bytes, std::size_t size);

    /** Puts the sample into the next free slot of each velocity index from first to last (clamped to 0..127) of
        the sound's bank; a sound outside 0..127, a null sample or a full velocity stores nothing.
    */
    void mapSampleToVelocities (const SampleData* sample, int sound, int firstVelocity, int lastVelocity) noexcept;

    /** Stores a copy at the keyset's sound index; ignored outside 0..127. */
    void setKeysetInfo (const KeysetInfo& keyset);

    /** Clears hasFilter in every keyset entry. */
    void resetKeyDefaults() noexcept;

    /** The bank of a sound; null outside 0..127. */
    SampleBank* getBank (int sound) noexcept;
    const SampleBank* getBank (int sound) const noexcept;

    const KeysetInfo* getKeysetInfo (int sound) const noexcept;

    const SamplerVoice& getVoice (int index) const noexcept { return voices[(size_t) index]; }
    float getSampleRate() const noexcept { return sampleRate; }
    std::uint32_t getNoteCounter() const noexcept { return noteCounter; }
    int getNumOwnedSamples() const noexcept { return (int) ownedSamples.size(); }

private:
    static bool isValidSound (int sound) noexcept { return sound >= 0 && sound < numSounds; }

    // Heap arrays: the banks alone are about 2 MB.
    std::vector<SampleBank> soundBanks;
    std::vector<std::unique_ptr<SampleData>> ownedSamples;
    std::vector<KeysetInfo> keysetTable;
    std::uint32_t noteCounter = 1;
    SamplerVoice* activeVoices[numVoices] {};
    SamplerVoice voices[numVoices];
    float sampleRate = 44100.0f;
    std::vector<float> cleanBus, reverbSendLeft, reverbSendRight, dirtSendLeft, dirtSendRight;

    // Per-voice frames of one chunk of a block, shaped and then filtered in place (interleaved stereo).
    static constexpr int chunkFrames = 256;
    std::vector<float> voiceFrames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplerEngine)
};
