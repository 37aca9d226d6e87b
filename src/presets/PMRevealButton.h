#pragma once

#include "presets/PMSimpleButton.h"
#include "presets/PresetRecord.h"
#include "presets/RevealBarTheme.h"

/** The preset bar: the current preset's name between a previous and a next arrow. A click on the name opens
    the browser, a click on an enabled arrow steps. The name is drawn in the theme's valid colour for a valid
    record and in its other colour otherwise, at 0.7 opacity while held down, centred in the room between the
    arrows and ending in an ellipsis when it does not fit there. Message thread only.
*/
class PMRevealButton final : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void openPresetManager() = 0;
        virtual void selectNextPreset() = 0;
        virtual void selectPreviousPreset() = 0;
        virtual bool hasNextPreset() = 0;
        virtual bool hasPreviousPreset() = 0;
    };

    /** The delegate is not owned and must outlive the bar. */
    PMRevealButton (Delegate* newDelegate, const RevealBarTheme& newTheme);

    /** Shows record; the arrows follow the delegate's answers, not the record. */
    void setCurrentPreset (PresetRecord record);

    /** Repaints only an arrow whose flag changes. */
    void setArrowsEnabled (bool previousEnabled, bool nextEnabled);

    const PresetRecord& getShownPreset() const noexcept { return shownPreset; }
    bool isPressed() const noexcept { return pressed; }
    PMSimpleButton& getPreviousButton() noexcept { return previousButton; }
    PMSimpleButton& getNextButton() noexcept { return nextButton; }

    void buttonClicked (PMSimpleButton* button) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    static PresetRecord makeUnknownRecord();

    RevealBarTheme theme;
    juce::Justification justification { juce::Justification::centred };
    bool pressed = false;
    Delegate* delegate = nullptr;
    PresetRecord shownPreset { makeUnknownRecord() };
    PMSimpleButton previousButton;
    PMSimpleButton nextButton;
    juce::Point<int> textOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMRevealButton)
};
