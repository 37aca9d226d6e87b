#pragma once

#include "presets/PMSimpleButton.h"
#include "presets/PMTextInput.h"
#include "presets/PresetRecord.h"

#include <memory>

/** The save-as box: a name field labelled PRESET NAME with Cancel and Save; Save turns into Overwrite while
    the delegate says the target bank already holds the name. The name is judged again when Save is clicked,
    so a file saved meanwhile (by another instance) turns the click into the Overwrite question.

    It owns the state captured when the box was shown until Save, Overwrite or Cancel (or Escape, or Return
    on a live Save) end the showing, or the owner releases it; a save that fails keeps the box, its name and
    its state, and the box says why in a line below its buttons. Save stays faded for names shorter than two
    characters and for names the library cannot save, so no click on it can silently do nothing. Message
    thread only.
*/
class PMSaveAs final : public juce::Component, public PMSimpleButton::Delegate, public juce::TextEditor::Listener
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** True when saving name into bank would replace a file or add a preset shown like another. */
        virtual bool presetNameExists (int bank, const juce::String& name) = 0;
        virtual void saveAsCancelled() = 0;
        /** state is the block captured at show. True when saved: the box then frees it. False keeps the box,
            its name and its state for another try; the delegate says why with showMessage.
        */
        virtual bool saveAsConfirmed (int bank, const juce::String& name, juce::MemoryBlock* state) = 0;
    };

    /** The delegate is not owned and must outlive the box. */
    explicit PMSaveAs (Delegate* newDelegate);
    ~PMSaveAs() override;

    /** Takes ownership of state, targets bank and starts from the record's name. */
    void show (int targetBank, const PresetRecord& record, std::unique_ptr<juce::MemoryBlock> state);

    /** Chooses between Save and Overwrite and whether Save is live. */
    void validateName();

    /** Frees the captured state, as when the browser closes under the box. */
    void releasePendingState() noexcept { pendingState.reset(); }
    bool hasPendingState() const noexcept { return pendingState != nullptr; }

    /** Shows text in one line below the buttons, the box growing to hold it, until the name is edited or the
        box is shown again. Empty text hides the line.
    */
    void showMessage (const juce::String& text);

    /** The line that says why the last save failed; empty when none did. */
    const juce::String& getMessage() const noexcept { return message; }

    PMTextInput& getNameField() noexcept { return nameField; }
    PMSimpleButton& getCancelButton() noexcept { return cancelButton; }
    PMSimpleButton& getSaveButton() noexcept { return saveButton; }
    PMSimpleButton& getOverwriteButton() noexcept { return overwriteButton; }

    void buttonClicked (PMSimpleButton* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void confirm (bool isOverwrite);
    void cancel();

    juce::Image labelImage;
    PMTextInput nameField;
    Delegate* delegate = nullptr;
    std::unique_ptr<juce::MemoryBlock> pendingState;
    PMSimpleButton cancelButton;
    PMSimpleButton saveButton;
    PMSimpleButton overwriteButton;
    int bank = 0;
    juce::String message;
    juce::Font messageFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMSaveAs)
};
