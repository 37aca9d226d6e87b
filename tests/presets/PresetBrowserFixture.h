#pragma once

#include "presets/PresetManagerController.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/ComponentTesting.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"

#include <gtest/gtest.h>

#include <cstring>

/** The processor's state lent to the preset manager, as the editor lends it. */
class ProcessorDataProvider final : public PresetManagerController::PresetDataProvider
{
public:
    explicit ProcessorDataProvider (TambrixAudioProcessor& owner) : processor (owner) {}

    std::unique_ptr<juce::MemoryBlock> getPresetState() override
    {
        /* The caller owns the block. The flag given to writeState matches the one given to
           readState in setPresetState, so both directions use the same form of the state. */
        auto block = std::make_unique<juce::MemoryBlock>();
        processor.writeState (*block, true);
        return block;
    }

    void setPresetState (const void* data, int sizeInBytes) override
    {
        processor.readState (data, sizeInBytes, true);
        ++numApplied;
    }

    /* The tests open no editor; the manager gets its host component through its constructor
       instead. */
    juce::AudioProcessorEditor* getOwnerEditor() override { return nullptr; }
    juce::Component* getOwnerComponent() override { return nullptr; }

    /* Counts the calls to setPresetState, so a test can tell a reload of equal values from no load
       at all. */
    int numApplied = 0;

private:
    /* Not owned. The fixture declares its processor before the provider, so the processor is
       destroyed later. */
    TambrixAudioProcessor& processor;
};

/** A processor with the test instrument over a temporary data folder holding two factory banks and a user
    bank, and the preset manager in an editor-sized host, refreshed on every change message as the editor
    does. Each preset carries its own main volume and pad 0 sound, so a load shows in the processor.

    Banks: 0 "Natural Sets" (Default 0.50 / sound 0, Bright 0.55 / sound 3), 1 "Kits" (Dry 0.60 / sound 6),
    2 "User Presets" (Mine 0.65 / sound 9). The start-up preset is Default.
*/
class PresetBrowserFixture : public ::testing::Test, public juce::ChangeListener
{
protected:
    /* The path is relative to the data folder, the volume is the parameter's normalised value and
       the sound goes into padSounds[0]. */
    struct PresetFixture
    {
        const char* path;
        float volume;
        int sound;
    };

    /* No two entries share a volume or a sound, so one reading names the loaded preset: a volume
       of 0.55 can only come from Bright. */
    static constexpr PresetFixture presetFixtures[] = {
        { "Factory Presets/01_Natural Sets/01_Default.tambrixpreset", 0.50f, 0 },
        { "Factory Presets/01_Natural Sets/02_Bright.tambrixpreset", 0.55f, 3 },
        { "Factory Presets/02_Kits/01_Dry.tambrixpreset", 0.60f, 6 },
        { "User Presets/Mine.tambrixpreset", 0.65f, 9 },
    };

    /* Follows the factory banks 0 and 1; a further factory folder in presetFixtures would shift
       it. */
    static constexpr int userBank = 2;

    void SetUp() override
    {
        ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile());

        {
            TambrixAudioProcessor maker;

            for (const auto& preset : presetFixtures)
            {
                setVolume (maker, preset.volume);
                maker.padSounds[0] = preset.sound;
                juce::MemoryBlock file;
                maker.writeState (file, true);
                PresetLibrary::addPresetHeader (file);
                data.writeFile (preset.path, file);
            }
        }

        processor = std::make_unique<TambrixAudioProcessor>();
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        provider = std::make_unique<ProcessorDataProvider> (*processor);

        host.setSize (1176, 400);
        controller = std::make_unique<PresetManagerController> (*provider, processor->presetLibrary, host, makeTheme());
        host.addAndMakeVisible (bar());
        bar().setBounds (954, 142, 200, 23);
        view().setBounds (host.getWidth() - 500, 10, 450, juce::jmax (150, host.getHeight() - 30));

        controller->setFileChooserSeamForTesting (makeChooserSeam());

        processor->addChangeListener (this);
        controller->refresh();
    }

    /** Answers every file dialog with chooserAnswer, noting its title and the folder it opened in. */
    PresetManagerController::FileChooserSeam makeChooserSeam()
    {
        return [this] (const juce::String& title,
                       bool isSaveDialogue,
                       const juce::File& initialFolder,
                       std::function<void (const juce::File&)> onChosen)
        {
            chooserTitles.add (title + (isSaveDialogue ? " (save)" : " (open)"));
            chooserFolders.add (initialFolder.getFullPathName());
            onChosen (chooserAnswer);
        };
    }

    void TearDown() override
    {
        /* Must come before the reset, because a change message arriving afterwards would call
           refresh through a null controller. */
        processor->removeChangeListener (this);
        controller.reset();
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { controller->refresh(); }

    /** The bar's look without pictures, or with arrow as every arrow picture. */
    static RevealBarTheme makeTheme (const juce::Image& arrow = {})
    {
        return RevealBarTheme (juce::Font(),
                               16.0f,
                               {},
                               juce::Colour (0xcc000000),
                               juce::Colour (0x80000000),
                               arrow,
                               arrow,
                               arrow,
                               arrow,
                               arrow,
                               arrow,
                               { 8.0f, 6.0f });
    }

    /** Another editor window's preset manager over processor's library, refreshed on its change messages as
        the editor does: a second window on the same processor, or the window of a second instance.
    */
    struct ManagerWindow final : public juce::ChangeListener
    {
        ManagerWindow (TambrixAudioProcessor& owner, const RevealBarTheme& theme)
            : processor (owner), provider (owner), controller (provider, owner.presetLibrary, host, theme)
        {
            host.setSize (1176, 400);
            host.addAndMakeVisible (bar());
            bar().setBounds (954, 142, 200, 23);
            view().setBounds (host.getWidth() - 500, 10, 450, juce::jmax (150, host.getHeight() - 30));
            processor.addChangeListener (this);
            controller.refresh();
        }

        ~ManagerWindow() override { processor.removeChangeListener (this); }

        void changeListenerCallback (juce::ChangeBroadcaster*) override { controller.refresh(); }

        PresetManagerView& view() { return controller.getView(); }
        PMRevealButton& bar() { return view().getPresetBar(); }
        void open() { ComponentTesting::click (bar(), { 100, 11 }); }

        TambrixAudioProcessor& processor;
        juce::Component host;
        ProcessorDataProvider provider;
        PresetManagerController controller;
    };

    static void setVolume (TambrixAudioProcessor& target, float value)
    {
        /* Relies on the main volume being the processor's first parameter. The value is
           normalised, from 0 to 1. */
        target.getParameters()[0]->setValueNotifyingHost (value);
    }

    float volume() const { return processor->getParameters()[0]->getValue(); }
    void setVolume (float value) { setVolume (*processor, value); }

    PresetManagerView& view() { return controller->getView(); }
    PMRevealButton& bar() { return view().getPresetBar(); }
    PresetLibrary& library() { return processor->presetLibrary; }

    static juce::StringArray rowTexts (PMList& list)
    {
        juce::StringArray texts;

        for (int i = 0; i < list.getNumRows(); ++i)
            texts.add (list.getRow (i)->getText());

        return texts;
    }

    /** The rows' texts joined by ", ", which a failure prints readably. */
    static juce::String rowsOf (PMList& list) { return rowTexts (list).joinIntoString (", "); }

    /** The texts of the highlighted rows. */
    static juce::StringArray selectedTexts (PMList& list)
    {
        juce::StringArray texts;

        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRow (i)->isSelected())
                texts.add (list.getRow (i)->getText());

        return texts;
    }

    /* Takes the first row whose text matches exactly, case included. Without a match it records a
       failure and hands back row 0 so the test can go on, which needs a list of at least one row. */
    static PMList::Item& rowNamed (PMList& list, const juce::String& text)
    {
        for (int i = 0; i < list.getNumRows(); ++i)
            if (list.getRow (i)->getText() == text)
                return *list.getRow (i);

        ADD_FAILURE() << "no row " << text;
        return *list.getRow (0);
    }

    /** Clicks a row as the user does: the browser is open and the change message is delivered after. */
    void clickRow (PMList& list, const juce::String& text)
    {
        ComponentTesting::click (rowNamed (list, text));
        /* JUCE posts change messages to the message loop, so without this step the rows would
           still show the state before the click. */
        ComponentTesting::dispatchPendingMessages();
    }

    /* The point lies near the middle of the 200 by 23 bar. */
    void open() { ComponentTesting::click (bar(), { 100, 11 }); }

    /** How many pixels of area in image are lighter than the browser's dark grounds: text drawn there. */
    static int countLightPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getBrightness() > 0.4f ? 1 : 0;

        return count;
    }

    /** Pixels of the message line in the open browser: the row under the buttons, between the labels. */
    int countMessagePixels() { return countLightPixels (ComponentTesting::render (view()), { 70, 52, 125, 18 }); }

    /** Pixels of the message line in the save-as box: below its buttons. */
    int countSaveAsMessagePixels()
    {
        auto& box = view().getSaveAs();
        return countLightPixels (ComponentTesting::render (box),
                                 { box.getWidth() / 2 - 100, box.getHeight() / 2 + 46, 200, 16 });
    }

    /** Replaces the save-as box's name as the user does: select all, type. */
    static void retypeName (PMSaveAs& saveAs, const juce::String& name)
    {
        saveAs.getNameField().selectAll();
        ComponentTesting::pressKey (saveAs.getNameField(), juce::KeyPress::deleteKey);
        ComponentTesting::type (saveAs.getNameField(), name);
        ComponentTesting::dispatchPendingMessages();
    }

    void clickAndDeliver (juce::Component& component)
    {
        ComponentTesting::click (component);
        ComponentTesting::dispatchPendingMessages();
    }

    /** The left output of one 512-frame block in which pad 0 is hit at full velocity. */
    std::vector<float> renderHit()
    {
        /* Two channels of 512 frames, the block size announced in prepareToPlay. */
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        /* The cast selects JUCE's overload with velocities from 0 to 127; the other one takes a
           float from 0 to 1. */
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
        processor->processBlock (buffer, midi);
        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    juce::File userFile (const juce::String& name) const
    {
        return data.getFolder().getChildFile ("User Presets").getChildFile (name + ".tambrixpreset");
    }

    /** Writes a preset holding this main volume into the user bank, as another program or instance would. */
    juce::File writeUserPreset (const juce::String& fileName, float presetVolume) const
    {
        TambrixAudioProcessor maker;
        setVolume (maker, presetVolume);
        juce::MemoryBlock file;
        maker.writeState (file, true);
        PresetLibrary::addPresetHeader (file);
        return data.writeFile ("User Presets/" + fileName, file);
    }

    /** The main volume stored in a headed preset file; -1 when there is no such file. */
    static float volumeInFile (const juce::File& file)
    {
        juce::MemoryBlock bytes;

        // The header, then the twelve pad sounds, then the parameters in order.
        constexpr size_t volumeOffset = 16 + 48;

        if (! file.loadFileAsData (bytes) || bytes.getSize() < volumeOffset + 4)
            return -1.0f;

        float value = 0.0f;
        std::memcpy (&value, static_cast<const char*> (bytes.getData()) + volumeOffset, sizeof (value));
        return value;
    }

    /* Counts files of any name, so a temporary file left by a save would show up too. */
    int numUserFiles() const
    {
        return data.getFolder().getChildFile ("User Presets").getNumberOfChildFiles (juce::File::findFiles);
    }

    TemporaryDataFolder data;
    std::unique_ptr<TambrixAudioProcessor> processor;
    juce::Component host;
    std::unique_ptr<ProcessorDataProvider> provider;
    std::unique_ptr<PresetManagerController> controller;
    juce::File chooserAnswer;
    juce::StringArray chooserTitles;
    juce::StringArray chooserFolders;
};
