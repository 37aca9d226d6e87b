/*
 * Connects four picture buttons to one delegate and places them from both ends of the row. Clicks
 * arrive in buttonClicked, which tells the buttons apart by address and forwards the matching
 * request; no preset is read or written here.
 */
#include "presets/PMPanel.h"

#include "presets/PresetLibrary.h"

PMPanel::PMPanel (Delegate* newDelegate) : delegate (newDelegate)
{
    saveAsButton.setArt ("pm_save_as.png", "pm_save_as_pressed.png", nullptr, this, { 72.0f, 24.0f });
    // Save alone gets a disabled picture, because it is the one button this class ever disables.
    saveButton.setArt ("pm_save.png", "pm_save_pressed.png", "pm_save_disabled.png", this, { 53.0f, 24.0f });
    importButton.setArt ("pm_load.png", "pm_load_pressed.png", nullptr, this, { 60.0f, 24.0f });
    exportButton.setArt ("pm_export.png", "pm_export_pressed.png", nullptr, this, { 68.0f, 24.0f });

    addAndMakeVisible (saveAsButton);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (importButton);
    addAndMakeVisible (exportButton);
}

void PMPanel::setCurrentPreset (PresetRecord record)
{
    // Save writes the preset's own file name, so a file copied in under a name the library refuses ("~Draft")
    // can only be saved under another name, through Save as....
    saveButton.setButtonEnabled (record.bankWritable && record.valid
                                 && PresetLibrary::isValidPresetName (PresetLibrary::getSaveName (record)));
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

    // The widths repeat those passed to setArt, with gaps of 8. At a width of 400, Load... spans
    // 264 to 324 and Export... 332 to 400; below 269 the left and right pairs overlap.
    saveButton.setBounds (0, 0, 53, h);
    saveAsButton.setBounds (53 + 8, 0, 72, h);
    exportButton.setBounds (w - 68, 0, 68, h);
    importButton.setBounds (w - 68 - 60 - 8, 0, 60, h);
}
