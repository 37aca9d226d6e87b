// Arbitrary bytes as the instrument archive: the builder reads it from a file, parses its description and
// fills a fresh engine; then every sound the description names is hit at three velocities and rendered.
#include "FuzzSupport.h"

#include "processor/InstrumentBuilder.h"
#include "processor/SamplerEngine.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
constexpr int blockSize = 256;
constexpr int numBlocks = 4;

/** The file the builder reads: one per process, in memory when the platform offers /dev/shm. */
const juce::String& getArchivePath()
{
    static const juce::String path = []
    {
        const juce::File shm ("/dev/shm");
        const auto folder = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
        return folder.getChildFile ("tambrix-fuzz-instrument-" + juce::String ((int) getpid()) + ".zta")
            .getFullPathName();
    }();
    return path;
}

struct RemoveArchiveAtExit
{
    ~RemoveArchiveAtExit() { std::remove (getArchivePath().toRawUTF8()); }
} removeArchiveAtExit;

bool writeArchive (const std::uint8_t* data, std::size_t size)
{
    auto* file = std::fopen (getArchivePath().toRawUTF8(), "wb");

    if (file == nullptr)
        return false;

    const bool isWritten = size == 0 || std::fwrite (data, 1, size, file) == size;
    return std::fclose (file) == 0 && isWritten;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! writeArchive (data, size))
        std::abort();

    SamplerEngine engine;
    InstrumentBuilder builder (engine.getSounds());
    const auto keysets = builder.build (getArchivePath(), "instrument");

    // Every sample found must lie inside the archive, whatever its table says.
    for (const auto& [bytes, numBytes] : builder.getLoadedSamples())
        (void) fuzz::touchBytes (bytes, (std::size_t) numBytes);

    engine.prepare (44100.0);
    NoteOnArguments note;
    note.gain = 1.0f;
    note.reverbSend = 1.0f;
    note.dirtMix = 0.5f;

    for (const auto& keyset : keysets)
    {
        for (int velocity : { 1, 64, 127 })
        {
            note.sound = keyset.midiKey;
            note.velocityIndex = velocity;
            note.sampleOffset = velocity;
            engine.noteOn (note);
        }
    }

    for (int block = 0; block < numBlocks; ++block)
    {
        engine.renderBlock (blockSize);
        fuzz::requireFinite (engine.getCleanBus(), 2 * blockSize, "clean bus");
        fuzz::requireFinite (engine.getReverbSendLeft(), blockSize, "reverb send left");
        fuzz::requireFinite (engine.getDirtSendRight(), blockSize, "dirt send right");
    }

    // A second build over the first must drop everything the first made.
    (void) builder.build (getArchivePath(), "instrument");
    return 0;
}
