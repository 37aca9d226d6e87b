#include "effects/CrossfadeDelay4.h"

Float4 CrossfadeDelay4::process (Float4 in) noexcept
{
    bool readsSlots = true;

    if (crossfadeCountdown > 0)
    {
        --crossfadeCountdown;
        const auto f = simd::broadcast (static_cast<float> (crossfadeCountdown)) * crossfadeStep;
        slotGain[1 - activeSlot] = f;
        slotGain[activeSlot] = simd::one4() - f;
    }
    else if (bypassed)
    {
        output = slotGain[0] * in + slotGain[1] * in;
        readsSlots = false;
    }

    if (readsSlots)
    {
        output = simd::zero4();

        for (int slot = 0; slot < 2; ++slot)
        {
            setDelay (slotDelay[slot]);
            output += read() * slotGain[slot];
        }
    }

    write (in);
    return output;
}

void CrossfadeDelay4::startCrossfade (Float4 newDelay) noexcept
{
    activeSlot = 1 - activeSlot;
    slotDelay[activeSlot] = newDelay;
    slotGain[activeSlot] = simd::zero4();
    crossfadeCountdown = crossfadeLength;
    bypassed = isAllZero (newDelay);
}
