#include "effects/MultiTapDelay4.h"

#include <cstring>

namespace
{
bool sameBits (Float4 a, Float4 b) noexcept
{
    return _mm_movemask_epi8 (_mm_cmpeq_epi32 (float4ToBits (a), float4ToBits (b))) == 0xffff;
}
} // namespace

void MultiTapDelay4::updateTapCache() noexcept
{
    // The same clamping and split as setDelay.
    const auto last = simd::broadcast (static_cast<float> (size - 1));

    for (int i = 0; i < maxTaps; ++i)
    {
        const auto clamped = min4 (max4 (tapTimes[i], simd::zero4()), last);
        tapWholeParts[i] = truncate4 (clamped);
        tapFractions[i] = clamped - tapWholeParts[i];
        tapOneMinusFractions[i] = simd::one4() - tapFractions[i];
        tapDelays[i] = clamped;
    }

    std::memcpy (static_cast<void*> (cachedTapTimes), tapTimes, sizeof (tapTimes));
    cachedSize = size;
}

Float4 MultiTapDelay4::process (Float4 in) noexcept
{
    accumulator = simd::zero4();
    const int numTaps = juce::jlimit (0, maxTaps, tapCount);

    if (buffer.isEmpty() || numTaps == 0)
    {
        for (int i = 0; i < numTaps; ++i)
        {
            setDelay (tapTimes[i]);
            accumulator += read() * tapGains[i];
        }

        write (in);
        return horizontalSum (accumulator);
    }

    // Each tap's clamped delay and its split into whole part and fraction change only with the tap times or the
    // size, so they are kept; the reads are those of setDelay followed by read, tap by tap.
    bool isCacheValid = cachedSize == size;

    for (int i = 0; i < maxTaps; ++i)
        isCacheValid = isCacheValid && sameBits (cachedTapTimes[i], tapTimes[i]);

    if (! isCacheValid)
        updateTapCache();

    const auto writePosition = simd::broadcast (static_cast<float> (writeIndex));
    Float4 tapPosition, tapPrevious;

    for (int i = 0; i < numTaps; ++i)
    {
        tapPosition = writePosition - tapWholeParts[i];
        wrapBelowZero (tapPosition, sizeAsFloat4);

        auto olderPosition = tapPosition - simd::one4();
        wrapBelowZero (olderPosition, sizeAsFloat4);
        tapPrevious = gather (buffer.data(), olderPosition);

        const auto value =
            tapOneMinusFractions[i] * gather (buffer.data(), tapPosition) + tapFractions[i] * tapPrevious;
        accumulator += value * tapGains[i];
    }

    // The line is left as the last tap's setDelay would leave it.
    const int last = numTaps - 1;
    delay = tapDelays[last];
    fraction = tapFractions[last];
    oneMinusFraction = tapOneMinusFractions[last];
    readPosition = tapPosition;
    previous = tapPrevious;

    write (in);
    return horizontalSum (accumulator);
}
