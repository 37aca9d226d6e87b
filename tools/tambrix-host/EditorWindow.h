#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A top-level window on the display holding a plug-in's editor, as a DAW shows it.

    The window does not own the editor; destroy the window first. Message thread only.
*/
class EditorWindow final : public juce::DocumentWindow
{
public:
    EditorWindow (const juce::String& title, juce::AudioProcessorEditor& editor);
    ~EditorWindow() override;

    void closeButtonPressed() override;

    /** True once the user (or a script) asked the window to close. */
    bool isCloseRequested() const noexcept { return closeRequested; }

    /** Runs the message loop until the display shows the editor at the given size, painted and settled (two
        grabs a tenth of a second apart nearly alike, not one flat colour). Returns the last grab, or an invalid
        image with error set after timeoutSeconds.
    */
    juce::Image waitUntilPainted (juce::Rectangle<int> expectedSize, double timeoutSeconds, juce::String& error);

    /** The display's copy of the window now; an invalid image with error set when it cannot be read. */
    juce::Image grab (juce::String& error) const;

    /** The native handle of the window's peer as a number (the X window id on Linux), or 0. */
    juce::uint64 getWindowId() const;

    /** Runs the message loop until the display shows the window's centre pixel other than black (the window's
        own colour, which the editor paints over), reading it about every millisecond. Returns
        juce::Time::getMillisecondCounterHiRes() at that moment, or 0 after timeoutSeconds.
    */
    double waitForFirstPaint (double timeoutSeconds);

private:
    bool closeRequested = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorWindow)
};
