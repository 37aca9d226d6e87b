/*
 * Synthesises drum-like samples, encodes them as WAV or compressed data, and plays them on a
 * SamplerEngine for the voice benchmarks. makeTone produces interleaved integers, addSounds
 * encodes them and maps each result to a sound, and BenchVoiceRig starts voices on those sounds.
 * The silent baseline has to be measured before the first hit, since a sounding voice would add
 * its own cost to it. Nothing here is random between runs: tones, noise and the sequence of hits
 * come from fixed seeds and counters.
 */
#include "BenchSamples.h"

#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

const char* getName (BenchSampleFormat format) noexcept
{
    switch (format)
    {
        case BenchSampleFormat::pcmMono:
            return "pcmMono";
        case BenchSampleFormat::pcmStereo:
            return "pcmStereo";
        case BenchSampleFormat::compressedMono:
            return "compressedMono";
        case BenchSampleFormat::compressedStereo:
            return "compressedStereo";
    }

    return "";
}

int getNumChannels (BenchSampleFormat format) noexcept
{
    return format == BenchSampleFormat::pcmMono || format == BenchSampleFormat::compressedMono ? 1 : 2;
}

namespace
{
std::vector<int> makeTone (int numFrames, int numChannels, int variant)
{
    std::vector<int> values ((size_t) numFrames * (size_t) numChannels);
    // Each variant starts the noise from its own nonzero seed. Zero would not do, because the
    // xorshift steps below would then yield zero forever.
    std::uint32_t noise = 0x9e3779b9u + (std::uint32_t) variant * 7919u;
    // Variants 0 to 3 have base pitches of 110, 137.5, 165 and 192.5 Hz.
    const auto base = 110.0 * (1.0 + 0.25 * variant);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto t = i / 44100.0;
        // The tone falls to about 37% after 2.5 s and to under 1% after 12 s, while the noise
        // stays level.
        const auto envelope = std::exp (-t / 2.5);

        for (int c = 0; c < numChannels; ++c)
        {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The top 24 bits are scaled to -1 up to just below 1, then to a twentieth of that.
            const auto hiss = ((double) (noise >> 8) / 8388608.0 - 1.0) * 0.05;
            // The second channel's main partial is 1% higher and its noise is drawn separately, so
            // a stereo sample never holds two equal channels.
            const auto tone = 0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * base * (1.0 + 0.01 * c) * t)
                              + 0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * base * 2.76 * t);
            // The peak is bounded by (0.6 + 0.2 + 0.05) * 0.9 * 32767, about 25067, so each value
            // fits the 16-bit conversion in addSounds.
            values[(size_t) i * (size_t) numChannels + (size_t) c] =
                (int) std::lround ((tone * envelope + hiss) * 32767.0 * 0.9);
        }
    }

    return values;
}
} // namespace

bool BenchSampleSet::addSounds (
    SamplerEngine& engine, BenchSampleFormat format, int firstSound, int numSounds, int numFrames)
{
    const auto numChannels = getNumChannels (format);

    for (int s = 0; s < numSounds; ++s)
    {
        const auto values = makeTone (numFrames, numChannels, s);
        const SampleData* sample = nullptr;

        if (format == BenchSampleFormat::compressedMono || format == BenchSampleFormat::compressedStereo)
        {
            // The block is stored before the engine sees it, because the pointer handed over must
            // refer to the kept copy and not to a temporary.
            blocks.push_back (CompressedSampleEncoder::encode (values.data(), numFrames, numChannels));
            sample = engine.addCompressedSample (blocks.back().getData(), blocks.back().getSize());
        }
        else
        {
            std::vector<std::int16_t> pcm (values.begin(), values.end());
            blocks.push_back (WavSampleWriter::write (pcm.data(), numFrames, numChannels));
            sample = engine.addWavSample (blocks.back().getData(), blocks.back().getSize());
        }

        // Sounds added before the refusal stay mapped, and their blocks stay owned by the set.
        if (sample == nullptr)
            return false;

        engine.mapSampleToVelocities (sample, firstSound + s, 0, SampleBank::numVelocities - 1);
    }

    return true;
}

BenchVoiceRig::BenchVoiceRig (BenchSampleFormat format, double sampleRate, const Voice& voiceSettings)
    : engine (std::make_unique<SamplerEngine>()), voice (voiceSettings)
{
    isReady = samples.addSounds (*engine, format, 0, numSounds, sampleFrames);
    engine->prepare (sampleRate);
}

void BenchVoiceRig::hit (int sampleOffset) noexcept
{
    // Spread over the sounds and across the stereo field, as a kit's voices would be.
    const auto index = numHits++;
    // Nine pan positions from 0 to 1 in steps of 0.125. With four sounds, a pairing of sound and
    // pan comes round again after 36 hits.
    const auto pan = (float) (index % 9) / 8.0f;
    engine->noteOn (index % numSounds,
                    sampleOffset,
                    100,
                    pan,
                    0.5f,
                    0.3f,
                    0.25f,
                    voice.pitch,
                    0.5f,
                    voice.decay,
                    1.4125376f,
                    0.70794576f);
}

int BenchVoiceRig::countActive() const noexcept
{
    int n = 0;

    for (int v = 0; v < SamplerEngine::numVoices; ++v)
        n += engine->getVoice (v).isActive() ? 1 : 0;

    return n;
}

void BenchVoiceRig::keepSounding (int numVoices) noexcept
{
    // The active voices are counted once, so the loop makes at most numVoices hits even if a
    // note-on does not raise the count.
    for (int n = countActive(); n < numVoices; ++n)
        hit (0);
}

void BenchVoiceRig::startStaggered (int numVoices, int blockSize, int blocksApart) noexcept
{
    for (int v = 0; v < numVoices; ++v)
    {
        // With 32 voices, 512-frame blocks and 4 blocks apart, the offsets run from 0 to 31 and
        // the first voice ends up 128 blocks, or 65536 frames, into its playback.
        hit (v % blockSize);

        for (int b = 0; b < blocksApart; ++b)
            engine->renderBlock (blockSize);
    }
}

double BenchVoiceRig::measureSilentBlockNs (int blockSize) noexcept
{
    using Clock = std::chrono::steady_clock;
    constexpr int blocksPerRound = 2000;
    auto best = 1.0e300;

    // The fastest of a few rounds: the baseline is subtracted, so noise in it would land in every result.
    for (int round = 0; round < 5; ++round)
    {
        const auto start = Clock::now();

        for (int b = 0; b < blocksPerRound; ++b)
        {
            engine->renderBlock (blockSize);
            // One volatile write per block is enough to use the result and costs little beside the
            // rendering.
            benchmarkSink = engine->getCleanBus()[0];
        }

        const auto ns = std::chrono::duration<double, std::nano> (Clock::now() - start).count();
        best = std::min (best, ns / blocksPerRound);
    }

    return best;
}
