/*
 * Runs the two-slot delay one sample at a time or in blocks. Each sample first steps the gains,
 * then reads both slots unless the input passes straight, and stores the input last. The block
 * forms share stepGains with process and keep the read positions in locals, so they must finish by
 * putting back the state process would have left. Since process reads slot 1 last, that is the
 * state of slot 1's read.
 */
#include "effects/CrossfadeDelay4.h"

bool CrossfadeDelay4::stepGains (Float4 in) noexcept
{
    if (crossfadeCountdown > 0)
    {
        // Counting down first makes the fade end exactly: the first step gives the old slot
        // 4095/4096 and the new one 1/4096, the last gives 0 and 1. The gains then stay put until
        // the next startCrossfade.
        --crossfadeCountdown;
        const auto f = simd::broadcast (static_cast<float> (crossfadeCountdown)) * crossfadeStep;
        slotGain[1 - activeSlot] = f;
        slotGain[activeSlot] = simd::one4() - f;
        return true;
    }

    // Reached only once the countdown is 0, so a change to zero delay still fades out the old slot
    // before the input passes straight.
    if (bypassed)
    {
        output = slotGain[0] * in + slotGain[1] * in;
        return false;
    }

    return true;
}

Float4 CrossfadeDelay4::process (Float4 in) noexcept
{
    if (stepGains (in))
    {
        output = simd::zero4();

        for (int slot = 0; slot < 2; ++slot)
        {
            // Both slots share the line's single read position, so it has to be set again before
            // each read.
            setDelay (slotDelay[slot]);
            output += read() * slotGain[slot];
        }
    }

    // Stored after the reads, so a whole delay of 1 returns the previous input.
    write (in);
    return output;
}

void CrossfadeDelay4::startCrossfade (Float4 newDelay) noexcept
{
    // The slot that was active keeps its delay and becomes the one fading out.
    activeSlot = 1 - activeSlot;
    slotDelay[activeSlot] = newDelay;
    slotGain[activeSlot] = simd::zero4();
    crossfadeCountdown = crossfadeLength;
    bypassed = isAllZero (newDelay);
}

void CrossfadeDelay4::processInto (const Float4* in, Float4* out, int n) noexcept
{
    if (buffer.isEmpty() || n <= 0)
    {
        for (int j = 0; j < n; ++j)
            out[j] = process (in[j]);

        return;
    }

    // Each slot's delay as setDelay splits it. The read positions are whole rows far below 2^24, so they
    // advance as integers, in runs that end where the write index or a read position wraps; a slot whose
    // whole delay is at least 1 in every lane reads as its older neighbour the entry it read the sample before.
    const int length = size;
    const auto sizeRows = _mm_set1_epi32 (length);
    int w = writeIndex;
    Float4 slotFraction[2], slotOneMinusFraction[2];
    SlotSplit splits[2];
    alignas (16) int32_t rows[2][4];
    alignas (16) int32_t olderRows[2][4];
    bool keepsOlder[2];

    for (int slot = 0; slot < 2; ++slot)
    {
        splits[slot] = splitSlot (slot);
        slotFraction[slot] = splits[slot].fraction;
        slotOneMinusFraction[slot] = splits[slot].oneMinusFraction;
        // With a whole delay of 0 in some lane, the entry just read is overwritten by the same
        // sample's input, so the next sample must load its older neighbour afresh.
        keepsOlder[slot] = _mm_movemask_ps (_mm_cmpge_ps (splits[slot].wholePart, simd::one4())) == 0xf;

        const auto whole = splits[slot].wholeRows;
        // A negative row wraps by adding the length once, which is enough because the delay is
        // clamped to length - 1. With length 8, write index 2 and whole delay 3, the row is -1 + 8
        // = 7 and the older row 6.
        auto row = _mm_sub_epi32 (_mm_set1_epi32 (w), whole);
        row = _mm_add_epi32 (row, _mm_and_si128 (_mm_cmplt_epi32 (row, _mm_setzero_si128()), sizeRows));
        auto olderRow = _mm_sub_epi32 (row, _mm_set1_epi32 (1));
        olderRow = _mm_add_epi32 (olderRow, _mm_and_si128 (_mm_cmplt_epi32 (olderRow, _mm_setzero_si128()), sizeRows));
        _mm_store_si128 (reinterpret_cast<__m128i*> (rows[slot]), row);
        _mm_store_si128 (reinterpret_cast<__m128i*> (olderRows[slot]), olderRow);
    }

    auto* const entries = buffer.data();
    const auto* const lanes = reinterpret_cast<const float*> (entries);
    Float4 kept[2];
    bool hasKept = false;
    bool hasRead = false;
    int lastReadWrite = 0;
    Float4 lastOlder;

    for (int j = 0; j < n;)
    {
        // Every index is below length, so a run is at least one sample. With length 8, write index
        // 6 and read rows 3 and 2, it is at most 2 samples, and then the write index wraps.
        int run = juce::jmin (n - j, length - w);
        const float* current[2][4];
        const float* older[2][4];

        for (int slot = 0; slot < 2; ++slot)
        {
            for (int k = 0; k < 4; ++k)
            {
                run = juce::jmin (run, length - rows[slot][k], length - olderRows[slot][k]);
                // Each lane has its own delay, hence its own row: lane k of a row lies at float 4
                // * row + k, and stepping one sample moves 4 floats.
                current[slot][k] = lanes + 4 * rows[slot][k] + k;
                older[slot][k] = lanes + 4 * olderRows[slot][k] + k;
            }
        }

        auto* const written = entries + w;

        for (int t = 0; t < run; ++t, ++j)
        {
            const auto x = in[j];
            const int offset = 4 * t;
            if (! stepGains (x))
            {
                // This sample read nothing, so the kept entries would no longer be those of the
                // sample before.
                hasKept = false;
            }
            else
            {
                auto sum = simd::zero4();

                for (int slot = 0; slot < 2; ++slot)
                {
                    const auto* const c = current[slot];
                    const Float4 now = _mm_setr_ps (c[0][offset], c[1][offset], c[2][offset], c[3][offset]);
                    Float4 before;

                    if (hasKept && keepsOlder[slot])
                    {
                        before = kept[slot];
                    }
                    else
                    {
                        const auto* const o = older[slot];
                        before = _mm_setr_ps (o[0][offset], o[1][offset], o[2][offset], o[3][offset]);
                    }

                    kept[slot] = now;
                    lastOlder = before;
                    // A delay of 2.25 weights the entry 2 samples back by 0.75 and the one 3 back
                    // by 0.25.
                    sum += (slotOneMinusFraction[slot] * now + slotFraction[slot] * before) * slotGain[slot];
                }

                output = sum;
                hasKept = true;
                hasRead = true;
                lastReadWrite = w + t;
            }

            // The store follows the loads, which at whole delay 0 still need the entry's old
            // content; x was copied first, so out may be the same array as in.
            written[t] = x;
            out[j] = output;
        }

        w += run;

        if (w >= length)
            w = 0;

        for (int slot = 0; slot < 2; ++slot)
        {
            for (int k = 0; k < 4; ++k)
            {
                rows[slot][k] += run;
                olderRows[slot][k] += run;

                if (rows[slot][k] >= length)
                    rows[slot][k] = 0;

                if (olderRows[slot][k] >= length)
                    olderRows[slot][k] = 0;
            }
        }
    }

    // Samples that passed straight leave the read state alone, so it is restored for the last
    // sample that read, not for the end of the block.
    if (hasRead)
        keepSecondSlotRead (splits[1], lastReadWrite, lastOlder);

    writeIndex = w;
}

CrossfadeDelay4::SlotSplit CrossfadeDelay4::splitSlot (int slot) const noexcept
{
    SlotSplit split;
    // Clamping to size - 1 keeps the whole delay inside the buffer, which the single wrap of the
    // row relies on.
    split.clamped = min4 (max4 (slotDelay[slot], simd::zero4()), simd::broadcast (static_cast<float> (size - 1)));
    split.wholePart = truncate4 (split.clamped);
    split.fraction = split.clamped - split.wholePart;
    split.oneMinusFraction = simd::one4() - split.fraction;
    split.wholeRows = _mm_cvttps_epi32 (split.wholePart);
    return split;
}

void CrossfadeDelay4::keepSecondSlotRead (const SlotSplit& second, int lastReadWrite, Float4 older) noexcept
{
    // As the second slot's setDelay left the line at the last sample that read.
    auto row = _mm_sub_epi32 (_mm_set1_epi32 (lastReadWrite), second.wholeRows);
    row = _mm_add_epi32 (row, _mm_and_si128 (_mm_cmplt_epi32 (row, _mm_setzero_si128()), _mm_set1_epi32 (size)));
    delay = second.clamped;
    fraction = second.fraction;
    oneMinusFraction = second.oneMinusFraction;
    readPosition = _mm_cvtepi32_ps (row);
    previous = older;
}

bool CrossfadeDelay4::processZerosInto (Float4* out, int n) noexcept
{
    // A finite gain times a +0 read is a zero of either sign, and +0 plus zeros is +0. Gains in a crossfade
    // are the countdown times the step, and one minus that.
    const auto isFinite = [] (Float4 x)
    { return _mm_movemask_ps (_mm_cmpeq_ps (x * simd::zero4(), simd::zero4())) == 0xf; };

    // Tested before anything is stepped, so after false the caller can run processInto on the same
    // samples.
    if (buffer.isEmpty() || n <= 0 || ! isFinite (slotGain[0]) || ! isFinite (slotGain[1])
        || ! isFinite (crossfadeStep))
        return false;

    const auto zero = simd::zero4();
    int w = writeIndex;
    // Stays -1 when every sample passed straight; the read state is then left as it was.
    int lastReadWrite = -1;

    for (int j = 0; j < n; ++j)
    {
        if (stepGains (zero))
        {
            output = zero;
            lastReadWrite = w;
        }

        out[j] = output;

        // The write index moves on although nothing is stored, as the delays are measured from it.
        if (++w >= size)
            w = 0;
    }

    if (lastReadWrite >= 0)
        keepSecondSlotRead (splitSlot (1), lastReadWrite, zero);

    writeIndex = w;
    return true;
}
