#pragma once

/** One-pole smoother of the squared gain reduction, with separate attack and release coefficients.

    Plain record created on the heap by create and released by destroy; the detector owns it.
*/
struct EnvelopeFollower
{
    /** A zeroed record, or nullptr when memory runs out. */
    static EnvelopeFollower* create() noexcept;

    /** Frees the record; nullptr is ignored. */
    static void destroy (EnvelopeFollower* follower) noexcept;

    /** The smoothing coefficient for seconds at sampleRate: 1 for exactly 0 s (a jump in one sample),
        else 1 - exp (-1 / (sampleRate * seconds)).
    */
    static float coefficientFor (int sampleRate, float seconds) noexcept;

    void reset() noexcept { state = 0.0f; }

    void setAttack (int sampleRate, float seconds) noexcept;
    void setRelease (int sampleRate, float seconds) noexcept;

    /** Recomputes both coefficients from the stored times. */
    void setSampleRate (int sampleRate) noexcept;

    float attackSeconds = 0.0f;
    float releaseSeconds = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float state = 0.0f;
};
