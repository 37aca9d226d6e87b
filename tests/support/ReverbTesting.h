#pragma once

#include "effects/ReverbEngine.h"
#include "effects/RoomPreset.h"
#include "storage/BinaryData.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <vector>

/** Loads built-in room preset room into engine, as the processor does. */
inline void loadRoom (ReverbEngine& engine, int room)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (RoomPreset::resourceName (room), size);
    ASSERT_NE (data, nullptr);
    engine.loadRoomPreset (data, size);
}

/** Runs the same stereo block through a and b, in place in blockA and blockB (which hold the same input), and
    fails at the first sample where the outputs differ in any bit; position is where the block starts, for the
    message.
*/
inline ::testing::AssertionResult processSameBits (ReverbEngine& a,
                                                   ReverbEngine& b,
                                                   std::vector<float> (&blockA)[2],
                                                   std::vector<float> (&blockB)[2],
                                                   int n,
                                                   int position)
{
    float* aChannels[2] = { blockA[0].data(), blockA[1].data() };
    float* bChannels[2] = { blockB[0].data(), blockB[1].data() };
    a.process (aChannels, n);
    b.process (bChannels, n);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            if (bitsOf (blockA[ch][(size_t) i]) != bitsOf (blockB[ch][(size_t) i]))
                return ::testing::AssertionFailure() << "channel " << ch << " at " << position + i << ": "
                                                     << blockA[ch][(size_t) i] << " vs " << blockB[ch][(size_t) i];

    return ::testing::AssertionSuccess();
}
