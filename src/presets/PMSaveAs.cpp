/*
 * Runs the save-as box from a captured state to a saved preset. show() stores the state and the
 * bank and fills the field, and each edit goes through validateName(), which leaves its verdict in
 * the Save and Overwrite buttons. Return and confirm() read that verdict back from the buttons'
 * visible and enabled flags, so those flags must not be changed for looks alone. confirm() lends
 * the state to the delegate and frees it once the delegate reports success, while cancel() frees
 * it unsaved.
 */
#include "presets/PMSaveAs.h"

#include "presets/PMArtwork.h"
#include "presets/PresetLibrary.h"

namespace
{
// The line below the buttons when a save failed.
constexpr float messageHeight = 16.0f;
constexpr float messageTop = 46.0f;
} // namespace

PMSaveAs::PMSaveAs (Delegate* newDelegate)
    : labelImage (PMArtwork::getImage ("pm_label_preset_name.png")), delegate (newDelegate),
      messageFont (PMArtwork::makeFont ("Overpass-Regular.ttf", 13.0f))
{
    // The box's Cancel is never disabled, so its disabled picture never shows.
    cancelButton.setArt ("pm_dialog_cancel.png", "pm_dialog_cancel_pressed.png", nullptr, this, { 48.0f, 24.0f });
    saveButton.setArt (
        "pm_dialog_save.png", "pm_dialog_save_pressed.png", "pm_dialog_save_disabled.png", this, { 56.0f, 24.0f });
    // Overwrite is hidden rather than disabled when it does not apply, so it needs no disabled
    // picture either.
    overwriteButton.setArt (
        "pm_dialog_overwrite.png", "pm_dialog_overwrite_pressed.png", nullptr, this, { 56.0f, 24.0f });

    addAndMakeVisible (cancelButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (overwriteButton);
    addAndMakeVisible (nameField);

    // The box paints the field's ground itself.
    nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    nameField.setColour (juce::TextEditor::textColourId, juce::Colour (0xff3d3d3d));
    nameField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    nameField.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    nameField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    nameField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3d3d3d));
    nameField.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffeeeeee));
    nameField.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff3d3d3d));
    nameField.setFont (PMArtwork::makeFont ("Overpass-Regular.ttf", 18.0f));

    nameField.addListener (this);
}

PMSaveAs::~PMSaveAs()
{
    nameField.removeListener (this);
}

void PMSaveAs::show (int targetBank, const PresetRecord& record, std::unique_ptr<juce::MemoryBlock> state)
{
    // A state still held from an earlier showing is freed by this assignment.
    pendingState = std::move (state);
    bank = targetBank;
    showMessage ({});
    nameField.setText (record.name, true);
    // Called directly because setText does nothing when the field already holds the same text, yet
    // that name may now have to be judged against another bank. The bank must be set before this.
    validateName();
}

void PMSaveAs::showMessage (const juce::String& text)
{
    if (text == message)
        return;

    message = text;
    repaint();
}

// Leaves one of three outcomes: "A" is too short and shows a faded Save, a new name shows a live
// Save, and a name the bank holds shows Overwrite in its place.
void PMSaveAs::validateName()
{
    const auto name = nameField.getText();
    auto isOverwrite = false;
    auto canSave = false;

    // A name the library would refuse keeps Save faded: a live Save always writes.
    if (name.length() >= 2 && PresetLibrary::isValidPresetName (name))
    {
        isOverwrite = delegate != nullptr && delegate->presetNameExists (bank, name);
        canSave = ! isOverwrite;
    }

    overwriteButton.setVisible (isOverwrite);
    saveButton.setVisible (! isOverwrite);
    saveButton.setButtonEnabled (canSave);
}

void PMSaveAs::confirm (bool isOverwrite)
{
    // The name was judged when it was typed; another instance may have saved it since. A Save that would now
    // replace a file turns into the Overwrite question instead.
    if (! isOverwrite)
    {
        // An Overwrite click skips this check, since replacing the file is what it agreed to.
        validateName();

        if (! saveButton.isVisible() || ! saveButton.isButtonEnabled())
            return;
    }

    if (delegate != nullptr && delegate->saveAsConfirmed (bank, nameField.getText(), pendingState.get()))
        pendingState.reset();
}

void PMSaveAs::cancel()
{
    // Freed before the delegate is told, so hasPendingState() is already false inside its
    // callback.
    pendingState.reset();

    if (delegate != nullptr)
        delegate->saveAsCancelled();
}

void PMSaveAs::buttonClicked (PMSimpleButton* button)
{
    if (button == &saveButton || button == &overwriteButton)
        confirm (button == &overwriteButton);
    else if (button == &cancelButton)
        cancel();
}

void PMSaveAs::textEditorTextChanged (juce::TextEditor&)
{
    // The message spoke of the name as it was before this edit.
    showMessage ({});
    validateName();
}

void PMSaveAs::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Return saves a new name only; overwriting always takes a click.
    if (saveButton.isVisible() && saveButton.isButtonEnabled())
        confirm (false);
}

void PMSaveAs::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    cancel();
}

// Losing focus neither saves nor cancels, so the box keeps its name and state.
void PMSaveAs::textEditorFocusLost (juce::TextEditor&) {}

void PMSaveAs::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (juce::Colour (0xaa000000));

    g.setColour (juce::Colour (0xff333333));
    // Only the height grows: the top edge stays 28 above the centre, so the field and buttons keep
    // their places when a message appears.
    const auto boxHeight = message.isEmpty() ? 78.0f : 78.0f + messageHeight + 2.0f;
    g.fillRoundedRectangle (w / 2.0f - 100.0f - 7.0f, h / 2.0f - 28.0f, 214.0f, boxHeight, 4.0f);

    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRoundedRectangle (w / 2.0f - 100.0f, h / 2.0f - 9.6f, 200.0f, 24.0f, 4.0f);

    if (labelImage.isValid())
        g.drawImage (labelImage,
                     { w / 2.0f - 100.0f, h / 2.0f - 9.6f - 11.0f, 53.0f, 7.0f },
                     juce::RectanglePlacement::stretchToFit);

    if (message.isNotEmpty())
    {
        // The delete button's red, as the browser's own message line.
        g.setColour (juce::Colour (0xffc44343));
        g.setFont (messageFont);
        g.drawText (message,
                    juce::Rectangle<float> (w / 2.0f - 100.0f, h / 2.0f + messageTop, 200.0f, messageHeight),
                    juce::Justification::centredLeft,
                    true);
    }
}

void PMSaveAs::resized()
{
    // In a 400 by 300 box fx is 100 and fy 140.4, which puts the field at (100, 140), the button
    // row at 169, Cancel at 188 to 236 and Save at 244 to 300.
    const auto fx = (float) (getWidth() * 0.5 - 100.0);
    const auto fy = (float) (getHeight() * 0.5 - 9.6);
    const auto buttonY = (int) (fy + 24.0f + 5.0f);

    nameField.setBounds (juce::roundToInt (fx), juce::roundToInt (fy), 200, 24);
    saveButton.setBounds ((int) (fx + 200.0f - 56.0f), buttonY, 56, 24);
    // Same rectangle as Save: validateName() shows one of the two at a time, so the button seems
    // to change its caption.
    overwriteButton.setBounds ((int) (fx + 200.0f - 56.0f), buttonY, 56, 24);
    cancelButton.setBounds ((int) (fx + 200.0f - 48.0f - 56.0f - 8.0f), buttonY, 48, 24);
}
