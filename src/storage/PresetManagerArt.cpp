#include "storage/PresetManagerArt.h"

#include "PresetManagerArtData.h"

#include <cstring>

// JUCE's own lookup goes by a hash of the variable name; matching the original file name first means no
// other name can ever reach a file.
const char* PresetManagerArt::getFile (const char* fileName, int& size) noexcept
{
    size = 0;

    if (fileName == nullptr)
        return nullptr;

    for (int i = 0; i < PresetManagerArtData::namedResourceListSize; ++i)
        if (std::strcmp (PresetManagerArtData::originalFilenames[i], fileName) == 0)
            return PresetManagerArtData::getNamedResource (PresetManagerArtData::namedResourceList[i], size);

    return nullptr;
}
