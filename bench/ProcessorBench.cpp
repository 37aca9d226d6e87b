#include "BenchProduct.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The whole processBlock on the bench content at 48 kHz, with every effect in the path (see makeBenchProcessor):
//   silence  - no note at all;
//   groove   - the twelve pads in turn, one per sixteenth note at 120 bpm, velocities varying;
//   voices32 - 32 voices sounding at all times (a voice that ends is replaced at the next block);
//   tail     - blocks long after a burst of 32 hits has died away, beside a processor that never played:
//              over_silence is their cost ratio, 1 when no decaying state (a denormal, say) costs extra;
//   settling - one second of blocks from 10 s, 40 s or 90 s after a burst of 32 hits (the longest decay),
//              beside a processor that never played (over_silence is their cost ratio; the reverb's feedback
//              holds normal floats for about 63 s at that decay) and one that runs every effect in full on
//              silence, as every block did before settled blocks were skipped (over_full_silence);
//   resume   - the groove starting 40 s after such a burst, beside a twin that never skips (untimed):
//              mismatched_samples counts the output samples whose bits differ, 0 when skipping is exact.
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
    tail,
    settling,
    resume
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
        case Scene::settling:
            return "settling";
        case Scene::resume:
            return "resume";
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

        if (scene == Scene::groove || (scene == Scene::resume && framePosition >= resumeAt))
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

    /** Thirty-two hits, then blocks for the given seconds from the hits, untimed. */
    void playBurstAndRun (double seconds)
    {
        midi.clear();

        for (int n = 0; n < SamplerEngine::numVoices; ++n)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n, (juce::uint8) 110), 0);

        for (juce::int64 done = 0; done < (juce::int64) (seconds * sampleRate); done += blockSize)
        {
            processor->processBlock (buffer, midi);
            midi.clear();
        }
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
    juce::int64 resumeAt = 0;
    int nextNote = 0;
};

// The longest decay, so that the reverb is the last to settle.
void setLongestDecay (TambrixAudioProcessor& processor)
{
    processor.getParameters()[ParameterTables::reverbDecay]->setValue (1.0f);
}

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

/** A processor playing nothing: as shipped, or running every effect in full on every block. */
Rig& getSilentPartner (int blockSize, bool isFullPath)
{
    ensureJuceInitialised();
    (void) BenchProductFolder::get();
    static std::unique_ptr<Rig> rigs[2];
    auto& rig = rigs[isFullPath ? 1 : 0];

    if (rig == nullptr || rig->blockSize != blockSize)
    {
        rig = std::make_unique<Rig> (Scene::silence, blockSize);
        rig->processor->setSkipSettledBlocks (! isFullPath);
    }

    return *rig;
}

/** A fresh rig seconds after a burst at the longest decay (each run starts again from there), with a twin
    that never skips for the resume scene.
*/
struct SettledRig
{
    SettledRig (Scene scene, int blockSize, double seconds) : rig (scene, blockSize)
    {
        if (scene == Scene::resume)
        {
            twin = std::make_unique<Rig> (scene, blockSize);
            twin->processor->setSkipSettledBlocks (false);
            rig.resumeAt = twin->resumeAt = (juce::int64) (0.5 * sampleRate);
        }

        for (auto* each : { &rig, twin.get() })
        {
            if (each == nullptr)
                continue;

            setLongestDecay (*each->processor);

            // Round robin keeps the two in step whichever random sequence they would draw from.
            for (int sound = 0; sound < SamplerEngine::numSounds && twin != nullptr; ++sound)
                each->processor->sampler.getBank (sound)->setRandomOrder (false);

            each->playBurstAndRun (seconds);
        }
    }

    /** Runs the twin through the block the rig has just played, with its MIDI, and counts the samples that
        differ.
    */
    int countMismatches (juce::MidiBuffer& midiOfTheBlock)
    {
        if (twin == nullptr)
            return 0;

        twin->processor->processBlock (twin->buffer, midiOfTheBlock);
        int mismatches = 0;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rig.blockSize; ++i)
                mismatches += std::memcmp (rig.buffer.getReadPointer (ch) + i,
                                           twin->buffer.getReadPointer (ch) + i,
                                           sizeof (float))
                                      != 0
                                  ? 1
                                  : 0;

        return mismatches;
    }

    Rig rig;
    std::unique_ptr<Rig> twin;
};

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

    const auto isSettling = scene == Scene::settling || scene == Scene::resume;
    std::unique_ptr<SettledRig> settled;

    if (isSettling)
        settled =
            std::make_unique<SettledRig> (scene, blockSize, scene == Scene::resume ? 40.0 : (double) state.range (1));

    auto& rig = isSettling ? settled->rig : getRig (scene, blockSize);
    auto* partner = scene == Scene::tail || scene == Scene::settling ? &getSilentPartner (blockSize, false) : nullptr;
    auto* fullPartner = scene == Scene::settling ? &getSilentPartner (blockSize, true) : nullptr;
    juce::int64 mismatches = 0;

    std::vector<double> blockNs;
    blockNs.reserve (1 << 20);
    double totalNs = 0.0, partnerNs = 0.0, fullPartnerNs = 0.0, voices = 0.0;

    juce::MidiBuffer twinMidi;

    for (auto _ : state)
    {
        rig.addNotes();

        // processBlock may consume its MIDI; the twin gets the same events.
        if (settled != nullptr)
            twinMidi = rig.midi;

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

        if (fullPartner != nullptr)
        {
            fullPartner->addNotes();
            fullPartnerNs += fullPartner->processTimed();
        }

        // The twin's block is outside the timed processBlock call.
        if (settled != nullptr)
            mismatches += settled->countMismatches (twinMidi);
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

    if (fullPartner != nullptr)
        state.counters["over_full_silence"] = totalNs / fullPartnerNs;

    if (scene == Scene::resume)
        state.counters["mismatched_samples"] = (double) mismatches;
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

    // One second of blocks each run, so that the run measures the state it starts in.
    constexpr int blocksPerSecond = (int) (sampleRate / 512);
    benchmark::RegisterBenchmark ("Processor/settling", processBlocks, Scene::settling)
        ->ArgNames ({ "block", "after" })
        ->Args ({ 512, 10 })
        ->Args ({ 512, 40 })
        ->Args ({ 512, 90 })
        ->Iterations (blocksPerSecond)
        ->Unit (benchmark::kMicrosecond);

    benchmark::RegisterBenchmark ("Processor/resume", processBlocks, Scene::resume)
        ->ArgName ("block")
        ->Arg (512)
        ->Iterations (2 * blocksPerSecond)
        ->Unit (benchmark::kMicrosecond);
    return true;
}();
} // namespace
