/*
 * Shows a plug-in's editor in a desktop window and judges from grabs of the display when it has
 * painted. Both waits alternate between running the message loop, which lets the editor paint, and
 * grabbing the window, until a grab passes or a deadline in milliseconds is reached.
 * waitForFirstPaint reads a single pixel to get an early time, while waitUntilPainted compares
 * whole grabs to get a settled picture.
 */
#include "EditorWindow.h"

#include "WindowGrab.h"

namespace
{
// The image must be valid, because its first pixel is read unconditionally; waitUntilPainted
// checks that before calling.
bool isOneColour (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    const auto first = data.getPixelColour (0, 0);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour (x, y) != first)
                return false;

    return true;
}

// Animated parts (meters, blinking) may change between grabs; a settled window changes almost nowhere.
bool isNearlyAlike (const juce::Image& a, const juce::Image& b)
{
    // The loop reads b at a's coordinates, so unequal sizes must be ruled out first.
    if (a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    juce::int64 numDifferent = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (da.getPixelColour (x, y) != db.getPixelColour (x, y))
                ++numDifferent;

    // One pixel in 200 may differ: at 800x600 that is 2400 of 480000, and 2401 is too many. The
    // 64-bit count keeps the product from overflowing on large windows.
    return numDifferent * 200 <= static_cast<juce::int64> (a.getWidth()) * a.getHeight();
}
} // namespace

EditorWindow::EditorWindow (const juce::String& title, juce::AudioProcessorEditor& editor)
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton)
{
    // Without a window manager (Xvfb) a native title bar is no bar at all, so the window's origin is the
    // editor's and scripted clicks land at design coordinates times the scale.
    setUsingNativeTitleBar (true);
    setResizable (false, false);
    setContentNonOwned (&editor, true);
    setTopLeftPosition (0, 0);
    setVisible (true);
}

EditorWindow::~EditorWindow()
{
    // Detaches the editor without deleting it, as it was set as non-owned content.
    clearContentComponent();
}

double EditorWindow::waitForFirstPaint (double timeoutSeconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        // A plug-in paints into a child window of its own, so only the display knows when it has.
        if (auto* peer = getPeer())
        {
            juce::String error;
            // One pixel keeps each round cheap. A failed grab is retried until the deadline and
            // its error dropped.
            const auto centre = grabWindow (peer->getNativeHandle(), error, { getWidth() / 2, getHeight() / 2, 1, 1 });

            if (centre.isValid() && centre.getPixelAt (0, 0) != juce::Colours::black)
                return juce::Time::getMillisecondCounterHiRes();
        }
    }

    return 0.0;
}

void EditorWindow::closeButtonPressed()
{
    // The window stays up until its owner sees isCloseRequested() and destroys it.
    closeRequested = true;
}

juce::uint64 EditorWindow::getWindowId() const
{
    if (auto* peer = getPeer())
        return static_cast<juce::uint64> (reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle()));

    return 0;
}

juce::Image EditorWindow::grab (juce::String& error) const
{
    if (auto* peer = getPeer())
        return grabWindow (peer->getNativeHandle(), error);

    error = "the window has no peer";
    return {};
}

juce::Image
EditorWindow::waitUntilPainted (juce::Rectangle<int> expectedSize, double timeoutSeconds, juce::String& error)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;
    juce::Image previous;
    juce::String lastProblem = "nothing was grabbed";

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

        juce::String grabError;
        auto shot = grab (grabError);

        if (! shot.isValid())
        {
            lastProblem = grabError;
            continue;
        }

        if (shot.getBounds() != expectedSize.withZeroOrigin())
        {
            lastProblem = "the window is " + juce::String (shot.getWidth()) + "x" + juce::String (shot.getHeight())
                          + ", not " + juce::String (expectedSize.getWidth()) + "x"
                          + juce::String (expectedSize.getHeight());
            // A grab of the wrong size, like a flat one below, can't be half of a settled pair. A
            // failed grab leaves previous as it was.
            previous = {};
            continue;
        }

        if (isOneColour (shot))
        {
            lastProblem = "the window shows one flat colour";
            previous = {};
            continue;
        }

        if (previous.isValid() && isNearlyAlike (previous, shot))
            return shot;

        lastProblem = "the window is still changing";
        // The next round compares with this grab, not with the first one, so gradual changes
        // during start-up don't block success.
        previous = shot;
    }

    error = "the editor did not paint within " + juce::String (timeoutSeconds) + " s: " + lastProblem;
    return {};
}
