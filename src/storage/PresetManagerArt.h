#pragma once

/** The preset manager's pictures and fonts, compiled into the library and found by file name
    ("pm_save.png", "Overpass-Regular.ttf").
*/
namespace PresetManagerArt
{
/** The embedded file of that name, or null with size 0 when there is none.

    The bytes live as long as the library. Stateless: safe on any thread, allocates nothing.
*/
const char* getFile (const char* fileName, int& size) noexcept;
} // namespace PresetManagerArt
