/*
 * Checks the factory presets by running the separate build-presets program and reading back what
 * it wrote. The fixture fills a temporary data folder before a test body starts, because the
 * libraries and processors built there are not handed a folder and scan what is already in place.
 * loadFactoryPresets flattens the scanned banks into one list, which the tests send through name
 * and hash lookup, the processor's preset state and its host state, comparing what comes back. The
 * last test compares a processor started over the presets with one started while they were moved
 * away.
 */
#include "presets/PresetLibrary.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// The instrument's sound table has thirty rows; a pad set to any other sound stays silent.
constexpr int numInstrumentSounds = 30;
constexpr int numPads = 12;

/** The factory preset program of this build tree (tools are built beside the tests), or an empty file. */
juce::File findPresetTool()
{
    // The first step up drops the file name and the second leaves the folder that held it. A test
    // program at /b/tests/runner gives /b, so the tool is looked for at /b/tools/build-presets.
    const auto buildFolder =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    const auto tool = buildFolder.getChildFile ("tools/build-presets");
    return tool.existsAsFile() ? tool : juce::File();
}

// One preset copied out of its bank together with the numbers and names that find it again, so a
// test can loop over a flat list.
struct LoadedPreset
{
    int bank = 0;
    int item = 0;
    juce::String bankName;
    juce::String name;
    // Stays empty when the library returns no data for the preset, which then fails the 748-byte
    // size check.
    juce::MemoryBlock payload;
};
} // namespace

/** Runs the preset program into a temporary product data folder, as an install would lay it out. */
class FactoryPresetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto tool = findPresetTool();

        // A default File means the tool was not found. GTEST_SKIP returns from SetUp and the test
        // body does not run, so a tree without the tool reports a skip instead of a failure.
        if (tool == juce::File())
            GTEST_SKIP() << "build-presets is not built in this tree";

        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray { tool.getFullPathName(), data.getFolder().getFullPathName() }));
        // Read before the exit code is checked: draining the pipe keeps a talkative child from
        // stalling on a full one, and the text explains a non-zero exit.
        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (60000));
        ASSERT_EQ (child.getExitCode(), 0u) << output;
    }

    /** Every factory preset with its payload, as the scanned library lists them. */
    std::vector<LoadedPreset> loadFactoryPresets (const PresetLibrary& library) const
    {
        std::vector<LoadedPreset> presets;

        for (const auto& bank : library.getBanks())
        {
            // Writable banks belong to the user; what is left is the factory content.
            if (bank.writable)
                continue;

            for (const auto& record : bank.presets)
            {
                LoadedPreset p;
                p.bank = bank.index;
                p.item = record.item;
                p.bankName = bank.displayName;
                p.name = record.name;

                // A preset that cannot be loaded is still listed, with an empty payload, so it
                // shows up as a failure instead of vanishing from the loop.
                if (auto block = library.loadPresetData (bank.index, record.item))
                    p.payload = *block;

                presets.push_back (p);
            }
        }

        return presets;
    }

    // Built with the fixture, so it exists before SetUp runs and outlasts the objects a test body
    // creates. GoogleTest makes a new fixture for each test, so no test sees another's folder.
    TemporaryDataFolder data;
};

TEST_F (FactoryPresetsTest, ScanAsThreeFactoryBanksBeforeTheEmptyUserBank)
{
    const PresetLibrary library;
    const auto banks = library.getBanks();

    struct Case
    {
        int bank;
        const char* displayName;
        // A lower bound, so kits can be added to a bank without changing this table.
        int minPresets;
        const char* why;
    };

    const Case cases[] = {
        { 0, "Natural Sets", 6, "the start-up bank holds Default and at least five more kits" },
        { 1, "Processed", 1, "second bank, ordered by its folder prefix" },
        { 2, "Found Metal", 1, "third bank" },
    };

    // Three factory banks plus the user bank. The check is fatal because the loop below indexes
    // banks 0 to 2.
    ASSERT_GE (banks.size(), 4);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (banks[c.bank].displayName, juce::String (c.displayName));
        EXPECT_FALSE (banks[c.bank].writable);
        EXPECT_GE (banks[c.bank].presets.size(), c.minPresets);
    }

    EXPECT_EQ (banks[0].presets[0].name, "Default") << "the start-up preset comes first in its bank";
    // Asks for the last bank instead of index 3, so the rule is that the user bank follows the
    // factory banks however many there are.
    EXPECT_TRUE (banks.getLast().writable);
    EXPECT_TRUE (banks.getLast().presets.isEmpty()) << "the program writes no user presets";
}

TEST_F (FactoryPresetsTest, EveryPresetLoadsAndIsFoundByNameAndByItsStateHashes)
{
    PresetLibrary library;
    const auto presets = loadFactoryPresets (library);
    ASSERT_FALSE (presets.empty());

    for (const auto& p : presets)
    {
        SCOPED_TRACE ((p.bankName + "/" + p.name).toStdString());
        // The state block of the preset flag: pads, 141 values, room, dirt character, reserved bytes.
        EXPECT_EQ (p.payload.getSize(), 748u);

        // Fatal, because after a failed selection the two comparisons below would read whatever
        // preset was current before.
        ASSERT_TRUE (library.selectPresetByName (p.bankName, p.name));
        EXPECT_EQ (library.getCurrentPreset().bank, p.bank);
        EXPECT_EQ (library.getCurrentPreset().item, p.item);

        // A host state names its preset only by these two hashes; a collision would restore another kit.
        library.invalidateCurrentPreset();
        // The lookup by name has already made this preset current. Without the invalidation, a
        // hash lookup that reported success but selected nothing would still pass.
        ASSERT_TRUE (library.selectPresetByHashes (p.bankName.hashCode(), p.name.hashCode()));
        EXPECT_EQ (library.getCurrentPreset().bank, p.bank);
        EXPECT_EQ (library.getCurrentPreset().item, p.item);
    }
}

TEST_F (FactoryPresetsTest, ProcessorAppliesEachPresetExactlyAndPlaysOnlyInstrumentSounds)
{
    TambrixAudioProcessor processor;
    const auto presets = loadFactoryPresets (processor.presetLibrary);
    // Holds payloads as Base64 text because a set needs an ordering, which juce::String has.
    std::set<juce::String> distinctPayloads;

    for (const auto& p : presets)
    {
        SCOPED_TRACE ((p.bankName + "/" + p.name).toStdString());
        processor.readState (p.payload.getData(), (int) p.payload.getSize(), true);

        // Written back unchanged: no value was clamped by its parameter and no room or character fell back.
        juce::MemoryBlock written;
        processor.writeState (written, true);
        // Compares whole blocks, so a single value altered on the way through the processor fails
        // the preset.
        EXPECT_TRUE (written == p.payload);

        for (int pad = 0; pad < numPads; ++pad)
        {
            const auto sound = processor.padSounds[(size_t) pad].load();
            EXPECT_TRUE (sound >= 0 && sound < numInstrumentSounds) << "pad " << pad << " plays sound " << sound;
        }

        const auto room = processor.reverbPresetIndex.load();
        const auto character = processor.dirtCharacter.load();
        EXPECT_TRUE (room >= 0 && room <= 5) << room;
        EXPECT_TRUE (character >= 0 && character <= 7) << character;

        // insert returns false in second when the same text is already there, which means two
        // presets with identical settings.
        EXPECT_TRUE (distinctPayloads.insert (p.payload.toBase64Encoding()).second) << "same setting as another kit";
    }
}

// One processor saves and another restores, so the restored identity has to travel inside the host
// state block.
TEST_F (FactoryPresetsTest, HostStateOfEachPresetRestoresItsIdentityInAFreshInstance)
{
    TambrixAudioProcessor saving;
    TambrixAudioProcessor restoring;

    for (const auto& p : loadFactoryPresets (saving.presetLibrary))
    {
        SCOPED_TRACE ((p.bankName + "/" + p.name).toStdString());
        // Selecting gives the processor's library the identity that the host state must carry, and
        // readState then applies the payload.
        ASSERT_TRUE (saving.presetLibrary.selectPreset (p.bank, p.item));
        saving.readState (p.payload.getData(), (int) p.payload.getSize(), true);

        juce::MemoryBlock hostState;
        saving.getStateInformation (hostState);
        // Eight bytes more than the 748-byte preset block, the room that two 32-bit hashes take.
        EXPECT_EQ (hostState.getSize(), 756u) << "the host state carries the preset's identity";

        // Clears what the previous round left current, so the valid flag checked below must come
        // from this restore.
        restoring.presetLibrary.invalidateCurrentPreset();
        restoring.setStateInformation (hostState.getData(), (int) hostState.getSize());
        const auto current = restoring.presetLibrary.getCurrentPreset();
        EXPECT_TRUE (current.valid);
        EXPECT_EQ (current.bank, p.bank);
        EXPECT_EQ (current.item, p.item);
        EXPECT_EQ (current.name, p.name);
    }
}

TEST_F (FactoryPresetsTest, StartUpPlaysTheDefaultKitRatherThanTheBuiltInSetting)
{
    juce::MemoryBlock builtIn;
    {
        // The same processor over a data folder without presets keeps its construction values.
        const auto presetsFolder = data.getFolder().getChildFile (PresetLibrary::factoryFolderName);
        const auto hidden = data.getFolder().getChildFile ("hidden");
        // Must come before bare is constructed, so that it starts without presets, and must be
        // undone before the second processor is constructed, which has to find them again.
        ASSERT_TRUE (presetsFolder.moveFileTo (hidden));
        TambrixAudioProcessor bare;
        bare.writeState (builtIn, true);
        ASSERT_TRUE (hidden.moveFileTo (presetsFolder));
    }

    // The test selects and loads nothing here, so the current preset and the state checked below
    // come from construction alone.
    TambrixAudioProcessor processor;
    const auto current = processor.presetLibrary.getCurrentPreset();
    ASSERT_TRUE (current.valid);
    EXPECT_EQ (current.name, "Default");
    EXPECT_EQ (processor.presetLibrary.getBankDisplayName (current.bank), "Natural Sets");

    const auto defaultPayload = processor.presetLibrary.loadPresetData (current.bank, current.item);
    ASSERT_NE (defaultPayload, nullptr);

    juce::MemoryBlock applied;
    processor.writeState (applied, true);
    EXPECT_TRUE (applied == *defaultPayload) << "the start-up state is the Default preset";
    // Without this check the comparison above would also pass if Default merely equalled the
    // construction values and start-up had loaded nothing.
    EXPECT_FALSE (applied == builtIn) << "Default is a deliberate kit, not the construction values";
}
