#include "effects/DampforgeParallel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;

// One block of the processor's squeeze and tone work at 48 kHz: the per-block targets, the multiband
// compressor in place on the dirt pair and the tone stage on the interleaved clean bus.
void squeezeAndToneBlock (benchmark::State& state)
{
    DampforgeParallel compressor (44100.0f);
    compressor.setMode (0.0f);
    compressor.prepare (48000.0f);

    LinearRamp low, mid, high;
    low.snapTo (1.0f);
    mid.snapTo (1.0f);
    high.snapTo (1.0f);

    std::vector<float> sourceLeft (blockSize), sourceRight (blockSize), sourceClean (2 * blockSize);

    for (int i = 0; i < blockSize; ++i)
    {
        const auto x = 0.5f * std::sin (0.05f * static_cast<float> (i));
        sourceLeft[(size_t) i] = x;
        sourceRight[(size_t) i] = -x;
        sourceClean[(size_t) (2 * i)] = x;
        sourceClean[(size_t) (2 * i + 1)] = -x;
    }

    auto left = sourceLeft, right = sourceRight, clean = sourceClean;
    int blockIndex = 0;

    for (auto _ : state)
    {
        // Two blocks at each squeeze: the amount ramps through the first (full band-settings path every
        // sample) and idles in the second.
        const float squeeze = (blockIndex++ & 2) != 0 ? 0.7f : 0.3f;
        applySqueezeSettings (compressor, squeeze, 1.0f, 1.0f, 1.0f);

        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        std::copy (sourceClean.begin(), sourceClean.end(), clean.begin());

        compressor.process (left.data(), right.data(), left.data(), right.data(), blockSize);
        compressor.processTone (clean.data(), blockSize, low, mid, high);

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (clean.data());
        benchmark::ClobberMemory();
    }

    // Seconds per stereo frame, shown with an SI prefix (for example "520n" for 520 ns).
    state.counters["time_per_frame"] =
        benchmark::Counter (blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

// Argument 1: as shipped (band settings reused, channels in runs of samples); 0: the full sample-by-sample path.
BENCHMARK (squeezeAndToneBlock)->Arg (1)->Arg (0);
