/*
 * Times ReverbEngine on 512-frame stereo blocks, either staying in one room or loading another
 * room before each block. Both benchmarks go through runReverb, which loads room 0, feeds warm-up
 * noise from a fixed seed, then times the process calls. The warm-up comes before the timed loop,
 * so filling the tank is not measured.
 */
#include "effects/ReverbEngine.h"
#include "effects/RoomPreset.h"
#include "storage/BinaryData.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr float sampleRate = 48000.0f;

void loadRoom (ReverbEngine& engine, int room)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (RoomPreset::resourceName (room), size);
    engine.loadRoomPreset (data, size);
}

/** A send signal that keeps the tank busy: a decaying noise burst at the start of every block. */
void fillSend (std::vector<float>& left, std::vector<float>& right, juce::Random& random)
{
    for (int i = 0; i < blockSize; ++i)
    {
        // Falls from 1 at frame 0 to about 0.37 at frame 64 and 0.0003 at the end of the block.
        const float envelope = std::exp (-static_cast<float> (i) / 64.0f);
        left[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * envelope;
        right[(size_t) i] = (random.nextFloat() * 2.0f - 1.0f) * envelope;
    }
}

void runReverb (benchmark::State& state, bool changesRoom)
{
    juce::ScopedNoDenormals noDenormals;
    ReverbEngine engine { 0.01f, 1.3f, 0.8f, 0.7f, 0.2f };
    loadRoom (engine, 0);
    engine.decaySeconds.setTarget (2.0f);
    engine.setSampleRate (sampleRate);

    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    float* channels[2] = { left.data(), right.data() };
    juce::Random random (1);

    // 200 blocks are 102,400 frames, about 2.1 s at 48 kHz, against a decay target of 2 s.
    for (int warmUp = 0; warmUp < 200; ++warmUp)
    {
        fillSend (left, right, random);
        engine.process (channels, blockSize);
    }

    int room = 3;

    for (auto _ : state)
    {
        // Rooms 3 and 4 share a type, so every block ramps all settings and redesigns both equalisers
        // without clearing the tank.
        if (changesRoom)
        {
            room = room == 3 ? 4 : 3;
            // Inside the timed region, so the figure includes the resource lookup and the preset
            // load.
            loadRoom (engine, room);
        }

        engine.process (channels, blockSize);
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }

    // Inverting the rate gives nanoseconds: 1000 blocks in 5.12 ms are 512,000 frames, so 10 ns
    // each.
    state.counters["ns_per_frame"] = benchmark::Counter (static_cast<double> (state.iterations()) * blockSize * 1.0e-9,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void reverbSteady (benchmark::State& state)
{
    runReverb (state, false);
}
void reverbWhileTheRoomChanges (benchmark::State& state)
{
    runReverb (state, true);
}
} // namespace

BENCHMARK (reverbSteady);
BENCHMARK (reverbWhileTheRoomChanges);
