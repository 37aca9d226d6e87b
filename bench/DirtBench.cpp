#include "effects/DirtSection.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// One block of the processor's dirt work: the per-block settings, then both dirt channels and both clean
// channels per frame.
void dirtStageBlock (benchmark::State& state)
{
    DirtSection dirt;
    dirt.prepare (48000.0f);

    std::vector<float> dirtLeft (blockSize), dirtRight (blockSize), cleanLeft (blockSize), cleanRight (blockSize);

    for (int i = 0; i < blockSize; ++i)
    {
        const auto x = 0.5f * std::sin (0.05f * static_cast<float> (i));
        dirtLeft[(size_t) i] = cleanLeft[(size_t) i] = x;
        dirtRight[(size_t) i] = cleanRight[(size_t) i] = -x;
    }

    for (auto _ : state)
    {
        const auto settings = computeDirtBlockSettings (3, 0.25f);
        applyDirtBlockSettings (dirt, settings);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto k = (size_t) i;
            dirtLeft[k] = dirt.processDirtSample (dirtLeft[k], settings.wetTarget, settings.level, 0);
            dirtRight[k] = dirt.processDirtSample (dirtRight[k], settings.wetTarget, settings.level, 1);
            cleanLeft[k] = dirt.processCleanSample (cleanLeft[k], 0);
            cleanRight[k] = dirt.processCleanSample (cleanRight[k], 1);
        }

        benchmark::DoNotOptimize (dirtLeft.data());
        benchmark::DoNotOptimize (cleanRight.data());
        benchmark::ClobberMemory();
    }

    // Seconds per stereo frame, shown with an SI prefix (for example "65n" for 65 ns).
    state.counters["time_per_frame"] =
        benchmark::Counter (blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (dirtStageBlock);
