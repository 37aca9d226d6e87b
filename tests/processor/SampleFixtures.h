#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

/** Byte-level builders for small sample fixtures, written independently of the product's own encoder so that
    the decoder's bit order is checked against the format rather than against itself.
*/
namespace fixtures
{
using Bytes = std::vector<std::uint8_t>;

inline void appendLittleEndian (Bytes& bytes, std::uint64_t value, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
        bytes.push_back ((std::uint8_t) ((value >> (8 * i)) & 0xffu));
}

/** Stream bits: bit p is bit (p mod 8) of byte p div 8; numbers are written most significant bit first. */
struct BitWriter
{
    void bit (int b)
    {
        if ((count & 7u) == 0)
            bytes.push_back (0);
        if (b != 0)
            bytes.back() = (std::uint8_t) (bytes.back() | (1u << (count & 7u)));
        ++count;
    }

    void bits (std::initializer_list<int> list)
    {
        for (const auto b : list)
            bit (b);
    }

    void number (std::uint32_t value, int width)
    {
        for (int b = width - 1; b >= 0; --b)
            bit ((int) ((value >> b) & 1u));
    }

    /** A value as the format stores it: magnitude in width bits, then the sign bit. */
    void value (std::int64_t v, int width)
    {
        number ((std::uint32_t) (v < 0 ? -v : v), width);
        bit (v < 0 ? 1 : 0);
    }

    Bytes bytes;
    std::uint64_t count = 0;
};

inline Bytes streamHeader (std::uint32_t frameCount, int framesPerBlock, int channels, int bits = 16)
{
    Bytes bytes;
    appendLittleEndian (bytes, 0x7A746D76, 4);
    appendLittleEndian (bytes, 0, 4);
    appendLittleEndian (bytes, frameCount, 4);
    appendLittleEndian (bytes, (std::uint64_t) framesPerBlock, 2);
    appendLittleEndian (bytes, (std::uint64_t) channels, 1);
    appendLittleEndian (bytes, (std::uint64_t) bits, 1);
    return bytes;
}

inline Bytes stream (std::uint32_t frameCount, int framesPerBlock, int channels, const BitWriter& body, int bits = 16)
{
    auto bytes = streamHeader (frameCount, framesPerBlock, channels, bits);
    bytes.insert (bytes.end(), body.bytes.begin(), body.bytes.end());
    return bytes;
}

/** A RIFF file built chunk by chunk; each chunk gets its pad byte after an odd body. */
struct RiffWriter
{
    RiffWriter()
    {
        const char header[] = "RIFF\0\0\0\0WAVE";
        bytes.assign (header, header + 12);
    }

    RiffWriter& chunk (const char* id, const Bytes& body, std::int64_t claimedSize = -1)
    {
        bytes.insert (bytes.end(), id, id + 4);
        appendLittleEndian (bytes, (std::uint64_t) (claimedSize >= 0 ? claimedSize : (std::int64_t) body.size()), 4);
        bytes.insert (bytes.end(), body.begin(), body.end());
        if ((body.size() & 1u) != 0 && claimedSize < 0)
            bytes.push_back (0);
        return *this;
    }

    RiffWriter& format (int channels)
    {
        Bytes body;
        appendLittleEndian (body, 1, 2);
        appendLittleEndian (body, (std::uint64_t) (std::uint16_t) channels, 2);
        appendLittleEndian (body, 44100, 4);
        appendLittleEndian (body, 44100u * 2u * (std::uint32_t) channels, 4);
        appendLittleEndian (body, 2u * (std::uint64_t) channels, 2);
        appendLittleEndian (body, 16, 2);
        return chunk ("fmt ", body);
    }

    RiffWriter& data (const std::vector<std::int16_t>& values)
    {
        Bytes body;
        for (const auto v : values)
            appendLittleEndian (body, (std::uint16_t) v, 2);
        return chunk ("data", body);
    }

    Bytes bytes;
};
} // namespace fixtures
