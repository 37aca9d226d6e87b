/*
 * Checks how the preset library turns folders into ordered, named banks and how its current preset
 * moves by name, hash, index or single step. The fixture tests build the library after laying out
 * their files, because construction scans, and then mostly run a table of cases against it. In the
 * selection table the rows share one library and build on the current preset left by the row
 * before, so their order matters. In the stepping table each row selects its own starting point.
 */
#include "presets/PresetLibrary.h"
#include "presets/PresetTestFiles.h"
#include "support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using PresetTestFiles::writePreset;

class PresetLibraryTest : public ::testing::Test
{
protected:
    /** Builds the library after the test has laid out its folders, since construction scans. */
    PresetLibrary& scan()
    {
        library = std::make_unique<PresetLibrary>();
        return *library;
    }

    // Declared before the library, so the folder exists when the scan runs and outlives the
    // library.
    TemporaryDataFolder data;
    std::unique_ptr<PresetLibrary> library;
};

TEST (PresetDisplayNameTest, DropsThePrefixAndTheExtension)
{
    struct Case
    {
        const char* name;
        bool keepPrefix;
        const char* expected;
        const char* why;
    };

    // Without keepPrefix the text up to the first underscore goes, and a name with no underscore
    // becomes "Unknown name". The extension goes from the last dot and other dots are removed:
    // "01_A.b.tambrixpreset" loses "01_" and ".tambrixpreset", and the remaining "A.b" becomes
    // "Ab".
    const Case cases[] = {
        { "01_Natural Sets", false, "Natural Sets", "a factory bank folder" },
        { "03_Big_Room.tambrixpreset", false, "Big_Room", "only the first underscore ends the prefix" },
        { "01_A.b.tambrixpreset", false, "Ab", "inner dots are dropped" },
        { "Natural Sets", false, "Unknown name", "a factory name without a prefix" },
        { "02_", false, "", "a prefix alone" },
        { "My Kit.tambrixpreset", true, "My Kit", "a user file" },
        { "Take1.2.tambrixpreset", true, "Take12", "a user file with a dot in its name" },
        { "01_Kit.tambrixpreset", true, "01_Kit", "user names keep their underscores" },
        { "Kit.", true, "Kit", "a trailing dot" },
        { "", true, "", "an empty name" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (PresetLibrary::makeDisplayName (c.name, c.keepPrefix), juce::String (c.expected));
    }
}

TEST_F (PresetLibraryTest, HasOnlyAnEmptyUserBankWithoutFolders)
{
    auto& presets = scan();
    const auto banks = presets.getBanks();

    // The user bank is listed even though its folder does not exist, so there is a bank to save
    // the first preset to.
    ASSERT_EQ (banks.size(), 1);
    EXPECT_TRUE (banks[0].writable);
    EXPECT_EQ (banks[0].displayName, "User Presets");
    EXPECT_TRUE (banks[0].presets.isEmpty());
    EXPECT_EQ (presets.getFirstWritableBankIndex(), 0);

    EXPECT_FALSE (presets.getCurrentPreset().valid);
    // Two placeholder names are told apart: "missing preset" stands for no current preset, "error"
    // for a step that could not be made.
    EXPECT_EQ (presets.getCurrentPreset().name, "missing preset");
    EXPECT_FALSE (presets.hasNextPreset());
    EXPECT_EQ (presets.selectPreviousPreset().name, "error");
    EXPECT_EQ (presets.selectNextPreset().name, "error");
}

TEST_F (PresetLibraryTest, OrdersBanksAndPresetsAndNamesThemForDisplay)
{
    writePreset (data, "Factory Presets/02_Kits/01_Big Kit.tambrixpreset");
    writePreset (data, "Factory Presets/02_Kits/Big Kit.tambrixpreset");
    writePreset (data, "Factory Presets/01_Natural Sets/02_Default.tambrixpreset");
    writePreset (data, "Factory Presets/01_Natural Sets/01_A.b.tambrixpreset");
    // Sorts between 01_A.b and 02_Default, so if it took an index, Default and Loud would be
    // shifted by one.
    data.writeTextFile ("Factory Presets/01_Natural Sets/01_Broken.tambrixpreset", "not a preset");
    writePreset (data, "Factory Presets/01_Natural Sets/03_Loud.TAMBRIXPRESET");
    // Holds valid preset data, so its extension is the only reason to leave it out.
    writePreset (data, "Factory Presets/01_Natural Sets/04_Other.txt");
    writePreset (data, "Factory Presets/Loose/01_Only.tambrixpreset");
    // Lies directly in the factory folder and belongs to no bank, since banks are made from
    // subfolders.
    writePreset (data, "Factory Presets/stray.tambrixpreset");
    writePreset (data, "User Presets/Big Kit.tambrixpreset");
    writePreset (data, "User Presets/a.tambrixpreset");

    const auto banks = scan().getBanks();

    struct BankCase
    {
        const char* displayName;
        const char* folderName;
        bool writable;
        juce::StringArray presetNames;
        const char* why;
    };

    // Factory banks and presets are ordered by their names on disk, not by those shown: 02_Kits
    // comes before Loose, and 01_Big Kit before the unprefixed Big Kit. The user bank comes last.
    // Its "a" precedes "Big Kit" only because case is ignored; by character code the capital would
    // come first.
    const BankCase cases[] = {
        { "Natural Sets",
          "01_Natural Sets",
          false,
          { "Ab", "Default", "Loud" },
          "prefix orders; broken file skipped; extension case ignored" },
        { "Kits", "02_Kits", false, { "Big Kit", "Unknown name" }, "a factory file without prefix" },
        { "Unknown name", "Loose", false, { "Only" }, "a factory folder without prefix" },
        { "User Presets", "User Presets", true, { "a", "Big Kit" }, "user names shown whole, sorted ignoring case" },
    };

    // Fatal, because the loop uses the bank number as an index into cases.
    ASSERT_EQ (banks.size(), (int) std::size (cases));

    for (int b = 0; b < banks.size(); ++b)
    {
        const auto& c = cases[b];
        SCOPED_TRACE (c.why);
        const auto& bank = banks.getReference (b);
        EXPECT_EQ (bank.displayName, c.displayName);
        EXPECT_EQ (bank.folderName, c.folderName);
        EXPECT_EQ (bank.writable, c.writable);
        EXPECT_EQ (bank.index, b);
        ASSERT_EQ (bank.presets.size(), c.presetNames.size());

        for (int i = 0; i < bank.presets.size(); ++i)
        {
            const auto& record = bank.presets.getReference (i);
            EXPECT_EQ (record.name, c.presetNames[i]);
            EXPECT_TRUE (record.valid);
            EXPECT_EQ (record.item, i) << "the skipped file takes no index";
            EXPECT_EQ (record.bank, b);
            EXPECT_EQ (record.bankWritable, c.writable);
            EXPECT_TRUE (juce::File (record.path).existsAsFile());
        }
    }
}

TEST_F (PresetLibraryTest, SelectsByNameHashAndIndex)
{
    writePreset (data, "Factory Presets/01_Natural Sets/01_Default.tambrixpreset", 'a');
    writePreset (data, "Factory Presets/02_Drums/01_Tight.tambrixpreset", 'b');
    // Two folders share the display name Drums, and the preset asked for lies in the second, so a
    // search that stopped at the first matching bank would miss it.
    writePreset (data, "Factory Presets/03_Drums/01_Loose.tambrixpreset", 'c');
    writePreset (data, "User Presets/Big Kit.tambrixpreset", 'd');
    auto& presets = scan();

    // Taken from the names as displayed, without number prefix or extension.
    const auto hash = [] (const char* text) { return juce::String (text).hashCode(); };

    struct Case
    {
        std::function<bool()> select;
        bool isSelected;
        int bank, item;
        const char* currentName;
        bool isCurrentValid;
        const char* why;
    };

    // A failed search by name marks the current preset invalid and puts the asked name on it but
    // leaves bank and item: after Loose in bank 2, asking for BIG KIT still reports 2 and 0. A
    // failed search by hash or index changes nothing, which is why Loose and later Big Kit stay
    // valid through the rows that fail.
    const Case cases[] = {
        { [&] { return presets.selectPresetByName ("Natural Sets", "Default"); },
          true,
          0,
          0,
          "Default",
          true,
          "the start-up preset" },
        { [&] { return presets.selectPresetByName ("Natural Sets", "default"); },
          false,
          0,
          0,
          "default",
          false,
          "names compare exactly; the asked name stays for display" },
        { [&] { return presets.selectPresetByName ("Drums", "Loose"); },
          true,
          2,
          0,
          "Loose",
          true,
          "the first bank of that name lacks it; the search goes on" },
        { [&] { return presets.selectPresetByName ("User Presets", "BIG KIT"); },
          false,
          2,
          0,
          "BIG KIT",
          false,
          "no case folding" },
        { [&] { return presets.selectPresetByHashes (hash ("Drums"), hash ("Loose")); },
          true,
          2,
          0,
          "Loose",
          true,
          "by hashes, past a bank of the same name" },
        { [&] { return presets.selectPresetByHashes (hash ("User Presets"), hash ("Gone")); },
          false,
          2,
          0,
          "Loose",
          true,
          "no match leaves the current preset alone" },
        { [&] { return presets.selectPresetByHashes (hash ("User Presets"), hash ("Big Kit")); },
          true,
          3,
          0,
          "Big Kit",
          true,
          "the user bank" },
        { [&] { return presets.selectPreset (1, 1); }, false, 3, 0, "Big Kit", true, "an item out of range" },
        { [&] { return presets.selectPreset (4, 0); }, false, 3, 0, "Big Kit", true, "a bank out of range" },
        { [&] { return presets.selectPreset (-1, 0); }, false, 3, 0, "Big Kit", true, "a negative bank" },
        { [&] { return presets.selectPreset (1, 0); }, true, 1, 0, "Tight", true, "by index" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (c.select(), c.isSelected);
        const auto current = presets.getCurrentPreset();
        EXPECT_EQ (current.name, c.currentName);
        EXPECT_EQ (current.valid, c.isCurrentValid);
        EXPECT_EQ (current.bank, c.bank);
        EXPECT_EQ (current.item, c.item);
    }

    // Unlike selectPresetByName, this search ignores case and looks in the given bank alone. It
    // returns the stored spelling and selects nothing.
    const auto found = presets.findPresetByName ("BIG KIT", 3);
    EXPECT_TRUE (found.valid);
    EXPECT_EQ (found.name, "Big Kit");

    // Bank 0 exists but has no such preset; 4 and -1 are out of range. All three give the same
    // empty record, whose bank is 0 whatever was asked for.
    for (const auto bank : { 0, 4, -1 })
    {
        const auto missing = presets.findPresetByName ("Big Kit", bank);
        EXPECT_FALSE (missing.valid);
        EXPECT_TRUE (missing.name.isEmpty());
        EXPECT_EQ (missing.bank, 0);
    }

    ASSERT_TRUE (presets.selectPreset (0, 0));
    // No such file lies in any bank. The name is taken over for display without its extension, and
    // the preset is not valid, so it has no place to step from.
    presets.setCurrentPresetFromFile ("Imported Kit.tambrixpreset");
    EXPECT_FALSE (presets.getCurrentPreset().valid);
    EXPECT_EQ (presets.getCurrentPreset().name, "Imported Kit");

    // A rescan does not keep the imported name: with nothing valid to find again, the placeholder
    // returns.
    presets.rescan();
    EXPECT_FALSE (presets.getCurrentPreset().valid);
    EXPECT_EQ (presets.getCurrentPreset().name, "missing preset");
}

TEST_F (PresetLibraryTest, StepsWithoutSkippingEmptyBanksOrWrapping)
{
    for (auto* name : { "01_a", "02_b", "03_c" })
        writePreset (data, juce::String ("Factory Presets/01_Three/") + name + ".tambrixpreset");

    (void) data.getFolder().getChildFile ("Factory Presets/02_Empty").createDirectory();
    writePreset (data, "User Presets/x.tambrixpreset");
    writePreset (data, "User Presets/y.tambrixpreset");
    auto& presets = scan();

    enum class Step
    {
        next,
        previous
    };

    struct Case
    {
        int fromBank, fromItem;
        Step step;
        bool hasNext;
        const char* returnedName;
        int toBank, toItem;
        const char* why;
    };

    // A step past the end of a bank looks at the adjacent bank only. From c in bank 0 that is the
    // empty bank 1, so c itself comes back as a valid result, not as an error. hasNext is true
    // there although the step does not move, so it is no promise of a different preset.
    const Case cases[] = {
        { 0, 0, Step::next, true, "b", 0, 1, "within a bank" },
        { 0, 2, Step::next, true, "c", 0, 2, "the empty bank next is not skipped: stays put" },
        { 2, 0, Step::next, true, "y", 2, 1, "within the last bank" },
        { 2, 1, Step::next, false, "error", 2, 1, "the very last preset does not wrap" },
        { 0, 1, Step::previous, true, "a", 0, 0, "back within a bank" },
        { 0, 0, Step::previous, true, "error", 0, 0, "the very first preset does not wrap" },
        { 2, 0, Step::previous, true, "x", 2, 0, "the empty bank before is not skipped: stays put" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // Sets the start anew, so a row does not depend on where the one before it ended.
        ASSERT_TRUE (presets.selectPreset (c.fromBank, c.fromItem));
        EXPECT_EQ (presets.hasNextPreset(), c.hasNext);

        const auto returned = c.step == Step::next ? presets.selectNextPreset() : presets.selectPreviousPreset();
        EXPECT_EQ (returned.name, c.returnedName);
        EXPECT_EQ (returned.valid, juce::String (c.returnedName) != "error");
        // After an "error" result the current preset still has to be the one the step started
        // from.
        EXPECT_EQ (presets.getCurrentPreset().bank, c.toBank);
        EXPECT_EQ (presets.getCurrentPreset().item, c.toItem);
    }

    // An invalid current preset has no position, so it can be stepped neither forwards nor
    // backwards.
    presets.invalidateCurrentPreset();
    EXPECT_FALSE (presets.hasNextPreset());
    EXPECT_EQ (presets.selectPreviousPreset().name, "error");
}

TEST_F (PresetLibraryTest, StepsIntoTheUserBankOnlyWhenItHoldsPresets)
{
    for (auto* name : { "01_a", "02_b", "03_c" })
        writePreset (data, juce::String ("Factory Presets/01_Three/") + name + ".tambrixpreset");

    {
        // This reference is confined to the block because the second scan below destroys the
        // library it refers to.
        auto& presets = scan();
        ASSERT_TRUE (presets.selectPreset (0, 2));
        // The empty bank is the last one here, so there is no next preset and the step gives an
        // error; an empty bank with another behind it makes the step stay put instead.
        EXPECT_FALSE (presets.hasNextPreset()) << "the user bank is empty";
        EXPECT_EQ (presets.selectNextPreset().name, "error");
    }

    writePreset (data, "User Presets/x.tambrixpreset");
    // The library does not see the file written above until it is built again.
    auto& presets = scan();
    ASSERT_TRUE (presets.selectPreset (0, 2));
    EXPECT_TRUE (presets.hasNextPreset());
    // From item 2 of bank 0 the step enters bank 1 at its first item. The step back lands on item
    // 2 again, not at the start of bank 0.
    EXPECT_EQ (presets.selectNextPreset().name, "x");
    EXPECT_EQ (presets.selectPreviousPreset().name, "c") << "back to the last preset of the previous bank";
}
