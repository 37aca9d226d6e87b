#pragma once

#include "effects/DelayLine4.h"

/** Early reflections of one side: up to five taps, each four per-lane reflections with their own times and
    gains, summed into one value. Audio-thread safe once the line is sized.
*/
struct MultiTapDelay4 : DelayLine4
{
    static constexpr int maxTaps = 5;

    /** Reads every tap at its delay, stores the input and returns the sum of all reflections in all four
        lanes. Feed it one side's value broadcast.
    */
    Float4 process (Float4 in) noexcept;

    /** n samples of process, out[j] from in[j], with the same results and the line left in the same state.
        The tap times, gains and count must stay put meanwhile. zeroWrites counts the newest writes that stored
        +0 in every lane and is carried on: once they fill the line, a +0 input gives +0 without reading, which
        is what the taps would sum to while their gains are finite. Pass 0 when unknown.
    */
    void processInto (const Float4* in, Float4* out, int n, juce::int64& zeroWrites) noexcept;

    template <typename Part>
    void visitFixedState (Part& part) const noexcept
    {
        DelayLine4::visitFixedState (part);
        part (&accumulator, sizeof (accumulator));
        part (tapTimes, sizeof (tapTimes));
        part (tapGains, sizeof (tapGains));
        part (&tapCount, sizeof (tapCount));
        part (cachedTapTimes, sizeof (cachedTapTimes));
        part (tapDelays, sizeof (tapDelays));
        part (tapWholeParts, sizeof (tapWholeParts));
        part (tapFractions, sizeof (tapFractions));
        part (tapOneMinusFractions, sizeof (tapOneMinusFractions));
        part (&cachedSize, sizeof (cachedSize));
    }

    Float4 accumulator;
    Float4 tapTimes[maxTaps];
    Float4 tapGains[maxTaps];
    int tapCount = 0;

private:
    void updateTapCache() noexcept;
    void validateTapCache() noexcept;

    // Derived from tapTimes and size by updateTapCache; cachedSize -1 marks them unset.
    Float4 cachedTapTimes[maxTaps];
    Float4 tapDelays[maxTaps];
    Float4 tapWholeParts[maxTaps];
    Float4 tapFractions[maxTaps];
    Float4 tapOneMinusFractions[maxTaps];
    int cachedSize = -1;
};
