#include "BenchProduct.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <malloc.h>

// Constructing the processor on the installed content (the instrument archive read whole, the banks filled, the
// preset library scanned and the start-up preset applied), with the archive in the page cache. Only the
// constructor is timed. Memory is measured on the first construction of the process, before freed blocks can be
// reused: resident memory and heap in use beyond the archive's own size, after construction and after
// prepareToPlay (48 kHz, 512 frames).
namespace
{
double toMegabytes (juce::int64 bytes)
{
    return (double) bytes / (1024.0 * 1024.0);
}

juce::int64 getHeapInUse()
{
    const auto info = mallinfo2();
    return (juce::int64) (info.uordblks + info.hblkhd);
}

void loadInstrument (benchmark::State& state)
{
    auto& folder = BenchProductFolder::get();

    if (! folder.hasArchive())
    {
        state.SkipWithError ("no instrument archive: build the content (cmake --build) or set "
                             "TAMBRIX_BENCH_CONTENT_DIR");
        return;
    }

    ensureJuceInitialised();
    folder.warmCache();

    static bool isMeasured = false;
    static double residentAfterConstruction = 0, residentAfterPrepare = 0, heapAfterConstruction = 0;
    const auto archiveSize = folder.getArchiveSize();

    if (! isMeasured)
    {
        isMeasured = true;
        const auto residentBefore = getResidentBytes();
        const auto heapBefore = getHeapInUse();
        auto processor = std::make_unique<TambrixAudioProcessor>();
        residentAfterConstruction = toMegabytes (getResidentBytes() - residentBefore - archiveSize);
        heapAfterConstruction = toMegabytes (getHeapInUse() - heapBefore - archiveSize);
        processor->setPlayConfigDetails (0, 2, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        residentAfterPrepare = toMegabytes (getResidentBytes() - residentBefore - archiveSize);
    }

    double totalMs = 0.0, worstMs = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto processor = std::make_unique<TambrixAudioProcessor>();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime (seconds);
        totalMs += seconds * 1.0e3;
        worstMs = std::max (worstMs, seconds * 1.0e3);

        const auto numSounds = processor->sampler.getNumOwnedSamples();
        benchmark::DoNotOptimize (numSounds);

        processor.reset();
    }

    state.counters["load_ms"] = totalMs / (double) state.iterations();
    state.counters["worst_load_ms"] = worstMs;
    state.counters["archive_mb"] = toMegabytes (archiveSize);
    state.counters["resident_mb_beyond_archive"] = residentAfterConstruction;
    state.counters["resident_mb_beyond_archive_prepared"] = residentAfterPrepare;
    state.counters["heap_mb_beyond_archive"] = heapAfterConstruction;
}
} // namespace

BENCHMARK (loadInstrument)->Name ("Load/instrument")->UseManualTime()->Unit (benchmark::kMillisecond);
