/*
 * Lays a dark veil over the parent with a 250 by 120 box in its middle that asks for a decision.
 * show stores the bank and item, fills in the labels and attaches the box to the parent; a button
 * click hands those numbers back through the delegate if it was Delete, then detaches the box. The
 * same object can be shown again.
 */
#include "presets/PMModalDialogue.h"

#include "presets/PMArtwork.h"

PMModalDialogue::PMModalDialogue (juce::Component* newParent, Delegate* newDelegate)
    : font (PMArtwork::makeFont ("Overpass-Regular.ttf", 22.0f)), parent (newParent), delegate (newDelegate)
{
    deleteButton.setArt ("pm_dialog_delete.png", "pm_dialog_delete_pressed.png", nullptr, this, { 48.0f, 24.0f });
    cancelButton.setArt ("pm_dialog_cancel.png", "pm_dialog_cancel_pressed.png", nullptr, this, { 48.0f, 24.0f });
    addAndMakeVisible (deleteButton);
    addAndMakeVisible (cancelButton);

    titleLabel.setFont (font.withHeight (22.0f));
    // withHeight returns a copy, so each label gets its own size and the member font stays as it
    // was.
    textLabel.setFont (font.withHeight (16.0f));
    titleLabel.setJustificationType (juce::Justification::centred);
    textLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (textLabel);
}

void PMModalDialogue::show (const juce::String& title, const juce::String& text, int newBank, int newItem)
{
    bank = newBank;
    item = newItem;
    titleLabel.setText (title, juce::dontSendNotification);
    textLabel.setText (text, juce::dontSendNotification);
    setVisible (true);

    if (parent != nullptr)
    {
        parent->addAndMakeVisible (this);
        // Adding a box that is already a child leaves its place among its siblings unchanged, so
        // it is raised separately; false leaves the keyboard focus where it is.
        toFront (false);
    }
}

void PMModalDialogue::buttonClicked (PMSimpleButton* button)
{
    if (button == &deleteButton && delegate != nullptr)
        delegate->dialogueFinished (this, 1, bank, item);

    // Runs after the delegate's callback, so the callback must not delete the box, and a show made
    // inside it would be undone here.
    if (parent != nullptr)
        parent->removeChildComponent (this);
}

void PMModalDialogue::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xaa000000));
    g.setColour (juce::Colour (0xff333333));
    g.fillRoundedRectangle (
        (float) getWidth() / 2.0f - 125.0f, (float) getHeight() / 2.0f - 60.0f, 250.0f, 120.0f, 4.0f);
}

void PMModalDialogue::resized()
{
    // Repeats the box corner computed in paint; change both together. In a 600 by 400 parent-sized
    // box the corner is (175, 140), the buttons sit at y 226, Cancel at x 309 and Delete at x 367,
    // 10 pixels apart.
    const auto x0 = (float) (getWidth() * 0.5 - 125.0);
    const auto y0 = (float) (getHeight() * 0.5 - 60.0);
    const auto buttonY = (int) (y0 + 120.0f - 24.0f - 10.0f);

    titleLabel.setBounds ((int) (x0 + 5.0f), (int) (y0 + 10.0f), 240, 20);
    textLabel.setBounds ((int) (x0 + 5.0f), (int) (y0 + 10.0f + 35.0f), 240, 15);
    cancelButton.setBounds ((int) (x0 + 250.0f - 48.0f - 10.0f - 48.0f - 10.0f), buttonY, 48, 24);
    deleteButton.setBounds ((int) (x0 + 250.0f - 48.0f - 10.0f), buttonY, 48, 24);
}
