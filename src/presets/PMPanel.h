#pragma once

#include "presets/PMSimpleButton.h"
#include "presets/PresetRecord.h"

/** The button row at the top of the preset browser: Save and Save as... on the left, Load... and Export... on
    the right. Paints nothing itself. Save is live only while the current preset is a valid preset of a
    writable bank whose file name the library can save. Message thread only.
*/
class PMPanel final : public juce::Component, public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void saveAsClicked() = 0;
        virtual void saveClicked() = 0;
        virtual void importClicked() = 0;
        virtual void exportClicked() = 0;
    };

    /** The delegate is not owned and must outlive the panel. */
    explicit PMPanel (Delegate* newDelegate);

    /** Enables Save exactly for a valid record of a writable bank whose file name (less the extension) is a
        name the library saves.
    */
    void setCurrentPreset (PresetRecord record);

    void buttonClicked (PMSimpleButton* button) override;
    void resized() override;

    PMSimpleButton& getSaveAsButton() noexcept { return saveAsButton; }
    PMSimpleButton& getSaveButton() noexcept { return saveButton; }
    PMSimpleButton& getImportButton() noexcept { return importButton; }
    PMSimpleButton& getExportButton() noexcept { return exportButton; }

private:
    PMSimpleButton saveAsButton;
    PMSimpleButton saveButton;
    PMSimpleButton importButton;
    PMSimpleButton exportButton;
    Delegate* delegate = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMPanel)
};
