#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The value bubble shown beside a control while it is turned. showFor places it inside the nearest
    ZTTooltipParent above the target and starts a 16 ms fade timer; the owner sets the text afterwards and
    clears shown to let it fade out. It never takes mouse clicks and starts fully transparent.
    Message thread only.
*/
class ZTTooltip : public juce::Component, private juce::Timer
{
public:
    ZTTooltip();
    ~ZTTooltip() override;

    void paint (juce::Graphics& g) override;

    virtual void drawBubble (juce::Graphics& g);
    virtual void drawBubbleText (juce::Graphics& g);

    /** Opens the bubble width by height at placement (a ZTPlacement code) around target, gap away from
        it, with the target's centre moved by offset; clears the text and (re)starts the fade timer. A null
        target keeps the bubble where it was.
    */
    virtual void showFor (juce::Component* target,
                          int width,
                          int height,
                          int placement,
                          float gap,
                          juce::Point<float> offset,
                          int newJustification);

    void setText (const juce::String& newText);

    /** One step of the fade; the framework's timer calls it every 16 ms. */
    void timerCallback() override;

    bool isFading() const { return isTimerRunning(); }

    float outlineThickness = 0.5f;
    bool shown = false;
    juce::String text;
    juce::Colour textColour { 0xa0000000 };
    juce::Colour fillColour { 0xd0ffffe0 };
    juce::Colour outlineColour { 0xa0000000 };
    juce::Font font;
    float fadeLevel = 0.0f;
    float fadeStep = 0.1f;
    float cornerRadius = 2.0f;
    int justification = juce::Justification::centred;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTTooltip)
};
