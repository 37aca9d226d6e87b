#include "effects/MultiModeBiquad4.h"
#include "support/FloatBits.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <vector>

// A run of the equaliser against the same equaliser stepped sample by sample, through every mode, ramps that
// start, end and restart between runs, the bypass morph, and loud, quiet, silent, subnormal and extreme input in
// runs of odd lengths, worked in place: every output and the state after each run must agree to the bit.
namespace
{
float inputAt (int position, std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);

    switch ((position / 700) % 6)
    {
        case 0:
            return unit (random);
        case 1:
            return 1.0e-3f * unit (random);
        case 2:
            return 0.0f;
        case 3:
            return 1.0e-39f * unit (random);
        case 4:
            return 1.0e30f * unit (random);
        default:
            return position % 97 == 0 ? 0.9f : 0.0f;
    }
}

bool sameBits (Float4 a, Float4 b)
{
    for (int k = 0; k < 4; ++k)
        if (bitsOf (lane (a, k)) != bitsOf (lane (b, k)))
            return false;

    return true;
}

TEST (MultiModeBiquad4RunIdentityTest, ARunMatchesStepsSampleBySampleBitForBit)
{
    struct Case
    {
        int mode;
        float sampleRate;
        int runLength; // 0: random lengths up to 300
        bool flushesDenormals;
        std::function<void (MultiModeBiquad4&)> change;
        const char* why;
    };

    const Case cases[] = {
        { MultiModeBiquad4::peak,
          48000.0f,
          128,
          true,
          [] (MultiModeBiquad4& eq) { eq.gain.setTarget (simd::broadcast (3.0f)); },
          "a gain ramp across runs" },
        { MultiModeBiquad4::highPass,
          44100.0f,
          1,
          false,
          [] (MultiModeBiquad4& eq) { eq.frequency.setTarget (simd::broadcast (120.0f)); },
          "runs of one sample" },
        { MultiModeBiquad4::lowShelf,
          96000.0f,
          0,
          true,
          [] (MultiModeBiquad4& eq) { eq.q.setTarget (simd::broadcast (2.0f)); },
          "random run lengths" },
        { MultiModeBiquad4::highShelf,
          22050.0f,
          77,
          false,
          [] (MultiModeBiquad4& eq) { eq.mode = MultiModeBiquad4::lowPass; },
          "a mode change" },
        { MultiModeBiquad4::lowPass,
          32000.0f,
          255,
          true,
          [] (MultiModeBiquad4& eq) { eq.setBypassed (1); },
          "the bypass morph" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        std::optional<juce::ScopedNoDenormals> noDenormals;

        if (c.flushesDenormals)
            noDenormals.emplace();

        MultiModeBiquad4 run, steps;

        for (auto* eq : { &run, &steps })
        {
            eq->sampleRate = simd::broadcast (c.sampleRate);
            eq->mode = c.mode;
            eq->gain.setTarget (simd::broadcast (0.5f));
            eq->frequency.setTarget (simd::broadcast (0.1f * c.sampleRate));
        }

        std::mt19937 lengths (5), signal (9);
        std::vector<Float4> in, out;
        const int total = 12000;

        for (int position = 0, runIndex = 0; position < total; ++runIndex)
        {
            const auto n = std::min (total - position, c.runLength > 0 ? c.runLength : 1 + (int) (lengths() % 300u));

            // Changes land between runs, as the owner's writes do; one lands while a ramp still runs.
            if (runIndex % 17 == 5 || runIndex % 17 == 6)
            {
                c.change (run);
                c.change (steps);
            }

            in.resize ((size_t) n);
            out.resize ((size_t) n);

            for (int j = 0; j < n; ++j)
            {
                const auto left = inputAt (position + j, signal);
                const auto right = inputAt (position + j + 350, signal);
                in[(size_t) j] = simd::make (left, left, right, right);
            }

            // In place, as the reverb runs it.
            out = in;
            run.processPackedRun (out.data(), out.data(), n);

            for (int j = 0; j < n; ++j)
                ASSERT_TRUE (sameBits (out[(size_t) j], steps.processPacked (in[(size_t) j]))) << "at " << position + j;

            ASSERT_TRUE (sameBits (run.z1, steps.z1) && sameBits (run.z2, steps.z2)) << "after the run at " << position;
            position += n;
        }
    }
}

} // namespace
