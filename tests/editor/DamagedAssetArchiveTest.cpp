#include "editor/SoundTable.h"
#include "editor/TambrixAudioProcessorEditor.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/ArchiveEntries.h"
#include "support/ComponentTesting.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"
#include "writers/ZTArchiveWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

// The asset archive the build packs, with one entry damaged at a time: the window opens and paints (its sound
// chooser open too), and the damaged picture is the only one that is missing.
namespace
{
juce::MemoryBlock withOneBitFlipped (const juce::MemoryBlock& bytes)
{
    auto damaged = bytes;
    static_cast<juce::uint8*> (damaged.getData())[damaged.getSize() / 2] ^= 0x10;
    return damaged;
}

juce::MemoryBlock cutInHalf (const juce::MemoryBlock& bytes)
{
    return juce::MemoryBlock (bytes.getData(), bytes.getSize() / 2);
}

/** The sound whose pad or large picture that entry is, so a pad shows it; -1 for every other entry. */
int soundShowing (const juce::String& name)
{
    for (int sound = 0; sound < SoundTable::numSounds; ++sound)
        if (name == SoundTable::getPadPictureName (sound) || name == SoundTable::getLargePictureName (sound))
            return sound;

    return -1;
}

// Each test takes every numShards-th entry, so that the sanitizer build's tests stay short and run in parallel.
constexpr int numShards = 8;

class DamagedAssetArchiveTest : public ::testing::TestWithParam<std::tuple<int, int>>
{
protected:
    void SetUp() override
    {
#ifndef TAMBRIX_ASSET_ARCHIVE
        GTEST_SKIP() << "this build packs no asset archive";
#else
        entries = ArchiveEntries::read (juce::File (TAMBRIX_ASSET_ARCHIVE));
        ASSERT_GT (entries.size(), 100u) << TAMBRIX_ASSET_ARCHIVE;
        ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile());
        processor = std::make_unique<TambrixAudioProcessor>();
#endif
    }

    /** The archive with entry damaged by damage, installed where the editor looks for it. */
    void installWithDamaged (size_t damagedIndex,
                             const std::function<juce::MemoryBlock (const juce::MemoryBlock&)>& damage)
    {
        ZTArchiveWriter writer;

        for (size_t i = 0; i < entries.size(); ++i)
            writer.addEntry (entries[i].name, i == damagedIndex ? damage (entries[i].bytes) : entries[i].bytes);

        data.writeFile ("appdata/Assets.zta", writer.toMemoryBlock());
    }

    TemporaryDataFolder data;
    std::vector<ArchiveEntries::Entry> entries;
    std::unique_ptr<TambrixAudioProcessor> processor;
};
} // namespace

TEST_P (DamagedAssetArchiveTest, TheWindowOpensAndOnlyTheDamagedPictureIsMissing)
{
    struct Damage
    {
        std::function<juce::MemoryBlock (const juce::MemoryBlock&)> apply;
        const char* why;
    };

    const Damage damages[] = {
        { withOneBitFlipped, "one bit flipped in the middle of the entry" },
        { cutInHalf, "the entry cut in half" },
    };
    const auto& [damageIndex, shard] = GetParam();
    const auto& damage = damages[damageIndex];
    SCOPED_TRACE (damage.why);

    for (auto i = static_cast<size_t> (shard); i < entries.size(); i += numShards)
    {
        const auto& damagedName = entries[i].name;
        SCOPED_TRACE (damagedName);
        installWithDamaged (i, damage.apply);

        const auto sound = soundShowing (damagedName);
        processor->padSounds[0] = sound >= 0 ? sound : 0;

        auto editor = std::make_unique<TambrixAudioProcessorEditor> (*processor);
        (void) ComponentTesting::render (*editor);

        auto& chooser = editor->getPad (0).getSoundChooser();
        chooser.show();
        (void) ComponentTesting::render (*editor);

        const auto& assets = editor->getAssets();
        const auto isPicture = damagedName.endsWith (".png");

        if (isPicture)
        {
            const auto damagedPicture = assets.findImage (damagedName);
            ASSERT_TRUE (damagedPicture.has_value()) << "the window asks for every picture at least once";
            EXPECT_FALSE (damagedPicture->isValid());
        }

        for (const auto& entry : entries)
        {
            if (entry.name == damagedName || ! entry.name.endsWith (".png"))
                continue;

            if (const auto picture = assets.findImage (entry.name))
            {
                EXPECT_TRUE (picture->isValid()) << entry.name << " is missing too";
            }
        }

        chooser.close();
    }
}

INSTANTIATE_TEST_SUITE_P (FlippedAndCut,
                          DamagedAssetArchiveTest,
                          ::testing::Combine (::testing::Values (0, 1), ::testing::Range (0, numShards)));
