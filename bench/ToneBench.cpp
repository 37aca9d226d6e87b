#include "effects/DampforgeParallel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The tone stage alone (DampforgeParallel::processTone) on 512-frame interleaved blocks at 48 kHz: with the
// three gains steady, and with new targets every block so that all three ramps move on every frame.
namespace
{
constexpr int blockSize = 512;

void toneBlock (benchmark::State& state)
{
    const auto isMoving = state.range (0) != 0;
    DampforgeParallel tone (44100.0f);
    tone.setMode (0.0f);
    tone.prepare (48000.0f);

    LinearRamp low, mid, high;
    low.snapTo (1.4f);
    mid.snapTo (0.8f);
    high.snapTo (1.1f);

    std::vector<float> source (2 * blockSize), clean (2 * blockSize);

    for (int i = 0; i < blockSize; ++i)
    {
        source[(size_t) (2 * i)] = 0.5f * std::sin (0.05f * (float) i);
        source[(size_t) (2 * i + 1)] = 0.4f * std::sin (0.031f * (float) i);
    }

    int blockIndex = 0;

    for (auto _ : state)
    {
        if (isMoving)
        {
            const auto up = (blockIndex++ & 1) != 0;
            low.setTargetOver (up ? 2.0f : 0.5f, blockSize);
            mid.setTargetOver (up ? 0.3f : 1.2f, blockSize);
            high.setTargetOver (up ? 1.5f : 0.7f, blockSize);
        }

        std::copy (source.begin(), source.end(), clean.begin());
        tone.processTone (clean.data(), blockSize, low, mid, high);
        benchmark::DoNotOptimize (clean.data());
        benchmark::ClobberMemory();
    }

    state.counters["ns_per_frame"] =
        benchmark::Counter (blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// Argument 0: steady gains; 1: all three ramps moving.
BENCHMARK (toneBlock)->Name ("Tone/block:512")->Arg (0)->Arg (1);
