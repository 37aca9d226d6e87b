/*
 * Supplies what the fuzzers share: in-memory files, checks that abort on a bad result, small valid
 * samples and archives, and a live processor. The make functions build on each other, from a tone
 * to WAV or compressed bytes to a whole archive. One session object, created on first use, starts
 * JUCE, redirects the product data folder to a temporary one and puts the small archive there. The
 * shared processor is built after that session, and renderAndCheck drives a processor for one
 * block and checks what comes out.
 */
#include "FuzzSupport.h"

#include "processor/TambrixAudioProcessor.h"
#include "storage/ProductDataFolder.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"
#include "writers/ZTArchiveWriter.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz
{
void* MemoryFileProvider::loadFile (const char*, unsigned* sizeOut)
{
    // The size is reported as an unsigned, so a larger one would wrap. On either failure path
    // sizeOut is left unwritten.
    if (size > 0xffffffffu)
        return nullptr;

    // malloc (0) may return null, which would read as "no file"; one spare byte keeps an empty file
    // loadable without making the readable range any longer than the file.
    auto* block = std::malloc (size > 0 ? size : 1);

    if (block == nullptr)
        return nullptr;

    // Skipped for an empty file, because memcpy needs valid pointers even for zero bytes and data
    // may be null.
    if (size > 0)
        std::memcpy (block, data, size);

    *sizeOut = (unsigned) size;
    // Ownership of the malloc block passes to the caller; the provider keeps no record of it.
    return block;
}

void requireFinite (const float* values, int numValues, const char* what)
{
    for (int i = 0; i < numValues; ++i)
    {
        if (! std::isfinite (values[i]))
        {
            // Names the buffer and the index of the first bad value before aborting, so the crash
            // log shows where it was.
            std::fprintf (stderr, "non-finite value %g at %d in %s\n", (double) values[i], i, what);
            std::abort();
        }
    }
}

std::uint32_t touchBytes (const void* data, std::size_t size) noexcept
{
    // Reads through a volatile pointer must really happen, even if the sum goes unused.
    const auto* bytes = static_cast<const volatile std::uint8_t*> (data);
    std::uint32_t sum = 0;

    // The multiplication makes the sum depend on order: bytes 1, 2 give 33 and 2, 1 give 63.
    // Unsigned overflow simply wraps.
    for (std::size_t i = 0; i < size; ++i)
        sum = sum * 31u + bytes[i];

    return sum;
}

namespace
{
    // Returns interleaved frames. The second channel has twice the first one's frequency, so
    // swapped or merged channels would differ. The peak of 12000 fits 16 bits, and the level falls
    // to about 37% after 100 frames.
    std::vector<std::int16_t> makeTone (int numFrames, int numChannels)
    {
        std::vector<std::int16_t> values ((size_t) (numFrames * numChannels));

        for (int i = 0; i < numFrames; ++i)
            for (int c = 0; c < numChannels; ++c)
                values[(size_t) (i * numChannels + c)] =
                    (std::int16_t) std::lround (12000.0 * std::sin (0.07 * i * (c + 1)) * std::exp (-0.01 * i));

        return values;
    }
} // namespace

juce::MemoryBlock makeWav (int numFrames, int numChannels)
{
    const auto values = makeTone (numFrames, numChannels);
    return WavSampleWriter::write (values.data(), numFrames, numChannels);
}

juce::MemoryBlock makeStream (int numFrames, int numChannels, int framesPerBlock)
{
    const auto tone = makeTone (numFrames, numChannels);
    // Widened because the encoder is given int values, while the WAV writer takes the 16-bit ones
    // directly.
    const std::vector<int> values (tone.begin(), tone.end());
    return CompressedSampleEncoder::encode (values.data(), numFrames, numChannels, framesPerBlock);
}

juce::MemoryBlock makeArchive (const juce::StringArray& names, const juce::Array<juce::MemoryBlock>& entries)
{
    ZTArchiveWriter writer;

    // Names and entries are paired by index, and the names set the count, so entries beyond the
    // last name are left out.
    for (int i = 0; i < names.size(); ++i)
        (void) writer.addEntry (names[i], entries[i]);

    return writer.toMemoryBlock();
}

juce::MemoryBlock text (const char* s)
{
    return juce::MemoryBlock (s, std::strlen (s));
}

juce::MemoryBlock makeSmallInstrument()
{
    // KICK and SNARE give a path that matches numbered entries in the archive, while HAT lists its
    // samples by name. hat_missing has no entry on purpose.
    const char* description = R"({ "keysets": [
        { "title": "KICK", "path": "kick", "midi_key": 0, "overlap": 1.0, "ztpcm": false, "playmode": "roundrobin" },
        { "title": "SNARE", "path": "snare", "midi_key": 1, "overlap": 0.5, "ztpcm": true,
          "filter": { "lp_freq": 12000, "lp_q": 0.7, "hp_freq": 40, "hp_q": 0.7 } },
        { "title": "HAT", "midi_key": 2, "samples": [ "hat_open", "hat_missing", "hat_closed" ] }
    ] })";

    // The two lists must stay in step, line by line. The block lengths vary the last block: 400
    // frames in 64s leave 16 over, 100 in 7s leave 2, and 256 in 64s leave none.
    return makeArchive ({ "instrument.json",
                          "kick_01.wav",
                          "kick_02.wav",
                          "snare_01.zpk",
                          "snare_02.zpk",
                          "snare_03.zpk",
                          "hat_open.zpk",
                          "hat_closed.zpk" },
                        { text (description),
                          makeWav (300, 1),
                          makeWav (200, 2),
                          makeStream (400, 1, 64),
                          makeStream (100, 2, 7),
                          makeStream (3, 1, 2),
                          makeStream (256, 2, 64),
                          makeStream (64, 1, 1) });
}

namespace
{
    struct JuceSession
    {
        JuceSession()
            : dataFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("tambrix-fuzz-data-", "", false))
        {
            (void) dataFolder.createDirectory();
            // Has to be in place before a processor is built, or that processor would not look in
            // the temporary folder.
            setProductDataFolderOverrideForTesting (dataFolder);

            // A processor built in this folder finds a small instrument, so its pads have something to play.
            const auto archive = dataFolder.getChildFile ("appdata/TambrixInstrument.zta");
            (void) archive.getParentDirectory().createDirectory();
            (void) archive.replaceWithData (makeSmallInstrument().getData(), makeSmallInstrument().getSize());
        }

        // Runs while both members are still alive, so JUCE is up during the clean-up. The override
        // goes first, so it never points at a deleted folder.
        ~JuceSession()
        {
            clearProductDataFolderOverrideForTesting();
            (void) dataFolder.deleteRecursively();
        }

        // Declared first, so JUCE starts before dataFolder is worked out and shuts down after it
        // is destroyed.
        juce::ScopedJuceInitialiser_GUI juce;
        juce::File dataFolder;
    };

    JuceSession& getSession()
    {
        // Built on the first call, whichever function makes it, and destroyed at normal process
        // exit.
        static JuceSession session;
        return session;
    }
} // namespace

void initialiseJuceOnce()
{
    (void) getSession();
}

juce::File getTemporaryDataFolder()
{
    // Starts the session if nothing has yet, so callers need not call initialiseJuceOnce first.
    return getSession().dataFolder;
}

TambrixAudioProcessor& getSharedProcessor()
{
    // Made after the JUCE session, so destroyed before it.
    static const auto processor = []
    {
        initialiseJuceOnce();
        auto p = std::make_unique<TambrixAudioProcessor>();
        // prepareToPlay does not store the rate and block size in the JUCE base class, so they are
        // set here first, as a host would.
        p->setRateAndBufferSizeDetails (44100.0, 512);
        p->prepareToPlay (44100.0, 512);
        return p;
    }();
    return *processor;
}

void renderAndCheck (TambrixAudioProcessor& processor, int numFrames, bool hitPads)
{
    juce::AudioBuffer<float> buffer (2, numFrames);
    juce::MidiBuffer midi;

    // The frame check also guards the remainder below against division by zero. Notes 36 to 47 get
    // velocities 10 to 120 at scattered positions: in a 512-frame block, note 36 lands on frame
    // 308 and note 37 on 345.
    if (hitPads && numFrames > 0)
        for (int note = 36; note < 48; ++note)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (10 * (note - 35))),
                           (note * 37) % numFrames);

    {
        // Held just for processBlock and released before the checks.
        const juce::ScopedLock lock (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
    }

    requireFinite (buffer.getReadPointer (0), numFrames, "left output");
    requireFinite (buffer.getReadPointer (1), numFrames, "right output");

    // Copied out once, because requireFinite takes a pointer to plain floats. With zero frames
    // this is the one value checked.
    const auto peak = processor.outputPeak.load();
    requireFinite (&peak, 1, "output peak");
}
} // namespace fuzz
