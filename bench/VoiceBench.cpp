#include "BenchSamples.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// SamplerEngine::renderBlock alone at 44.1 kHz (where the engine's rate is the pitch itself), 512-frame blocks.
// The main figure is ns_per_voice_frame: the block's time above the no-voice baseline, per sounding voice and
// output frame.
namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 44100.0;
constexpr int staggerBlocks = 8;

struct VoiceCase
{
    BenchSampleFormat format;
    int numVoices;
    float rate;
    bool isStealing; // a burst of 32 hits before every block steals all 32 voices
    bool isFading;   // the decay fade runs
};

// The benchmark library calls a benchmark several times while it sizes the run; the rig (samples, baseline,
// staggered voices) is kept for the case in hand rather than rebuilt each time.
BenchVoiceRig* getRig (const VoiceCase& c, const std::string& key, double& silentBlockNs)
{
    static std::unique_ptr<BenchVoiceRig> rig;
    static std::string rigKey;
    static double baselineNs = 0.0;

    if (rig == nullptr || rigKey != key)
    {
        rig.reset();
        rig = std::make_unique<BenchVoiceRig> (
            c.format, sampleRate, BenchVoiceRig::Voice { c.rate, c.isFading ? 0.9f : 1.0f });
        rigKey = key;
        baselineNs = rig->measureSilentBlockNs (blockSize);
        rig->startStaggered (c.numVoices, blockSize, staggerBlocks);
    }

    silentBlockNs = baselineNs;
    return rig.get();
}

void renderVoices (benchmark::State& state, VoiceCase c, std::string key)
{
    double silentBlockNs = 0.0;
    auto* rig = getRig (c, key, silentBlockNs);

    if (! rig->isUsable())
    {
        state.SkipWithError ("the engine refused a bench sample");
        return;
    }

    auto& engine = rig->getEngine();
    double voicesSounding = 0.0;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();

    for (auto _ : state)
    {
        if (c.isStealing)
            for (int h = 0; h < SamplerEngine::numVoices; ++h)
                rig->hit (0);
        else
            rig->keepSounding (c.numVoices);

        voicesSounding += rig->countActive();
        engine.renderBlock (blockSize);
        benchmark::DoNotOptimize (engine.getCleanBus());
        benchmark::ClobberMemory();
    }

    const auto elapsedNs = std::chrono::duration<double, std::nano> (Clock::now() - start).count();
    const auto blocks = (double) state.iterations();
    const auto meanVoices = voicesSounding / blocks;

    state.counters["voices"] = meanVoices;
    state.counters["baseline_ns"] = silentBlockNs;
    state.counters["ns_per_voice_frame"] = (elapsedNs / blocks - silentBlockNs) / (meanVoices * blockSize);
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void renderSilence (benchmark::State& state)
{
    SamplerEngine engine;
    engine.prepare (sampleRate);

    for (auto _ : state)
    {
        engine.renderBlock (blockSize);
        benchmark::DoNotOptimize (engine.getCleanBus());
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

std::string makeName (const VoiceCase& c)
{
    auto name = std::string ("Voices/") + getName (c.format) + "/rate:" + (c.rate == 1.0f ? "1" : "1.3")
                + "/voices:" + std::to_string (c.numVoices);

    if (c.isStealing)
        name += "/steal";

    if (c.isFading)
        name += "/fade";

    return name;
}

const bool registered = []
{
    benchmark::RegisterBenchmark ("Voices/none", renderSilence);

    std::vector<VoiceCase> cases;

    for (const auto format : { BenchSampleFormat::pcmMono,
                               BenchSampleFormat::pcmStereo,
                               BenchSampleFormat::compressedMono,
                               BenchSampleFormat::compressedStereo })
    {
        for (const auto rate : { 1.0f, 1.3f })
            for (const auto numVoices : { 1, 8, 32 })
                cases.push_back ({ format, numVoices, rate, false, false });

        cases.push_back ({ format, 32, 1.3f, true, false });
    }

    cases.push_back ({ BenchSampleFormat::pcmStereo, 32, 1.3f, false, true });

    for (const auto& c : cases)
    {
        const auto name = makeName (c);
        benchmark::RegisterBenchmark (name.c_str(), renderVoices, c, name);
    }

    return true;
}();
} // namespace
