// The framework declares its X11 window system and its dynamically loaded Xlib functions only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
void createWindowManagerAtoms()
{
    // Xlib comes through the framework's own loader, on the framework's own display connection: the plug-in
    // links no X library of its own and opens no connection that could be the server's last.
    auto* windowSystem = juce::XWindowSystem::getInstance();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    // Every name the framework's window code asks for only if it exists; the rest it creates itself.
    static const char* const names[] = {
        "WM_PROTOCOLS",
        "WM_TAKE_FOCUS",
        "WM_DELETE_WINDOW",
        "WM_CHANGE_STATE",
        "WM_STATE",
        "_NET_WM_PING",
        "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_WINDOW_TYPE_COMBO",
        "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN",
        "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_ALLOWED_ACTIONS",
        "_NET_WM_ACTION_RESIZE",
        "_NET_WM_ACTION_FULLSCREEN",
        "_NET_WM_ACTION_MINIMIZE",
        "_NET_WM_ACTION_CLOSE",
        "_NET_FRAME_EXTENTS",
        "_NET_WORKAREA",
        "_MOTIF_WM_HINTS",
        "_WIN_HINTS",
        "KWM_WIN_DECORATION",
        "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE",
    };

    auto* x11 = juce::X11Symbols::getInstance();

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        for (const auto* name : names)
            x11->xInternAtom (display, name, False);

        x11->xSync (display, False);
    }

    // The framework looked its own atoms up when it opened the display, perhaps before they existed: look them up
    // again. Its window code reads them from this one record.
    const_cast<juce::XWindowSystemUtilities::Atoms&> (windowSystem->getAtoms()) =
        juce::XWindowSystemUtilities::Atoms (display);
}
#else
void createWindowManagerAtoms() {}
#endif
