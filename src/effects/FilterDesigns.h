#pragma once

#include "effects/Float4.h"

/** Second-order filter designs (RBJ audio-EQ shelves and peaks, Butterworth low- and high-pass) and the
    transposed-direct-form-II sections that run them.

    Every coefficient record is already divided by a0 and is applied as
    y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].

    The designs are pure functions and allocate nothing; the sections keep two state values each and may be
    run on the audio thread. Peak and shelf gains are linear amplitudes (1 is flat); a gain at or below
    minimumDesignGain (or NaN) is designed as minimumDesignGain, so a bad gain gives a near-silent filter
    rather than NaN coefficients.
*/

/** Lowest linear gain a peak or shelf design accepts (-200 dB). */
constexpr float minimumDesignGain = 1.0e-10f;

/** Scalar coefficients b0, b1, b2, a1, a2, already divided by a0. */
struct BiquadCoefficients
{
    BiquadCoefficients() = default;

    /** Divides b0, b1, b2, a1 and a2 by a0 in double precision and stores the results as floats. */
    BiquadCoefficients (double newB0, double newB1, double newB2, double a0, double newA1, double newA2) noexcept;

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
};

/** Low shelf designed in double precision: the frequency is floored at 2 Hz, gain is a linear amplitude. */
BiquadCoefficients makeLowShelfCoefficients (double sampleRate, double frequency, double q, float gain) noexcept;

/** High shelf designed in double precision: the frequency is floored at 2 Hz, gain is a linear amplitude. */
BiquadCoefficients makeHighShelfCoefficients (double sampleRate, double frequency, double q, float gain) noexcept;

/** Scalar transposed-direct-form-II section. Construction leaves it inactive with zero coefficients and state;
    the coefficients can change without touching the state.
*/
struct BiquadSection
{
    /** Copies the coefficients and marks the section active; the state is kept. */
    void setCoefficients (const BiquadCoefficients& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
        active = true;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

    /** One sample. Outputs of magnitude 1e-8 or less (and NaN) are snapped to 0 before they feed the state,
        as the framework's own filter does, so a decaying tail never turns denormal.
    */
    float process (float x) noexcept
    {
        // Masked rather than branched on: for audio the sign of y is random, and a branch on it would
        // mispredict half of the time. |y| > 1e-8 is false for NaN, which is snapped too.
        const auto unsnapped = _mm_set_ss (b0 * x + s1);
        const auto magnitude = _mm_andnot_ps (_mm_set_ss (-0.0f), unsnapped);
        const auto y = _mm_cvtss_f32 (_mm_and_ps (unsnapped, _mm_cmpgt_ss (magnitude, _mm_set_ss (1.0e-8f))));

        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
    bool active = false;
};

/** Four independent sets of coefficients b0, b1, b2, a1, a2 (one per lane), already divided by a0. */
struct BiquadCoefficients4
{
    Float4 b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
};

/** Each of b0, b1, b2, a1, a2 multiplied by 1 / a0, lane by lane. */
BiquadCoefficients4 normaliseCoefficients4 (Float4 b0, Float4 b1, Float4 b2, Float4 a0, Float4 a1, Float4 a2) noexcept;

/** Four-lane designs in single precision, each lane its own filter. Frequencies and the sample rate are in Hz,
    gains linear amplitudes. Cheap enough to redesign every sample while a parameter ramps.
*/
BiquadCoefficients4 makePeakCoefficients4 (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept;
BiquadCoefficients4 makeLowShelfCoefficients4 (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept;
BiquadCoefficients4 makeHighShelfCoefficients4 (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept;

/** Second-order Butterworth (Q = 1/sqrt 2) high- and low-pass. */
BiquadCoefficients4 makeHighPassCoefficients4 (Float4 sampleRate, Float4 frequency) noexcept;
BiquadCoefficients4 makeLowPassCoefficients4 (Float4 sampleRate, Float4 frequency) noexcept;

/** Four-lane transposed-direct-form-II section. Unlike the scalar section it does not snap small outputs:
    it runs with flush-to-zero set.
*/
struct BiquadSection4
{
    /** Copies the coefficients and marks the section active; the state is kept. */
    void setCoefficients (const BiquadCoefficients4& c) noexcept
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
        active = true;
    }

    void reset() noexcept { s1 = s2 = simd::zero4(); }

    Float4 process (Float4 x) noexcept
    {
        const auto y = x * b0 + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    Float4 b0 {}, b1 {}, b2 {}, a1 {}, a2 {};
    Float4 s1 {}, s2 {};
    bool active = false;
};
