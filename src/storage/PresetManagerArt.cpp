#include "storage/PresetManagerArt.h"

// Until the build embeds the preset manager's artwork, every lookup misses and the views draw their fallbacks.
const char* PresetManagerArt::getFile (const char*, int& size) noexcept
{
    size = 0;
    return nullptr;
}
