// Arbitrary bytes as a state block, restored into a running processor, followed by rendered blocks with all
// twelve pads hit. Input: a mode byte (bit 0: preset flag; bit 1: the bytes are a preset file, imported
// through parsePresetData and applied as a preset; bits 2-3: block size), then the bytes.
// A restored state must also survive a save and restore unchanged.
#include "FuzzSupport.h"

#include "processor/TambrixAudioProcessor.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
TambrixAudioProcessor& getProcessor()
{
    // One processor for the run, as in a host, which restores states into a plug-in that keeps playing.
    // Made after the JUCE session, so destroyed before it.
    static const auto processor = []
    {
        fuzz::initialiseJuceOnce();
        auto p = std::make_unique<TambrixAudioProcessor>();
        p->setRateAndBufferSizeDetails (44100.0, 512);
        p->prepareToPlay (44100.0, 512);
        return p;
    }();
    return *processor;
}

void render (TambrixAudioProcessor& processor, int numFrames, bool hitPads)
{
    juce::AudioBuffer<float> buffer (2, numFrames);
    juce::MidiBuffer midi;

    if (hitPads && numFrames > 0)
        for (int note = 36; note < 48; ++note)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) (10 * (note - 35))),
                           (note * 37) % numFrames);

    processor.processBlock (buffer, midi);
    fuzz::requireFinite (buffer.getReadPointer (0), numFrames, "left output");
    fuzz::requireFinite (buffer.getReadPointer (1), numFrames, "right output");

    const auto peak = processor.outputPeak.load();

    if (! std::isfinite (peak))
        std::abort();
}

juce::MemoryBlock saveState (TambrixAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.writeState (block, true);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = getProcessor();
    fuzz::ByteReader input (data, size);
    const auto mode = input.takeByte();
    std::size_t stateSize = 0;
    const auto* state = input.rest (stateSize);

    if (stateSize > (1u << 20))
        return 0;

    if ((mode & 2) != 0)
    {
        const auto payload = processor.presetLibrary.parsePresetData (state, (int) stateSize);

        if (payload == nullptr)
            return 0;

        processor.readState (payload->getData(), (int) payload->getSize(), true);
    }
    else
    {
        processor.readState (state, (int) stateSize, (mode & 1) != 0);
    }

    static constexpr int blockSizes[] = { 512, 1, 0, 333 };
    const auto blockSize = blockSizes[(mode >> 2) & 3];
    render (processor, blockSize, true);
    render (processor, 64, false);

    // Whatever was restored, what is saved from it restores to itself.
    const auto saved = saveState (processor);
    processor.readState (saved.getData(), (int) saved.getSize(), true);

    if (saveState (processor) != saved)
        std::abort();

    return 0;
}
