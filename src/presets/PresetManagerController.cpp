#include "presets/PresetManagerController.h"

#include "storage/RegularFile.h"

namespace
{
juce::String getPresetPattern()
{
    return juce::String ("*.") + PresetLibrary::fileExtension;
}

/** As the file dialogs match the pattern: ignoring case only where the file system does. */
bool hasPresetExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension();
    const auto wanted = juce::String (".") + PresetLibrary::fileExtension;
    return juce::File::areFileNamesCaseSensitive() ? extension == wanted : extension.equalsIgnoreCase (wanted);
}
} // namespace

// Provider and library are kept as plain pointers and must outlive the controller. The view
// receives this while construction is still under way.
PresetManagerController::PresetManagerController (PresetDataProvider& dataProvider,
                                                  PresetLibrary& presetLibrary,
                                                  juce::Component& host,
                                                  const RevealBarTheme& theme)
    : provider (&dataProvider), library (&presetLibrary), view (presetLibrary, host, this, theme)
{
}

PresetManagerController::~PresetManagerController() = default;

void PresetManagerController::refresh()
{
    view.showBank (library->getCurrentPreset().bank);
}

bool PresetManagerController::loadPreset (int bank, int item)
{
    const auto state = library->loadPresetData (bank, item);

    if (state == nullptr)
        return false;

    // The block is freed on return, so the provider cannot keep the pointer. The library's current
    // preset is not changed here.
    provider->setPresetState (state->getData(), static_cast<int> (state->getSize()));
    return true;
}

std::unique_ptr<juce::MemoryBlock> PresetManagerController::getCurrentState()
{
    return provider->getPresetState();
}

void PresetManagerController::launchFileChooser (const juce::String& title,
                                                 bool isSaveDialogue,
                                                 std::function<void (const juce::File&)> onChosen)
{
    // The host's working directory, where a dialog opens by default, means nothing to the user.
    auto initialFolder = library->getDialogueFolder();

    if (! initialFolder.isDirectory())
        initialFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    auto remember = [this, done = std::move (onChosen)] (const juce::File& chosen)
    {
        if (chosen != juce::File())
            library->setDialogueFolder (chosen.getParentDirectory());

        done (chosen);
    };

    if (chooserSeam)
    {
        chooserSeam (title, isSaveDialogue, initialFolder, std::move (remember));
        return;
    }

    const auto flags = isSaveDialogue
                           ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // A new dialog replaces one still open, whose callback then never runs.
    chooser = std::make_unique<juce::FileChooser> (title, initialFolder, getPresetPattern());
    chooser->launchAsync (flags,
                          [done = std::move (remember)] (const juce::FileChooser& fileChooser)
                          { done (fileChooser.getResult()); });
}

void PresetManagerController::importPreset()
{
    launchFileChooser ("Import Preset", false, [this] (const juce::File& file) { importFile (file); });
}

void PresetManagerController::importFile (const juce::File& file)
{
    if (file == juce::File())
        return;

    // Only a regular file no larger than any preset, opened without waiting: a pipe or device is refused.
    const auto bytes = readRegularFile (file, (size_t) PresetLibrary::maxPresetFileSize);

    if (bytes == nullptr)
    {
        const auto couldBePreset =
            ! file.exists() || (isRegularFile (file) && file.getSize() <= PresetLibrary::maxPresetFileSize);
        view.showMessage (couldBePreset ? "Could not read the file" : "Not a preset file");
        return;
    }

    const auto state = library->parsePresetData (bytes->getData(), static_cast<int> (bytes->getSize()));

    if (state == nullptr)
    {
        view.showMessage ("Not a preset file");
        return;
    }

    provider->setPresetState (state->getData(), static_cast<int> (state->getSize()));
    library->setCurrentPresetFromFile (file.getFileName());
    view.updateCurrentPreset (library->getCurrentPreset());
    view.getPresetList().setSelectedIndex (-1);
}

void PresetManagerController::exportPreset()
{
    std::shared_ptr<juce::MemoryBlock> file (provider->getPresetState());

    if (file == nullptr)
        return;

    PresetLibrary::addPresetHeader (*file);

    launchFileChooser ("Export Preset",
                       true,
                       [this, file] (const juce::File& chosen)
                       {
                           if (chosen != juce::File())
                               exportTo (chosen, *file);
                       });
}

void PresetManagerController::exportTo (const juce::File& chosen, const juce::MemoryBlock& file)
{
    // A folder is never replaced by a preset, even an empty one.
    if (chosen.isDirectory())
    {
        view.showMessage (PresetManagerView::describeFailure ("export", FileWriteError::folderInTheWay));
        return;
    }

    // Without the extension the Load... dialog would hide the file. The dialog warned only about the name as
    // chosen, so a file that the added extension names is never replaced.
    auto target = chosen;

    if (! hasPresetExtension (chosen))
    {
        target = chosen.getSiblingFile (chosen.getFileName() + "." + PresetLibrary::fileExtension);

        if (target.exists())
        {
            view.showMessage ("Could not export: " + target.getFileName() + " exists");
            return;
        }
    }

    const auto error = ProductFolderLocator::replaceFileContent (target, file);

    if (error != FileWriteError::none)
    {
        view.showMessage (PresetManagerView::describeFailure ("export", error));
        return;
    }

    // The chosen folder may be the user bank's.
    view.rescanUserBank();
}

void PresetManagerController::deletePreset (int bank, int item)
{
    // Item numbers may have shifted, so the bank is shown afresh.
    if (library->deletePreset (bank, item))
        view.showBank (bank);
}
