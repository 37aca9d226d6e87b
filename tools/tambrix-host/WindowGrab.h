#pragma once

#include <juce_graphics/juce_graphics.h>

/** Reads a window's pixels from the display server's copy of it (X11: XGetImage on the window; Windows: the
    screen under its client area), not from a component's own snapshot, so the picture shows what the display
    shows, child windows of a plug-in included.

    nativeHandle is a juce::ComponentPeer's native handle; area, in the window's pixels, is the part to read (all
    of the window when empty; clipped to the window). Message thread. Returns an invalid image and sets error
    when the display cannot be read.
*/
juce::Image grabWindow (void* nativeHandle, juce::String& error, juce::Rectangle<int> area = {});

/** Makes sure the display server knows the atoms that a window manager would have created. On a bare server
    (Xvfb without a window manager) the framework otherwise sets window properties named by atom 0, which the
    server rejects. Call before the framework opens the display; does nothing on Windows or without a display.
*/
void prepareDisplayForWindows();
