#pragma once

#include "presets/PMSimpleButton.h"

/** A confirmation box with a title, a text, Cancel and Delete, shown in front of its parent over a dark
    veil. Delete reports result 1 with the bank and item it was shown for; Cancel reports nothing. Either
    button removes the box. Message thread only.
*/
class PMModalDialogue final : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** result 1 means Delete. */
        virtual void dialogueFinished (PMModalDialogue* dialogue, int result, int bank, int item) = 0;
    };

    /** Neither pointer is owned; both must outlive the box. */
    PMModalDialogue (juce::Component* newParent, Delegate* newDelegate);

    /** Shows the box as its parent's frontmost child, for the preset (bank, item). */
    void show (const juce::String& title, const juce::String& text, int newBank, int newItem);

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::Label& getTextLabel() noexcept { return textLabel; }
    PMSimpleButton& getDeleteButton() noexcept { return deleteButton; }
    PMSimpleButton& getCancelButton() noexcept { return cancelButton; }

    void buttonClicked (PMSimpleButton* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int bank = 0;
    int item = 0;
    juce::Label titleLabel;
    juce::Label textLabel;
    PMSimpleButton deleteButton;
    PMSimpleButton cancelButton;
    juce::Font font;
    juce::Component* parent = nullptr;
    Delegate* delegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMModalDialogue)
};
