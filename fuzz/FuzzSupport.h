#pragma once

#include "storage/ZTUnarchiver.h"

class TambrixAudioProcessor;

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** libFuzzer's entry point, defined by each fuzzer. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace fuzz
{
/** Hands ZTUnarchiver one block of bytes, whatever path it asks for: a fresh malloc copy of exactly that
    many bytes, so AddressSanitizer flags any read past the end of the "file".
*/
class MemoryFileProvider final : public ZTUnarchiver::FileDataProvider
{
public:
    MemoryFileProvider (const void* fileData, std::size_t fileSize) noexcept : data (fileData), size (fileSize) {}

    void* loadFile (const char* path, unsigned* sizeOut) override;

private:
    const void* data;
    std::size_t size;
};

/** Stops the run (a finding for libFuzzer) when any of the values is NaN or infinite. */
void requireFinite (const float* values, int numValues, const char* what);

/** Touches every byte so that AddressSanitizer checks the whole range; returns a checksum that callers
    pass on to keep the reads from being optimised away.
*/
std::uint32_t touchBytes (const void* data, std::size_t size) noexcept;

/** Starts JUCE's message machinery once per process (the processor and the preset library need it) and
    points the product data folder at a fresh temporary folder holding makeSmallInstrument as the
    instrument archive, so no fuzzer touches the real one.
*/
void initialiseJuceOnce();

/** The temporary data folder that initialiseJuceOnce set up. */
juce::File getTemporaryDataFolder();

/** One processor per fuzzer process, prepared for 44.1 kHz and blocks of up to 512 frames, built over the
    temporary data folder. Like a host's plug-in it keeps running between inputs.
*/
TambrixAudioProcessor& getSharedProcessor();

/** Renders one block (under the callback lock, as a host does), with all twelve pads hit when hitPads is
    set, and stops the run when the output or the output peak is not finite.
*/
void renderAndCheck (TambrixAudioProcessor& processor, int numFrames, bool hitPads);

/** A decaying two-tone WAV file (16-bit PCM) of one or two channels. */
juce::MemoryBlock makeWav (int numFrames, int numChannels);

/** The same tone as a compressed sample stream. */
juce::MemoryBlock makeStream (int numFrames, int numChannels, int framesPerBlock);

/** An archive holding the entries under the names, in that order. */
juce::MemoryBlock makeArchive (const juce::StringArray& names, const juce::Array<juce::MemoryBlock>& entries);

/** The bytes of a text, without its terminating zero. */
juce::MemoryBlock text (const char* s);

/** A small instrument archive: WAV and compressed keysets, both play modes, numbered and named samples
    (one of them missing), on sounds 0, 1 and 2.
*/
juce::MemoryBlock makeSmallInstrument();

/** Reads little-endian values out of fuzz input; reads past the end give 0. */
class ByteReader
{
public:
    ByteReader (const std::uint8_t* bytes, std::size_t numBytes) noexcept : data (bytes), size (numBytes) {}

    std::uint8_t takeByte() noexcept { return position < size ? data[position++] : 0; }

    std::uint32_t takeWord() noexcept
    {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i)
            word |= (std::uint32_t) takeByte() << (8 * i);
        return word;
    }

    /** The next n bytes (fewer at the end) as a pointer into the input. */
    const std::uint8_t* takeBytes (std::size_t n, std::size_t& taken) noexcept
    {
        taken = n < size - position ? n : size - position;
        const auto* p = data + position;
        position += taken;
        return p;
    }

    const std::uint8_t* rest (std::size_t& restSize) noexcept { return takeBytes (size - position, restSize); }

    bool isExhausted() const noexcept { return position >= size; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};
} // namespace fuzz
