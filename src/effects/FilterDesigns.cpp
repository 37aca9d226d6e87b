/*
 * Computes second-order filter coefficients, in double precision for single shelves and in single
 * precision for four filters at once. Each shelf first reduces its parameters to a few shared
 * terms, then combines them into coefficients scaled by the reciprocal of a0. Nothing is kept
 * between calls, so a design can be repeated with new parameters while a section goes on running
 * with its state.
 */
#include "effects/FilterDesigns.h"

#include "effects/Float4Maths.h"

#include <cmath>

namespace
{
// The floor keeps the square root taken from the gain at 1e-5 or above, hence real and non-zero.
float designGain (float gain) noexcept
{
    // Written so that NaN also takes the floor.
    return gain > minimumDesignGain ? gain : minimumDesignGain;
}

// Terms common to both shelves: a is the square root of the linear gain, cs the cosine of the
// corner angle, d the bandwidth term, p is a + 1 and m is a - 1. Gain 4 gives a = 2, p = 3, m = 1.
struct ShelfTerms
{
    double a, cs, d, p, m;
};

ShelfTerms makeShelfTerms (double sampleRate, double frequency, double q, float gain) noexcept
{
    // A is taken in single precision and widened, the rest is double.
    const auto a = (double) std::sqrt (designGain (gain));
    // Written so that a NaN frequency becomes 2 Hz too.
    const auto f = frequency > 2.0 ? frequency : 2.0;
    const auto w = f * 6.283185307179586 / sampleRate;
    const auto cs = std::cos (w);
    const auto sn = std::sin (w);
    const auto d = sn * std::sqrt (a) / q;
    return { a, cs, d, a + 1.0, a - 1.0 };
}

struct ShelfTerms4
{
    Float4 a, cs, d, p, m;
};

// Unlike the scalar version, this one takes the frequency as given, with no 2 Hz floor.
ShelfTerms4 makeShelfTerms4 (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept
{
    // max4 returns its second operand for NaN lanes, so NaN gains take the floor too.
    const auto a = sqrt4 (max4 (gain, simd::broadcast (minimumDesignGain)));
    const auto w = (Float4Constants::twoPi * frequency) / sampleRate;
    Float4 sn, cs;
    sincos4 (w, sn, cs);
    const auto d = (sn * sqrt4 (a)) / q;
    return { a, cs, d, a + 1.0f, a - 1.0f };
}

// 1/Q of a Butterworth section, the factor of the middle term in both pass designs.
constexpr float sqrtTwo = 1.41421356f;
} // namespace

// a0 has to be non-zero. It is not stored, since it becomes 1 after the scaling.
BiquadCoefficients::BiquadCoefficients (
    double newB0, double newB1, double newB2, double a0, double newA1, double newA2) noexcept
{
    const auto scale = 1.0 / a0;
    b0 = (float) (newB0 * scale);
    b1 = (float) (newB1 * scale);
    b2 = (float) (newB2 * scale);
    a1 = (float) (newA1 * scale);
    a2 = (float) (newA2 * scale);
}

// The gain at 0 Hz works out as a * a, the full linear gain, and at the Nyquist frequency as 1.
// With gain 1, m is 0 and a is 1, so b0 = 1, b1 = a1 and b2 = a2, and the input passes unchanged.
BiquadCoefficients makeLowShelfCoefficients (double sampleRate, double frequency, double q, float gain) noexcept
{
    const auto t = makeShelfTerms (sampleRate, frequency, q, gain);
    const auto h = 1.0 / (t.m * t.cs + t.p + t.d);

    BiquadCoefficients c;
    c.b0 = (float) ((t.p - t.m * t.cs + t.d) * t.a * h);
    c.b1 = (float) (2.0 * t.a * (t.m - t.cs * t.p) * h);
    c.b2 = (float) ((t.p - t.m * t.cs - t.d) * t.a * h);
    c.a1 = (float) (-2.0 * (t.cs * t.p + t.m) * h);
    c.a2 = (float) ((t.m * t.cs + t.p - t.d) * h);
    return c;
}

// Mirror of the low shelf: the terms in cs change sign, so the full gain lands at the Nyquist
// frequency and 0 Hz stays at 1.
BiquadCoefficients makeHighShelfCoefficients (double sampleRate, double frequency, double q, float gain) noexcept
{
    const auto t = makeShelfTerms (sampleRate, frequency, q, gain);
    const auto h = 1.0 / (t.p - t.m * t.cs + t.d);

    BiquadCoefficients c;
    c.b0 = (float) ((t.m * t.cs + t.p + t.d) * t.a * h);
    c.b1 = (float) (-2.0 * t.a * (t.cs * t.p + t.m) * h);
    c.b2 = (float) ((t.m * t.cs + t.p - t.d) * t.a * h);
    c.a1 = (float) (2.0 * (t.m - t.cs * t.p) * h);
    c.a2 = (float) ((t.p - t.m * t.cs - t.d) * h);
    return c;
}

BiquadCoefficients4 normaliseCoefficients4 (Float4 b0, Float4 b1, Float4 b2, Float4 a0, Float4 a1, Float4 a2) noexcept
{
    const auto scale = simd::one4() / a0;
    return { b0 * scale, b1 * scale, b2 * scale, a1 * scale, a2 * scale };
}

// Multiplying alpha by a above and dividing it by a below gives a * a, the full gain, at the
// centre. For gain 4 and alpha 0.1, a is 2, g is 1 / 1.05, b0 about 1.143, b2 about 0.762 and a2
// about 0.905.
BiquadCoefficients4 makePeakCoefficients4 (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept
{
    const auto w = (Float4Constants::twoPi * frequency) / sampleRate;
    Float4 sn, cs;
    sincos4 (w, sn, cs);
    const auto alpha = (sn * 0.5f) / q;
    const auto a = sqrt4 (max4 (gain, simd::broadcast (minimumDesignGain)));
    const auto g = simd::one4() / (1.0f + alpha / a);

    BiquadCoefficients4 c;
    c.b0 = (1.0f + alpha * a) * g;
    c.b1 = (cs * -2.0f) * g;
    c.b2 = (1.0f - alpha * a) * g;
    // Numerator and denominator share the middle term -2 cos w, so one value serves both.
    c.a1 = c.b1;
    c.a2 = (1.0f - alpha / a) * g;
    return c;
}

BiquadCoefficients4 makeHighShelfCoefficients4 (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept
{
    const auto t = makeShelfTerms4 (sampleRate, frequency, q, gain);
    const auto h = simd::one4() / (t.p - t.m * t.cs + t.d);

    BiquadCoefficients4 c;
    c.b0 = (t.m * t.cs + t.p + t.d) * t.a * h;
    c.b1 = -2.0f * t.a * (t.cs * t.p + t.m) * h;
    c.b2 = (t.m * t.cs + t.p - t.d) * t.a * h;
    c.a1 = 2.0f * (t.m - t.cs * t.p) * h;
    c.a2 = (t.p - t.m * t.cs - t.d) * h;
    return c;
}

BiquadCoefficients4 makeLowShelfCoefficients4 (Float4 sampleRate, Float4 frequency, Float4 q, Float4 gain) noexcept
{
    const auto t = makeShelfTerms4 (sampleRate, frequency, q, gain);
    const auto h = simd::one4() / (t.m * t.cs + t.p + t.d);

    BiquadCoefficients4 c;
    c.b0 = (t.p - t.m * t.cs + t.d) * t.a * h;
    c.b1 = 2.0f * t.a * (t.m - t.cs * t.p) * h;
    c.b2 = (t.p - t.m * t.cs - t.d) * t.a * h;
    c.a1 = -2.0f * (t.cs * t.p + t.m) * h;
    c.a2 = (t.m * t.cs + t.p - t.d) * h;
    return c;
}

// The tangent places the corner exactly at frequency despite the bilinear warping; it has to lie
// between 0 and half the rate. At a quarter of the rate k is 1, which gives b0 = 0.293, a1 = 0 and
// a2 = 0.172. b0 + b1 + b2 is 0, so a constant input is removed.
BiquadCoefficients4 makeHighPassCoefficients4 (Float4 sampleRate, Float4 frequency) noexcept
{
    const auto k = tan4 ((Float4Constants::pi * frequency) / sampleRate);
    const auto kk = k * k;
    const auto d = simd::one4() / (1.0f + sqrtTwo * k + kk);

    BiquadCoefficients4 c;
    c.b0 = d;
    c.b1 = -2.0f * d;
    c.b2 = d;
    c.a1 = 2.0f * d * (kk - 1.0f);
    c.a2 = (1.0f - sqrtTwo * k + kk) * d;
    return c;
}

// Works with the cotangent, so a frequency of 0 would divide by zero. At a quarter of the rate cot
// is 1 and b0 = 0.293, b1 = 0.586, a1 = 0, a2 = 0.172: the b values sum to 1 + a1 + a2, a gain of
// 1 at 0 Hz.
BiquadCoefficients4 makeLowPassCoefficients4 (Float4 sampleRate, Float4 frequency) noexcept
{
    const auto cot = simd::one4() / tan4 ((Float4Constants::pi * frequency) / sampleRate);
    const auto cc = cot * cot;
    const auto d = simd::one4() / (sqrtTwo * cot + 1.0f + cc);

    BiquadCoefficients4 c;
    c.b0 = d;
    c.b1 = 2.0f * d;
    c.b2 = d;
    c.a1 = (1.0f - cc) * 2.0f * d;
    c.a2 = (1.0f - sqrtTwo * cot + cc) * d;
    return c;
}
