/*
 * Turns fixed tables of times in seconds into per-type sets of delay lengths in samples, with
 * their gains and coefficients, for three reverb layouts. Each builder allocates its arrays first,
 * then fills the early, diffusion, tank and modulated sets by scaling with the rate, so a new rate
 * means building again. Early and tank arrays hold the left side in their first half and the right
 * side in the second. A builder returns false, with its layout released, when memory runs out.
 */
#include "effects/ReverbEngine.h"

namespace
{
// Early reflection times (s) and gains of types 0 and 1, five entries of four lanes.
const Float4 typeOneTwoEarlyTimes[5] = {
    { 0.0043f, 0.0215f, 0.0225f, 0.0268f }, { 0.027f, 0.0298f, 0.0458f, 0.0485f },
    { 0.0572f, 0.0587f, 0.0595f, 0.0612f }, { 0.0707f, 0.0708f, 0.0726f, 0.0741f },
    { 0.0753f, 0.0797f, 0.0f, 0.0f },
};

// Entry m, lane j belongs to the time in the same place above. The last two lanes only pad 18
// reflections to five full entries, with time and gain 0.
const Float4 typeOneTwoEarlyGains[5] = {
    { 0.741f, 0.704f, 0.491f, 0.379f }, { 0.38f, 0.346f, 0.289f, 0.272f }, { 0.192f, 0.193f, 0.217f, 0.181f },
    { 0.18f, 0.181f, 0.176f, 0.142f },  { 0.167f, 0.134f, 0.0f, 0.0f },
};

// Early reflections of type 2: two entries.
const Float4 typeThreeEarlyTimes[2] = { { 0.0199f, 0.0354f, 0.0389f, 0.0414f }, { 0.0699f, 0.0796f, 0.0f, 0.0f } };
const Float4 typeThreeEarlyGains[2] = { { 1.02f, 0.818f, 0.635f, 0.719f }, { 0.267f, 0.242f, 0.0f, 0.0f } };

// Tank line times (s) of all types.
const Float4 tankTimes[5] = {
    { 0.03795f, 0.04035f, 0.0435f, 0.04605f },
    { 0.0483f, 0.050699998f, 0.052950002f, 0.05505f },
    { 0.0561f, 0.05745f, 0.05985f, 0.06165f },
    { 0.06345f, 0.0657f, 0.0678f, 0.07035f },
    { 0.072450005f, 0.075f, 0.077099994f, 0.078600004f },
};

/** Fills the early set from times and gains per side (the right half repeats the left) and the level
        offsets s(k) = +-(a + k b), alternating in sign along the lanes and mirrored on the right side.
    */
void fillEarly (ReverbTapSet& early,
                const Float4* times,
                const Float4* gains,
                int entriesPerSide,
                Float4 fs,
                float a,
                float b) noexcept
{
    // The set must hold at least 2 * entriesPerSide entries, since the right side is written at
    // entriesPerSide + m.
    for (int m = 0; m < entriesPerSide; ++m)
    {
        early.times[m] = fs * times[m];
        early.gains[m] = gains[m];
        early.times[entriesPerSide + m] = early.times[m];
        early.gains[entriesPerSide + m] = early.gains[m];

        alignas (16) float offsets[4];

        for (int j = 0; j < 4; ++j)
        {
            // k numbers the reflections across entries: entry 1, lane 2 gives k = 6, so its offset
            // is +(a + 6b), while lane 3 gives -(a + 7b).
            const int k = 4 * m + j;
            const float value = a + static_cast<float> (k) * b;
            offsets[j] = (k % 2 == 0) ? value : -value;
        }

        early.spreadDb[m] = simd::make (offsets[0], offsets[1], offsets[2], offsets[3]);
        // Opposite signs make a reflection that is raised on one side lowered by the same number
        // of dB on the other.
        early.spreadDb[entriesPerSide + m] = -early.spreadDb[m];
    }
}

void fillDiffusion (ReverbTapSet& diffusion, Float4 fs, float seconds, float coefficient) noexcept
{
    // Only lanes 0 and 2 of entry 0 reach the output.
    diffusion.times[0] = fs * simd::make (seconds, 0.0f, seconds, 0.0f);
    diffusion.coefficients[0] = simd::make (coefficient, 0.0f, coefficient, 0.0f);
}

void fillModulated (ReverbTapSet& modulated, Float4 fs) noexcept
{
    modulated.times[0] = fs * simd::make (0.0223f, 0.0227f, 0.0229f, 0.0233f);
}

bool allocateLayout (ReverbTypeLayout& layout, uint64_t numEarly, uint64_t numTank) noexcept
{
    // The chain stops at the first failure, so some arrays may already exist; the release below
    // frees them and leaves no half-built layout.
    const bool isAllocated = layout.early.allocate (numEarly) && layout.diffusion.allocate (2)
                             && layout.tank.allocate (numTank) && layout.modulated.allocate (1);

    if (! isAllocated)
        layout.release();

    return isAllocated;
}
} // namespace

bool ReverbEngine::buildTypeOneLayout (ReverbTypeLayout& layout, Float4 fs) noexcept
{
    if (! allocateLayout (layout, 10, 10))
        return false;

    // With 20 lanes per side the offsets grow from 2.9 dB at k = 0 to about 3.6 dB at k = 19.
    fillEarly (layout.early, typeOneTwoEarlyTimes, typeOneTwoEarlyGains, 5, fs, 2.9f, 0.036842097f);
    fillDiffusion (layout.diffusion, fs, 0.0126f, -0.707f);

    for (int m = 0; m < 5; ++m)
    {
        // The 0.473 ms shift falls on lanes 1 and 3 here and on lanes 0 and 2 on the right, so no
        // lane has equal left and right times and neither side is longer throughout.
        layout.tank.times[m] = fs * (tankTimes[m] + simd::make (0.0f, 0.000473f, 0.0f, 0.000473f));
        layout.tank.times[5 + m] = fs * (tankTimes[m] + simd::make (0.000473f, 0.0f, 0.000473f, 0.0f));
    }

    layout.tank.outputGain = simd::broadcast (1.0f / (2.0f * 5.0f));
    fillModulated (layout.modulated, fs);
    return true;
}

bool ReverbEngine::buildTypeTwoLayout (ReverbTypeLayout& layout, Float4 fs) noexcept
{
    if (! allocateLayout (layout, 10, 10))
        return false;

    fillEarly (layout.early, typeOneTwoEarlyTimes, typeOneTwoEarlyGains, 5, fs, 2.8f, 0.02631579f);
    fillDiffusion (layout.diffusion, fs, 0.0126f, -0.707f);

    for (int m = 0; m < 5; ++m)
    {
        // Here the whole right side is longer, by 0.43 ms or about 20.6 samples at 48 kHz.
        layout.tank.times[m] = fs * tankTimes[m];
        layout.tank.times[5 + m] = layout.tank.times[m] + fs * simd::broadcast (0.00043f);
    }

    layout.tank.outputGain = simd::broadcast (1.0f / (2.0f * 5.0f));
    fillModulated (layout.modulated, fs);
    return true;
}

bool ReverbEngine::buildTypeThreeLayout (ReverbTypeLayout& layout, Float4 fs) noexcept
{
    // Two early and four tank entries per side; the loop below therefore leaves the fifth row of
    // tankTimes out.
    if (! allocateLayout (layout, 4, 8))
        return false;

    fillEarly (layout.early, typeThreeEarlyTimes, typeThreeEarlyGains, 2, fs, 2.9f, 0.0285714f);
    fillDiffusion (layout.diffusion, fs, 0.0077f, 0.707f);

    for (int m = 0; m < 4; ++m)
    {
        layout.tank.times[m] = fs * tankTimes[m];
        layout.tank.times[4 + m] = layout.tank.times[m] + fs * simd::broadcast (0.00032249998f);
    }

    // The divisor is the number of tank entries on both sides, giving 0.125 here against 0.1 for
    // ten entries; change it together with the allocation.
    layout.tank.outputGain = simd::broadcast (1.0f / (2.0f * 4.0f));
    fillModulated (layout.modulated, fs);
    return true;
}

void ReverbEngine::releaseTypeLayouts() noexcept
{
    if (! layoutsBuilt)
        return;

    // Clearing the flag makes a repeated call return early.
    layoutsBuilt = false;

    for (auto& layout : layouts)
        layout.release();
}
