// render-editor OUT.png [--scale S]: the plug-in's editor, as a new instance opens it, drawn by the framework's
// software renderer without a window or a display. The window checks compare it with the X server's copy of
// the real window, so that a window which shows something else than its editor draws is caught.
#include "common/CommandLine.h"
#include "processor/TambrixAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>

int main (int argc, char** argv)
{
    const auto args = makeArgumentList (argc, argv);
    juce::String outPath;
    auto scale = 1.0;
    auto isUsageOk = true;

    for (int i = 0; i < args.size(); ++i)
    {
        if (args[i] == "--scale")
        {
            const auto value = takeOptionValue (args, i);
            isUsageOk = isUsageOk && value.containsOnly ("0123456789.") && value.isNotEmpty();
            scale = value.getDoubleValue();
        }
        else if (outPath.isEmpty() && ! args[i].text.startsWith ("-"))
        {
            outPath = args[i].text;
        }
        else
        {
            isUsageOk = false;
        }
    }

    if (! isUsageOk || outPath.isEmpty() || scale < 0.25 || scale > 4.0)
    {
        std::cerr << "usage: render-editor OUT.png [--scale S]   (S from 0.25 to 4, default 1)\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    TambrixAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());

    if (editor == nullptr)
    {
        std::cerr << "render-editor: the processor made no editor\n";
        return 1;
    }

    // As a host's display scale reaches it: the editor keeps its size and is drawn scaled.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, static_cast<float> (scale));
    processor.editorBeingDeleted (editor.get());
    editor.reset();

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (outPath);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "render-editor: cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "rendered " << image.getWidth() << "x" << image.getHeight() << " to " << file.getFullPathName()
              << "\n";
    return 0;
}
