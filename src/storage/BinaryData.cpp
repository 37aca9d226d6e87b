/*
 * Finds embedded blocks by a linear scan that compares only hashes, so the first match wins and
 * names with equal hashes reach the same block.
 */
#include "storage/BinaryData.h"

namespace BinaryData
{
const char* getNamedResource (const char* name, int& size) noexcept
{
    size = 0;

    if (name == nullptr || *name == 0)
        return nullptr;

    const auto hash = hashName (name);

    for (int i = 0; i < numNamedResources; ++i)
    {
        if (namedResources[i].nameHash == hash)
        {
            size = namedResources[i].size;
            return reinterpret_cast<const char*> (namedResources[i].data);
        }
    }

    return nullptr;
}
} // namespace BinaryData
