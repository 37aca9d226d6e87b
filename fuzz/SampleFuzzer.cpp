// One archive entry as a sample, added to the engine the way the instrument builder adds it and played by
// voices until they end. Input: a format byte (bit 0: compressed stream, else WAV; bits 1-2: output rate),
// a settings byte (pitch, decay and transient), then the entry itself.
#include "FuzzSupport.h"

#include "processor/SamplerEngine.h"

#include <cstdlib>

namespace
{
// Enough to pass several rewinds of a short stream without making long samples slow to fuzz.
constexpr int maxFramesPlayed = 1 << 15;
constexpr int blockSize = 512;

SamplerEngine& getEngine()
{
    // Built once: the banks are megabytes. Each run clears them and stops every voice.
    static SamplerEngine engine;
    return engine;
}

void requireFiniteBuses (const SamplerEngine& engine, int numFrames)
{
    fuzz::requireFinite (engine.getCleanBus(), 2 * numFrames, "clean bus");
    fuzz::requireFinite (engine.getReverbSendLeft(), numFrames, "reverb send left");
    fuzz::requireFinite (engine.getReverbSendRight(), numFrames, "reverb send right");
    fuzz::requireFinite (engine.getDirtSendLeft(), numFrames, "dirt send left");
    fuzz::requireFinite (engine.getDirtSendRight(), numFrames, "dirt send right");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzz::ByteReader input (data, size);
    const auto format = input.takeByte();
    const auto settings = input.takeByte();
    std::size_t entrySize = 0;
    const auto* entry = input.rest (entrySize);

    static constexpr double rates[] = { 44100.0, 22050.0, 96000.0, 192000.0 };
    auto& engine = getEngine();
    engine.clearBanks();
    engine.prepare (rates[(format >> 1) & 3]);

    const auto* sample =
        (format & 1) != 0 ? engine.addCompressedSample (entry, entrySize) : engine.addWavSample (entry, entrySize);

    if (sample == nullptr)
        return 0;

    // Whatever is accepted must be playable: one or two channels, at least two frames.
    if (sample->channelCount < 1 || sample->channelCount > 2 || sample->frameCount < 2)
        std::abort();

    engine.mapSampleToVelocities (sample, 7, 1, 127);

    NoteOnArguments note;
    note.sound = 7;
    note.gain = 1.0f;
    note.reverbSend = 1.0f;
    note.dirtMix = 0.5f;
    note.pitch = 0.5f + (float) (settings & 7) / 7.0f;
    note.decay = (float) ((settings >> 3) & 7) / 7.0f;
    note.transient = (float) (settings >> 6) / 3.0f;
    engine.noteOn (note);

    // A second voice on the same sample, started later within the block and played at another speed.
    note.sampleOffset = 100;
    note.pitch = 2.0f - note.pitch;
    note.pan = 0.0f;
    engine.noteOn (note);

    for (int played = 0; played < maxFramesPlayed; played += blockSize)
    {
        engine.renderBlock (blockSize);
        requireFiniteBuses (engine, blockSize);

        if (! engine.getVoice (0).isActive() && ! engine.getVoice (1).isActive())
            break;
    }

    return 0;
}
