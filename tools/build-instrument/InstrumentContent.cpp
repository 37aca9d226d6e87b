/*
 * Turns the table of sound plans into the finished entries of an instrument archive: a JSON
 * description and one encoded sample per sound, variant and layer. The samples pass through
 * parallel stages (render, damp and trim, scale and encode) with serial steps between them that
 * need the results of all samples of a sound, namely its damping rate and its gain. The names in
 * the description and the names of the entries both come from sampleName and variantPath, which
 * keeps them in agreement. A separate check counts how many samples the velocity mapping would
 * give each velocity.
 */
#include "InstrumentContent.h"

#include "SoundRecipes.h"
#include "SynthesisKit.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"
#include "writers/ZTArchiveWriter.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace content
{
namespace
{
    // Every sound peaks at -1 dBFS at its loudest sample, which keeps the 16-bit values clear of full scale.
    constexpr double peakTarget = 0.8912509381337456;

    // A sample ends once it has died away this far below its peak, with a short fade from there into silence.
    constexpr double tailFloorDb = -65.0;
    constexpr double tailFadeSeconds = 0.03;

    // One sample on its way through the stages. A job is handled by one worker at a time, and the
    // vector of jobs is not resized while workers run, so references to its elements stay valid.
    struct SampleJob
    {
        int soundIndex;
        int layer;
        int variant;
        juce::String entryName; // without extension
        juce::AudioBuffer<float> audio;
        juce::MemoryBlock encoded;
    };

    juce::String variantPath (const SoundPlan& plan, int variant)
    {
        return juce::String (plan.stem) + "_" + juce::String::charToString ((juce::juce_wchar) ('a' + variant));
    }

    // Layer 0 of variant 1 becomes "s00_bassdrum_mallet_b_01" for a numbered sound, but
    // "s02_bucket_stick_v1_b" for one with a sample list. The numbered form must begin with
    // variantPath, because makeKeyset stores just that path for such sounds.
    juce::String sampleName (const SoundPlan& plan, int layer, int variant)
    {
        if (plan.usesSampleList)
            return juce::String (plan.stem) + "_v" + juce::String (layer + 1) + "_"
                   + juce::String::charToString ((juce::juce_wchar) ('a' + variant));

        // Numbered entries: path + _01 .. _09, then _10 and on.
        const auto number = layer + 1;
        return variantPath (plan, variant) + (number <= 9 ? "_0" : "_") + juce::String (number);
    }

    // Hands out the indices 0 to numJobs - 1 through a shared counter, each to exactly one worker,
    // and returns once all are done. The jobs run in no fixed order, so they must not write to
    // shared data without protection. An exception leaving a job would end the program, as it does
    // in any std::thread.
    void runInParallel (int numJobs, int numThreads, const std::function<void (int)>& job)
    {
        std::atomic<int> next { 0 };
        std::vector<std::thread> workers;

        for (int t = 0; t < juce::jmax (1, numThreads); ++t)
            workers.emplace_back (
                [&]
                {
                    for (int i = next++; i < numJobs; i = next++)
                        job (i);
                });

        for (auto& w : workers)
            w.join();
    }

    // Interleaves the channels, as the encoder and the WAV writer take them: frame 2 of channel 1
    // in stereo lands at index 5. The gain is applied before rounding.
    std::vector<int> quantise (const juce::AudioBuffer<float>& audio, float gain)
    {
        const auto numChannels = audio.getNumChannels();
        const auto numFrames = audio.getNumSamples();
        std::vector<int> values ((size_t) numChannels * (size_t) numFrames);

        for (int c = 0; c < numChannels; ++c)
        {
            const auto* data = audio.getReadPointer (c);

            for (int f = 0; f < numFrames; ++f)
                values[(size_t) f * (size_t) numChannels + (size_t) c] =
                    CompressedSampleEncoder::quantise (data[f] * gain);
        }

        return values;
    }

    // Describes one variant of a sound. Its files are found either through path and a number or
    // through the list in samples, ordered from the softest layer up. The returned var takes over
    // the new object by reference counting.
    juce::var makeKeyset (const SoundPlan& plan, int variant)
    {
        auto* keyset = new juce::DynamicObject();
        keyset->setProperty ("title", juce::String (plan.title));
        keyset->setProperty ("path", plan.usesSampleList ? juce::String() : variantPath (plan, variant));
        keyset->setProperty ("midi_key", plan.soundIndex);
        keyset->setProperty ("overlap", (double) plan.overlap);
        keyset->setProperty ("ztpcm", plan.isCompressed);
        keyset->setProperty ("playmode", plan.isRoundRobin ? "roundrobin" : "random");

        if (plan.usesSampleList)
        {
            juce::Array<juce::var> names;

            for (int layer = 0; layer < plan.numLayers; ++layer)
                names.add (sampleName (plan, layer, variant));

            keyset->setProperty ("samples", names);
        }

        return juce::var (keyset);
    }

    juce::MemoryBlock makeDescription()
    {
        juce::Array<juce::var> keysets;

        for (const auto& plan : soundPlans())
            for (int variant = 0; variant < plan.numVariants; ++variant)
                keysets.add (makeKeyset (plan, variant));

        auto* root = new juce::DynamicObject();
        root->setProperty ("keysets", keysets);
        const auto text = juce::JSON::toString (juce::var (root), false);
        // The byte count leaves out the terminating zero, so the entry holds nothing but the text.
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    juce::MemoryBlock makeWav (const std::vector<int>& values, int numChannels)
    {
        // Quantised values already lie within 16 bits.
        const std::vector<std::int16_t> pcm (values.begin(), values.end());
        return WavSampleWriter::write (pcm.data(), (int) pcm.size() / numChannels, numChannels);
    }
} // namespace

// Counts, for each sound, the samples whose velocity range covers a velocity, summed over its
// variants.
juce::StringArray checkVelocityLayout()
{
    juce::StringArray problems;

    for (const auto& plan : soundPlans())
    {
        int slots[128] = {};

        // The builder's own single-precision arithmetic: 1/n first, then k times it and overlap times it.
        for (int variant = 0; variant < plan.numVariants; ++variant)
        {
            const auto n = plan.numLayers;
            const auto step = 1.0f / (float) n;

            // With four layers and overlap 1, the ranges are 0..63, 31..95, 63..127 and 95..127.
            // Velocity 40 then has two samples per variant and velocity 63 has three. Clamping to
            // 0 and 1 keeps the indices within the 128 slots.
            for (int k = 1; k <= n; ++k)
            {
                const auto centre = (float) k * step;
                const auto reach = plan.overlap * step;
                const auto lowest = (int) (juce::jmax (0.0f, centre - reach) * 127.0f);
                const auto highest = (int) (juce::jmin (1.0f, centre + reach) * 127.0f);

                for (int v = lowest; v <= highest; ++v)
                    ++slots[v];
            }
        }

        // Velocity 0 is left out, since MIDI treats a note-on with it as a note-off.
        for (int v = 1; v < 128; ++v)
            if (slots[v] < 1 || slots[v] > 16)
                problems.add (juce::String (plan.title) + ": velocity " + juce::String (v) + " has "
                              + juce::String (slots[v]) + " samples");
    }

    return problems;
}

std::vector<ArchiveEntry> buildInstrumentEntries (int numThreads)
{
    // Filled in description order, which later becomes the order of the entries. The order of
    // rendering is kept apart in its own index list.
    std::vector<SampleJob> jobs;

    for (const auto& plan : soundPlans())
        for (int variant = 0; variant < plan.numVariants; ++variant)
            for (int layer = 0; layer < plan.numLayers; ++layer)
                jobs.push_back ({ plan.soundIndex, layer, variant, sampleName (plan, layer, variant), {}, {} });

    // The longest sounds first, so that no thread is left with a cymbal at the end.
    std::vector<int> order;

    for (int i = 0; i < (int) jobs.size(); ++i)
        order.push_back (i);

    std::stable_sort (order.begin(),
                      order.end(),
                      [&] (int a, int b)
                      {
                          // Plans are looked up by sound index, so a plan's position in the table
                          // must equal its soundIndex.
                          return soundPlans()[(size_t) jobs[(size_t) a].soundIndex].maxSeconds
                                 > soundPlans()[(size_t) jobs[(size_t) b].soundIndex].maxSeconds;
                      });

    runInParallel ((int) jobs.size(),
                   numThreads,
                   [&] (int i)
                   {
                       auto& job = jobs[(size_t) order[(size_t) i]];
                       job.audio = renderHit (job.soundIndex, job.layer, job.variant);
                   });

    // One damping for all strikes of a sound (the same object, the same hold), enough for its longest ring to
    // reach the floor within the sound's length; a little deeper than the floor, so the trim always finds it.
    std::array<double, numSounds> dampingRates {};

    for (const auto& job : jobs)
    {
        // Stops 0.06 s before the end, twice the fade, so the fade still fits in after the floor
        // is reached.
        const auto endFrame = job.audio.getNumSamples() - (int) std::ceil (2.0 * tailFadeSeconds * sampleRate);
        auto& rate = dampingRates[(size_t) job.soundIndex];
        rate = juce::jmax (rate, dampingRateToReach (job.audio, tailFloorDb - 1.0, endFrame));
    }

    // Workers only ever set this to false, so it does not matter which of them comes first.
    std::atomic<bool> isEveryTailTrimmed { true };

    runInParallel ((int) jobs.size(),
                   numThreads,
                   [&] (int i)
                   {
                       auto& job = jobs[(size_t) i];
                       applyDamping (job.audio, dampingRates[(size_t) job.soundIndex]);

                       if (! trimTail (job.audio, tailFloorDb, tailFadeSeconds))
                           isEveryTailTrimmed = false;
                   });

    if (! isEveryTailTrimmed)
        return {};

    // One gain per sound keeps its layers in proportion: if the loudest sample peaks at 2.0, the
    // gain is about 0.446, and a soft layer peaking at 0.5 ends at about 0.22. It is measured
    // after damping and trimming, which can change the peak.
    std::array<float, numSounds> gains {};

    for (int s = 0; s < numSounds; ++s)
    {
        float loudest = 0;

        for (const auto& job : jobs)
            if (job.soundIndex == s)
                loudest = juce::jmax (loudest, peakOf (job.audio));

        // A silent sound keeps a gain of 1, which avoids dividing by zero.
        gains[(size_t) s] = loudest > 0 ? (float) (peakTarget / loudest) : 1.0f;
    }

    runInParallel ((int) jobs.size(),
                   numThreads,
                   [&] (int i)
                   {
                       auto& job = jobs[(size_t) i];
                       const auto& plan = soundPlans()[(size_t) job.soundIndex];
                       const auto values = quantise (job.audio, gains[(size_t) job.soundIndex]);

                       job.encoded = plan.isCompressed ? CompressedSampleEncoder::encode (
                                         values.data(), job.audio.getNumSamples(), job.audio.getNumChannels())
                                                       : makeWav (values, job.audio.getNumChannels());
                       // Frees the float samples as soon as they are encoded. It has to come last,
                       // because the encoding still reads their frame and channel counts.
                       job.audio = {};
                   });

    std::vector<ArchiveEntry> entries;
    entries.push_back ({ "instrument.json", makeDescription() });

    for (auto& job : jobs)
    {
        const auto& plan = soundPlans()[(size_t) job.soundIndex];
        entries.push_back ({ job.entryName + (plan.isCompressed ? ".zpk" : ".wav"), std::move (job.encoded) });
    }

    return entries;
}

// The folder is created only after the writer has accepted all entries, so a refused entry leaves
// the disk untouched by this function.
bool writeInstrumentArchive (const std::vector<ArchiveEntry>& entries, const juce::File& archiveFile)
{
    ZTArchiveWriter writer;

    for (const auto& e : entries)
        if (! writer.addEntry (e.name, e.data))
            return false;

    return archiveFile.getParentDirectory().createDirectory() && writer.writeToFile (archiveFile);
}
} // namespace content
