#pragma once

/** Second-order Butterworth high-pass in front of the detector, 20..600 Hz, so low bass does not pump
    the compressor.

    Plain record created on the heap by create and released by destroy. process is allocation-free.
*/
struct SidechainHighPass
{
    static constexpr float minimumFrequency = 20.0f;
    static constexpr float maximumFrequency = 600.0f;

    /** A zeroed record (all coefficients 0, so it outputs silence until setup), or nullptr when memory runs
        out.
    */
    static SidechainHighPass* create() noexcept;

    /** Frees the record; nullptr is ignored. */
    static void destroy (SidechainHighPass* filter) noexcept;

    /** Designs the filter for sampleRate (Hz, above 0) at newFrequency clamped to 20..600 Hz and stores the
        clamped frequency. The history is kept.
    */
    void setup (int sampleRate, float newFrequency) noexcept;

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0f; }

    float process (float x) noexcept
    {
        const float y = c1 * y1 + c2 * y2 + b0 * x + b1 * x1 + b2 * x2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    float frequency = 0.0f;

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;

    /** Feedback terms with their signs already flipped: c1 = -a1 / a0, c2 = -a2 / a0. */
    float c1 = 0.0f, c2 = 0.0f;

    float x1 = 0.0f, x2 = 0.0f;
    float y1 = 0.0f, y2 = 0.0f;
};
