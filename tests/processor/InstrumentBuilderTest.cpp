/*
 * Writes small sample archives to a temporary file, runs InstrumentBuilder on it and checks the
 * resulting banks, keyset records and loaded samples. WAV samples hold one constant level, so the
 * first PCM value in a slot tells which entry filled it. Tests that need empty banks for each case
 * replace the engine and then construct a local builder, because a builder is tied to the sounds
 * of the engine it was given. The last tests cover releasing everything on reset and reading whole
 * files from disk.
 */
#include "SampleFixtures.h"

#include "processor/InstrumentBuilder.h"
#include "processor/SamplerEngine.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"
#include "writers/ZTArchiveWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Writes archives to a temporary file and builds an engine from them. */
class InstrumentBuilderTest : public ::testing::Test
{
protected:
    /** A mono WAV of 100 frames whose every value is level, so tests can tell samples apart. */
    static juce::MemoryBlock wav (std::int16_t level)
    {
        const std::vector<std::int16_t> values (100, level);
        return WavSampleWriter::write (values.data(), 100, 1);
    }

    // The compressed counterpart of wav(). The encoder takes channels values per frame, so a
    // stereo sample needs 200 values for its 100 frames.
    static juce::MemoryBlock zpk (int level, int channels = 1)
    {
        const std::vector<int> values ((size_t) (100 * channels), level);
        return CompressedSampleEncoder::encode (values.data(), 100, channels);
    }

    // Fills the engine that the fixture's builder was constructed with. A test that has replaced
    // engine must use a local builder instead.
    juce::Array<KeysetInfo> build (ZTArchiveWriter& archive)
    {
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. A failed write is reported and the build still runs.
        EXPECT_TRUE (archive.writeToFile (file.getFile()));
        return builder.build (file.getFile().getFullPathName(), "instrument");
    }

    juce::Array<KeysetInfo> buildWithDescription (const juce::String& json, ZTArchiveWriter& archive)
    {
        // The byte count leaves out the terminating null, so the entry holds the JSON text alone.
        archive.addEntry ("instrument.json", json.toRawUTF8(), json.getNumBytesAsUTF8());
        return build (archive);
    }

    /** The levels of the samples in a velocity's slots, in slot order. */
    std::vector<int> levelsAt (int sound, int velocity) const
    {
        // Stays empty when no sample is mapped at this velocity.
        std::vector<int> levels;
        const auto* bank = engine->getBank (sound);

        for (int i = 0; i < bank->getSlotCount (velocity); ++i)
            levels.push_back (bank->getSlot (velocity, i)->pcmValue (0));

        return levels;
    }

    /** Velocities of a sound holding at least one sample, as (first, last) runs per slot index. */
    std::vector<int> coveredVelocities (int sound) const
    {
        // Lists each covered velocity singly in ascending order, such as { 63, 127 } for two
        // samples without overlap.
        std::vector<int> covered;
        for (int v = 0; v < SampleBank::numVelocities; ++v)
            if (engine->getBank (sound)->getSlotCount (v) > 0)
                covered.push_back (v);
        return covered;
    }

    juce::TemporaryFile file { ".zta" };
    // Held by pointer so that a test can swap in an engine with empty banks between cases.
    std::unique_ptr<SamplerEngine> engine = std::make_unique<SamplerEngine>();
    // Must stay declared after engine: its initialiser dereferences engine, and members are
    // destroyed in reverse order, so the builder goes first.
    InstrumentBuilder builder { engine->getSounds() };
};
} // namespace

TEST_F (InstrumentBuilderTest, MissingOrDamagedDescriptionsGiveAnEmptyInstrument)
{
    struct Case
    {
        const char* json; // null: no description entry
        const char* why;
    };

    const Case cases[] = {
        { nullptr, "no instrument.json" },
        { "{ \"keysets\": [ { \"path\": \"kick\", \"ztpcm\": false }", "malformed JSON" },
        { "{ \"other\": 1 }", "no keysets" },
        { "{ \"keysets\": { \"path\": \"kick\" } }", "keysets that is not a list" },
        { "[ { \"path\": \"kick\", \"ztpcm\": false } ]", "a top level that is not an object" },
        { "{ \"keysets\": [ 5, \"kick\", [] ] }", "keysets that are not objects" },
        { "", "an empty description" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        ZTArchiveWriter archive;
        // A usable sample is present in each case, so an empty result can only come from the
        // description.
        archive.addEntry ("kick_01.wav", wav (1));

        // Null leaves instrument.json out of the archive altogether, while the empty string adds
        // an entry of zero bytes.
        const auto keysets = c.json != nullptr ? buildWithDescription (c.json, archive) : build (archive);
        EXPECT_TRUE (keysets.isEmpty());
        EXPECT_EQ (engine->getNumOwnedSamples(), 0);
        // Sound 0 at velocity 127 is where a single sample would land if the keyset were accepted
        // with its default key.
        EXPECT_EQ (engine->getBank (0)->getSlotCount (127), 0);
    }
}

TEST_F (InstrumentBuilderTest, AnArchiveThatCannotBeOpenedLeavesTheEngineAlone)
{
    for (const auto* path : { "", "/nonexistent/TambrixInstrument.zta" })
    {
        SCOPED_TRACE (path);
        EXPECT_TRUE (builder.build (path, "instrument").isEmpty());
        EXPECT_EQ (engine->getNumOwnedSamples(), 0);
    }
}

TEST_F (InstrumentBuilderTest, CollectsNumberedSamplesUpToTheFirstGap)
{
    struct Case
    {
        int missing; // 0: none
        int expectedCount;
        const char* why;
    };

    // With number 5 missing, kick_06 to kick_12 are stored but must not be reached, because the
    // search ends at the first number it can't find.
    const Case cases[] = {
        { 0, 12, "twelve in number order, kick_10 after kick_09" },
        { 5, 4, "a missing kick_05 stops after four" },
        { 1, 0, "without kick_01 there is nothing" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        engine = std::make_unique<SamplerEngine>();
        // Constructed after the engine is replaced, so it works on the new sounds, and destroyed
        // at the end of the pass before the next replacement.
        InstrumentBuilder localBuilder (engine->getSounds());
        ZTArchiveWriter archive;

        // Stored out of order, with a decoy that a padded two-digit scheme would not reach.
        for (int i = 12; i >= 1; --i)
            if (i != c.missing)
                archive.addEntry ("kick_" + juce::String (i).paddedLeft ('0', 2) + ".wav", wav ((std::int16_t) i));

        // Level 99 is outside the 1 to 12 used by the numbered samples, so the decoy would show up
        // in levelsAt.
        archive.addEntry ("kick_1.wav", wav (99));
        const juce::String json = "{ \"keysets\": [ { \"path\": \"kick\", \"ztpcm\": false, \"midi_key\": 2 } ] }";
        archive.addEntry ("instrument.json", json.toRawUTF8(), json.getNumBytesAsUTF8());
        ASSERT_TRUE (archive.writeToFile (file.getFile()));

        const auto keysets = localBuilder.build (file.getFile().getFullPathName(), "instrument");
        // The keyset is reported even when no sample was found for it, as in the case without
        // kick_01.
        ASSERT_EQ (keysets.size(), 1);
        EXPECT_EQ (keysets[0].path, "kick");
        EXPECT_FALSE (keysets[0].compressed);
        ASSERT_EQ ((int) localBuilder.getLoadedSamples().size(), c.expectedCount);

        // With overlap 0, sample k of n sits alone on velocity trunc (127 k / n).
        for (int k = 1; k <= c.expectedCount; ++k)
        {
            // For n = 4, sample 1 gives 31.75 and lands on 31, and sample 4 lands on 127. The loop
            // doesn't run for a count of 0, so the division never sees zero.
            const auto velocity = (int) ((float) k * (1.0f / (float) c.expectedCount) * 127.0f);
            EXPECT_EQ (levelsAt (2, velocity), std::vector<int> { k }) << "sample " << k;
        }
    }
}

TEST_F (InstrumentBuilderTest, SpreadsVelocityLayersWithTheirOverlap)
{
    struct Case
    {
        int numSamples;
        float overlap;
        std::vector<std::pair<int, int>> layers; // lowest and highest velocity of each sample
        const char* why;
    };

    // Each range is 127 k / n widened by overlap * 127 / n on both sides, truncated and kept
    // within 0 to 127. Four samples with overlap 1 put sample 2 at 63.5 plus or minus 31.75, which
    // is 31.75 to 95.25, hence { 31, 95 }. With two samples and overlap -1, sample 1 would run
    // from 127 down to 0, so it covers nothing.
    const Case cases[] = {
        { 4, 0.0f, { { 31, 31 }, { 63, 63 }, { 95, 95 }, { 127, 127 } }, "four samples without overlap" },
        { 4, 1.0f, { { 0, 63 }, { 31, 95 }, { 63, 127 }, { 95, 127 } }, "four samples overlapping by one layer" },
        { 2, 0.5f, { { 31, 95 }, { 95, 127 } }, "two samples overlapping by half a layer" },
        { 2, 1.0e30f, { { 0, 127 }, { 0, 127 } }, "a huge overlap covers every velocity" },
        { 2, -1.0f, {}, "a negative overlap leaves layers empty" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        engine = std::make_unique<SamplerEngine>();
        InstrumentBuilder localBuilder (engine->getSounds());
        ZTArchiveWriter archive;

        for (int i = 1; i <= c.numSamples; ++i)
            archive.addEntry ("tom_0" + juce::String (i) + ".wav", wav ((std::int16_t) i));

        const auto json = "{ \"keysets\": [ { \"path\": \"tom\", \"ztpcm\": false, \"overlap\": "
                          + juce::String (c.overlap) + " } ] }";
        archive.addEntry ("instrument.json", json.toRawUTF8(), json.getNumBytesAsUTF8());
        ASSERT_TRUE (archive.writeToFile (file.getFile()));
        localBuilder.build (file.getFile().getFullPathName(), "instrument");

        for (int v = 0; v < SampleBank::numVelocities; ++v)
        {
            // Layers are visited in sample order and sample k has level k, so this also fixes the
            // slot order where layers overlap: { 1, 2 }, not { 2, 1 }.
            std::vector<int> expected;
            for (size_t k = 0; k < c.layers.size(); ++k)
                if (v >= c.layers[k].first && v <= c.layers[k].second)
                    expected.push_back ((int) k + 1);

            // Checking every velocity, not just the layer edges, also proves that the gaps between
            // layers stay empty.
            ASSERT_EQ (levelsAt (0, v), expected) << "velocity " << v;
        }
    }
}

TEST_F (InstrumentBuilderTest, ListedSamplesSkipMissingNames)
{
    ZTArchiveWriter archive;
    archive.addEntry ("a.zpk", zpk (10));
    archive.addEntry ("c.zpk", zpk (30, 2));
    archive.addEntry ("b.wav", wav (20)); // right name, wrong format for this keyset

    // No ztpcm field is given, so the keyset takes the compressed default and looks for .zpk
    // entries. The number 7 in the list is skipped like a missing name.
    const auto keysets = buildWithDescription (
        "{ \"keysets\": [ { \"midi_key\": 9, \"samples\": [ \"a\", \"b\", 7, \"c\" ] } ] }", archive);
    ASSERT_EQ (keysets.size(), 1);
    EXPECT_TRUE (keysets[0].compressed);
    EXPECT_EQ (builder.getLoadedSamples().size(), 2u);

    // n = 2: velocities 63 and 127.
    const auto* bank = engine->getBank (9);
    ASSERT_EQ (bank->getSlotCount (63), 1);
    ASSERT_EQ (bank->getSlotCount (127), 1);
    EXPECT_TRUE (bank->getSlot (63, 0)->isCompressed);
    EXPECT_EQ (bank->getSlot (63, 0)->channelCount, 1);
    EXPECT_EQ (bank->getSlot (127, 0)->channelCount, 2);
    // Skipped names don't count towards n. If all four list items did, sample "a" would sit on 31
    // instead of 63.
    EXPECT_EQ (coveredVelocities (9), (std::vector<int> { 63, 127 }));
}

TEST_F (InstrumentBuilderTest, ReadsKeysetFieldsAndFallsBackOnWrongTypes)
{
    ZTArchiveWriter archive;
    archive.addEntry ("x_01.wav", wav (1));

    struct Case
    {
        const char* keyset;
        // False when the whole keyset is dropped; midiKey and isRoundRobin are then not checked.
        bool isKept;
        int midiKey;
        bool isRoundRobin;
        const char* why;
    };

    // A midi_key that is text or outside the banks drops the keyset, whereas a wrong-typed play
    // mode, path or overlap only falls back to its default. Truncation comes before the upper
    // limit matters: 127.9 becomes 127 and is kept, while 128 is refused.
    const Case cases[] = {
        { "{ \"path\": \"x\", \"ztpcm\": false, \"midi_key\": 5, \"playmode\": \"roundrobin\" }",
          true,
          5,
          true,
          "round robin" },
        { "{ \"path\": \"x\", \"ztpcm\": false, \"midi_key\": 6, \"playmode\": \"RoundRobin\" }",
          true,
          6,
          false,
          "other case selects random play" },
        { "{ \"path\": \"x\", \"ztpcm\": false, \"midi_key\": 7, \"playmode\": 1 }",
          true,
          7,
          false,
          "a play mode that is not text" },
        { "{ \"path\": \"x\", \"ztpcm\": false }", true, 0, false, "no midi_key is sound 0" },
        { "{ \"path\": \"x\", \"ztpcm\": false, \"midi_key\": 127.9 }", true, 127, false, "truncated toward zero" },
        { "{ \"path\": \"x\", \"ztpcm\": false, \"midi_key\": 128 }", false, 0, false, "beyond the banks" },
        { "{ \"path\": \"x\", \"ztpcm\": false, \"midi_key\": -1 }", false, 0, false, "negative" },
        { "{ \"path\": \"x\", \"ztpcm\": false, \"midi_key\": 1e300 }", false, 0, false, "huge" },
        { "{ \"path\": \"x\", \"ztpcm\": false, \"midi_key\": \"4\" }", false, 0, false, "text" },
        { "{ \"path\": 12, \"ztpcm\": false, \"midi_key\": 8, \"overlap\": \"wide\" }",
          true,
          8,
          false,
          "wrong-typed path and overlap fall back to their defaults" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        engine = std::make_unique<SamplerEngine>();
        InstrumentBuilder localBuilder (engine->getSounds());
        ZTArchiveWriter copy;
        copy.addEntry ("x_01.wav", wav (1));
        const auto json = juce::String ("{ \"keysets\": [ ") + c.keyset + " ] }";
        copy.addEntry ("instrument.json", json.toRawUTF8(), json.getNumBytesAsUTF8());
        ASSERT_TRUE (copy.writeToFile (file.getFile()));

        const auto keysets = localBuilder.build (file.getFile().getFullPathName(), "instrument");
        ASSERT_EQ (keysets.size(), c.isKept ? 1 : 0);

        if (! c.isKept)
        {
            // A dropped keyset must not leave its sample behind in the engine, although x_01.wav
            // is in the archive.
            EXPECT_EQ (engine->getNumOwnedSamples(), 0);
            continue;
        }

        EXPECT_EQ (keysets[0].midiKey, c.midiKey);
        // Only the exact text "roundrobin" turns random order off.
        EXPECT_EQ (engine->getBank (c.midiKey)->isRandomOrder(), ! c.isRoundRobin);
        // Holds for each kept case: overlap is either absent or the text "wide", and both give 0.
        EXPECT_EQ (keysets[0].overlap, 0.0f);
    }
}

TEST_F (InstrumentBuilderTest, RecordsFiltersAndKeysetsSharingASoundAddUp)
{
    ZTArchiveWriter archive;
    archive.addEntry ("a_01.wav", wav (1));
    archive.addEntry ("b_01.wav", wav (2));

    const auto keysets = buildWithDescription (
        "{ \"keysets\": [ { \"title\": \"First\", \"path\": \"a\", \"ztpcm\": false, \"midi_key\": 3, \"playmode\": "
        "\"roundrobin\", \"filter\": { \"lp_freq\": 8000, \"lp_q\": 0.7, \"hp_freq\": 40.5, \"hp_q\": 1 } }, "
        "{ \"title\": \"Second\", \"path\": \"b\", \"ztpcm\": false, \"midi_key\": 3 } ] }",
        archive);

    ASSERT_EQ (keysets.size(), 2);
    EXPECT_EQ (keysets[0].title, "First");
    EXPECT_TRUE (keysets[0].hasFilter);
    EXPECT_EQ (keysets[0].lowPassFrequency, 8000.0f);
    // 0.7 has no exact binary form, so this equality relies on the value being rounded to float.
    // The other three numbers are exact in float and double alike.
    EXPECT_EQ (keysets[0].lowPassQ, 0.7f);
    EXPECT_EQ (keysets[0].highPassFrequency, 40.5f);
    EXPECT_EQ (keysets[0].highPassQ, 1.0f);
    EXPECT_FALSE (keysets[1].hasFilter);

    // Both samples land on velocity 127 of sound 3; the later keyset's record and play order win.
    EXPECT_EQ (levelsAt (3, 127), (std::vector<int> { 1, 2 }));
    // The first keyset asks for round robin and the second names no play mode, so even a default
    // from the later keyset replaces an explicit earlier choice.
    EXPECT_TRUE (engine->getBank (3)->isRandomOrder());
    EXPECT_EQ (engine->getKeysetInfo (3)->title, "Second");
}

TEST_F (InstrumentBuilderTest, ParsesTheDescriptionFromItsBytesOnly)
{
    // The bytes after the entry would make the text invalid JSON if they were read.
    const juce::String json = "{ \"keysets\": [ { \"path\": \"s\", \"ztpcm\": false } ] }";
    ZTArchiveWriter archive;
    // Stored without a terminating null, so a parser that treated the entry as a C string would
    // run on into the bytes that follow.
    archive.addEntry ("instrument.json", json.toRawUTF8(), json.getNumBytesAsUTF8());
    archive.addEntry ("tail", "[[[", 3);
    archive.addEntry ("s_01.wav", wav (1));

    EXPECT_EQ (build (archive).size(), 1);

    // Bytes that are not UTF-8 are no description.
    const char invalid[] = "{ \"keysets\": [ { \"path\": \"s\", \"title\": \"\xff\xfe\", \"ztpcm\": false } ] }";
    ZTArchiveWriter damaged;
    // The raw array keeps the bytes 0xff and 0xfe, which never occur in valid UTF-8, and the - 1
    // drops the literal's null.
    damaged.addEntry ("instrument.json", invalid, sizeof (invalid) - 1);
    damaged.addEntry ("s_01.wav", wav (1));
    EXPECT_TRUE (build (damaged).isEmpty());
}

TEST_F (InstrumentBuilderTest, RefusedSamplesAreFoundButNeverMapped)
{
    ZTArchiveWriter archive;
    // Just the 16 header bytes, with no sample data behind them.
    archive.addEntry ("d_01.zpk", fixtures::streamHeader (100, 0, 1).data(), 16); // zero frames per block
    archive.addEntry ("d_02.zpk", zpk (5));

    const auto keysets = buildWithDescription ("{ \"keysets\": [ { \"path\": \"d\" } ] }", archive);
    ASSERT_EQ (keysets.size(), 1);
    // Loaded samples count entries found in the archive, including the refused one; the engine's
    // count below covers only those it accepted.
    EXPECT_EQ (builder.getLoadedSamples().size(), 2u);
    EXPECT_EQ (engine->getNumOwnedSamples(), 1);
    // Velocity 63 must be empty: as sample 1 of 2, d_01 would have been mapped there.
    EXPECT_EQ (coveredVelocities (0), (std::vector<int> { 127 }));
}

TEST_F (InstrumentBuilderTest, ResetAndRebuildReleaseEverything)
{
    ZTArchiveWriter archive;
    archive.addEntry ("k_01.wav", wav (1));
    buildWithDescription ("{ \"keysets\": [ { \"path\": \"k\", \"ztpcm\": false, \"midi_key\": 1, \"filter\": {} } ] }",
                          archive);
    ASSERT_EQ (engine->getNumOwnedSamples(), 1);
    // An empty filter object already sets hasFilter, which gives reset() a flag to clear.
    ASSERT_TRUE (engine->getKeysetInfo (1)->hasFilter);

    // Rebuilding resets first, so samples don't pile up.
    EXPECT_EQ (builder.build (file.getFile().getFullPathName(), "instrument").size(), 1);
    EXPECT_EQ (engine->getNumOwnedSamples(), 1);

    builder.reset();
    EXPECT_EQ (engine->getNumOwnedSamples(), 0);
    EXPECT_EQ (engine->getBank (1)->getSlotCount (127), 0);
    EXPECT_FALSE (engine->getKeysetInfo (1)->hasFilter);
    EXPECT_TRUE (builder.getLoadedSamples().empty());

    unsigned size = 0;
    // The file on disk still holds k_01.wav, but after reset() the builder no longer finds entries
    // in it.
    EXPECT_EQ (builder.getSampleData ("k_01.wav", &size), nullptr);
}

TEST_F (InstrumentBuilderTest, LoadsWholeFilesOnly)
{
    // Plain ASCII, so its 12 characters are also 12 bytes in the file.
    const juce::String content ("twelve bytes");
    ASSERT_TRUE (file.getFile().replaceWithText (content));
    const auto folder = file.getFile().getParentDirectory();

    struct Case
    {
        juce::String path;
        bool isLoaded;
        const char* why;
    };

    const Case cases[] = {
        { file.getFile().getFullPathName(), true, "a file" },
        { {}, false, "an empty path" },
        { folder.getFullPathName(), false, "a folder" },
        { folder.getChildFile ("does-not-exist.zta").getFullPathName(), false, "a missing file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A start value that no case expects, so the check for 12 passes only if loadFile writes
        // the size.
        unsigned size = 12345;
        auto* block = builder.loadFile (c.path.toRawUTF8(), &size);
        ASSERT_EQ (block != nullptr, c.isLoaded);

        if (block != nullptr)
        {
            // These checks are EXPECT so that a mismatch still reaches std::free; the caller owns
            // the block.
            EXPECT_EQ (size, 12u);
            // The length is passed along, so the comparison needs no null after the file's bytes.
            EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block), (int) size), content);
            std::free (block);
        }
    }
}
