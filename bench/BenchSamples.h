#pragma once

#include "processor/SamplerEngine.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <memory>

/** The sample layouts a voice can play. */
enum class BenchSampleFormat
{
    pcmMono,
    pcmStereo,
    compressedMono,
    compressedStereo
};

const char* getName (BenchSampleFormat format) noexcept;
int getNumChannels (BenchSampleFormat format) noexcept;

/** Sample data made in memory for the benchmarks, so they need no instrument archive.

    Each sample is a few seconds of a decaying two-partial tone with a little noise, so the compressed stream's
    block widths resemble a real drum's rather than a constant's. The set owns the encoded bytes, which the
    engine's samples point into: keep it alive as long as the engine plays them.
*/
class BenchSampleSet final
{
public:
    /** Adds numSounds different samples of the format as sounds firstSound, firstSound + 1, ..., each on every
        velocity index 0..127. Returns false when the engine refused one.
    */
    bool addSounds (SamplerEngine& engine, BenchSampleFormat format, int firstSound, int numSounds, int numFrames);

private:
    std::deque<juce::MemoryBlock> blocks; // a deque: the engine points into blocks already added
};

/** A sampler engine with a set of bench samples, and the note-ons the voice benchmarks play on it.

    Every hit uses the same voice settings (both shelves away from unity, a part of the signal in each bus) and
    takes the next of the rig's sounds and the next pan position, so voices read different samples at different
    positions as a kit's would.
*/
class BenchVoiceRig final
{
public:
    struct Voice
    {
        float pitch = 1.0f; // the engine's rate at 44.1 kHz
        float decay = 1.0f; // below 1 the fade (a power per frame) runs
    };

    static constexpr int numSounds = 4;
    static constexpr int sampleFrames = 12 * 44100;

    BenchVoiceRig (BenchSampleFormat format, double sampleRate, const Voice& voiceSettings);

    /** False when the engine refused a sample; the benchmark then has nothing to measure. */
    bool isUsable() const noexcept { return isReady; }

    void hit (int sampleOffset) noexcept;
    int countActive() const noexcept;

    /** Starts voices until numVoices sound (a voice that ended is replaced). */
    void keepSounding (int numVoices) noexcept;

    /** Starts numVoices voices blocksApart blocks apart, so that they read different parts of their samples. */
    void startStaggered (int numVoices, int blockSize, int blocksApart) noexcept;

    /** Nanoseconds of renderBlock with no voice sounding (call it before any hit). */
    double measureSilentBlockNs (int blockSize) noexcept;

    SamplerEngine& getEngine() noexcept { return *engine; }

    /** Written with rendered values so that the compiler keeps the rendering. */
    volatile float benchmarkSink = 0.0f;

private:
    std::unique_ptr<SamplerEngine> engine;
    BenchSampleSet samples;
    Voice voice;
    int numHits = 0;
    bool isReady = false;
};
