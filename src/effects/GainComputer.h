#pragma once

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

    /** (1 / ratio - 1) * (thresholdDb * -0.5) in single precision. */
    float makeUpOffset() const noexcept;

    float ratio = 0.0f;
    float thresholdDb = 0.0f;
    float kneeDb = 0.0f;

    /** Non-zero takes the logarithm for every sample; only to compare against the shortcut. */
    int fullPath = 0;
};
