#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace gainComputerDetail
{
inline constexpr int mantissaBits = 5;
inline constexpr int numBuckets = 1 << mantissaBits;

// 20 log10 (2), to well within the margin below.
inline constexpr double decibelsPerOctave = 6.020599913279624;

// For each run of mantissas [1 + k / 32, 1 + (k + 1) / 32): 20 log10 of its open upper end, which no mantissa
// in the run reaches, plus 0.01 dB, far more than the rounding of the level to float (under 1e-4 dB even at
// 760 dB) and of the bound itself.
inline constexpr double mantissaBoundsDb[numBuckets] = {
    0.27727923115963005, 0.53657877444698288, 0.78836132060739317, 1.0330504489476258, 1.2710349149417806,
    1.5026723659380836,  1.7282925741318644,  1.9482002601611283,  2.1626775679965902, 2.3719862415598896,
    2.5763695451936113,  2.7760539633256283,  2.9712507091087534,  3.1621570672333617, 3.3489575923162294,
    3.5318251811136245,  3.7109220341721536,  3.8864005203222565,  4.0584039555606077, 4.2270673062978634,
    4.3925178256176611,  4.5548756300612503,  4.7142542234867575,  4.8707609737258881, 5.0244975470517081,
    5.1755603048606256,  5.3240406664447644,  5.4700254412747524,  5.6135971338172208, 5.7548342235669576,
    5.8938114226735152,  6.030599913279624,
};

// The upper bound in dB of the levels whose biased exponent and leading mantissa bits make up key.
inline double upperBoundDb (int key) noexcept
{
    return static_cast<double> ((key >> mantissaBits) - 127) * decibelsPerOctave
           + mantissaBoundsDb[key & (numBuckets - 1)];
}

// True when 20 log10 |x|, rounded to float as the curve computes it, is certainly below edgeDb. x is not 0.
inline bool isCertainlyBelow (float x, float edgeDb) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto biasedExponent = static_cast<int> ((bits >> 23) & 0xffu);

    // Infinity and NaN take the full path.
    if (biasedExponent == 0xff)
        return false;

    // Subnormals lie below 2^-126, about -758.6 dB.
    if (biasedExponent == 0)
        return static_cast<double> (edgeDb) > -758.0;

    return static_cast<double> (edgeDb) > upperBoundDb (static_cast<int> ((bits >> (23 - mantissaBits)) & 0x1fffu));
}

/** The first key of a normal level (biased exponent 1..254) that isCertainlyBelow does not put below edgeDb,
    or 255 << mantissaBits: the bounds grow with the key, so every normal key under it is below.
*/
inline int firstKeyNotBelow (float edgeDb) noexcept
{
    int low = 1 << mantissaBits, high = 255 << mantissaBits;

    while (low < high)
    {
        const int middle = (low + high) / 2;

        if (static_cast<double> (edgeDb) > upperBoundDb (middle))
            low = middle + 1;
        else
            high = middle;
    }

    return low;
}
} // namespace gainComputerDetail

/** A soft-knee static compression curve: the gain reduction in dB for an input level.

    Plain record created on the heap by create and released by destroy. computeReduction is allocation-free
    and takes no lock.
*/
struct GainComputer
{
    /** A zeroed record (ratio, threshold and knee 0), or nullptr when memory runs out. */
    static GainComputer* create() noexcept;

    /** Frees the record; nullptr is ignored. */
    static void destroy (GainComputer* computer) noexcept;

    void init (float newRatio, float newThresholdDb, float newKneeDb) noexcept;

    /** The curve has no state; kept so every building block can be reset alike. */
    void reset() noexcept {}

    /** Gain reduction in dB for the sample x: 0 for x = 0 and below the knee, (L - T) * (1 / ratio - 1) above
        it, and the quadratic blend inside it. At most 0 for ratios of 1 and above.

        Unless fullPath is set, a sample whose level is certainly below the knee (told from its binary exponent
        and leading mantissa bits) returns 0 without the logarithm; the result is bit-identical either way.
    */
    float computeReduction (float x) const noexcept;

    /** computeReduction's curve from the logarithm on, for an x that is not 0. */
    float curveReduction (float x) const noexcept;

    /** (1 / ratio - 1) * (thresholdDb * -0.5) in single precision. */
    float makeUpOffset() const noexcept;

    float ratio = 0.0f;
    float thresholdDb = 0.0f;
    float kneeDb = 0.0f;

    /** Non-zero takes the logarithm for every sample; only to compare against the shortcut. */
    int fullPath = 0;
};

inline float GainComputer::computeReduction (float x) const noexcept
{
    // Silence has no level in dB; it gets no reduction rather than -infinity.
    if (x == 0.0f)
        return 0.0f;

    if (fullPath == 0 && gainComputerDetail::isCertainlyBelow (x, thresholdDb - kneeDb * 0.5f))
        return 0.0f;

    return curveReduction (x);
}

inline float GainComputer::curveReduction (float x) const noexcept
{
    const auto level = static_cast<float> (20.0 * std::log10 (std::abs (static_cast<double> (x))));
    const float slope = 1.0f / ratio - 1.0f;
    const float halfKnee = kneeDb * 0.5f;

    if (thresholdDb - halfKnee > level)
        return 0.0f;

    if (level >= thresholdDb + halfKnee)
        return (level - thresholdDb) * slope;

    // Reached only with a positive knee: a zero knee takes one of the two branches above.
    const float intoKnee = level - thresholdDb + halfKnee;
    return intoKnee * intoKnee * slope / (2.0f * kneeDb);
}
