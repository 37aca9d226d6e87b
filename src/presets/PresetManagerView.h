#pragma once

#include "presets/PMList.h"
#include "presets/PMModalDialogue.h"
#include "presets/PMPanel.h"
#include "presets/PMRevealButton.h"
#include "presets/PMSaveAs.h"
#include "presets/PMScrollableList.h"
#include "presets/PresetLibrary.h"

#include <memory>

/** What the dim plate behind the open browser reports. */
class BackgroundPlateDelegate
{
public:
    virtual ~BackgroundPlateDelegate() = default;
    virtual void backgroundPlateClicked() = 0;
};

/** The preset browser: the banks on the left, the presets of the shown bank on the right, the button panel,
    and the save-as and delete overlays. It owns the preset bar, which the host lays out itself.

    Opening adds a dim plate and the view to the host; a click on the plate closes it again. Opening and Save
    as... read the user bank again, since another instance may share it. The view reads and changes the
    library directly and leaves loading, capturing, importing, exporting and deleting to its
    delegate. Message thread only; the library, the host and the delegate must outlive the view.
*/
class PresetManagerView final : public juce::Component,
                                public PMRevealButton::Delegate,
                                public BackgroundPlateDelegate,
                                public PMList::Delegate,
                                public PMPanel::Delegate,
                                public PMSaveAs::Delegate,
                                public PMModalDialogue::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** True when the preset's file was read and applied; false with nothing changed. */
        virtual bool loadPreset (int bank, int item) = 0;
        /** The processor's state in preset form, owned by the caller; null when there is none. */
        virtual std::unique_ptr<juce::MemoryBlock> getCurrentState() = 0;
        virtual void importPreset() = 0;
        virtual void exportPreset() = 0;
        /** Deletes the preset's file and, when that worked, shows its bank again. */
        virtual void deletePreset (int bank, int item) = 0;
    };

    /** The dim plate over the host while the browser is open; a click on it closes the browser. */
    class Background final : public juce::Component
    {
    public:
        Background() = default;

        void mouseDown (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;

        BackgroundPlateDelegate* delegate = nullptr;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Background)
    };

    static constexpr int bankListId = 0;
    static constexpr int presetListId = 1;

    PresetManagerView (PresetLibrary& presetLibrary,
                       juce::Component& hostComponent,
                       Delegate* viewDelegate,
                       const RevealBarTheme& theme);
    ~PresetManagerView() override;

    /** Lists the presets of bank (none for a bank out of range) and highlights the current preset there. */
    void showBank (int bank);

    /** Reads the user bank again, as another instance or a file manager may have changed it, and shows the
        shown bank again.
    */
    void rescanUserBank();

    /** Passes record to the bar and the panel. */
    void updateCurrentPreset (PresetRecord record);

    /** Shows text in one line under the buttons, in place of the two column labels, until the user's next
        action; the controller uses it to say why an import or export failed. Empty text hides the line.
    */
    void showMessage (const juce::String& text);

    /** The line that says why the last operation failed; empty when none did. */
    const juce::String& getMessage() const noexcept { return message; }

    /** The line for a failed write: "Could not " + action + ": " + the reason ("the disk is full"). */
    static juce::String describeFailure (const juce::String& action, FileWriteError error);

    bool isOpen() const noexcept { return getParentComponent() == host; }
    int getShownBank() const noexcept { return shownBank; }

    PMRevealButton& getPresetBar() noexcept { return presetBar; }
    PMList& getBankList() noexcept { return bankList; }
    PMList& getPresetList() noexcept { return presetList; }
    PMScrollableList& getBankScroller() noexcept { return bankScroller; }
    PMScrollableList& getPresetScroller() noexcept { return presetScroller; }
    PMPanel& getPanel() noexcept { return panel; }
    PMSaveAs& getSaveAs() noexcept { return saveAs; }
    PMModalDialogue& getDialogue() noexcept { return dialogue; }
    Background& getBackgroundPlate() noexcept { return backgroundPlate; }

    void openPresetManager() override;
    void selectNextPreset() override;
    void selectPreviousPreset() override;
    bool hasNextPreset() override;
    bool hasPreviousPreset() override;

    void backgroundPlateClicked() override;

    void listItemSelected (int listId, int index) override;
    void listItemDeleteRequested (int listId, int index) override;

    void saveAsClicked() override;
    void saveClicked() override;
    void importClicked() override;
    void exportClicked() override;

    bool presetNameExists (int bank, const juce::String& name) override;
    void saveAsCancelled() override;
    bool saveAsConfirmed (int bank, const juce::String& name, juce::MemoryBlock* state) override;

    void dialogueFinished (PMModalDialogue* finishedDialogue, int result, int bank, int item) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void stepTo (const PresetRecord& record);
    void presetLoadFailed (int bank);
    void paintMessage (juce::Graphics& g);

    PMModalDialogue dialogue { this, this };
    PMSaveAs saveAs { this };
    Delegate* delegate = nullptr;
    PMRevealButton presetBar;
    Background backgroundPlate;
    PMScrollableList bankScroller;
    PMScrollableList presetScroller;
    PMList bankList { this, bankListId };
    PMList presetList { this, presetListId };
    PMPanel panel { this };
    int shownBank = -1;
    juce::String message;
    juce::Font messageFont;
    PresetLibrary* library = nullptr;
    juce::Component* host = nullptr;
    juce::Image categoryLabelImage;
    juce::Image presetLabelImage;
    juce::Image frameTopImage;
    juce::Image frameLeftImage;
    juce::Image frameRightImage;
    juce::Image frameBottomImage;
    juce::Image frameTopLeftImage;
    juce::Image frameTopRightImage;
    juce::Image frameBottomLeftImage;
    juce::Image frameBottomRightImage;
    juce::Image frameCentreImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerView)
};
