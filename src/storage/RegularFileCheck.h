#pragma once

#include <juce_core/juce_core.h>

/** True when file names a regular file once symbolic links are followed: false for a folder, a FIFO, a
    socket, a device, a dangling link or nothing at all.

    Readers call it before they open outside input, so that a FIFO or a device at the path can never make
    the open or the first read block. Any thread; no allocation beyond the path's conversion.
*/
bool isRegularFileAfterLinks (const juce::File& file);
