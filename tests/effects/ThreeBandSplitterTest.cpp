/*
 * Checks a splitter that divides a signal into low, mid and high bands. The tests cover its
 * coefficients and reset, the delayed sum of its outputs, and the levels it passes at 100 and
 * 12000 Hz.
 */
#include "effects/ThreeBandSplitter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (ThreeBandSplitterTest, InitSetsTheCrossoverCoefficientsAndClearsTheState)
{
    ThreeBandSplitter splitter;
    splitter.init (48000);
    // One non-zero sample disturbs the filter state, so the zeros checked after the second init
    // show a real reset.
    splitter.processWithGains (1.0, 1.0f, 1.0f, 1.0f);

    splitter.init (44100);
    EXPECT_EQ (splitter.lf, 2.0 * std::sin ((1698.0 / 44100.0) * 3.141592653589793));
    EXPECT_EQ (splitter.hf, 2.0 * std::sin ((3510.0 / 44100.0) * 3.141592653589793));
    EXPECT_EQ (splitter.f1p0, 0.0);
    EXPECT_EQ (splitter.sdm1, 0.0);

    ThreeBandSplitter fallback;
    fallback.init (0);
    EXPECT_EQ (fallback.lf, splitter.lf) << "a rate of 0 counts as 44100";
}

TEST (ThreeBandSplitterTest, BandsSumToTheInputThreeSamplesLate)
{
    ThreeBandSplitter splitter;
    splitter.init (44100);
    double history[3] = {};

    for (int i = 0; i < 5000; ++i)
    {
        const double x = std::sin (0.07 * i) + 0.5 * std::sin (1.3 * i);
        double low, mid, high;
        splitter.process (x, low, mid, high);

        // history[2] is the input from three samples ago: at i = 3 it holds the sample of i = 0,
        // and before that the initial zeros.
        ASSERT_NEAR (low + mid + high, history[2], 1e-9) << "sample " << i;
        history[2] = history[1];
        history[1] = history[0];
        history[0] = x;
    }
}

TEST (ThreeBandSplitterTest, LowBandKeepsBassAndHighBandKeepsTreble)
{
    auto bandPeaks = [] (double radiansPerSample, double peaks[3])
    {
        ThreeBandSplitter splitter;
        splitter.init (44100);
        peaks[0] = peaks[1] = peaks[2] = 0.0;

        for (int i = 0; i < 20000; ++i)
        {
            double bands[3];
            splitter.process (std::sin (radiansPerSample * i), bands[0], bands[1], bands[2]);

            // The first 10001 outputs are skipped so that the filters' start-up transient does not
            // count towards the peaks.
            if (i > 10000)
                for (int b = 0; b < 3; ++b)
                    peaks[b] = std::max (peaks[b], std::abs (bands[b]));
        }
    };

    double bass[3], treble[3];
    bandPeaks (2.0 * 3.141592653589793 * 100.0 / 44100.0, bass);
    bandPeaks (2.0 * 3.141592653589793 * 12000.0 / 44100.0, treble);

    EXPECT_GT (bass[0], 0.95);
    EXPECT_LT (bass[2], 0.05);
    EXPECT_GT (treble[2], 0.95);
    EXPECT_LT (treble[0], 0.05);
}
