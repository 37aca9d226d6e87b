/*
 * Checks the preset library against real files in a temporary data folder: which bytes count as a
 * preset, what a save writes or refuses, and what deleting and scanning do to the current preset.
 * Tests write their starting files first and then build the library, because constructing it is
 * what reads the folder. Factory banks come before the user bank, so the user bank has index 0
 * when no factory preset is written and 1 when there is one factory bank. One-letter tags mark the
 * payloads, so a check can tell whose bytes it read back.
 */
#include "presets/PresetLibrary.h"
#include "presets/PresetTestFiles.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <memory>

using PresetTestFiles::makeHeadedFile;
using PresetTestFiles::makePayload;
using PresetTestFiles::put32;
using PresetTestFiles::writePreset;

namespace
{
// One repeated byte and no header, so whether such a block is accepted rests on its size: 4919
// bytes of 'x' pass as a legacy file, 4918 do not.
juce::MemoryBlock filled (size_t size, char tag)
{
    juce::MemoryBlock block (size);
    block.fillWith (static_cast<uint8_t> (tag));
    return block;
}

// Takes the block by value, so patching a shared sample such as headed leaves the original whole
// for the next case. Offsets are in bytes: 4 is the plug-in code, 8 the version and 12 the length.
juce::MemoryBlock withWord (juce::MemoryBlock block, size_t at, uint32_t value)
{
    put32 (block, at, value);
    return block;
}

// Lists what is on disk, not what the library reports, so leftovers of a failed save show up too:
// the search flags do not exclude hidden files. Sorting ignores case, and an expected list has to
// be in the same order.
juce::StringArray userFileNames (const TemporaryDataFolder& data)
{
    juce::StringArray names;

    for (const auto& f : data.getFolder().getChildFile ("User Presets").findChildFiles (juce::File::findFiles, false))
        names.add (f.getFileName());

    names.sort (true);
    return names;
}
} // namespace

class PresetFileTest : public ::testing::Test
{
protected:
    // Builds a new library over the files present now and destroys the one before it, so a
    // reference from an earlier call dangles after a second one.
    PresetLibrary& scan()
    {
        library = std::make_unique<PresetLibrary>();
        return *library;
    }

    TemporaryDataFolder data;
    std::unique_ptr<PresetLibrary> library;
};

TEST_F (PresetFileTest, TellsPresetsByTheirHeaderOrLegacySize)
{
    auto& presets = scan();

    // The length word counts the header too: 16 + 748 = 764. The cases below move it to 765 and
    // 763.
    const auto headed = makeHeadedFile (748);
    // Has the legacy size and the magic, but the rest is 'x', so its plug-in code and length are
    // wrong. It must be refused and not fall back to the legacy rule.
    const auto legacyWithMagic = withWord (filled (4919, 'x'), 0, 0x5A656C74);
    // 4903 bytes of payload and the 16-byte header give 4919, so both rules could match. The
    // header has to win: the payload starts at 16, not at 0.
    auto legacyHeaded = makeHeadedFile (4919 - 16);

    // payloadStart is both verdict and offset: -1 expects a null payload, 0 the whole block and 16
    // the bytes behind the header.
    struct Case
    {
        juce::MemoryBlock bytes;
        int payloadStart; // -1: not a preset
        const char* why;
    };

    const Case cases[] = {
        { headed, 16, "a saved 748-byte state block" },
        { withWord (headed, 8, 0xDEADBEEF), 16, "the version word is never tested" },
        { withWord (headed, 8, 0x00000001), 16, "nor is its byte order" },
        { withWord (headed, 12, 765), -1, "length word one too large" },
        { withWord (headed, 12, 763), -1, "length word one too small" },
        { withWord (headed, 4, 0x77337150), -1, "plug-in code in the wrong byte order" },
        { makeHeadedFile (0), -1, "a header alone with length 16" },
        { makeHeadedFile (1), 16, "a header and one byte" },
        { {}, -1, "0 bytes" },
        { filled (1, 'x'), -1, "1 byte" },
        { filled (3, 'x'), -1, "3 bytes" },
        { juce::MemoryBlock ("tleZ", 3), -1, "3 bytes of the magic" },
        { filled (4, 'x'), -1, "4 foreign bytes" },
        { filled (4919, 'x'), 0, "a header-less legacy file is its own payload" },
        { filled (4918, 'x'), -1, "one byte short of the legacy size" },
        { filled (4920, 'x'), -1, "one byte over the legacy size" },
        { legacyWithMagic, -1, "the legacy size with the magic is tested as a headed file" },
        { legacyHeaded, 16, "a headed file of the legacy size" },
        { makeHeadedFile (PresetLibrary::maxPresetFileSize), -1, "far larger than any preset" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto payload = presets.parsePresetData (c.bytes.getData(), (int) c.bytes.getSize());
        // Has to stop the test on a mismatch: with -1 the cast below would give a huge offset to
        // read from.
        ASSERT_EQ (payload != nullptr, c.payloadStart >= 0);

        const auto file = data.writeFile ("candidate.tambrixpreset", c.bytes);
        EXPECT_EQ (presets.isValidPresetFile (file.getFullPathName()), c.payloadStart >= 0);

        if (payload != nullptr)
        {
            const auto start = (size_t) c.payloadStart;
            EXPECT_EQ (
                *payload,
                juce::MemoryBlock (static_cast<const char*> (c.bytes.getData()) + start, c.bytes.getSize() - start));
        }
    }

    EXPECT_EQ (presets.parsePresetData (nullptr, 0), nullptr);
    EXPECT_EQ (presets.parsePresetData (headed.getData(), -1), nullptr);
    EXPECT_FALSE (presets.isValidPresetFile (data.getFolder().getChildFile ("missing").getFullPathName()));
}

TEST_F (PresetFileTest, SavesAHeadedFileThatLoadsBackAsTheStateBlock)
{
    // The header goes in front in place: 3 bytes become 19, and that total, not the payload's 3,
    // is stored in the length word.
    juce::MemoryBlock header ("abc", 3);
    PresetLibrary::addPresetHeader (header);
    // The block starts uninitialised. Four words of 4 bytes and the 3 copied bytes cover all 19,
    // so the comparison reads nothing undefined.
    juce::MemoryBlock expected (19);
    put32 (expected, 0, 0x5A656C74);
    put32 (expected, 4, 0x50713377);
    put32 (expected, 8, 0x01000000);
    put32 (expected, 12, 19);
    expected.copyFrom ("abc", 16, 3);
    EXPECT_EQ (header, expected);

    auto& presets = scan();
    const auto userBank = presets.getFirstWritableBankIndex();
    // Not const, because savePreset puts the header into the caller's block. The loaded data is
    // therefore compared with a newly made payload and not with state.
    auto state = makePayload (748, 's');

    ASSERT_TRUE (presets.savePreset (state, "New Kit", userBank)) << "the user folder does not exist yet";
    EXPECT_EQ (state.getSize(), 764u) << "the caller's block holds the whole file";

    const auto file = data.getFolder().getChildFile ("User Presets/New Kit.tambrixpreset");
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    EXPECT_EQ (onDisk, state);
    EXPECT_EQ (onDisk.getBitRange (12 * 8, 32), 764u);

    const auto current = presets.getCurrentPreset();
    EXPECT_TRUE (current.valid);
    EXPECT_EQ (current.name, "New Kit");
    EXPECT_EQ (current.bank, userBank);
    EXPECT_TRUE (current.bankWritable);

    const auto loaded = presets.loadPresetData (current.bank, current.item);
    ASSERT_NE (loaded, nullptr);
    EXPECT_EQ (*loaded, makePayload (748, 's'));

    EXPECT_EQ (presets.loadPresetData (userBank, 1), nullptr);
    EXPECT_EQ (presets.readPresetFile (userBank + 1, 0), nullptr);
}

TEST_F (PresetFileTest, SavingReplacesOnlyTheFileOfThatName)
{
    writePreset (data, "User Presets/Alpha.tambrixpreset");
    writePreset (data, "User Presets/big kit.tambrixpreset", 'o');
    writePreset (data, "User Presets/Zed.tambrixpreset");
    auto& presets = scan();
    const auto userBank = presets.getFirstWritableBankIndex();
    // Presets are sorted by name, so item 1 is "big kit", the one whose name the save repeats in
    // another spelling.
    ASSERT_TRUE (presets.selectPreset (userBank, 1));
    // Asks for a spelling that was not written, so it is found only where the file system ignores
    // case. It has to run before the save, which creates that spelling.
    const auto isCaseIgnored = data.getFolder().getChildFile ("User Presets/Big Kit.tambrixpreset").exists();

    auto state = makePayload (8, 'n');
    ASSERT_TRUE (presets.savePreset (state, "Big Kit", userBank));

    // Where the file system tells the spellings apart they are two presets, and the other one is kept.
    const auto expectedNames = isCaseIgnored ? juce::StringArray ("Alpha", "Big Kit", "Zed")
                                             : juce::StringArray ("Alpha", "Big Kit", "big kit", "Zed");
    const auto bank = presets.getBanks()[userBank];
    ASSERT_EQ (bank.presets.size(), expectedNames.size());

    // Compared without case, since a file system that ignores case may keep the replaced file's
    // old spelling.
    for (int i = 0; i < bank.presets.size(); ++i)
        EXPECT_TRUE (bank.presets[i].name.equalsIgnoreCase (expectedNames[i])) << bank.presets[i].name;

    const auto current = presets.getCurrentPreset();
    EXPECT_TRUE (current.valid);
    EXPECT_TRUE (current.name.equalsIgnoreCase ("Big Kit"));
    EXPECT_EQ (current.item, 1);
    EXPECT_EQ (*presets.loadPresetData (userBank, 1), makePayload (8, 'n'));

    if (! isCaseIgnored)
    {
        EXPECT_EQ (*presets.loadPresetData (userBank, 2), makePayload (8, 'o'));
    }

    auto dotted = makePayload (8, 'd');
    ASSERT_TRUE (presets.savePreset (dotted, "Take1.2", userBank)) << "found by its file though shown as Take12";
    EXPECT_EQ (presets.getCurrentPreset().name, "Take12");
}

TEST_F (PresetFileTest, RefusesBanksAndNamesItCannotSaveTo)
{
    // The number prefix is not shown, so this preset is listed as Kit. Its folder is bank 0, which
    // puts the user bank at 1 and makes 2 the first index out of range.
    writePreset (data, "Factory Presets/01_Kits/01_Kit.tambrixpreset");
    auto& presets = scan();
    ASSERT_TRUE (presets.selectPreset (0, 0));

    struct Case
    {
        juce::String name;
        int bank;
        const char* why;
    };

    const Case cases[] = {
        { "Kit", 0, "a factory bank" },
        { "Kit", 2, "a bank out of range" },
        { "", 1, "an empty name" },
        { ".", 1, "the folder itself" },
        { "..", 1, "the parent folder" },
        { "../Kit", 1, "a slash" },
        { "..\\Kit", 1, "a backslash" },
        { "~", 1, "a home folder" },
        { "~root", 1, "another user's home folder" },
        { "a:b", 1, "a colon" },
        { "a*b", 1, "a star" },
        { "a?b", 1, "a question mark" },
        { "a\"b", 1, "a quote" },
        { "a<b", 1, "less than" },
        { "a>b", 1, "greater than" },
        { "a|b", 1, "a bar" },
        { "tab\there", 1, "a control character" },
        { juce::String::charToString (0x7f), 1, "delete" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A refusal has to come before the header is added: a block already grown from 8 to 24
        // bytes would get a second header on the next try.
        auto state = makePayload (8);
        EXPECT_FALSE (presets.savePreset (state, c.name, c.bank));
        EXPECT_EQ (state.getSize(), 8u) << "a refused block is left as it was";
        EXPECT_EQ (presets.getCurrentPreset().name, "Kit");
        EXPECT_TRUE (presets.getCurrentPreset().valid);
    }

    EXPECT_FALSE (data.getFolder().getChildFile ("User Presets").exists()) << "nothing was written";
    EXPECT_EQ (data.getFolder().getChildFile ("Factory Presets/01_Kits").getNumberOfChildFiles (juce::File::findFiles),
               1);
}

TEST_F (PresetFileTest, AFailedSaveKeepsTheOldPresetAndTheCurrentOne)
{
    writePreset (data, "User Presets/Kit.tambrixpreset", 'o');
    writePreset (data, "User Presets/Other.tambrixpreset");
    auto& presets = scan();
    const auto userBank = presets.getFirstWritableBankIndex();
    ASSERT_TRUE (presets.selectPresetByName ("User Presets", "Other"));

    auto state = makePayload (4096, 'n');
    // Starts as true, so the check below passes only if savePreset really returned false. It is
    // read after the inner block, once the limit is lifted.
    bool isSaved = true;
    {
        ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.isActive);
        isSaved = presets.savePreset (state, "Kit", userBank);
    }

    EXPECT_FALSE (isSaved);
    EXPECT_EQ (presets.getCurrentPreset().name, "Other");
    EXPECT_TRUE (presets.getCurrentPreset().valid);
    // Kit sorts before Other, so item 0 is the preset the save aimed at, and its 'o' bytes show
    // that the old file survived.
    EXPECT_EQ (*presets.loadPresetData (userBank, 0), makePayload (8, 'o'));
    EXPECT_EQ (userFileNames (data), juce::StringArray ({ "Kit.tambrixpreset", "Other.tambrixpreset" }));
}

TEST_F (PresetFileTest, DeletingRebindsOrInvalidatesTheCurrentPreset)
{
    writePreset (data, "Factory Presets/01_Kits/01_Kit.tambrixpreset");

    for (auto* name : { "a", "b", "c" })
        writePreset (data, juce::String ("User Presets/") + name + ".tambrixpreset");

    auto& presets = scan();

    EXPECT_FALSE (presets.deletePreset (0, 0)) << "factory presets stay";
    EXPECT_TRUE (data.getFolder().getChildFile ("Factory Presets/01_Kits/01_Kit.tambrixpreset").exists());
    EXPECT_FALSE (presets.deletePreset (1, 3)) << "an item out of range";
    EXPECT_FALSE (presets.deletePreset (2, 0)) << "a bank out of range";

    // Item 2 is c. Deleting a moves c to item 1, so an index left as it was would point past the
    // end of the remaining two.
    ASSERT_TRUE (presets.selectPreset (1, 2));
    ASSERT_TRUE (presets.deletePreset (1, 0));
    EXPECT_TRUE (presets.getCurrentPreset().valid);
    EXPECT_EQ (presets.getCurrentPreset().name, "c");
    EXPECT_EQ (presets.getCurrentPreset().item, 1) << "re-bound to its new index";
    EXPECT_EQ (presets.getPresetName (1, 0), "b");

    // Now the current preset itself goes. Neighbour b does not become current in its place, and
    // there is no next preset although b is still in the bank.
    ASSERT_TRUE (presets.deletePreset (1, 1));
    EXPECT_FALSE (presets.getCurrentPreset().valid);
    EXPECT_EQ (presets.getCurrentPreset().name, "c") << "kept for display";
    EXPECT_EQ (userFileNames (data), juce::StringArray ({ "b.tambrixpreset" }));
    EXPECT_FALSE (presets.hasNextPreset());
}

TEST_F (PresetFileTest, ACurrentPresetWhoseFileVanishedIsNoLongerValid)
{
    writePreset (data, "User Presets/b.tambrixpreset");
    writePreset (data, "User Presets/c.tambrixpreset");
    auto& presets = scan();

    ASSERT_TRUE (presets.selectPreset (0, 1));
    ASSERT_TRUE (data.getFolder().getChildFile ("User Presets/c.tambrixpreset").deleteFile());
    ASSERT_TRUE (presets.scanBank (0));
    EXPECT_FALSE (presets.getCurrentPreset().valid) << "no stale index or path stays current";
    EXPECT_FALSE (presets.hasNextPreset());
}

TEST_F (PresetFileTest, RefusesNamesThatWindowsReservesOrCannotReadBack)
{
    auto& presets = scan();
    const auto userBank = presets.getFirstWritableBankIndex();

    struct Case
    {
        juce::String name;
        bool isSaved;
        const char* why;
    };

    const Case cases[] = {
        { "CON", false, "the console" },
        { "nul", false, "reserved names ignore case" },
        { "Aux.kit", false, "with an extension of its own" },
        { "PRN ", false, "with a trailing space" },
        { "COM1", false, "a serial port" },
        { "lpt9", false, "a printer port" },
        { "COM" + juce::String::charToString (0xb9), false, "a port numbered with a superscript" },
        { "Kit.", false, "a trailing dot, which Windows drops" },
        { "Kit ", false, "a trailing space, which Windows drops" },
        { "Console", true, "a longer name that begins like a reserved one" },
        { "COM10", true, "ports are numbered 1 to 9" },
        { "LPT0", true, "nor from 0" },
        { "Con Kit", true, "a reserved word followed by more" },
        { ".Kit", true, "a leading dot" },
        { " Kit", true, "a leading space" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (PresetLibrary::isValidPresetName (c.name), c.isSaved);
        auto state = makePayload (8);
        EXPECT_EQ (presets.savePreset (state, c.name, userBank), c.isSaved);
    }
}

TEST_F (PresetFileTest, ASaveKeepsEveryOtherPresetShownUnderItsName)
{
    struct Case
    {
        const char* existing;
        const char* saved;
        const char* why;
    };

    // Shown names drop the dot, so Take1.2 and Take12 both appear as Take12 though they are two
    // files. The save must match by file and leave the other one alone.
    const Case cases[] = {
        { "Take1.2", "Take12", "a dotted name shown as the saved one" },
        { "Take12", "Take1.2", "the saved name shown like an existing one" },
        { "take.12", "TAKE12", "shown alike ignoring case" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // A folder and a library per case, apart from the fixture's, so the files of one pair do
        // not count in the next.
        const TemporaryDataFolder folder;
        writePreset (folder, juce::String ("User Presets/") + c.existing + ".tambrixpreset", 'o');
        writePreset (folder, "User Presets/Take123.tambrixpreset", 'k');
        PresetLibrary presets;
        const auto userBank = presets.getFirstWritableBankIndex();

        auto state = makePayload (8, 'n');
        ASSERT_TRUE (presets.savePreset (state, c.saved, userBank));

        juce::StringArray expected { juce::String (c.existing) + ".tambrixpreset",
                                     juce::String (c.saved) + ".tambrixpreset",
                                     "Take123.tambrixpreset" };
        expected.sort (true);
        EXPECT_EQ (userFileNames (folder), expected);

        const auto bank = presets.getBanks()[userBank];
        ASSERT_EQ (bank.presets.size(), 3);
        // Two entries can show the same name, so the saved one is found through the current
        // preset's item and confirmed by its path.
        EXPECT_EQ (*presets.loadPresetData (userBank, presets.getCurrentPreset().item), makePayload (8, 'n'));
        EXPECT_EQ (juce::File (presets.getCurrentPreset().path).getFileName(),
                   juce::String (c.saved) + ".tambrixpreset");

        juce::MemoryBlock kept;
        ASSERT_TRUE (folder.getFolder()
                         .getChildFile (juce::String ("User Presets/") + c.existing + ".tambrixpreset")
                         .loadFileAsData (kept));
        EXPECT_EQ (kept, makeHeadedFile (8, 'o'));
    }
}

TEST_F (PresetFileTest, TheScanRemovesStaleTemporaryFilesOfKilledSaves)
{
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // The time is set after writing, which would itself set it to now. EXPECT is used because
    // ASSERT returns without a value, and this lambda returns the file.
    const auto writeAged = [this] (const char* path, juce::Time time)
    {
        const auto file = data.writeFile (path, makeHeadedFile (8));
        EXPECT_TRUE (file.setLastModificationTime (time));
        return file;
    };

    struct Case
    {
        juce::File file;
        bool isKept;
        const char* why;
    };

    // A name the scan may delete is a dot, the preset's file name, an optional number and
    // .partial, and the file must also be old; an hour is enough. Building this table creates the
    // files, so it has to come before scan().
    const Case cases[] = {
        { writeAged ("User Presets/.Kit.tambrixpreset.partial", old), false, "left by a killed save" },
        { writeAged ("User Presets/.Kit.tambrixpreset3.partial", old), false, "a numbered one" },
        { writeAged ("User Presets/.Kit.tambrixpreset.partial2", old), true, "not a name the save makes" },
        { writeAged ("User Presets/.Kit2.tambrixpreset.partial", juce::Time::getCurrentTime()),
          true,
          "a save that may still be running" },
        { writeAged ("User Presets/.notes.partial", old), true, "not a preset's" },
        { writeAged ("User Presets/Kit.tambrixpreset", old), true, "a preset" },
        { writeAged ("Factory Presets/01_Kits/.Kit.tambrixpreset.partial", old), true, "factory banks are read-only" },
    };

    auto& presets = scan();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        EXPECT_EQ (c.file.exists(), c.isKept);
    }

    EXPECT_EQ (presets.getBanks().getLast().presets.size(), 1);
}

TEST_F (PresetFileTest, CaseTwinsAreTwoPresetsOfTheirOwn)
{
    const auto older = writePreset (data, "User Presets/big kit.tambrixpreset", 'o');
    writePreset (data, "User Presets/Big Kit.tambrixpreset", 'n');
    writePreset (data, "User Presets/Zed.tambrixpreset", 'z');
    // A minute's difference gives the twins different ages, so a scan that kept just the newer of
    // two alike names would lose this one.
    ASSERT_TRUE (older.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1)));

    // Where case is ignored the second write replaced the first, which leaves two files instead of
    // three and no twins to test.
    if (data.getFolder().getChildFile ("User Presets").getNumberOfChildFiles (juce::File::findFiles) != 3)
        GTEST_SKIP() << "the file system ignores case";

    auto& presets = scan();
    const auto bank = presets.getBanks().getLast();
    ASSERT_EQ (bank.presets.size(), 3);

    const char* const names[] = { "Big Kit", "big kit", "Zed" };
    const char tags[] = { 'n', 'o', 'z' };

    // Name, item and payload are checked together, so two entries that led to one file would fail
    // on the tag: 'n' for "Big Kit", 'o' for "big kit".
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (names[i]);
        EXPECT_EQ (bank.presets[i].name, names[i]);
        EXPECT_EQ (bank.presets[i].item, i);
        EXPECT_EQ (*presets.loadPresetData (bank.index, i), makePayload (8, tags[i]));
    }

    EXPECT_TRUE (older.exists()) << "the scan deletes no preset";
}
