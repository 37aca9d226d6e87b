#include "effects/MultiTapDelay4.h"

Float4 MultiTapDelay4::process (Float4 in) noexcept
{
    accumulator = zero4();
    const int numTaps = juce::jlimit (0, maxTaps, tapCount);

    for (int i = 0; i < numTaps; ++i)
    {
        setDelay (tapTimes[i]);
        accumulator += read() * tapGains[i];
    }

    write (in);
    return horizontalSum (accumulator);
}
