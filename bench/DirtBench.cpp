#include "effects/DirtSection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// One block of the processor's dirt work: the per-block settings, then both dirt channels and the interleaved
// clean bus.
void dirtStageBlock (benchmark::State& state)
{
    DirtSection dirt;
    dirt.prepare (48000.0f);

    std::vector<float> dirtLeft (blockSize), dirtRight (blockSize), clean (2 * blockSize);

    for (int i = 0; i < blockSize; ++i)
    {
        const auto x = 0.5f * std::sin (0.05f * static_cast<float> (i));
        dirtLeft[(size_t) i] = clean[(size_t) (2 * i)] = x;
        dirtRight[(size_t) i] = clean[(size_t) (2 * i + 1)] = -x;
    }

    LinearRamp wet;
    wet.snapTo (0.0f);

    for (auto _ : state)
    {
        const auto settings = computeDirtBlockSettings (3, 0.25f);
        applyDirtBlockSettings (dirt, settings);
        wet.setTargetOver (settings.wetTarget, blockSize);
        dirt.processBlock (dirtLeft.data(), dirtRight.data(), clean.data(), blockSize, settings.level, wet);

        benchmark::DoNotOptimize (dirtLeft.data());
        benchmark::DoNotOptimize (clean.data());
        benchmark::ClobberMemory();
    }

    // Seconds per stereo frame, shown with an SI prefix (for example "65n" for 65 ns).
    state.counters["time_per_frame"] =
        benchmark::Counter (blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (dirtStageBlock);
