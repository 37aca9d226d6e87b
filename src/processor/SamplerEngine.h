#pragma once

#include "processor/KeysetInfo.h"
#include "processor/PadTrigger.h"
#include "processor/RuntimeRandom.h"
#include "processor/SampleBank.h"
#include "processor/SamplerVoice.h"
#include "processor/SoundBanks.h"

#include <cstdint>
#include <memory>
#include <vector>

class SharedInstrument;

/** The sample-playback engine: 128 sound banks, 32 voices and the mix into a clean bus and the reverb and dirt
    send pairs.

    The banks are the engine's own: filled before audio runs, either with a copy of a shared instrument's banks
    (playInstrument) or by an instrument builder or a caller through the engine's own samples (clearBanks,
    addCompressedSample, addWavSample, mapSampleToVelocities, setKeysetInfo; see SoundBanks). After that noteOn
    and renderBlock run on the audio thread only and neither allocates nor locks. Everything that changes while
    the engine plays (voices, sample picks, the random sequence, the buses) is its own. Blocks hold at most
    maxBlockSize frames.
*/
class SamplerEngine final
{
public:
    static constexpr int numSounds = SoundBanks::numSounds;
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

    /** Plays a built instrument: clears the banks (see clearBanks), then takes a copy of the instrument's banks
        and keysets and holds it for as long as the banks may play its samples. Null leaves the engine without
        sounds. Not while audio runs.
    */
    void playInstrument (std::shared_ptr<const SharedInstrument> instrumentToPlay);

    /** The shared instrument the engine plays; null when it plays only samples of its own. */
    const std::shared_ptr<const SharedInstrument>& getInstrument() const noexcept { return instrument; }

    /** Stops every voice, deletes every sample of the engine's own, empties every bank (random order, no slots,
        last picks 0) and lets go of a shared instrument. Not while audio runs.
    */
    void clearBanks() noexcept;

    /** The engine's own banks; filling them allocates, so not while audio runs. */
    SoundBanks& getSounds() noexcept { return sounds; }
    const SoundBanks& getSounds() const noexcept { return sounds; }

    /** See SoundBanks. Not while audio runs. */
    const SampleData* addCompressedSample (const void* streamBytes, std::size_t size)
    {
        return sounds.addCompressedSample (streamBytes, size);
    }

    const SampleData* addWavSample (const void* bytes, std::size_t size) { return sounds.addWavSample (bytes, size); }

    void mapSampleToVelocities (const SampleData* sample, int sound, int firstVelocity, int lastVelocity) noexcept
    {
        sounds.mapSampleToVelocities (sample, sound, firstVelocity, lastVelocity);
    }

    void setKeysetInfo (const KeysetInfo& keyset) { sounds.setKeysetInfo (keyset); }
    void resetKeyDefaults() noexcept { sounds.resetKeyDefaults(); }

    /** The bank of a sound; null outside 0..127. */
    SampleBank* getBank (int sound) noexcept { return sounds.getBank (sound); }
    const SampleBank* getBank (int sound) const noexcept { return sounds.getBank (sound); }

    const KeysetInfo* getKeysetInfo (int sound) const noexcept { return sounds.getKeysetInfo (sound); }

    const SamplerVoice& getVoice (int index) const noexcept { return voices[(size_t) index]; }
    float getSampleRate() const noexcept { return sampleRate; }
    std::uint32_t getNoteCounter() const noexcept { return noteCounter; }
    int getNumOwnedSamples() const noexcept { return sounds.getNumOwnedSamples(); }

private:
    static bool isValidSound (int sound) noexcept { return sound >= 0 && sound < numSounds; }

    SoundBanks sounds;
    std::shared_ptr<const SharedInstrument> instrument;
    RuntimeRandom random;
    std::uint32_t noteCounter = 1;
    SamplerVoice* activeVoices[numVoices] {};
    SamplerVoice voices[numVoices];
    float sampleRate = 44100.0f;
    std::vector<float> cleanBus, reverbSendLeft, reverbSendRight, dirtSendLeft, dirtSendRight;

    // Per-voice frames of one chunk of a block, shaped and then filtered in place (interleaved stereo); a mono
    // voice's shaped frames go to its slot of monoFrames (a value per frame) first.
    static constexpr int chunkFrames = 512;
    std::vector<float> voiceFrames, monoFrames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplerEngine)
};
