#pragma once

#include <cstring>

#include <emmintrin.h>

/** Splits a signal into low, mid and high bands with two four-pole one-pole cascades (crossovers near
    1698 Hz and 3510 Hz), in double precision. low + mid + high is the input three samples ago.

    A plain value; every call is allocation-free.
*/
struct ThreeBandSplitter
{
    /** Zeroes the state and sets the two cascade coefficients for sampleRate (Hz; 0 or below counts as
        44100).
    */
    void init (int sampleRate) noexcept;

    /** One sample into the three bands. */
    void process (double x, double& low, double& mid, double& high) noexcept
    {
        // A tiny constant offset keeps the first poles from decaying into denormals on silence.
        constexpr double antiDenormal = 2.3283064370807974e-10;

        f1p0 = ((x - f1p0) * lf + antiDenormal) + f1p0;
        f1p1 = (f1p0 - f1p1) * lf + f1p1;
        f1p2 = (f1p1 - f1p2) * lf + f1p2;
        f1p3 = (f1p2 - f1p3) * lf + f1p3;
        low = f1p3;

        f2p0 = ((x - f2p0) * hf + antiDenormal) + f2p0;
        f2p1 = (f2p0 - f2p1) * hf + f2p1;
        f2p2 = (f2p1 - f2p2) * hf + f2p2;
        f2p3 = (f2p2 - f2p3) * hf + f2p3;
        high = sdm3 - f2p3;

        mid = sdm3 - (high + low);

        sdm3 = sdm2;
        sdm2 = sdm1;
        sdm1 = x;
    }

    /** One sample, returned as lowGain * low + midGain * mid + highGain * high. */
    double processWithGains (double x, float lowGain, float midGain, float highGain) noexcept
    {
        double low, mid, high;
        process (x, low, mid, high);
        return static_cast<double> (lowGain) * low + static_cast<double> (midGain) * mid
               + static_cast<double> (highGain) * high;
    }

    /** Two splitters side by side in SSE2 lanes, the first in the low lane, each lane with process's
        operations in its order. Holds both states from construction until store, which writes them back;
        neither splitter may be used on its own in between.
    */
    struct Lanes
    {
        Lanes (ThreeBandSplitter& first, ThreeBandSplitter& second) noexcept : a (first), b (second)
        {
            double fromA[numValues], fromB[numValues];
            std::memcpy (fromA, &a, sizeof (fromA));
            std::memcpy (fromB, &b, sizeof (fromB));

            for (int k = 0; k < numValues; ++k)
                values[k] = _mm_set_pd (fromB[k], fromA[k]);
        }

        void store() const noexcept
        {
            double toA[numValues], toB[numValues];

            for (int k = 0; k < numValues; ++k)
            {
                _mm_storel_pd (&toA[k], values[k]);
                _mm_storeh_pd (&toB[k], values[k]);
            }

            std::memcpy (&a, toA, sizeof (toA));
            std::memcpy (&b, toB, sizeof (toB));
        }

        void process (__m128d x, __m128d& low, __m128d& mid, __m128d& high) noexcept
        {
            const auto antiDenormal = _mm_set1_pd (2.3283064370807974e-10);
            // Each register holds one field of both splitters: lfs holds a.lf and b.lf, and so on.
            auto& [lfs, f1p0s, f1p1s, f1p2s, f1p3s, hfs, f2p0s, f2p1s, f2p2s, f2p3s, sdm1s, sdm2s, sdm3s] = values;

            f1p0s = _mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_sub_pd (x, f1p0s), lfs), antiDenormal), f1p0s);
            f1p1s = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (f1p0s, f1p1s), lfs), f1p1s);
            f1p2s = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (f1p1s, f1p2s), lfs), f1p2s);
            f1p3s = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (f1p2s, f1p3s), lfs), f1p3s);
            low = f1p3s;

            f2p0s = _mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_sub_pd (x, f2p0s), hfs), antiDenormal), f2p0s);
            f2p1s = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (f2p0s, f2p1s), hfs), f2p1s);
            f2p2s = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (f2p1s, f2p2s), hfs), f2p2s);
            f2p3s = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (f2p2s, f2p3s), hfs), f2p3s);
            high = _mm_sub_pd (sdm3s, f2p3s);

            mid = _mm_sub_pd (sdm3s, _mm_add_pd (high, low));

            sdm3s = sdm2s;
            sdm2s = sdm1s;
            sdm1s = x;
        }

        /** Both lanes of processWithGains: lowGain * low + midGain * mid + highGain * high. */
        __m128d processWithGains (__m128d x, float lowGain, float midGain, float highGain) noexcept
        {
            __m128d low, mid, high;
            process (x, low, mid, high);
            return _mm_add_pd (_mm_add_pd (_mm_mul_pd (_mm_set1_pd (static_cast<double> (lowGain)), low),
                                           _mm_mul_pd (_mm_set1_pd (static_cast<double> (midGain)), mid)),
                               _mm_mul_pd (_mm_set1_pd (static_cast<double> (highGain)), high));
        }

        static constexpr int numValues = 13;

        ThreeBandSplitter& a;
        ThreeBandSplitter& b;
        __m128d values[numValues];
    };

    double lf = 0.0;
    double f1p0 = 0.0, f1p1 = 0.0, f1p2 = 0.0, f1p3 = 0.0;
    double hf = 0.0;
    double f2p0 = 0.0, f2p1 = 0.0, f2p2 = 0.0, f2p3 = 0.0;
    double sdm1 = 0.0, sdm2 = 0.0, sdm3 = 0.0;
};

static_assert (sizeof (ThreeBandSplitter) == ThreeBandSplitter::Lanes::numValues * sizeof (double),
               "Lanes walks the members in their order");
