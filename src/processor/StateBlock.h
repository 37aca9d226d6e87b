#pragma once

#include "processor/ParameterTables.h"

#include <juce_core/juce_core.h>

#include <array>

/** The fields of a state block, and its byte format: little-endian 32-bit words, the pad sounds, every
    parameter's normalised value, the room and the dirt character, 128 reserved bytes, then optionally the
    current preset's identity (bank and preset name hashes).

    A plain value; reading and writing allocate only the written block. Untrusted input: read takes any bytes
    (null, short or damaged), an incomplete word reads as 0 and takes what is left, and whatever lies past the
    end is reported missing, never invented.
*/
struct StateBlock
{
    static constexpr int numPads = ParameterTables::numPads;
    static constexpr int numParameters = ParameterTables::numParameters;
    static constexpr int reservedBytes = 128;

    /** Bytes of a block without, and with, the preset identity. */
    static constexpr int size = 4 * numPads + 4 * numParameters + 4 + 4 + reservedBytes;
    static constexpr int sizeWithIdentity = size + 8;

    /** The fields of sizeInBytes bytes at data. */
    static StateBlock read (const void* data, int sizeInBytes) noexcept;

    /** Appends the block: size bytes, or sizeWithIdentity when hasIdentity is set. */
    void appendTo (juce::MemoryBlock& block) const;

    std::array<int, numPads> padSounds {};

    /** Values as stored, unchecked (any bits, NaN included); isParameterStored is false past the block's end. */
    std::array<float, numParameters> parameterValues {};
    std::array<bool, numParameters> isParameterStored {};

    int room = 0;
    int dirtCharacter = 0;

    /** Whether anything follows the reserved bytes, and the two words read there. */
    bool hasIdentity = false;
    int bankHash = 0;
    int presetHash = 0;
};
