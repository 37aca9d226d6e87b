#include "BenchProduct.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The whole processBlock on the bench content at 48 kHz, with every effect in the path (see makeBenchProcessor):
//   silence  - no note at all;
//   groove   - the twelve pads in turn, one per sixteenth note at 120 bpm, velocities varying;
//   voices32 - 32 voices sounding at all times (a voice that ends is replaced at the next block);
//   tail     - blocks long after a burst of 32 hits has died away, beside a processor that never played:
//              over_silence is their cost ratio, 1 when no decaying state (a denormal, say) costs extra.
// Counters: ns per frame, the real-time factor (audio seconds per second of processing) and the worst block
// over the median block. Only the processBlock calls are timed.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int framesPerSixteenth = 6000; // 120 bpm: a quarter note is 0.5 s, a sixteenth 0.125 s

using Clock = std::chrono::steady_clock;

enum class Scene
{
    silence,
    groove,
    voices32,
    tail
};

const char* getName (Scene scene) noexcept
{
    switch (scene)
    {
        case Scene::silence:
            return "silence";
        case Scene::groove:
            return "groove";
        case Scene::voices32:
            return "voices32";
        case Scene::tail:
            return "tail";
    }

    return "";
}

int countActiveVoices (const TambrixAudioProcessor& processor) noexcept
{
    int n = 0;

    for (int v = 0; v < SamplerEngine::numVoices; ++v)
        n += processor.sampler.getVoice (v).isActive() ? 1 : 0;

    return n;
}

/** A processor with its buffers and its place in the scene. */
struct Rig
{
    Rig (Scene sceneToPlay, int newBlockSize)
        : scene (sceneToPlay), blockSize (newBlockSize), processor (makeBenchProcessor (sampleRate, blockSize)),
          buffer (2, blockSize)
    {
        midi.ensureSize (4096);
    }

    /** The note-ons of the next block. */
    void addNotes()
    {
        midi.clear();

        if (scene == Scene::groove)
        {
            const auto blockEnd = framePosition + blockSize;
            auto step = (framePosition + framesPerSixteenth - 1) / framesPerSixteenth;

            for (; step * framesPerSixteenth < blockEnd; ++step)
            {
                const auto velocity = (juce::uint8) (60 + (step * 37) % 68);
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (step % 12), velocity),
                               (int) (step * framesPerSixteenth - framePosition));
            }
        }
        else if (scene == Scene::voices32)
        {
            for (int n = countActiveVoices (*processor); n < SamplerEngine::numVoices; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (nextNote++ % 24), (juce::uint8) 100), 0);
        }

        framePosition += blockSize;
    }

    double processTimed()
    {
        const auto start = Clock::now();
        processor->processBlock (buffer, midi);
        const auto ns = std::chrono::duration<double, std::nano> (Clock::now() - start).count();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        return ns;
    }

    /** Thirty-two hits, then enough blocks for every voice to end and a few seconds more. */
    void playBurstAndWait()
    {
        midi.clear();

        for (int n = 0; n < SamplerEngine::numVoices; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n, (juce::uint8) 110), 0);

        processor->processBlock (buffer, midi);
        midi.clear();

        for (int b = 0; b < (int) (60.0 * sampleRate) / blockSize && countActiveVoices (*processor) > 0; ++b)
            processor->processBlock (buffer, midi);

        for (int b = 0; b < (int) (4.0 * sampleRate) / blockSize; ++b)
            processor->processBlock (buffer, midi);
    }

    Scene scene;
    int blockSize;
    std::unique_ptr<TambrixAudioProcessor> processor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::int64 framePosition = 0;
    int nextNote = 0;
};

// The benchmark library calls a benchmark several times while it sizes the run; the rig is kept for the case
// in hand, so the scene simply goes on.
Rig& getRig (Scene scene, int blockSize)
{
    // The framework and the data folder first, so that they outlive the kept processors at exit.
    ensureJuceInitialised();
    (void) BenchProductFolder::get();
    static std::unique_ptr<Rig> rig;

    if (rig == nullptr || rig->scene != scene || rig->blockSize != blockSize)
    {
        rig.reset();
        rig = std::make_unique<Rig> (scene, blockSize);

        if (scene == Scene::tail)
            rig->playBurstAndWait();

        for (int b = 0; b < 8; ++b)
        {
            rig->addNotes();
            rig->processTimed();
        }
    }

    return *rig;
}

Rig& getSilentPartner (int blockSize)
{
    ensureJuceInitialised();
    (void) BenchProductFolder::get();
    static std::unique_ptr<Rig> rig;

    if (rig == nullptr || rig->blockSize != blockSize)
        rig = std::make_unique<Rig> (Scene::silence, blockSize);

    return *rig;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    const auto middle = values.begin() + (std::ptrdiff_t) (values.size() / 2);
    std::nth_element (values.begin(), middle, values.end());
    return *middle;
}

void processBlocks (benchmark::State& state, Scene scene)
{
    const auto blockSize = (int) state.range (0);

    if (! BenchProductFolder::get().hasArchive())
    {
        state.SkipWithError ("no instrument archive: build the content (cmake --build) or set "
                             "TAMBRIX_BENCH_CONTENT_DIR");
        return;
    }

    auto& rig = getRig (scene, blockSize);
    auto* partner = scene == Scene::tail ? &getSilentPartner (blockSize) : nullptr;

    std::vector<double> blockNs;
    blockNs.reserve (1 << 20);
    double totalNs = 0.0, partnerNs = 0.0, voices = 0.0;

    for (auto _ : state)
    {
        rig.addNotes();
        const auto ns = rig.processTimed();
        totalNs += ns;
        voices += countActiveVoices (*rig.processor);

        if (blockNs.size() < blockNs.capacity())
            blockNs.push_back (ns);

        if (partner != nullptr)
        {
            partner->addNotes();
            partnerNs += partner->processTimed();
        }
    }

    const auto blocks = (double) state.iterations();
    const auto frames = blocks * blockSize;
    const auto medianNs = median (blockNs);

    state.counters["ns_per_frame"] = totalNs / frames;
    state.counters["realtime_factor"] = (frames / sampleRate) / (totalNs * 1.0e-9);
    state.counters["worst_block_us"] = *std::max_element (blockNs.begin(), blockNs.end()) * 1.0e-3;
    state.counters["median_block_us"] = medianNs * 1.0e-3;
    state.counters["worst_over_median"] = *std::max_element (blockNs.begin(), blockNs.end()) / medianNs;
    state.counters["voices"] = voices / blocks;

    if (partner != nullptr)
        state.counters["over_silence"] = totalNs / partnerNs;
}

const bool registered = []
{
    for (const auto scene : { Scene::silence, Scene::groove, Scene::voices32 })
    {
        const auto name = std::string ("Processor/") + getName (scene);
        benchmark::RegisterBenchmark (name.c_str(), processBlocks, scene)
            ->ArgName ("block")
            ->Arg (64)
            ->Arg (512)
            ->Unit (benchmark::kMicrosecond);
    }

    benchmark::RegisterBenchmark ("Processor/tail", processBlocks, Scene::tail)
        ->ArgName ("block")
        ->Arg (512)
        ->Unit (benchmark::kMicrosecond);
    return true;
}();
} // namespace
