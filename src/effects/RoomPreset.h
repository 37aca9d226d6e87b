#pragma once

/** One room of the reverb as stored in the library: 26 little-endian float32 values, each 0..1, in the
    order of the reverb's descriptor rows (ReverbDescriptors), then a 32-bit word that nothing reads.
*/
struct RoomPreset
{
    static constexpr int numValues = 26;
    static constexpr int numValueBytes = numValues * 4;
    static constexpr int numBytes = numValueBytes + 4;
    static constexpr int numRooms = 6;

    /** Reads the values from a block of bytes. Values the block does not hold in full read as 0, so a null
        or empty block gives all zeros; bytes beyond the values are ignored. Allocates nothing; any thread.
    */
    static RoomPreset fromBytes (const void* data, int numBytesGiven) noexcept;

    /** The embedded resource of a room, "normal_rmp" to "boomy_rmp" for rooms 0..5; any other index names
        room 0's resource.
    */
    static const char* resourceName (int room) noexcept;

    float values[numValues] {};
};
