/*
 * Converts the fields of a state block to bytes and back. Both directions walk the same fixed
 * sequence of words, so a change of order or width in one must be made in the other. Nothing in
 * the format marks a version or length: what is missing is recognised only by the bytes running
 * out.
 */
#include "processor/StateBlock.h"

#include <cstring>

namespace
{
// Sequential little-endian reader over untrusted bytes: an incomplete field reads as 0 and takes what is left.
class WordReader
{
public:
    // Null data or a size of zero or less counts as no bytes at all, so hasMore is false from the
    // start.
    WordReader (const void* data, int size) noexcept
        : bytes (static_cast<const juce::uint8*> (data)), numBytes (data != nullptr && size > 0 ? size : 0)
    {
    }

    bool hasMore() const noexcept { return position < numBytes; }

    juce::uint32 readWord() noexcept
    {
        if (numBytes - position < 4)
        {
            position = numBytes;
            return 0;
        }

        const auto word = juce::ByteOrder::littleEndianInt (bytes + position);
        position += 4;
        return word;
    }

    int readInt() noexcept { return static_cast<int> (readWord()); }

    float readFloat() noexcept
    {
        const auto word = readWord();
        float value;
        // Copies the bits unchanged, so a stored NaN arrives as a NaN for the caller to check.
        std::memcpy (&value, &word, sizeof (value));
        return value;
    }

    // Compares against what is left, so a large count cannot overflow the position.
    void skip (int count) noexcept { position = numBytes - position < count ? numBytes : position + count; }

private:
    const juce::uint8* bytes;
    int numBytes;
    int position = 0;
};

void appendWord (juce::MemoryBlock& block, juce::uint32 word)
{
    const juce::uint8 bytes[4] = {
        (juce::uint8) word, (juce::uint8) (word >> 8), (juce::uint8) (word >> 16), (juce::uint8) (word >> 24)
    };
    block.append (bytes, sizeof (bytes));
}

void appendFloat (juce::MemoryBlock& block, float value)
{
    juce::uint32 word;
    std::memcpy (&word, &value, sizeof (word));
    appendWord (block, word);
}
} // namespace

StateBlock StateBlock::read (const void* data, int sizeInBytes) noexcept
{
    WordReader reader (data, sizeInBytes);
    StateBlock state;

    for (auto& sound : state.padSounds)
        sound = reader.readInt();

    for (int i = 0; i < numParameters; ++i)
    {
        // Asked before the read moves the position. With 2 bytes left the parameter counts as
        // stored, with value 0; with none left it counts as missing.
        state.isParameterStored[(size_t) i] = reader.hasMore();
        state.parameterValues[(size_t) i] = reader.hasMore() ? reader.readFloat() : 0.0f;
    }

    state.room = reader.readInt();
    state.dirtCharacter = reader.readInt();
    reader.skip (reservedBytes);

    state.hasIdentity = reader.hasMore();

    if (state.hasIdentity)
    {
        state.bankHash = reader.readInt();
        state.presetHash = reader.readInt();
    }

    return state;
}

void StateBlock::appendTo (juce::MemoryBlock& block) const
{
    for (const auto sound : padSounds)
        appendWord (block, static_cast<juce::uint32> (sound));

    for (const auto value : parameterValues)
        appendFloat (block, value);

    appendWord (block, static_cast<juce::uint32> (room));
    appendWord (block, static_cast<juce::uint32> (dirtCharacter));

    // 128 reserved bytes make 32 zero words.
    for (int i = 0; i < reservedBytes / 4; ++i)
        appendWord (block, 0);

    // Ending here is what makes read report no identity.
    if (! hasIdentity)
        return;

    appendWord (block, static_cast<juce::uint32> (bankHash));
    appendWord (block, static_cast<juce::uint32> (presetHash));
}
