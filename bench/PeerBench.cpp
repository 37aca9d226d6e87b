// Our voices beside FluidSynth's on the same machine, in the same run: 32 sustained notes at 48 kHz in 512-frame
// blocks, FluidSynth with reverb and chorus off on one thread. The two render alternate block by block so that
// whatever else the machine does weighs on both alike.
//
// Counters: each engine's ns per voice-channel-sample above its own no-note baseline (a FluidSynth voice plays
// one channel of its sample; one of ours plays one or two), and ratio = ours / FluidSynth.
#include "BenchSamples.h"

#include <benchmark/benchmark.h>

#if defined(TAMBRIX_HAVE_FLUIDSYNTH)

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
constexpr int numNotes = 32;

// General MIDI's church organ: one looped mono voice per note in this SoundFont, so 32 notes sound as 32 voices
// that never decay.
constexpr int organProgram = 19;

const char* findSoundFont()
{
    for (const auto* path : { "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2" })
        if (juce::File (path).existsAsFile())
            return path;

    return nullptr;
}

using Clock = std::chrono::steady_clock;

double nanosecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::nano> (Clock::now() - start).count();
}

class FluidPeer final
{
public:
    FluidPeer()
    {
        fluid_set_log_function (FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function (FLUID_INFO, nullptr, nullptr);

        settings = new_fluid_settings();
        fluid_settings_setnum (settings, "synth.sample-rate", sampleRate);
        fluid_settings_setint (settings, "synth.reverb.active", 0);
        fluid_settings_setint (settings, "synth.chorus.active", 0);
        fluid_settings_setint (settings, "synth.cpu-cores", 1);
        fluid_settings_setint (settings, "synth.threadsafe-api", 0);
        synth = new_fluid_synth (settings);

        const auto* soundFont = findSoundFont();
        isReady = synth != nullptr && soundFont != nullptr && fluid_synth_sfload (synth, soundFont, 1) != FLUID_FAILED
                  && fluid_synth_program_change (synth, 0, organProgram) == FLUID_OK;
    }

    ~FluidPeer()
    {
        if (synth != nullptr)
            delete_fluid_synth (synth);

        if (settings != nullptr)
            delete_fluid_settings (settings);
    }

    bool isUsable() const noexcept { return isReady; }

    void startNotes()
    {
        for (int n = 0; n < numNotes; ++n)
            fluid_synth_noteon (synth, 0, 36 + n, 100);
    }

    int countVoices() const { return fluid_synth_get_active_voice_count (synth); }

    void renderBlock()
    {
        fluid_synth_write_float (synth, blockSize, left.data(), 0, 1, right.data(), 0, 1);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    double measureSilentBlockNs()
    {
        auto best = 1.0e300;

        for (int round = 0; round < 5; ++round)
        {
            const auto start = Clock::now();

            for (int b = 0; b < 500; ++b)
                renderBlock();

            best = std::min (best, nanosecondsSince (start) / 500.0);
        }

        return best;
    }

private:
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
    bool isReady = false;
};

// Both engines with their notes sounding and their silent-block baselines, kept for the format in hand: the
// benchmark library calls a benchmark several times while it sizes the run, and loading the SoundFont each
// time would dominate it.
struct PeerRig
{
    explicit PeerRig (BenchSampleFormat format)
        : ours (format, sampleRate, BenchVoiceRig::Voice { 1.0f, 1.0f }) // 0.91875 at 48 kHz: a non-integer rate
    {
        if (peer.isUsable() && ours.isUsable())
        {
            fluidSilentNs = peer.measureSilentBlockNs();
            oursSilentNs = ours.measureSilentBlockNs (blockSize);
            peer.startNotes();
            ours.startStaggered (numNotes, blockSize, 4);
        }
    }

    FluidPeer peer;
    BenchVoiceRig ours;
    double fluidSilentNs = 0.0, oursSilentNs = 0.0;
};

PeerRig& getRig (BenchSampleFormat format)
{
    static std::unique_ptr<PeerRig> rig;
    static auto rigFormat = format;

    if (rig == nullptr || rigFormat != format)
    {
        rig.reset();
        rig = std::make_unique<PeerRig> (format);
        rigFormat = format;
    }

    return *rig;
}

void renderBesideFluidSynth (benchmark::State& state, BenchSampleFormat format)
{
    auto& rig = getRig (format);
    auto& peer = rig.peer;
    auto& ours = rig.ours;

    if (! peer.isUsable())
    {
        state.SkipWithError ("FluidSynth or its General MIDI SoundFont is missing (scripts/setup-bench.sh)");
        return;
    }

    if (! ours.isUsable())
    {
        state.SkipWithError ("the engine refused a bench sample");
        return;
    }

    double fluidNs = 0.0, oursNs = 0.0, fluidVoices = 0.0, oursVoices = 0.0;
    auto& engine = ours.getEngine();

    for (auto _ : state)
    {
        ours.keepSounding (numNotes);
        oursVoices += ours.countActive();
        fluidVoices += peer.countVoices();

        auto start = Clock::now();
        engine.renderBlock (blockSize);
        benchmark::DoNotOptimize (engine.getCleanBus());
        benchmark::ClobberMemory();
        oursNs += nanosecondsSince (start);

        start = Clock::now();
        peer.renderBlock();
        fluidNs += nanosecondsSince (start);
    }

    const auto blocks = (double) state.iterations();
    const auto oursPerSample =
        (oursNs / blocks - rig.oursSilentNs) / ((oursVoices / blocks) * getNumChannels (format) * blockSize);
    const auto fluidPerSample = (fluidNs / blocks - rig.fluidSilentNs) / ((fluidVoices / blocks) * blockSize);

    state.counters["ours_voices"] = oursVoices / blocks;
    state.counters["fluid_voices"] = fluidVoices / blocks;
    state.counters["ours_ns_per_voice_channel_sample"] = oursPerSample;
    state.counters["fluid_ns_per_voice_channel_sample"] = fluidPerSample;
    state.counters["ratio_ours_to_fluid"] = oursPerSample / fluidPerSample;
}

BENCHMARK_CAPTURE (renderBesideFluidSynth, pcmStereo, BenchSampleFormat::pcmStereo)->Name ("Peer/pcmStereo");
BENCHMARK_CAPTURE (renderBesideFluidSynth, pcmMono, BenchSampleFormat::pcmMono)->Name ("Peer/pcmMono");
BENCHMARK_CAPTURE (renderBesideFluidSynth, compressedStereo, BenchSampleFormat::compressedStereo)
    ->Name ("Peer/compressedStereo");
} // namespace

#endif
