#pragma once

#include "effects/DelayLine4.h"

/** The reverb's pre-delay: a delay line read at two slot delays whose gains crossfade over 4096 samples when
    the delay changes, so a new pre-delay never clicks.

    The owner switches slots itself (startCrossfade). Audio-thread safe once the line is sized.
*/
struct CrossfadeDelay4 : DelayLine4
{
    static constexpr int crossfadeLength = 4096;

    /** One sample: the two slots weighted by their gains (or the straight input when bypassed and no
        crossfade runs); the input is stored afterwards.
    */
    Float4 process (Float4 in) noexcept;

    /** Makes the other slot active with the new delay (in samples) and gain 0, and starts a crossfade of
        crossfadeLength samples; bypassed becomes true when the new delay is 0 in every lane.
    */
    void startCrossfade (Float4 newDelay) noexcept;

    /** n samples of process, out[j] from in[j], with the same results and the line left in the same state. */
    void processInto (const Float4* in, Float4* out, int n) noexcept;

    /** processInto for n samples of +0 input while every entry of the line holds +0: each read is +0 without
        loading it, and no entry changes. Returns false, doing nothing, without a buffer or when a gain or the
        crossfade step is not finite (a read could then give NaN); the caller then takes processInto.
    */
    bool processZerosInto (Float4* out, int n) noexcept;

    bool isCrossfading() const noexcept { return crossfadeCountdown > 0; }

    template <typename Part>
    void visitFixedState (Part& part) const noexcept
    {
        DelayLine4::visitFixedState (part);
        part (&output, sizeof (output));
        part (slotDelay, sizeof (slotDelay));
        part (slotGain, sizeof (slotGain));
        part (&activeSlot, sizeof (activeSlot));
        part (&crossfadeCountdown, sizeof (crossfadeCountdown));
        part (&crossfadeStep, sizeof (crossfadeStep));
        part (&bypassed, sizeof (bypassed));
    }

    Float4 output;
    Float4 slotDelay[2];
    Float4 slotGain[2];
    int activeSlot = 0;
    int crossfadeCountdown = 0;
    Float4 crossfadeStep { 1.0f / 4096.0f, 1.0f / 4096.0f, 1.0f / 4096.0f, 1.0f / 4096.0f };
    bool bypassed = false;

private:
    // The gains' step of a sample: false when the input passes straight (bypassed, no crossfade), with output
    // set to it.
    bool stepGains (Float4 in) noexcept;

    // A slot's delay as setDelay clamps and splits it.
    struct SlotSplit
    {
        Float4 clamped, wholePart, fraction, oneMinusFraction;
        __m128i wholeRows;
    };

    SlotSplit splitSlot (int slot) const noexcept;

    // The line as the second slot's setDelay leaves it at write index lastReadWrite, the older entry older.
    void keepSecondSlotRead (const SlotSplit& second, int lastReadWrite, Float4 older) noexcept;
};
