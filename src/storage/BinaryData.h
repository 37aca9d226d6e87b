#pragma once

#include <cstdint>

/** Byte blocks compiled into the library and found by name: the six room presets and the product icon.

    The blocks themselves are written by the build (the resource generator); this header is the lookup.
*/
namespace BinaryData
{
/** The key of a resource name: h = h * 31 + byte over the name's bytes taken as signed 8-bit values,
        wrapping modulo 2^32, starting from 0.
    */
constexpr uint32_t hashName (const char* name) noexcept
{
    uint32_t h = 0;

    for (; *name != 0; ++name)
        h = h * 31u + static_cast<uint32_t> (static_cast<int32_t> (static_cast<signed char> (*name)));

    return h;
}

/** One embedded block. */
struct NamedResource
{
    uint32_t nameHash;
    const char* name;
    const unsigned char* data;
    int size;
};

/** The table written by the build, in no particular order. */
extern const NamedResource namedResources[];
extern const int numNamedResources;

/** Finds an embedded block by the hash of its name alone (the name itself is not compared).

        Returns the block's first byte and sets size to its length; a null or empty name, or one whose
        hash matches no block, returns null with size 0. The blocks live as long as the library.
        Stateless: safe on any thread, allocates nothing.
    */
const char* getNamedResource (const char* name, int& size) noexcept;
} // namespace BinaryData
