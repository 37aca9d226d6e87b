/*
 * Compares ThreeBandSplitter::Lanes, which runs two splitters in one SSE2 register pair-wise, with
 * two plain splitters, and then DampforgeParallel::processTone with a plain loop over copies of
 * its splitters. Both sides get the same samples and gains, and their outputs and final states are
 * compared byte by byte. Differences are counted and only the first five are reported, so one
 * early error does not flood the log.
 */
#include "effects/DampforgeParallel.h"
#include "effects/ThreeBandSplitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

// Two band splitters in SSE2 lanes, and the tone stage built on them, against plain splitters, bit for bit.

namespace
{
// Comparing with == would take -0 for +0 and would call a NaN different from itself.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// Loud, quiet, silent, subnormal and extreme stretches.
float stretchSample (int frame, std::mt19937& random)
{
    // Each scale lasts 1500 frames and the list repeats after 10500: frame 4600 falls in stretch
    // 3, the subnormal one. The silent stretches follow louder ones, so the filter states get to
    // decay, and 3.0e38 stays just under the float maximum.
    constexpr float scales[] = { 1.0f, 1.0e-4f, 0.0f, 1.0e-39f, 3.0e38f, 0.0f, 8.0f };
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);
    // A number is drawn even when the scale is 0, and a negative one then gives -0, so silence
    // contains both zeros.
    return scales[(frame / 1500) % static_cast<int> (std::size (scales))] * unit (random);
}
} // namespace

TEST (SplitterLanesIdentityTest, LanesMatchTwoPlainSplitters)
{
    // Every other run goes through processWithGains, compared before the tone stage rounds it to float.
    for (const int rate : { 22050, 44100, 48000, 96000 })
    {
        SCOPED_TRACE (rate);
        ThreeBandSplitter laneA, laneB, plainA, plainB;
        laneA.init (rate);
        plainA.init (rate);
        // Half the rate gives the second splitter other coefficients, so mixing up the lanes
        // cannot go unnoticed.
        laneB.init (rate / 2);
        plainB.init (rate / 2);

        std::mt19937 random (static_cast<unsigned int> (rate));
        std::uniform_real_distribution<float> gain (-4.0f, 4.0f);
        int mismatches = 0;

        const auto expectSame = [&] (__m128d lanes, double expectedA, double expectedB, int frame, const char* what)
        {
            double actual[2];
            _mm_storeu_pd (actual, lanes);

            if ((! sameBits (actual[0], expectedA) || ! sameBits (actual[1], expectedB)) && ++mismatches <= 5)
                ADD_FAILURE() << "frame " << frame << ", " << what;
        };

        // The inner loop advances frame, while run only picks the function under test. Both sides
        // keep their states between runs, so each function continues from what the other one left.
        for (int frame = 0, run = 0; frame < 12000; ++run)
        {
            // The lanes hold the states only for a run; runs of varied length check the loads and stores.
            ThreeBandSplitter::Lanes lanes (laneA, laneB);
            // Between 1 and 97 frames: the run starting at frame 0 has one, the next has two, then
            // four, then eight.
            const int length = 1 + frame % 97;
            const float lowGain = gain (random), midGain = gain (random), highGain = gain (random);

            for (int i = 0; i < length; ++i, ++frame)
            {
                const auto a = static_cast<double> (stretchSample (frame, random));
                // Reading 700 frames ahead puts the lanes in different stretches part of the time:
                // at frame 1000 the first is loud and the second already quiet.
                const auto b = static_cast<double> (stretchSample (frame + 700, random));
                // _mm_set_pd takes the high element first, so a lands in lane 0, where expectSame
                // looks for it.
                const auto x = _mm_set_pd (b, a);

                if (run % 2 == 1)
                {
                    expectSame (lanes.processWithGains (x, lowGain, midGain, highGain),
                                plainA.processWithGains (a, lowGain, midGain, highGain),
                                plainB.processWithGains (b, lowGain, midGain, highGain),
                                frame,
                                "weighted sum");
                    continue;
                }

                __m128d low, mid, high;
                lanes.process (x, low, mid, high);

                double expected[2][3];
                plainA.process (a, expected[0][0], expected[0][1], expected[0][2]);
                plainB.process (b, expected[1][0], expected[1][1], expected[1][2]);

                expectSame (low, expected[0][0], expected[1][0], frame, "low band");
                expectSame (mid, expected[0][1], expected[1][1], frame, "mid band");
                expectSame (high, expected[0][2], expected[1][2], frame, "high band");
            }

            // Writes the states back into laneA and laneB. Without it they would still hold what
            // they had before the run, and the next Lanes would start from that.
            lanes.store();
            ASSERT_EQ (std::memcmp (&laneA, &plainA, sizeof (ThreeBandSplitter)), 0) << "frame " << frame;
            ASSERT_EQ (std::memcmp (&laneB, &plainB, sizeof (ThreeBandSplitter)), 0) << "frame " << frame;
        }

        EXPECT_EQ (mismatches, 0);
    }
}

TEST (SplitterLanesIdentityTest, ToneStageMatchesPlainSplittersWithItsGains)
{
    struct Case
    {
        float sampleRate;
        int blockSize;
        const char* why;
    };

    const Case cases[] = {
        { 48000.0f, 512, "full blocks at 48 kHz" },
        { 44100.0f, 1, "one frame per block" },
        { 96000.0f, 37, "odd blocks at 96 kHz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        DampforgeParallel tone (c.sampleRate);
        tone.prepare (c.sampleRate);
        // Copied after prepare, so the references start with the same coefficients and states and
        // then go their own way.
        ThreeBandSplitter left = tone.toneLeft, right = tone.toneRight;

        LinearRamp low, mid, high, referenceLow, referenceMid, referenceHigh;

        // The tone stage and the reference each need three ramps of their own, as a shared ramp
        // would be advanced twice. All six start at 1, so the gains agree from the first frame.
        for (auto* ramp : { &low, &mid, &high, &referenceLow, &referenceMid, &referenceHigh })
            ramp->snapTo (1.0f);

        // Gains have their own generator, so their sequence does not depend on how many samples a
        // block size draws.
        std::mt19937 random (21), gains (22);
        std::uniform_real_distribution<float> gain (0.0f, 4.0f);
        std::vector<float> frames (static_cast<size_t> (2 * c.blockSize));
        int frame = 0;
        int mismatches = 0;

        for (int block = 0; frame < 20000; ++block)
        {
            // New targets every third block meet the 300-step ramps at different points. With 512
            // frames a ramp ends inside its first block and the gains then hold; with one frame it
            // is replaced after three steps.
            if (block % 3 == 0)
            {
                const float g[3] = { gain (gains), gain (gains), gain (gains) };
                low.setTargetOver (g[0], 300);
                mid.setTargetOver (g[1], 300);
                high.setTargetOver (g[2], 300);
                referenceLow.setTargetOver (g[0], 300);
                referenceMid.setTargetOver (g[1], 300);
                referenceHigh.setTargetOver (g[2], 300);
            }

            // The frames are interleaved stereo, so i / 2 gives both channels of a frame the same
            // stretch.
            for (size_t i = 0; i < frames.size(); ++i)
                frames[i] = stretchSample (frame + static_cast<int> (i / 2), random);

            auto expected = frames;

            for (size_t i = 0; i < expected.size(); i += 2)
            {
                // Each ramp advances once per frame and both channels share the result; advancing
                // per sample would run the ramps at double speed.
                const float l = referenceLow.next(), m = referenceMid.next(), h = referenceHigh.next();
                expected[i] = static_cast<float> (left.processWithGains (static_cast<double> (expected[i]), l, m, h));
                expected[i + 1] =
                    static_cast<float> (right.processWithGains (static_cast<double> (expected[i + 1]), l, m, h));
            }

            // Works in place and must leave the ramps blockSize steps further on, or the gains of
            // the next block would part from the reference.
            tone.processTone (frames.data(), c.blockSize, low, mid, high);
            frame += c.blockSize;

            if (std::memcmp (frames.data(), expected.data(), frames.size() * sizeof (float)) != 0 && ++mismatches <= 5)
                ADD_FAILURE() << "block " << block << " differs";
        }

        EXPECT_EQ (mismatches, 0);
        // Equal output could still hide a state that differs below float precision, so the
        // splitters themselves are compared at the end.
        EXPECT_EQ (std::memcmp (&tone.toneLeft, &left, sizeof (left)), 0);
        EXPECT_EQ (std::memcmp (&tone.toneRight, &right, sizeof (right)), 0);
    }
}
