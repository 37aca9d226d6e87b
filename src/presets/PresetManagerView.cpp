/*
 * Runs the preset browser: a bank list beside the presets of one bank, a bar and panel showing the
 * current preset, and the save and delete boxes laid over them. Clicks become calls on the
 * library, which owns banks, files and the current preset, and on the delegate, which exchanges
 * state with the processor. Loading a preset goes through the delegate first and moves the
 * library's current preset after success. The bank on show is kept in shownBank and may differ
 * from the current preset's bank. After a scan, save or deletion, showBank rebuilds the list from
 * the library, so the rows hold no state of their own that must survive.
 */
#include "presets/PresetManagerView.h"

#include "presets/PMArtwork.h"

namespace
{
// The bank column takes 40 % of the inner width, the preset column the rest less the gap between them.
double bankColumnWidth (int width)
{
    // A width of 632 gives 600 * 0.4 + 8 = 248, so the column that resized places at x 19 ends at
    // 267.
    return (width - 32) * 0.4 - 2 + 10;
}

double presetColumnX (int width)
{
    // A width of 632 gives 240 + 36 = 276, nine pixels past the bank column's right edge.
    return (width - 32) * 0.4 + 39 - 3;
}

double presetColumnWidth (int width)
{
    // A width of 632 gives 360 - 26 = 334, so the presets run from 276 to 610, which is also where
    // the panel above them ends.
    return (width - 32) * 0.6 - 26;
}
} // namespace

void PresetManagerView::Background::mouseDown (const juce::MouseEvent&)
{
    // The plate lies behind the browser and covers the host, so a click that reaches it fell
    // outside the browser and closes it.
    if (delegate != nullptr)
        delegate->backgroundPlateClicked();
}

void PresetManagerView::Background::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromFloatRGBA (0.0f, 0.0f, 0.0f, 0.6f));
}

// The controller passes itself as viewDelegate while it is still being constructed, so the pointer
// is stored here and must not be called before this constructor returns.
PresetManagerView::PresetManagerView (PresetLibrary& presetLibrary,
                                      juce::Component& hostComponent,
                                      Delegate* viewDelegate,
                                      const RevealBarTheme& theme)
    : delegate (viewDelegate), presetBar (this, theme),
      messageFont (PMArtwork::makeFont ("Overpass-SemiBold.ttf", 13.0f)), library (&presetLibrary),
      host (&hostComponent)
{
    backgroundPlate.delegate = this;

    const auto current = library->getCurrentPreset();

    // The bank row is highlighted by the current record's bank even when that record is not valid.
    for (const auto& bank : library->getBanks())
        bankList.addItem (bank.displayName, bank.index, false, bank.index == current.bank);

    presetScroller.setList (&presetList);
    bankScroller.setList (&bankList);
    addAndMakeVisible (bankScroller);
    addAndMakeVisible (presetScroller);

    categoryLabelImage = PMArtwork::getImage ("pm_label_category.png");
    presetLabelImage = PMArtwork::getImage ("pm_label_preset.png");
    frameTopImage = PMArtwork::getImage ("pm_frame_top.png");
    frameLeftImage = PMArtwork::getImage ("pm_frame_left.png");
    frameRightImage = PMArtwork::getImage ("pm_frame_right.png");
    frameBottomImage = PMArtwork::getImage ("pm_frame_bottom.png");
    frameTopLeftImage = PMArtwork::getImage ("pm_frame_top_left.png");
    frameTopRightImage = PMArtwork::getImage ("pm_frame_top_right.png");
    frameBottomLeftImage = PMArtwork::getImage ("pm_frame_bottom_left.png");
    frameBottomRightImage = PMArtwork::getImage ("pm_frame_bottom_right.png");
    frameCentreImage = PMArtwork::getImage ("pm_frame_centre.png");

    // No bank has index -1. Without a valid current preset it stays, and the preset column is
    // empty until a bank is shown.
    shownBank = -1;

    if (current.valid)
    {
        // Set before the call so that showBank sees an unchanged bank: the row was already
        // highlighted when the banks were added.
        shownBank = current.bank;
        showBank (current.bank);
    }

    updateCurrentPreset (library->getCurrentPreset());
    addAndMakeVisible (panel);
}

PresetManagerView::~PresetManagerView() = default;

// Also serves as the refresh after the library changed: the preset rows are rebuilt even when bank
// is already on show, while the bank list is touched just for a different one.
void PresetManagerView::showBank (int bank)
{
    const auto old = shownBank;

    if (bank != old)
    {
        bankList.setSelectedIndex (bank);
        shownBank = bank;
        bankScroller.updateContentSize (false);
    }

    const auto banks = library->getBanks();
    const auto current = library->getCurrentPreset();
    presetList.clear();

    // An index out of range, such as the initial -1 passed on by rescanUserBank, leaves the list
    // empty.
    if (juce::isPositiveAndBelow (bank, banks.size()))
    {
        for (const auto& record : banks.getReference (bank).presets)
        {
            // The valid test matters because an invalidated record keeps its indices: after
            // deleting item 3, the preset that moves up to item 3 would otherwise be highlighted.
            const auto isCurrent = bank == current.bank && record.item == current.item && current.valid;
            presetList.addItem (record.name, record.item, record.bankWritable, isCurrent);
        }
    }

    updateCurrentPreset (library->getCurrentPreset());
    presetScroller.updateContentSize (bank == old);
    presetList.resized();
}

void PresetManagerView::updateCurrentPreset (PresetRecord record)
{
    presetBar.setCurrentPreset (record);
    // The bar took its copy first; once moved from, record must not be read again.
    panel.setCurrentPreset (std::move (record));
}

void PresetManagerView::rescanUserBank()
{
    // Another instance, or the user's file manager, may have changed the user bank since it was last read.
    library->scanBank (library->getFirstWritableBankIndex());
    // The scan result is not needed: if the folder is missing the library keeps its presets and
    // the list is rebuilt from those. The bank on show stays, whichever one that is.
    showBank (shownBank);
}

void PresetManagerView::showMessage (const juce::String& text)
{
    if (text == message)
        return;

    message = text;
    // The same rectangle paintMessage draws in. It spans y 52 to 70 and so covers the column
    // labels at 60 to 67, which the message replaces.
    repaint (19, 52, getWidth() - 38, 18);
}

// The action completes the sentence: "save" with diskFull gives "Could not save: the disk is
// full".
juce::String PresetManagerView::describeFailure (const juce::String& action, FileWriteError error)
{
    struct Reason
    {
        FileWriteError error;
        const char* text;
    };

    static constexpr Reason reasons[] = {
        { FileWriteError::diskFull, "the disk is full" },
        { FileWriteError::readOnly, "the disk is read-only" },
        { FileWriteError::accessDenied, "access denied" },
        { FileWriteError::nameTooLong, "the name is too long" },
        { FileWriteError::fileInTheWay, "a file blocks the folder" },
        { FileWriteError::folderInTheWay, "a folder has that name" },
        { FileWriteError::inUse, "the file is in use" },
    };

    // Kept for values without a row in the table, such as FileWriteError::failed.
    const auto* why = "the file could not be written";

    for (const auto& reason : reasons)
        if (reason.error == error)
            why = reason.text;

    return "Could not " + action + ": " + why;
}

void PresetManagerView::openPresetManager()
{
    showMessage ({});
    rescanUserBank();

    backgroundPlate.setBounds (0, 0, host->getWidth(), host->getHeight());
    backgroundPlate.setVisible (true);
    host->addAndMakeVisible (backgroundPlate);
    // The plate is raised before the browser, which then goes on top of it. In the other order the
    // plate would cover the browser and take its clicks. Passing false leaves the keyboard focus
    // alone.
    backgroundPlate.toFront (false);

    setVisible (true);
    host->addAndMakeVisible (this);
    toFront (false);
}

void PresetManagerView::backgroundPlateClicked()
{
    showMessage ({});
    // The save box may still hold a captured state block, which is of no use once the browser
    // closes. The boxes are detached too, so reopening starts with the plain lists.
    saveAs.releasePendingState();
    removeChildComponent (&saveAs);
    removeChildComponent (&dialogue);
    host->removeChildComponent (this);
    host->removeChildComponent (&backgroundPlate);
}

// Takes the result of a find call, so the library has not moved yet. When the neighbouring bank is
// empty that result is the current preset itself, which is then loaded again.
void PresetManagerView::stepTo (const PresetRecord& record)
{
    // No neighbour: the library's "error" record names no bank to show and no preset to load.
    if (! record.valid)
        return;

    // The library moves only once the preset is loaded, so a failed step leaves the bar, the host's state and
    // the next Save on the preset the user hears.
    if (delegate == nullptr || ! delegate->loadPreset (record.bank, record.item))
    {
        presetLoadFailed (record.bank);
        return;
    }

    library->selectPreset (record.bank, record.item);

    if (record.bank != shownBank)
        showBank (record.bank);

    updateCurrentPreset (library->getCurrentPreset());
}

void PresetManagerView::presetLoadFailed (int bank)
{
    // The file went away or changed under the list: show what the bank holds now.
    library->scanBank (bank);
    // The scanned bank can differ from the one on show when a step crossed into another bank.
    // Showing the old one again also passes on the current preset, which the scan may have
    // re-bound or invalidated.
    showBank (shownBank);
}

void PresetManagerView::selectNextPreset()
{
    stepTo (library->findNextPreset());
}

void PresetManagerView::selectPreviousPreset()
{
    stepTo (library->findPreviousPreset());
}

bool PresetManagerView::hasNextPreset()
{
    return library->hasNextPreset();
}

bool PresetManagerView::hasPreviousPreset()
{
    const auto current = library->getCurrentPreset();
    // Bank 0, item 0 is the one valid position with nothing before it. An empty previous bank is
    // not looked at: bank 2, item 0 gives true even when bank 1 holds no presets.
    return current.valid && (current.bank >= 1 || current.item >= 1);
}

void PresetManagerView::listItemSelected (int listId, int index)
{
    showMessage ({});

    if (listId == bankListId)
    {
        // Showing another bank scrolls the bank list to its top; the user's scroll position is kept instead.
        const auto y = bankScroller.getViewPositionY();
        // Browsing to a bank loads nothing and leaves the library's current preset as it is.
        showBank (index);
        bankScroller.setViewPosition (0, y);
        return;
    }

    // As in stepTo, the load comes before the selection, so a failed click does not change which
    // preset is current.
    if (delegate == nullptr || ! delegate->loadPreset (shownBank, index))
    {
        presetLoadFailed (shownBank);
        return;
    }

    library->selectPreset (shownBank, index);
    updateCurrentPreset (library->getCurrentPreset());
}

void PresetManagerView::listItemDeleteRequested (int listId, int index)
{
    showMessage ({});

    if (listId != presetListId)
        return;

    // The bank and item are handed to the dialog because dialogueFinished works from its own
    // arguments, not from shownBank.
    dialogue.show ("Delete preset?", library->getPresetName (shownBank, index), shownBank, index);
}

void PresetManagerView::dialogueFinished (PMModalDialogue*, int result, int bank, int item)
{
    if (result == 1 && delegate != nullptr)
        delegate->deletePreset (bank, item);
}

void PresetManagerView::saveAsClicked()
{
    showMessage ({});
    rescanUserBank();
    // Read after the rescan, which can give the current preset a new index or make it invalid.
    const auto current = library->getCurrentPreset();
    // The state is captured when the box opens, so later changes to the sound are not part of what
    // gets saved. It may be null, which saveAsConfirmed reports.
    auto state = delegate != nullptr ? delegate->getCurrentState() : nullptr;
    saveAs.show (library->getFirstWritableBankIndex(), current, std::move (state));
    saveAs.setVisible (true);
    addAndMakeVisible (saveAs);
    saveAs.toFront (false);
}

void PresetManagerView::saveClicked()
{
    showMessage ({});
    const auto current = library->getCurrentPreset();

    // A factory preset or an invalid current preset has no file that Save could replace, so the
    // click ends here.
    if (! current.valid || ! current.bankWritable || delegate == nullptr)
        return;

    auto state = delegate->getCurrentState();

    if (state == nullptr)
        return;

    auto error = FileWriteError::none;

    // The header is added to this block directly: it is discarded afterwards, so no copy is needed
    // as in saveAsConfirmed.
    if (! library->savePreset (*state, PresetLibrary::getSaveName (current), current.bank, &error))
        showMessage (describeFailure ("save", error));

    // Needed after a failure too, since savePreset reads the bank again either way. It also brings
    // the saved preset's bank back on show if the user had browsed elsewhere.
    showBank (current.bank);
}

void PresetManagerView::importClicked()
{
    showMessage ({});
    if (delegate != nullptr)
        delegate->importPreset();
}

void PresetManagerView::exportClicked()
{
    showMessage ({});
    if (delegate != nullptr)
        delegate->exportPreset();
}

bool PresetManagerView::presetNameExists (int bank, const juce::String& name)
{
    return library->isPresetNameTaken (name, bank);
}

void PresetManagerView::saveAsCancelled()
{
    removeChildComponent (&saveAs);
}

// Returns true once the preset is saved and the box removed; on false the box stays open with the
// reason in its own message line.
bool PresetManagerView::saveAsConfirmed (int bank, const juce::String& name, juce::MemoryBlock* state)
{
    if (state == nullptr)
    {
        saveAs.showMessage (describeFailure ("save", FileWriteError::failed));
        return false;
    }

    // A copy gets the header, so the box keeps the state as it was for another try.
    auto file = *state;
    auto error = FileWriteError::none;

    if (! library->savePreset (file, name, bank, &error))
    {
        saveAs.showMessage (describeFailure ("save", error));
        // The attempt may have reread the user bank, so the list behind the box is rebuilt without
        // changing banks.
        showBank (shownBank);
        return false;
    }

    removeChildComponent (&saveAs);
    showBank (bank);
    return true;
}

void PresetManagerView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    const auto drawPiece = [&g] (const juce::Image& image, juce::Rectangle<float> area)
    {
        if (image.isValid())
            g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
    };

    // The corners stay 16 by 16, the edges stretch along one axis and the centre along both, so
    // the frame fits sizes from 32 by 32 upwards.
    drawPiece (frameTopLeftImage, { 0.0f, 0.0f, 16.0f, 16.0f });
    drawPiece (frameTopImage, { 16.0f, 0.0f, w - 32.0f, 16.0f });
    drawPiece (frameTopRightImage, { w - 16.0f, 0.0f, 16.0f, 16.0f });
    drawPiece (frameRightImage, { w - 16.0f, 16.0f, 16.0f, h - 32.0f });
    drawPiece (frameBottomRightImage, { w - 16.0f, h - 16.0f, 16.0f, 16.0f });
    drawPiece (frameBottomImage, { 16.0f, h - 16.0f, w - 32.0f, 16.0f });
    drawPiece (frameBottomLeftImage, { 0.0f, h - 16.0f, 16.0f, 16.0f });
    drawPiece (frameLeftImage, { 0.0f, 16.0f, 16.0f, h - 32.0f });
    drawPiece (frameCentreImage, { 16.0f, 16.0f, w - 32.0f, h - 32.0f });

    juce::Path headerBand;
    // The flags round the two top corners and keep the bottom ones square. The band ends at y 52,
    // where the message line begins.
    headerBand.addRoundedRectangle (12.0f, 12.0f, w - 24.0f, 40.0f, 2.0f, 2.0f, true, true, false, false);
    g.setColour (juce::Colour (0xff141414));
    g.fillPath (headerBand);

    const auto presetX = (float) presetColumnX (getWidth());

    if (message.isEmpty())
    {
        drawPiece (categoryLabelImage, { 19.0f, 60.0f, 41.0f, 7.0f });
        drawPiece (presetLabelImage, { presetX, 60.0f, 30.0f, 7.0f });
    }
    else
    {
        paintMessage (g);
    }

    // One pixel above each list and two wider, so the rounded corners frame the rows.
    g.setColour (juce::Colour (0xff2b2b2b));
    g.fillRoundedRectangle (19.0f, 70.0f, (float) bankColumnWidth (getWidth()) + 2.0f, h - 91.0f, 2.0f);
    g.fillRoundedRectangle (presetX, 70.0f, (float) presetColumnWidth (getWidth()) + 2.0f, h - 91.0f, 2.0f);
}

void PresetManagerView::paintMessage (juce::Graphics& g)
{
    // The delete button's red, in the lists' font: the line stands where the column labels were.
    g.setColour (juce::Colour (0xffc44343));
    g.setFont (messageFont);
    // The final true shortens a text too long for the line with an ellipsis.
    g.drawText (message, juce::Rectangle<int> (19, 52, getWidth() - 38, 18), juce::Justification::centredLeft, true);
}

void PresetManagerView::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The plate is a child of the host, so it takes the host's bounds rather than this view's.
    backgroundPlate.setBounds (host->getLocalBounds());
    panel.setBounds (23, 20, (int) ((float) w - 32.0f - 3.0f - 10.0f), 24);
    // The casts drop fractions: a width of 700 gives 275.2 and so a list 275 pixels wide, while
    // paint keeps the fraction for the backing.
    bankScroller.setBounds (19, 71, (int) (float) bankColumnWidth (w), (int) (float) (h - 91));
    presetScroller.setBounds ((int) (float) presetColumnX (w), 71, (int) (float) presetColumnWidth (w), h - 91);
    // Both boxes cover the lists and the bar while shown, leaving a 13-pixel rim of the frame.
    saveAs.setBounds (13, 13, w - 26, h - 26);
    dialogue.setBounds (13, 13, w - 26, h - 26);
}
