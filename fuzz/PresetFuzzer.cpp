// Arbitrary bytes as a preset file: the header test and parsePresetData on the bytes in memory, and the
// same bytes saved in the user bank, tested, scanned and loaded from disk. Both paths must agree, and a
// payload must be the file's own bytes.
#include "FuzzSupport.h"

#include "presets/PresetLibrary.h"

#include <cstdlib>
#include <cstring>

namespace
{
struct Library
{
    Library()
    {
        fuzz::initialiseJuceOnce();
        presetFile = fuzz::getTemporaryDataFolder()
                         .getChildFile (PresetLibrary::userFolderName)
                         .getChildFile (juce::String ("fuzzed.") + PresetLibrary::fileExtension);
        (void) presetFile.getParentDirectory().createDirectory();
        library = std::make_unique<PresetLibrary>();
    }

    juce::File presetFile;
    std::unique_ptr<PresetLibrary> library;
};

Library& getLibrary()
{
    static Library library;
    return library;
}

bool isPayloadOf (const juce::MemoryBlock& payload, const std::uint8_t* data, std::size_t size)
{
    const auto n = payload.getSize();
    const bool isWholeFile = n == size && n == (std::size_t) PresetLibrary::legacyPresetSize;
    const bool isAfterHeader = n + PresetLibrary::headerSize == size;

    if (! isWholeFile && ! isAfterHeader)
        return false;

    return n == 0 || std::memcmp (payload.getData(), data + (isWholeFile ? 0 : PresetLibrary::headerSize), n) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t) PresetLibrary::maxPresetFileSize)
        return 0;

    auto& [presetFile, library] = getLibrary();
    const auto parsed = library->parsePresetData (data, (int) size);

    if (parsed != nullptr && ! isPayloadOf (*parsed, data, size))
        std::abort();

    if (! presetFile.replaceWithData (data, size))
        return 0;

    // What the import accepts, the library must list and load, and the other way round.
    if (library->isValidPresetFile (presetFile.getFullPathName()) != (parsed != nullptr))
        std::abort();

    const auto userBank = library->getFirstWritableBankIndex();

    if (! library->scanBank (userBank))
        std::abort();

    const bool isListed = library->isValidPresetIndex (userBank, 0);

    if (isListed != (parsed != nullptr))
        std::abort();

    if (isListed)
    {
        const auto loaded = library->loadPresetData (userBank, 0);

        if (loaded == nullptr || *loaded != *parsed)
            std::abort();
    }

    return 0;
}
