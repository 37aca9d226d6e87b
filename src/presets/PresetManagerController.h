#pragma once

#include "presets/PresetManagerView.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Connects the preset browser to the processor: loads library presets into it, captures its state for
    saving, imports and exports preset files through a file dialog, deletes library presets and shows the
    current bank again after the processor changed.

    It reaches the processor only through its PresetDataProvider and the preset files only through the
    library; both must outlive the controller. Message thread only. The file dialogs run asynchronously:
    import and export return at once and finish in the dialog's callback, which never runs after the
    controller is gone. They open in the folder the instance's dialogs last chose a file in, else in the
    user's documents folder. Export adds the preset extension to a chosen name without it, and never replaces a
    file that only the added extension names. A failed import or export changes nothing and says why in the
    browser's message line; a cancelled dialog says nothing.
*/
class PresetManagerController final : public PresetManagerView::Delegate
{
public:
    /** How the preset manager gets and sets the processor's state; implemented by the editor. */
    class PresetDataProvider
    {
    public:
        virtual ~PresetDataProvider() = default;
        /** The processor's state block in preset form (no preset identity), owned by the caller. */
        virtual std::unique_ptr<juce::MemoryBlock> getPresetState() = 0;
        /** Applies a state block in preset form through the processor's state reader. */
        virtual void setPresetState (const void* data, int sizeInBytes) = 0;
        virtual juce::AudioProcessorEditor* getOwnerEditor() = 0;
        virtual juce::Component* getOwnerComponent() = 0;
    };

    /** Stands in for the file dialog: called with the dialog's title, whether it saves and the folder it would
        open in, it answers through onChosen with the chosen file, or with juce::File() for a cancel, now or later.
    */
    using FileChooserSeam = std::function<void (const juce::String& title,
                                                bool isSaveDialogue,
                                                const juce::File& initialFolder,
                                                std::function<void (const juce::File&)> onChosen)>;

    PresetManagerController (PresetDataProvider& dataProvider,
                             PresetLibrary& presetLibrary,
                             juce::Component& host,
                             const RevealBarTheme& theme);
    ~PresetManagerController() override;

    /** Shows the bank of the library's current preset, valid or not; after every change of the processor. */
    void refresh();

    PresetManagerView& getView() noexcept { return view; }

    bool loadPreset (int bank, int item) override;
    std::unique_ptr<juce::MemoryBlock> getCurrentState() override;
    void importPreset() override;
    void exportPreset() override;
    void deletePreset (int bank, int item) override;

    /** Tests answer the file dialogs through seam instead of a real dialog; an empty seam restores it. */
    void setFileChooserSeamForTesting (FileChooserSeam seam) { chooserSeam = std::move (seam); }

private:
    void launchFileChooser (const juce::String& title,
                            bool isSaveDialogue,
                            std::function<void (const juce::File&)> onChosen);
    void importFile (const juce::File& file);
    void exportTo (const juce::File& chosen, const juce::MemoryBlock& file);

    PresetDataProvider* provider = nullptr;
    PresetLibrary* library = nullptr;
    PresetManagerView view;
    // Owned here so a dialog still open when the controller goes away can never call back into it.
    std::unique_ptr<juce::FileChooser> chooser;
    FileChooserSeam chooserSeam;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerController)
};
