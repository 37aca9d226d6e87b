#include "BenchProduct.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// Constructing processors on the installed content (the instrument archive read and built, the preset library
// scanned and the start-up preset applied), with the archive in the page cache. Only the constructor is timed.
//   instrument - one processor at a time, so each one is the first of the process: memory beyond the
//                archive's own size, after construction and after prepareToPlay (48 kHz, 512 frames);
//   instances  - the 1st, 2nd and 16th processor while the ones before it live, as a host holds several
//                instances of the plug-in: create_ms and what the process holds more once that instance is
//                constructed and prepared (resident_mb, heap_mb), and once all of the first nth are
//                (all_resident_mb).
// Memory is measured once, on the first processors of the process, before freed blocks can be reused; so these
// run before any benchmark that keeps a processor alive.
namespace
{
constexpr int maxInstances = 16;

double toMegabytes (juce::int64 bytes)
{
    return (double) bytes / (1024.0 * 1024.0);
}

/** What the process holds more after one processor's construction and after its prepareToPlay. */
struct Footprint
{
    juce::int64 residentConstructed = 0, residentPrepared = 0, heapConstructed = 0, heapPrepared = 0;
};

/** The footprints of the first maxInstances processors of the process, each constructed and prepared while the
    ones before it live. Measured on first use.
*/
const std::vector<Footprint>& getFirstFootprints()
{
    static const auto footprints = []
    {
        std::vector<Footprint> result;
        std::vector<std::unique_ptr<TambrixAudioProcessor>> processors;

        for (int i = 0; i < maxInstances; ++i)
        {
            Footprint footprint;
            const auto residentBefore = getResidentBytes();
            const auto heapBefore = getHeapInUse();

            processors.push_back (std::make_unique<TambrixAudioProcessor>());
            footprint.residentConstructed = getResidentBytes() - residentBefore;
            footprint.heapConstructed = getHeapInUse() - heapBefore;

            processors.back()->setPlayConfigDetails (0, 2, 48000.0, 512);
            processors.back()->prepareToPlay (48000.0, 512);
            footprint.residentPrepared = getResidentBytes() - residentBefore;
            footprint.heapPrepared = getHeapInUse() - heapBefore;
            result.push_back (footprint);
        }

        return result;
    }();

    return footprints;
}

/** The footprints, or null with the benchmark skipped when they cannot tell a first processor's cost. */
const std::vector<Footprint>* prepareLoad (benchmark::State& state)
{
    auto& folder = BenchProductFolder::get();

    if (! folder.hasArchive())
    {
        state.SkipWithError ("no instrument archive: build the content (cmake --build) or set "
                             "TAMBRIX_BENCH_CONTENT_DIR");
        return nullptr;
    }

    ensureJuceInitialised();
    folder.warmCache();
    const auto& footprints = getFirstFootprints();

    // The first processor of the process reads the archive; one that did not found another processor alive.
    if (footprints.front().heapConstructed < folder.getArchiveSize())
    {
        state.SkipWithError ("a processor was alive before the first one measured: run the load benchmarks first");
        return nullptr;
    }

    return &footprints;
}

struct Timing
{
    double meanMs = 0.0, worstMs = 0.0;
};

/** Times the construction of the nth processor while n - 1 others live, once per iteration. */
Timing timeConstruction (benchmark::State& state, int nth)
{
    Timing timing;
    double totalMs = 0.0;

    for (auto _ : state)
    {
        std::vector<std::unique_ptr<TambrixAudioProcessor>> others;

        for (int i = 1; i < nth; ++i)
            others.push_back (std::make_unique<TambrixAudioProcessor>());

        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<TambrixAudioProcessor>();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
        totalMs += seconds * 1.0e3;
        timing.worstMs = std::max (timing.worstMs, seconds * 1.0e3);
        benchmark::DoNotOptimize (processor.get());
    }

    timing.meanMs = totalMs / (double) state.iterations();
    return timing;
}

void loadInstrument (benchmark::State& state)
{
    const auto* footprints = prepareLoad (state);

    if (footprints == nullptr)
        return;

    const auto timing = timeConstruction (state, 1);
    const auto archiveSize = BenchProductFolder::get().getArchiveSize();
    const auto& first = footprints->front();

    state.counters["load_ms"] = timing.meanMs;
    state.counters["worst_load_ms"] = timing.worstMs;
    state.counters["archive_mb"] = toMegabytes (archiveSize);
    state.counters["resident_mb_beyond_archive"] = toMegabytes (first.residentConstructed - archiveSize);
    state.counters["resident_mb_beyond_archive_prepared"] = toMegabytes (first.residentPrepared - archiveSize);
    state.counters["heap_mb_beyond_archive"] = toMegabytes (first.heapConstructed - archiveSize);
}

void loadInstances (benchmark::State& state)
{
    const auto* footprints = prepareLoad (state);

    if (footprints == nullptr)
        return;

    const auto nth = (int) state.range (0);
    const auto timing = timeConstruction (state, nth);
    const auto& footprint = (*footprints)[(size_t) (nth - 1)];
    juce::int64 allResident = 0;

    for (int i = 0; i < nth; ++i)
        allResident += (*footprints)[(size_t) i].residentPrepared;

    state.counters["create_ms"] = timing.meanMs;
    state.counters["worst_create_ms"] = timing.worstMs;
    state.counters["resident_mb"] = toMegabytes (footprint.residentPrepared);
    state.counters["heap_mb"] = toMegabytes (footprint.heapPrepared);
    state.counters["all_resident_mb"] = toMegabytes (allResident);
}
} // namespace

BENCHMARK (loadInstrument)->Name ("Load/instrument")->UseManualTime()->Unit (benchmark::kMillisecond);

// A fixed count of runs: before instances shared the instrument, 16 of them took a second and a gigabyte.
BENCHMARK (loadInstances)
    ->Name ("Load/instances")
    ->ArgName ("nth")
    ->Arg (1)
    ->Arg (2)
    ->Arg (maxInstances)
    ->Iterations (12)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);
