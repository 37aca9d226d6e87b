#pragma once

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

    double lf = 0.0;
    double f1p0 = 0.0, f1p1 = 0.0, f1p2 = 0.0, f1p3 = 0.0;
    double hf = 0.0;
    double f2p0 = 0.0, f2p1 = 0.0, f2p2 = 0.0, f2p3 = 0.0;
    double sdm1 = 0.0, sdm2 = 0.0, sdm3 = 0.0;
};
