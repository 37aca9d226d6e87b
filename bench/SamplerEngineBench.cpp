/*
 * Times SamplerEngine::renderBlock with every voice started, for mono and stereo PCM and for
 * compressed stereo, at unity rate and at a fractional rate. renderVoices builds four noise
 * samples in memory, hands them to the engine, starts the voices staggered and times 512-frame
 * blocks. When voice 0 runs out, the voices are started again with the clock paused, so the load
 * lasts however many iterations the library asks for.
 */
#include "processor/SamplerEngine.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double outputRate = 48000.0;
constexpr int sampleFrames = 1 << 20;
constexpr int numSamples = 4;

// Selects the channel count, the writer that makes the bytes and the engine call that loads them.
enum class Kind
{
    pcmMono,
    pcmStereo,
    compressedStereo
};

/** Decaying noise, so compressed blocks need a realistic spread of widths. */
std::vector<int> makeValues (int channels, unsigned seed)
{
    std::mt19937 random (seed);
    std::normal_distribution<double> noise (0.0, 1.0);
    std::vector<int> values ((size_t) sampleFrames * (size_t) channels);

    for (size_t i = 0; i < values.size(); ++i)
    {
        // The integer division turns an interleaved index into a frame index, so both channels of
        // a frame share one envelope value. It falls from 12000 to about 600 over the sample.
        const auto envelope = 12000.0 * std::exp (-3.0 * (double) (i / (size_t) channels) / sampleFrames);
        // Clamped because the noise has no upper bound, and renderVoices narrows these values to
        // 16 bits for WAV data.
        values[i] = (int) std::lround (std::clamp (noise (random) * envelope, -32767.0, 32767.0));
    }

    return values;
}

/** Pitch whose rate at 48 kHz is exactly 1 in the engine's arithmetic. */
float pitchForUnityRate()
{
    const auto ratio = 44100.0f / (float) outputRate;
    auto pitch = 1.0f / ratio;

    // Rounding can leave the product just off 1, so this moves the pitch one float at a time
    // towards it, for at most eight steps.
    for (int i = 0; i < 8 && pitch * ratio != 1.0f; ++i)
        pitch = std::nextafter (pitch, pitch * ratio < 1.0f ? 2.0f : 0.0f);

    return pitch;
}

void renderVoices (benchmark::State& state, Kind kind, bool isUnityRate)
{
    const auto channels = kind == Kind::pcmMono ? 1 : 2;
    // Declared before the engine, so the encoded bytes are destroyed after it.
    std::vector<juce::MemoryBlock> entries;
    SamplerEngine engine;
    engine.prepare (outputRate);

    for (int s = 0; s < numSamples; ++s)
    {
        const auto values = makeValues (channels, (unsigned) (s + 1));
        const SampleData* sample = nullptr;

        if (kind == Kind::compressedStereo)
        {
            entries.push_back (CompressedSampleEncoder::encode (values.data(), sampleFrames, channels));
            sample = engine.addCompressedSample (entries.back().getData(), entries.back().getSize());
        }
        else
        {
            const std::vector<std::int16_t> pcm (values.begin(), values.end());
            entries.push_back (WavSampleWriter::write (pcm.data(), sampleFrames, channels));
            sample = engine.addWavSample (entries.back().getData(), entries.back().getSize());
        }

        engine.mapSampleToVelocities (sample, 0, 1, 1);
    }

    engine.getBank (0)->setRandomOrder (false);
    // By the arithmetic in pitchForUnityRate, a pitch of 1.23 reads at about 1.13 sample frames
    // per output frame (1.23 * 0.91875).
    const auto pitch = isUnityRate ? pitchForUnityRate() : 1.23f;

    // Voices started a little apart, so they read different parts of their samples.
    const auto startAll = [&]
    {
        for (int v = 0; v < SamplerEngine::numVoices; ++v)
        {
            engine.noteOn (0, 0, 1, 0.3f, 0.8f, 0.5f, 0.25f, pitch, 0.5f, 1.0f, 1.4f, 0.7f);
            engine.renderBlock (37);
        }
    };

    startAll();

    for (auto _ : state)
    {
        engine.renderBlock (blockSize);
        benchmark::DoNotOptimize (engine.getCleanBus()[0]);

        if (! engine.getVoice (0).isActive())
        {
            state.PauseTiming();
            startAll();
            state.ResumeTiming();
        }
    }

    // Counts every voice as sounding in every block, which is why the loop restarts them once
    // voice 0 stops.
    const auto voiceFrames = (double) state.iterations() * blockSize * SamplerEngine::numVoices;
    state.counters["per_voice_frame"] =
        benchmark::Counter (voiceFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed ((int64_t) voiceFrames);
}
} // namespace

BENCHMARK_CAPTURE (renderVoices, PcmMonoRate1, Kind::pcmMono, true);
BENCHMARK_CAPTURE (renderVoices, PcmMonoRate1_23, Kind::pcmMono, false);
BENCHMARK_CAPTURE (renderVoices, PcmStereoRate1, Kind::pcmStereo, true);
BENCHMARK_CAPTURE (renderVoices, PcmStereoRate1_23, Kind::pcmStereo, false);
BENCHMARK_CAPTURE (renderVoices, CompressedStereoRate1, Kind::compressedStereo, true);
BENCHMARK_CAPTURE (renderVoices, CompressedStereoRate1_23, Kind::compressedStereo, false);
