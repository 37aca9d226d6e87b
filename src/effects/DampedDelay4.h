#pragma once

#include "effects/DelayLine4.h"

/** A tank unit of the reverb: a feedback delay line whose loop is damped by a one-pole low-pass and scaled
    so that it loses 60 dB in the decay time. Audio-thread safe once sized; setDamping and setDecay are cheap
    enough to run every sample while a setting ramps.
*/
struct DampedDelay4 : DelayLine4
{
    /** The one-pole low-pass y = (1 + c) x - c y1 with k = 2 - cos (2 pi f / fs), c = sqrt (k^2 - 1) - k; fs
        is the sample rate truncated to a whole number. f in Hz, per lane.
    */
    void setDamping (Float4 frequencyHz) noexcept;

    /** Feedback gain 10^(-3 delay / (fs T)) per lane, from the delay in force now: call it again after the
        delay changes. T in seconds, expected above 0.
    */
    void setDecay (Float4 seconds) noexcept;

    /** One sample: the damped delayed value y is returned, (y + in) * feedbackGain is stored. */
    Float4 process (Float4 in) noexcept;

    /** n samples of process, sample j taking in[j] and adding (y * gain) * signs to sum[j]: the operations of n
        process calls with that sum, the line's state held in registers meanwhile.
    */
    void processInto (const Float4* in, Float4* sum, Float4 gain, Float4 signs, int n) noexcept;

    void setSampleRate (float newSampleRate) noexcept { sampleRate = simd::broadcast (newSampleRate); }

    /** The damped read of the line, shared with the modulated line. */
    Float4 readDamped() noexcept
    {
        const auto r = readAndKeep();
        const auto y = onePlusC * r - dampingCoefficient * dampingState;
        dampingState = y;
        return y;
    }

    /** forEachReadAndWrite with the damped read: step (j, y, entry) gets sample j's damped read y and the entry
        to store into. Returns false, calling nothing, where forEachReadAndWrite would.
    */
    template <typename Step>
    bool forEachDampedRead (int n, Step&& step) noexcept
    {
        const auto a = onePlusC, c = dampingCoefficient;
        const auto keep = oneMinusFraction, blend = fraction;
        auto older = previous;
        auto state = dampingState;

        const auto damped = [&] (int j, Float4 v, Float4& entry)
        {
            const auto r = keep * v + blend * older;
            older = v;
            const auto y = a * r - c * state;
            state = y;
            step (j, y, entry);
        };

        if (! forEachReadAndWrite (n, damped))
            return false;

        previous = older;
        dampingState = state;
        return true;
    }

    template <typename Part>
    void visitFixedState (Part& part) const noexcept
    {
        DelayLine4::visitFixedState (part);
        part (&feedbackGain, sizeof (feedbackGain));
        part (&decaySeconds, sizeof (decaySeconds));
        part (&dampingState, sizeof (dampingState));
        part (&dampingCoefficient, sizeof (dampingCoefficient));
        part (&onePlusC, sizeof (onePlusC));
        part (&sampleRate, sizeof (sampleRate));
    }

    Float4 feedbackGain;
    Float4 decaySeconds;
    Float4 dampingState;
    Float4 dampingCoefficient;
    Float4 onePlusC { 1.0f, 1.0f, 1.0f, 1.0f };
    Float4 sampleRate { 44100.0f, 44100.0f, 44100.0f, 44100.0f };
};

inline Float4 DampedDelay4::process (Float4 in) noexcept
{
    if (buffer.isEmpty())
        return simd::zero4();

    const auto y = readDamped();
    buffer[writeIndex] = (y + in) * feedbackGain;

    advanceReadPosition();

    if (++writeIndex >= size)
        writeIndex = 0;

    return y;
}
