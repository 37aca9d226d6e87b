#pragma once

/** Makes sure the X server knows every atom the framework's window code looks up only if it exists (WM_PROTOCOLS,
    WM_STATE, the _NET_WM names, ...), as a window manager would have created them.

    On a display where no window manager has run those atoms are missing, the framework then names window
    properties by atom 0, and, with no X error handler of its own inside a plug-in, Xlib's default handler ends the
    host. Call on the message thread before the editor is added to the desktop; harmless to call again. Does nothing
    without an X display, and on other platforms.
*/
void createWindowManagerAtoms();
