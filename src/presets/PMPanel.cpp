#include "presets/PMPanel.h"

#include "presets/PMArtwork.h"

PMPanel::PMPanel (Delegate* newDelegate) : delegate (newDelegate)
{
    const auto saveAsImage = PMArtwork::getImage ("pm_save_as.png");
    const auto importImage = PMArtwork::getImage ("pm_load.png");
    const auto exportImage = PMArtwork::getImage ("pm_export.png");

    saveAsButton.setImages (
        saveAsImage, PMArtwork::getImage ("pm_save_as_pressed.png"), saveAsImage, this, { 72.0f, 24.0f });
    saveButton.setImages (PMArtwork::getImage ("pm_save.png"),
                          PMArtwork::getImage ("pm_save_pressed.png"),
                          PMArtwork::getImage ("pm_save_disabled.png"),
                          this,
                          { 53.0f, 24.0f });
    importButton.setImages (
        importImage, PMArtwork::getImage ("pm_load_pressed.png"), importImage, this, { 60.0f, 24.0f });
    exportButton.setImages (
        exportImage, PMArtwork::getImage ("pm_export_pressed.png"), exportImage, this, { 68.0f, 24.0f });

    addAndMakeVisible (saveAsButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (importButton);
    addAndMakeVisible (exportButton);
}

void PMPanel::setCurrentPreset (PresetRecord record)
{
    saveButton.setButtonEnabled (record.bankWritable && record.valid);
}

void PMPanel::buttonClicked (PMSimpleButton* button)
{
    if (delegate == nullptr)
        return;

    if (button == &saveAsButton)
        delegate->saveAsClicked();
    else if (button == &saveButton)
        delegate->saveClicked();
    else if (button == &importButton)
        delegate->importClicked();
    else if (button == &exportButton)
        delegate->exportClicked();
}

void PMPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    saveButton.setBounds (0, 0, 53, h);
    saveAsButton.setBounds (53 + 8, 0, 72, h);
    exportButton.setBounds (w - 68, 0, 68, h);
    importButton.setBounds (w - 68 - 60 - 8, 0, 60, h);
}
