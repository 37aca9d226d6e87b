#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dimming plate behind a popup: it fills itself with its colour and reports any press, whatever the
    button, position or enablement. Message thread only.
*/
class ZTPlateView : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void plateClicked (ZTPlateView* source) = 0;
    };

    ZTPlateView() = default;
    ~ZTPlateView() override = default;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    Delegate* delegate = nullptr;
    juce::Colour colour { 0x7f000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTPlateView)
};
