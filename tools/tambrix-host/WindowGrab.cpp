/*
 * Copies what the display shows of a native window into an image, through GDI on Windows and Xlib
 * elsewhere, chosen at compile time. Both versions treat an empty area as the whole window, clip
 * any other area to it, and return a null image with an error text on failure. On success error is
 * left as it was, so callers have to test the image. The X11 side also creates window manager
 * atoms on a connection of its own.
 */
#include "WindowGrab.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <iterator>
#include <memory>

#if JUCE_WINDOWS
juce::Image grabWindow (void* nativeHandle, juce::String& error, juce::Rectangle<int> area)
{
    auto* window = static_cast<HWND> (nativeHandle);
    RECT client {};

    if (window == nullptr || ! GetClientRect (window, &client))
    {
        error = "cannot read the window's size";
        return {};
    }

    const juce::Rectangle<int> whole (static_cast<int> (client.right - client.left),
                                      static_cast<int> (client.bottom - client.top));
    // In a 400x300 window, a 100x100 area at (350, 250) is cut to 50x50; one wholly outside ends
    // in the error below.
    const auto part = area.isEmpty() ? whole : area.getIntersection (whole);
    POINT origin { part.getX(), part.getY() };
    // The copy reads from the screen, so the corner has to be turned from client into screen
    // coordinates.
    ClientToScreen (window, &origin);
    const auto width = part.getWidth();
    const auto height = part.getHeight();

    if (width <= 0 || height <= 0)
    {
        error = "the window has no area";
        return {};
    }

    // The screen, not the window's DC: a plug-in's child window lies outside its parent's DC.
    auto* screen = GetDC (nullptr);
    auto* memory = CreateCompatibleDC (screen);
    auto* bitmap = CreateCompatibleBitmap (screen, width, height);
    auto* previous = SelectObject (memory, bitmap);
    const auto isCopied = BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT);
    // GetDIBits requires that the bitmap is not selected into a device context, so it is taken out
    // before its pixels are read.
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    // At 32 bits per pixel rows need no padding, which lets the loop below find a pixel at y *
    // width + x.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    juce::Image image (juce::Image::RGB, width, height, false);
    auto isRead = false;

    if (isCopied)
    {
        juce::HeapBlock<juce::uint32> pixels (static_cast<size_t> (width) * static_cast<size_t> (height));
        // The call returns the number of rows it copied; fewer than asked for counts as a failure.
        isRead =
            GetDIBits (memory, bitmap, 0, static_cast<UINT> (height), pixels.get(), &info, DIB_RGB_COLORS) == height;

        if (isRead)
        {
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

            // A pixel holds 0x00RRGGBB with its top byte unused, so opaque alpha is set by hand:
            // 0x00336699 becomes 0xff336699.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    data.setPixelColour (
                        x,
                        y,
                        juce::Colour (
                            0xff000000
                            | pixels[static_cast<size_t> (y) * static_cast<size_t> (width) + static_cast<size_t> (x)]));
        }
    }

    // Released before isRead is tested, so the failure path frees the GDI objects too.
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);

    if (! isRead)
    {
        error = "cannot copy the window from the screen";
        return {};
    }

    return image;
}

// Windows has no X server atoms, so there is nothing to prepare.
void prepareDisplayForWindows() {}
#else
namespace
{
// Position and width of a colour channel's mask, to scale any TrueColor visual to 8 bits.
struct Channel
{
    // A mask of 0xf800 gives shift 11 and 5 bits. An empty mask runs shift up to 64 and leaves
    // bits at 0, which read checks before it shifts.
    explicit Channel (unsigned long channelMask) : mask (channelMask)
    {
        while (shift < 64 && ((mask >> shift) & 1) == 0)
            ++shift;

        while (shift + bits < 64 && ((mask >> (shift + bits)) & 1) != 0)
            ++bits;
    }

    juce::uint8 read (unsigned long pixel) const noexcept
    {
        if (bits == 0)
            return 0;

        const auto value = (pixel & mask) >> shift;
        const auto maximum = (1ul << bits) - 1;
        // Half the maximum is added to round to the nearest step: in a 5-bit channel 31 becomes
        // 255 and 16 becomes 132, while 8-bit values stay unchanged.
        return static_cast<juce::uint8> ((value * 255 + maximum / 2) / maximum);
    }

    unsigned long mask = 0;
    int shift = 0;
    int bits = 0;
};

struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

// XDestroyImage is a macro, so it cannot be given to unique_ptr as a function and needs this
// wrapper.
struct ImageDestroyer
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};
} // namespace

void prepareDisplayForWindows()
{
    // Kept open until exit: a server resets, forgetting its atoms, when its last client leaves.
    static std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));

    if (display == nullptr)
        return;

    const char* names[] = {
        "WM_PROTOCOLS",  "WM_TAKE_FOCUS",        "WM_DELETE_WINDOW",          "WM_CHANGE_STATE",
        "WM_STATE",      "_NET_WM_PING",         "_NET_WM_WINDOW_TYPE",       "_NET_WM_WINDOW_TYPE_NORMAL",
        "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SKIP_TASKBAR"
    };
    Atom atoms[std::size (names)] {};
    // False makes the server create the names it lacks. The returned ids are not used; what counts
    // is that the atoms now exist on the server, where every client shares them.
    XInternAtoms (display.get(), const_cast<char**> (names), static_cast<int> (std::size (names)), False, atoms);
    XSync (display.get(), False);
}

juce::Image grabWindow (void* nativeHandle, juce::String& error, juce::Rectangle<int> area)
{
    // A connection of our own: the framework's is private to it, and the server's copy is the same.
    std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));

    if (display == nullptr)
    {
        error = "cannot open the X display";
        return {};
    }

    // The handle carries the window's id itself, not a pointer to one, hence the cast through an
    // integer.
    const auto window = static_cast<Window> (reinterpret_cast<juce::pointer_sized_uint> (nativeHandle));
    XWindowAttributes attributes {};

    if (window == 0 || XGetWindowAttributes (display.get(), window, &attributes) == 0 || attributes.width <= 0
        || attributes.height <= 0)
    {
        error = "cannot read the window's attributes";
        return {};
    }

    // XGetImage on an unmapped window raises an X error, which the default handler answers by
    // ending the process, so this is settled first.
    if (attributes.map_state != IsViewable)
    {
        error = "the window is not viewable";
        return {};
    }

    const juce::Rectangle<int> whole (attributes.width, attributes.height);
    // A rectangle reaching beyond the window would raise the same kind of X error, so the area is
    // clipped before the request.
    const auto part = area.isEmpty() ? whole : area.getIntersection (whole);

    if (part.isEmpty())
    {
        error = "the area lies outside the window";
        return {};
    }

    std::unique_ptr<XImage, ImageDestroyer> pixels (XGetImage (display.get(),
                                                               window,
                                                               part.getX(),
                                                               part.getY(),
                                                               static_cast<unsigned int> (part.getWidth()),
                                                               static_cast<unsigned int> (part.getHeight()),
                                                               AllPlanes,
                                                               ZPixmap));

    // Visuals that work through a colour table have no channel masks, so their pixel values cannot
    // be split into red, green and blue here.
    if (pixels == nullptr || pixels->red_mask == 0 || pixels->green_mask == 0 || pixels->blue_mask == 0)
    {
        error = "cannot read the window's pixels (no TrueColor image)";
        return {};
    }

    const Channel red (pixels->red_mask), green (pixels->green_mask), blue (pixels->blue_mask);
    juce::Image image (juce::Image::RGB, part.getWidth(), part.getHeight(), false);
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < part.getHeight(); ++y)
    {
        for (int x = 0; x < part.getWidth(); ++x)
        {
            // XGetPixel deals with the image's depth and byte order, so the masks apply to its
            // result directly.
            const auto pixel = XGetPixel (pixels.get(), x, y);
            data.setPixelColour (x, y, juce::Colour (red.read (pixel), green.read (pixel), blue.read (pixel)));
        }
    }

    return image;
}
#endif
