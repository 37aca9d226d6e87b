/*
 * Turns the kit tables into preset files by loading each kit into a real TambrixAudioProcessor and
 * saving the state that processor writes. main reads the arguments, builds and checks the banks,
 * then either lists them or hands them to writeBanks, which clears the factory folder and makes
 * one subfolder per bank. For each kit, makePresetPayload sets up the one shared processor, takes
 * its state block and reads it back; only then is the preset header added and the file written.
 * The exit code is 0 on success, 1 for bad tables or a failed write, and 2 for wrong arguments.
 */
#include "FactoryKits.h"

#include "common/CommandLine.h"
#include "presets/PresetLibrary.h"
#include "processor/TambrixAudioProcessor.h"
#include "storage/ProductDataFolder.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <iostream>

namespace
{
void printUsage()
{
    std::cout << "usage: build-presets <output folder> [--list]\n"
                 "Writes the factory banks below <output folder>/Factory Presets, one folder per bank,\n"
                 "replacing whatever that folder held. --list prints the banks and presets and writes nothing.\n";
}

/** Points the product data folder at an empty temporary folder while the tool runs, so the processor it
    builds reads no archive or preset of this machine and the presets depend only on the kit tables.
*/
class PrivateDataFolder final
{
public:
    // The folder name is one that does not exist yet, so the recursive delete in the destructor
    // removes only what was created during this run.
    PrivateDataFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("tambrix-build-presets-", "", false))
    {
        (void) folder.createDirectory();
        setProductDataFolderOverrideForTesting (folder);
    }

    ~PrivateDataFolder()
    {
        // The override goes first, so the product data folder never points at a deleted path.
        clearProductDataFolderOverrideForTesting();
        (void) folder.deleteRecursively();
    }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (PrivateDataFolder)
};

/** The kit as the processor's own preset payload, or an empty block with a reason in error. */
juce::MemoryBlock makePresetPayload (TambrixAudioProcessor& processor, const factory::Kit& kit, juce::String& error)
{
    const auto values = factory::toParameterValues (kit);
    const auto& parameters = processor.getParameters();

    // The loop below indexes values by the processor's parameter index, so the two counts must
    // agree before anything is set.
    if (parameters.size() != (int) values.size())
    {
        error = "the processor has " + juce::String (parameters.size()) + " parameters, the kits "
                + juce::String ((int) values.size());
        return {};
    }

    for (size_t p = 0; p < kit.pads.size(); ++p)
        processor.padSounds[p].store (kit.pads[p].sound);

    for (int i = 0; i < parameters.size(); ++i)
        parameters.getUnchecked (i)->setValue (values[(size_t) i]);

    processor.selectReverbPreset (kit.room);
    processor.dirtCharacter.store (kit.dirtCharacter);

    juce::MemoryBlock block;
    processor.writeState (block, true);

    // Read the block back so a change in the state layout cannot silently write wrong presets.
    constexpr size_t expectedSize = 12 * 4 + (size_t) ParameterTables::numParameters * 4 + 4 + 4 + 128;

    // With 141 parameters this is 48 + 564 + 4 + 4 + 128 = 748 bytes. The check also keeps the raw
    // reads below inside the block. The last 128 bytes are counted here but not compared.
    if (block.getSize() != expectedSize)
    {
        error = "the state block is " + juce::String ((int) block.getSize()) + " bytes, expected "
                + juce::String ((int) expectedSize);
        return {};
    }

    const auto* bytes = static_cast<const char*> (block.getData());

    // The read-back loops do not stop at a mismatch; a later one overwrites error, so the message
    // names the last difference found.
    for (size_t p = 0; p < kit.pads.size(); ++p)
        if ((int) juce::ByteOrder::littleEndianInt (bytes + 4 * p) != kit.pads[p].sound)
            error = "pad " + juce::String ((int) p) + " reads back a different sound";

    for (size_t i = 0; i < values.size(); ++i)
    {
        // Parameters follow the twelve 4-byte pad sounds, so parameter 2 is read from byte 48 + 8
        // = 56.
        const auto bits = juce::ByteOrder::littleEndianInt (bytes + 48 + 4 * i);
        float stored = 0.0f;
        std::memcpy (&stored, &bits, sizeof (stored));

        // The comparison is exact, with no tolerance: a parameter that rounds or snaps the value
        // it is given fails here.
        if (stored != values[i])
            error = "parameter " + juce::String ((int) i) + " reads back " + juce::String (stored) + " for "
                    + juce::String (values[i]);
    }

    // 48 + 4 * 141 = 612: the room is the word at 612 and the dirt character the one at 616.
    const auto roomOffset = 48 + 4 * values.size();

    if ((int) juce::ByteOrder::littleEndianInt (bytes + roomOffset) != kit.room
        || (int) juce::ByteOrder::littleEndianInt (bytes + roomOffset + 4) != kit.dirtCharacter)
        error = "room or dirt character reads back differently";

    if (error.isNotEmpty())
        return {};

    return block;
}

int writeBanks (const std::vector<factory::Bank>& banks, const juce::File& outputFolder)
{
    // Must be declared before the processor: the override is then in place while the processor is
    // constructed, and is lifted only after the processor is destroyed.
    const PrivateDataFolder privateFolder;
    TambrixAudioProcessor processor;

    const auto factoryFolder = outputFolder.getChildFile (PresetLibrary::factoryFolderName);

    // Clearing the whole folder keeps presets of renamed or dropped kits from surviving. A failure
    // further down returns 1 and leaves the files written up to then.
    if (factoryFolder.exists() && ! factoryFolder.deleteRecursively())
    {
        std::cerr << "cannot clear " << factoryFolder.getFullPathName() << "\n";
        return 1;
    }

    int numWritten = 0;

    for (const auto& bank : banks)
    {
        const auto bankFolder = factoryFolder.getChildFile (bank.folderName);

        if (! bankFolder.createDirectory())
        {
            std::cerr << "cannot create " << bankFolder.getFullPathName() << "\n";
            return 1;
        }

        for (size_t k = 0; k < bank.kits.size(); ++k)
        {
            const auto& kit = bank.kits[k];
            juce::String error;
            // The same processor serves every kit. Pad sounds, parameters, room and character are
            // all set again each time, so none of these carries over from the kit before.
            auto block = makePresetPayload (processor, kit, error);

            if (error.isNotEmpty())
            {
                std::cerr << bank.folderName << "/" << kit.name << ": " << error << "\n";
                return 1;
            }

            // Added only now, because the offsets checked in makePresetPayload count from the
            // start of the bare state block.
            PresetLibrary::addPresetHeader (block);
            const auto file = bankFolder.getChildFile (factory::makePresetFileName ((int) k, kit));

            if (! file.replaceWithData (block.getData(), block.getSize()))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                return 1;
            }

            ++numWritten;
        }
    }

    std::cout << "wrote " << numWritten << " presets in " << banks.size() << " banks below "
              << factoryFolder.getFullPathName() << "\n";
    return 0;
}

void listBanks (const std::vector<factory::Bank>& banks)
{
    for (const auto& bank : banks)
    {
        std::cout << PresetLibrary::makeDisplayName (bank.folderName, false) << "\n";

        for (const auto& kit : bank.kits)
            std::cout << "    " << kit.name << "\n";
    }
}
} // namespace

int main (int argc, char** argv)
{
    juce::String outputFolder;
    bool isListing = false;

    const auto args = makeArgumentList (argc, argv);

    for (int i = 0; i < args.size(); ++i)
    {
        const auto arg = args[i];

        // ArgumentList reads the bar as alternatives, so either spelling matches.
        if (arg == "--help|-h")
        {
            printUsage();
            return 0;
        }

        // The first argument that is not a long option becomes the output folder; a second one, or
        // an unknown long option, ends in the usage text and exit code 2.
        if (arg == "--list")
            isListing = true;
        else if (outputFolder.isEmpty() && ! arg.isLongOption())
            outputFolder = arg.text;
        else
        {
            printUsage();
            return 2;
        }
    }

    const auto banks = factory::makeFactoryBanks();
    const auto problems = factory::checkBanks (banks);

    // Checked ahead of both modes, so --list also fails with exit code 1 when the tables have
    // problems.
    if (! problems.isEmpty())
    {
        std::cerr << problems.joinIntoString ("\n") << "\n";
        return 1;
    }

    if (isListing)
    {
        listBanks (banks);
        return 0;
    }

    // Tested after the listing branch, since --list needs no folder.
    if (outputFolder.isEmpty())
    {
        printUsage();
        return 2;
    }

    // The processor posts change messages; this thread is its message thread. No display is used.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // getChildFile resolves a relative folder against the working directory and takes an absolute
    // path as it is.
    return writeBanks (banks, juce::File::getCurrentWorkingDirectory().getChildFile (outputFolder));
}
