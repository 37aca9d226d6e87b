/*
 * Drives one plug-in instance from creation to release: load creates it and fixes the rate and
 * block size, the state, preset and parameter methods change it, and the editor, description and
 * render work with whatever it then holds. load must have succeeded first, because the other
 * methods use the instance without testing it. State files and presets both pass through
 * applyState, which checks the data before the plug-in gets it. render takes its events from
 * collectEvents, already sorted and turned into sample positions. Methods that can fail return
 * false and leave a text in their error argument.
 */
#include "PluginSession.h"

#include "EditorWindow.h"
#include "FloatWavWriter.h"
#include "ProcessUsage.h"
#include "presets/PresetLibrary.h"
#include "processor/StateBlock.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace
{
std::ostream& operator<< (std::ostream& out, const juce::String& text)
{
    return out << text.toStdString();
}

const char* yesNo (bool value)
{
    return value ? "yes" : "no";
}

// A stereo bus reads like "Output (2 ch, Stereo)", and a processor without buses in this direction
// gives "none".
juce::String describeBuses (const juce::AudioProcessor& processor, bool isInput)
{
    juce::StringArray buses;

    for (int i = 0; i < processor.getBusCount (isInput); ++i)
        if (auto* bus = processor.getBus (isInput, i))
            buses.add (bus->getName() + " (" + juce::String (bus->getNumberOfChannels()) + " ch, "
                       + bus->getCurrentLayout().getDescription() + ")");

    return buses.isEmpty() ? juce::String ("none") : buses.joinIntoString (", ");
}

bool writePng (const juce::Image& image, const juce::String& path, juce::String& error)
{
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    // A FileOutputStream on an existing file starts at its end, so an old image left in place
    // would stay in front of the new one.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    if (stream.openedOk() && png.writeImageToStream (image, stream))
        return true;

    error = "cannot write " + file.getFullPathName();
    return false;
}

juce::int64 secondsToSample (double seconds, double rate)
{
    return static_cast<juce::int64> (std::floor (seconds * rate + 0.5));
}
} // namespace

PluginSession::PluginSession() = default;

PluginSession::~PluginSession()
{
    // The instance is null when load was not called or did not succeed.
    if (instance != nullptr)
        instance->releaseResources();

    instance.reset();
}

bool PluginSession::load (const juce::File& bundle, double rate, int block, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no such plug-in bundle: " + bundle.getFullPathName();
        return false;
    }

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return false;
    }

    // Copied, because the list owns its descriptions and deletes them on return.
    description = *types.getFirst();
    sampleRate = rate;
    blockSize = block;

    instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);

    if (instance == nullptr)
    {
        // The reason from the format is worked into the new text before error is overwritten.
        error = "could not create " + description.name + ": " + (error.isEmpty() ? "unknown reason" : error);
        return false;
    }

    // Tells the plug-in that blocks do not arrive at the pace of playback, as render runs them as
    // fast as it can.
    instance->setNonRealtime (true);
    return true;
}

namespace
{
// The VST3 host's state: its component block, the plug-in's own state, base64 in this element.
constexpr const char* stateTag = "VST3PluginState";
constexpr const char* componentTag = "IComponent";

/** At most maxSize bytes of file; false when it cannot be opened or holds more. */
bool readBoundedFile (const juce::File& file, size_t maxSize, juce::MemoryBlock& data, juce::String& error)
{
    juce::FileInputStream stream (file);

    // POSIX systems let a directory be opened for reading, so a successful open alone does not
    // prove that this is a file.
    if (file.isDirectory() || ! stream.openedOk())
    {
        error = "cannot read " + file.getFullPathName();
        return false;
    }

    data.reset();
    juce::MemoryOutputStream out (data, false);

    // One byte over the cap tells a file that is too large from one that fills it.
    if (out.writeFromInputStream (stream, (juce::int64) maxSize + 1) > (juce::int64) maxSize)
    {
        // With a cap of 100, a 250-byte file is given up after 101 bytes, so an oversized file is
        // not read whole.
        error = file.getFullPathName() + " is too large (more than " + juce::String ((juce::int64) maxSize) + " bytes)";
        return false;
    }

    // The stream grows the block ahead of need; the flush trims it to the bytes written, which
    // makes its size the file's size.
    out.flush();
    return true;
}
} // namespace

bool PluginSession::loadState (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock state;

    // The framework's state functions take the size as an int, so a larger file could not be
    // passed on.
    if (! readBoundedFile (file, static_cast<size_t> (std::numeric_limits<int>::max()), state, error))
        return false;

    return applyState (state, "state file " + file.getFullPathName(), error);
}

bool PluginSession::applyState (const juce::MemoryBlock& state, const juce::String& source, juce::String& error)
{
    // getXmlFromBinary gives null for data that lacks the framework's binary XML header, so
    // arbitrary files end in the error below.
    const auto xml = state.getSize() > 0
                         ? juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()))
                         : nullptr;
    juce::MemoryBlock component;

    // The tests build on each other from left to right: the child is looked up only in an existing
    // element and decoded only once found. The decoded component serves this check alone; the
    // plug-in gets the original bytes.
    if (xml == nullptr || ! xml->hasTagName (stateTag) || xml->getChildByName (componentTag) == nullptr
        || ! component.fromBase64Encoding (xml->getChildByName (componentTag)->getAllSubText())
        || component.getSize() == 0)
    {
        error = source + " holds no plug-in state saved by --save-state";
        return false;
    }

    // setStateInformation returns nothing, so the tests above are the only point where unsuitable
    // data can be reported.
    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    return true;
}

void PluginSession::appendPresetIdentity (const PresetLibrary& library,
                                          const juce::File& file,
                                          juce::MemoryBlock& block)
{
    // The preset manager makes the preset it loads the current one, and a host state names the current preset
    // by two hashes right after the state's reserved bytes: the bank's display name and the preset's name. A
    // file of the product's own banks is named so; any other file gets hashes no bank holds, which leave no
    // preset current, as an import does. The plug-in reads nothing of a preset past the reserved bytes, so a
    // longer payload loses nothing there; a shorter one, whose missing values read as their defaults, cannot
    // carry an identity.
    if (block.getSize() < static_cast<size_t> (StateBlock::size))
        return;

    // Cutting the block to exactly this size puts the two hashes appended below right behind the
    // reserved bytes, whatever the length of the payload.
    block.setSize (static_cast<size_t> (StateBlock::size));
    const auto banks = library.getBanks();
    juce::int32 bankHash = 0;
    juce::int32 presetHash = 0;
    auto isFound = false;

    for (const auto& bank : banks)
    {
        for (const auto& record : bank.presets)
        {
            // The first match wins, so a path listed in two banks takes its identity from the
            // earlier one.
            if (! isFound && juce::File (record.path) == file)
            {
                bankHash = bank.displayName.hashCode();
                presetHash = record.name.hashCode();
                isFound = true;
            }
        }
    }

    const auto isBankHash = [&banks] (juce::int32 hash)
    {
        for (const auto& bank : banks)
            if (bank.displayName.hashCode() == hash)
                return true;

        return false;
    };

    // Looks for a bank hash that is not in use, counting up from 0: if banks hash to 0 and 1, it
    // stops at 2. There are finitely many banks, so the search ends. The preset hash stays 0.
    while (! isFound && isBankHash (bankHash))
        ++bankHash;

    // The bank's hash goes first, then the preset's, each as four little-endian bytes on every
    // platform, so the block grows by eight.
    for (const auto hash : { bankHash, presetHash })
    {
        const auto word = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (hash));
        block.append (&word, sizeof (word));
    }
}

bool PluginSession::loadPreset (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock bytes;

    if (! readBoundedFile (file, static_cast<size_t> (PresetLibrary::maxPresetFileSize), bytes, error))
        return false;

    // The preset manager's path: the library's header test gives the state block.
    const PresetLibrary library;
    const auto block = library.parsePresetData (bytes.getData(), static_cast<int> (bytes.getSize()));

    if (block == nullptr)
    {
        error = file.getFullPathName() + " is not a Tambrix preset (its header or length is wrong)";
        return false;
    }

    appendPresetIdentity (library, file, *block);

    // Handed to the plug-in as the component block of a host state; it reads it with its own state reader.
    juce::MemoryBlock current;
    // Starting from the instance's present state keeps whatever else that state holds; just the
    // component block is exchanged for the preset's.
    instance->getStateInformation (current);
    auto xml = juce::AudioProcessor::getXmlFromBinary (current.getData(), static_cast<int> (current.getSize()));

    // When the present state cannot be used, a bare element takes its place and carries the
    // component alone.
    if (xml == nullptr || ! xml->hasTagName (stateTag))
        xml = std::make_unique<juce::XmlElement> (stateTag);

    // The old component has to go first: getChildByName returns the first match, so applyState
    // would otherwise check the old block instead of the new one.
    xml->deleteAllChildElementsWithTagName (componentTag);
    xml->createNewChildElement (componentTag)->addTextElement (block->toBase64Encoding());

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    // Takes the same way as a state file, so the freshly encoded component is decoded and checked
    // once more before the plug-in receives it.
    return applyState (state, "preset " + file.getFullPathName(), error);
}

bool PluginSession::saveState (const juce::File& file, juce::String& error) const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);

    // replaceWithData writes to a temporary file and then swaps it in, so a write that fails
    // midway leaves an earlier state file intact.
    if (! file.replaceWithData (state.getData(), state.getSize()))
    {
        error = "cannot write state file " + file.getFullPathName();
        return false;
    }

    return true;
}

bool PluginSession::setParameter (const ParameterSetting& setting, juce::String& error)
{
    const auto& parameters = instance->getParameters();
    juce::AudioProcessorParameter* target = nullptr;

    // Text made of digits alone is an index counted from 0: "12" means the thirteenth parameter,
    // even if another one is named 12.
    if (setting.parameter.containsOnly ("0123456789"))
    {
        const auto index = setting.parameter.getLargeIntValue();

        // Compared as a 64-bit number before it is narrowed: 4294967296 would turn into 0 as an
        // int and set the first parameter.
        if (index >= parameters.size())
        {
            error = "parameter index " + setting.parameter + " out of range (the plug-in has "
                    + juce::String (parameters.size()) + " parameters)";
            return false;
        }

        target = parameters[static_cast<int> (index)];
    }
    else
    {
        // The exact pass runs over all parameters before case is ignored. With "Gain" listed ahead
        // of "gain", a request for "gain" thus finds the second. Among equal names the first is
        // taken.
        for (auto ignoreCase : { false, true })
        {
            for (auto* parameter : parameters)
            {
                const auto name = parameter->getName (1024);

                if (ignoreCase ? name.equalsIgnoreCase (setting.parameter) : name == setting.parameter)
                {
                    target = parameter;
                    break;
                }
            }

            if (target != nullptr)
                break;
        }

        if (target == nullptr)
        {
            error = "no parameter named \"" + setting.parameter + "\"";
            return false;
        }
    }

    // The gesture calls mark the change as one complete edit for listeners. The value is the
    // normalised one from 0 to 1, not a figure in the parameter's displayed unit.
    target->beginChangeGesture();
    target->setValueNotifyingHost (setting.value);
    target->endChangeGesture();
    return true;
}

bool PluginSession::showEditor (const HostOptions& options, std::ostream& out, juce::String& error)
{
    if (! instance->hasEditor())
    {
        error = description.name + " has no editor";
        return false;
    }

    // Taken before the editor is created, so the reported opening time includes its construction.
    const auto requestTime = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

    if (editor == nullptr)
    {
        error = description.name + " made no editor";
        return false;
    }

    const auto scale = static_cast<float> (options.editorScale);
    const auto naturalSize = editor->getLocalBounds();
    // Worked out from the size before scaling: an 800x600 editor at scale 1.5 is awaited at
    // 1200x900. Reading the bounds after setScaleFactor could count the scale twice.
    const auto expectedSize =
        naturalSize.withSize (juce::roundToInt (static_cast<float> (naturalSize.getWidth()) * scale),
                              juce::roundToInt (static_cast<float> (naturalSize.getHeight()) * scale));
    auto isOk = true;

    {
        // The window refers to the editor, so this inner scope destroys it before the editor is
        // reset below.
        EditorWindow window (description.name, *editor);

        // What a DAW does for a scaled display: the plug-in draws itself at that scale, the window follows.
        if (! juce::approximatelyEqual (scale, 1.0f))
            editor->setScaleFactor (scale);

        // Timed only when asked: the wait polls the display.
        const auto firstPaintTime =
            options.idleSeconds > 0.0 ? window.waitForFirstPaint (options.editorTimeoutSeconds) : 0.0;
        const auto shot = window.waitUntilPainted (expectedSize, options.editorTimeoutSeconds, error);
        isOk = shot.isValid();

        if (isOk)
        {
            // Flushed at once, so that a program reading the output through a pipe learns the
            // window id while the window is still open.
            out << "editor window: " << window.getWindowId() << ' ' << shot.getWidth() << 'x' << shot.getHeight()
                << std::endl;
        }

        // A time of 0.0 means that no first paint was seen. It is tested only after a valid shot,
        // so an error from waitUntilPainted is not overwritten.
        if (isOk && options.idleSeconds > 0.0 && firstPaintTime == 0.0)
        {
            error = "the editor did not paint within " + juce::String (options.editorTimeoutSeconds) + " s";
            isOk = false;
        }

        if (isOk && options.idleSeconds > 0.0)
        {
            out << "editor open: " << juce::String (firstPaintTime - requestTime, 1) << " ms" << std::endl;
            stayIdleAndReport (options.idleSeconds, out);
        }

        if (isOk && options.editorShotPath.isNotEmpty())
            isOk = writePng (shot, options.editorShotPath, error);

        if (isOk && options.editorUntilPath.isNotEmpty())
        {
            const auto until = juce::File::getCurrentWorkingDirectory().getChildFile (options.editorUntilPath);
            const auto deadline = juce::Time::getMillisecondCounterHiRes() + options.editorTimeoutSeconds * 1000.0;

            // Closing the window ends the wait as a success; only the deadline makes it a failure.
            // The deadline starts here, so time spent idle or on the first shot does not count
            // against it.
            while (! until.exists() && ! window.isCloseRequested())
            {
                if (juce::Time::getMillisecondCounterHiRes() > deadline)
                {
                    error = "no " + until.getFullPathName() + " within " + juce::String (options.editorTimeoutSeconds)
                            + " s";
                    isOk = false;
                    break;
                }

                // Running the message loop in slices of 50 ms keeps the editor responding and
                // repainting between two looks at the file system.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            }

            if (isOk && options.editorFinalShotPath.isNotEmpty())
            {
                // Let the last input's repaint reach the display first.
                juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
                juce::String grabError;
                const auto last = window.grab (grabError);
                // An invalid grab skips the PNG and reports the grab's own text; otherwise error
                // comes from writePng.
                isOk = last.isValid() && writePng (last, options.editorFinalShotPath, error);

                if (! last.isValid())
                    error = grabError;
            }
        }
    }

    // An editor must be gone before its processor, so it is deleted here while the instance is
    // certain to exist.
    editor.reset();
    return isOk;
}

void PluginSession::printDescription (std::ostream& out) const
{
    out << "name: " << description.name << '\n';
    out << "descriptive name: " << description.descriptiveName << '\n';
    out << "vendor: " << description.manufacturerName << '\n';
    out << "version: " << description.version << '\n';
    out << "format: " << description.pluginFormatName << '\n';
    out << "category: " << description.category << '\n';
    out << "instrument: " << yesNo (description.isInstrument) << '\n';
    out << "file: " << description.fileOrIdentifier << '\n';
    out << "processor name: " << instance->getName() << '\n';
    out << "inputs: " << instance->getTotalNumInputChannels() << '\n';
    out << "outputs: " << instance->getTotalNumOutputChannels() << '\n';
    out << "input buses: " << describeBuses (*instance, true) << '\n';
    out << "output buses: " << describeBuses (*instance, false) << '\n';
    out << "midi input: " << yesNo (instance->acceptsMidi()) << '\n';
    out << "midi output: " << yesNo (instance->producesMidi()) << '\n';
    out << "programs: " << instance->getNumPrograms() << '\n';
    out << "latency samples: " << instance->getLatencySamples() << '\n';
    out << "tail seconds: " << instance->getTailLengthSeconds() << '\n';

    const auto& parameters = instance->getParameters();
    out << "parameters: " << parameters.size() << '\n';
    out << "index\tname\tvalue\tdefault\ttext\n";

    for (auto* parameter : parameters)
    {
        const auto value = parameter->getValue();
        // Value and default are normalised numbers, while the last column is the displayed text
        // with its unit joined on, as in "50%" from "50" and "%".
        out << parameter->getParameterIndex() << '\t' << parameter->getName (1024) << '\t' << value << '\t'
            << parameter->getDefaultValue() << '\t' << parameter->getText (value, 1024) << parameter->getLabel()
            << '\n';
    }
}

// Events from the MIDI file and from the pattern end up in one list, so both can be given
// together. The sort at the end is what render relies on.
bool PluginSession::collectEvents (const HostOptions& options,
                                   std::vector<TimedMessage>& events,
                                   juce::String& error) const
{
    if (options.midiPath.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.midiPath);
        juce::FileInputStream stream (file);
        juce::MidiFile midiFile;

        if (! stream.openedOk() || ! midiFile.readFrom (stream))
        {
            error = "cannot read MIDI file " + file.getFullPathName();
            return false;
        }

        // Applies the file's tempo changes; the time stamps read below are in seconds only after
        // this.
        midiFile.convertTimestampTicksToSeconds();

        // Merges all tracks. Meta events such as tempo are left out, having had their effect in
        // the conversion. Times below zero move to sample 0, and non-finite ones are skipped
        // because they have no sample position.
        for (int track = 0; track < midiFile.getNumTracks(); ++track)
            for (const auto* holder : *midiFile.getTrack (track))
                if (! holder->message.isMetaEvent() && std::isfinite (holder->message.getTimeStamp()))
                    events.push_back ({ secondsToSample (std::max (0.0, holder->message.getTimeStamp()), sampleRate),
                                        holder->message });
    }

    // Each pattern note becomes a note-on alone on channel 1, with no note-off to match.
    for (const auto& note : options.pattern)
        events.push_back ({ secondsToSample (note.seconds, sampleRate),
                            juce::MidiMessage::noteOn (1, note.note, static_cast<juce::uint8> (note.velocity)) });

    // Stable, so messages at one sample keep their file or pattern order.
    std::stable_sort (events.begin(), events.end(), [] (const auto& a, const auto& b) { return a.sample < b.sample; });
    return true;
}

bool PluginSession::render (const HostOptions& options, std::ostream& summary, juce::String& error)
{
    std::vector<TimedMessage> events;

    if (! collectEvents (options, events, error))
        return false;

    // Tested before the output file is touched, so a plug-in without outputs does not cost the
    // user an earlier recording.
    const auto numOutputs = instance->getTotalNumOutputChannels();

    if (numOutputs <= 0)
    {
        error = "the plug-in has no audio outputs";
        return false;
    }

    // A negative length means that none was given. Without events that becomes 1 s, otherwise one
    // second past the last event: at 48000 Hz, a last event at sample 96000 gives 3 s, or 144000
    // frames.
    auto seconds = options.seconds;

    // A MIDI file can place an event days away; the default length obeys the same cap as --seconds.
    if (seconds < 0.0)
        seconds = events.empty() ? 1.0
                                 : juce::jlimit (1.0,
                                                 HostOptions::maxSeconds,
                                                 static_cast<double> (events.back().sample) / sampleRate + 1.0);

    const auto totalFrames = secondsToSample (seconds, sampleRate);

    const auto outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.renderPath);
    // As in writePng, an existing file would be extended instead of replaced.
    outputFile.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (outputFile);

    if (! stream->openedOk())
    {
        error = "cannot write " + outputFile.getFullPathName();
        return false;
    }

    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (options.bitsPerSample == 32)
    {
        // The float writer owns the stream from its construction, whether its header went out or not.
        auto floatWriter = std::make_unique<FloatWavWriter> (stream.release(), sampleRate, numOutputs);

        // If the header failed, the float writer is destroyed here together with its stream and
        // writer stays null, so both branches report through the one test below.
        if (floatWriter->isOk())
            writer = std::move (floatWriter);
    }
    else
    {
        juce::WavAudioFormat wav;
        // createWriterFor takes over the stream only on success. It is therefore lent with get and
        // released afterwards; on failure the unique_ptr still deletes it.
        writer.reset (wav.createWriterFor (
            stream.get(), sampleRate, static_cast<unsigned int> (numOutputs), options.bitsPerSample, {}, 0));

        if (writer != nullptr)
            stream.release(); // the writer owns the stream now
    }

    if (writer == nullptr)
    {
        error = "cannot make a WAV writer for " + juce::String (numOutputs) + " channels at "
                + juce::String (sampleRate) + " Hz";
        return false;
    }

    // Announces the largest block before the first processBlock; the loop below never exceeds it.
    instance->prepareToPlay (sampleRate, blockSize);

    // Input and output share one buffer, so it needs the larger count: 2 inputs and 6 outputs take
    // 6 channels.
    const auto numBufferChannels = std::max (numOutputs, instance->getTotalNumInputChannels());
    juce::AudioBuffer<float> buffer (numBufferChannels, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> peaks (static_cast<size_t> (numOutputs), 0.0f);
    juce::int64 numNonFinite = 0;
    size_t nextEvent = 0;
    auto isWriteOk = true;

    for (juce::int64 start = 0; start < totalFrames; start += blockSize)
    {
        // The last block may be shorter: 1000 frames in blocks of 512 run as 512 and 488.
        const auto numFrames = static_cast<int> (std::min<juce::int64> (blockSize, totalFrames - start));
        buffer.setSize (numBufferChannels, numFrames, false, false, true);
        // The buffer still holds the previous block's output, which the plug-in would otherwise
        // receive as input. setSize keeps the allocation and does not clear it.
        buffer.clear();
        midi.clear();

        // nextEvent carries on from block to block, which works only because the events are
        // sorted. Offsets count from the block's start: in a block starting at 512, an event at
        // sample 600 gets offset 88. An event exactly at the block's end waits for the next one.
        for (; nextEvent < events.size() && events[nextEvent].sample < start + numFrames; ++nextEvent)
            midi.addEvent (events[nextEvent].message, static_cast<int> (events[nextEvent].sample - start));

        instance->processBlock (buffer, midi);

        for (int channel = 0; channel < numOutputs; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);

            for (int i = 0; i < numFrames; ++i)
            {
                // NaN and infinity are counted instead of entering the peak, where an infinity
                // would hide the real level. They still go into the file as rendered.
                if (! std::isfinite (samples[i]))
                    ++numNonFinite;
                else
                    peaks[static_cast<size_t> (channel)] =
                        std::max (peaks[static_cast<size_t> (channel)], std::abs (samples[i]));
            }
        }

        // The write stands before the && so that it runs even after an earlier failure, while the
        // flag keeps that failure.
        isWriteOk = writer->writeFromAudioSampleBuffer (buffer, 0, numFrames) && isWriteOk;
    }

    instance->releaseResources();
    // The framework's WAV writer puts the final lengths into the header when it is destroyed, so
    // the file is complete only after this.
    writer.reset();

    if (! isWriteOk)
    {
        error = "writing " + outputFile.getFullPathName() + " failed";
        return false;
    }

    juce::StringArray peakTexts;

    for (auto peak : peaks)
        peakTexts.add (juce::String (peak, 9));

    // Events at or past the last frame were never reached by nextEvent: of 10 events with
    // nextEvent at 8, 2 are reported as dropped.
    summary << "rendered " << totalFrames << " frames, " << numOutputs << " channels at " << sampleRate
            << " Hz in blocks of " << blockSize << ", " << static_cast<juce::int64> (events.size() - nextEvent)
            << " events after the end dropped\n";
    summary << "peak: " << peakTexts.joinIntoString (" ") << '\n';
    summary << "non-finite samples: " << numNonFinite << '\n';
    return true;
}
