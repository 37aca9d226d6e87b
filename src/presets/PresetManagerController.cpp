#include "presets/PresetManagerController.h"

#if ! JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
/** The whole content of a regular file of at most PresetLibrary::maxPresetFileSize bytes; null for anything
    else (a folder, a pipe, a device, a larger file) or when it cannot be read whole. Never blocks on a pipe.
*/
std::unique_ptr<juce::MemoryBlock> readImportFile (const juce::File& file)
{
#if JUCE_WINDOWS
    if (! file.existsAsFile() || file.getSize() > PresetLibrary::maxPresetFileSize)
        return nullptr;

    juce::FileInputStream in (file);

    if (! in.openedOk() || in.getTotalLength() > PresetLibrary::maxPresetFileSize)
        return nullptr;

    const auto size = static_cast<size_t> (in.getTotalLength());
    auto block = std::make_unique<juce::MemoryBlock> (size);

    if (size > 0 && in.read (block->getData(), static_cast<int> (size)) != static_cast<int> (size))
        return nullptr;

    return block;
#else
    // Opened without blocking and checked on the open descriptor, so a file swapped in after a check of its
    // path is checked too, and opening a FIFO does not wait for a writer.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return nullptr;

    std::unique_ptr<juce::MemoryBlock> block;
    struct stat info
    {
    };

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0
        && info.st_size <= PresetLibrary::maxPresetFileSize)
    {
        const auto size = static_cast<size_t> (info.st_size);
        block = std::make_unique<juce::MemoryBlock> (size);
        size_t done = 0;

        while (done < size)
        {
            const auto n = ::read (fd, static_cast<char*> (block->getData()) + done, size - done);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                break;

            done += static_cast<size_t> (n);
        }

        if (done != size)
            block.reset();
    }

    ::close (fd);
    return block;
#endif
}

juce::String getPresetPattern()
{
    return juce::String ("*.") + PresetLibrary::fileExtension;
}
} // namespace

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
    if (chooserSeam)
    {
        chooserSeam (title, isSaveDialogue, std::move (onChosen));
        return;
    }

    const auto flags = isSaveDialogue
                           ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    // A new dialog replaces one still open, whose callback then never runs.
    chooser = std::make_unique<juce::FileChooser> (title, juce::File(), getPresetPattern());
    chooser->launchAsync (flags,
                          [done = std::move (onChosen)] (const juce::FileChooser& fileChooser)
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

    const auto bytes = readImportFile (file);

    if (bytes == nullptr)
        return;

    const auto state = library->parsePresetData (bytes->getData(), static_cast<int> (bytes->getSize()));

    if (state == nullptr)
        return;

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
                       [file] (const juce::File& target)
                       {
                           // A folder is never replaced by a preset, even an empty one.
                           if (target == juce::File() || target.isDirectory())
                               return;

                           (void) ProductFolderLocator::replaceFileContent (target, *file);
                       });
}

void PresetManagerController::deletePreset (int bank, int item)
{
    if (library->deletePreset (bank, item))
        view.showBank (bank);
}
