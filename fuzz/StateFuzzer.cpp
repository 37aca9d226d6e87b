// Arbitrary bytes as a state block, restored into a running processor, followed by rendered blocks with all
// twelve pads hit. Input: a mode byte (bit 0: preset flag; bit 1: the bytes are a preset file, imported
// through parsePresetData and applied as a preset; bits 2-3: block size), then the bytes.
// A restored state must also survive a save and restore unchanged.
#include "FuzzSupport.h"

#include "processor/TambrixAudioProcessor.h"

#include <cstdlib>

namespace
{
juce::MemoryBlock saveState (TambrixAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.writeState (block, true);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = fuzz::getSharedProcessor();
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
    fuzz::renderAndCheck (processor, blockSize, true);
    fuzz::renderAndCheck (processor, 64, false);

    // Whatever was restored, what is saved from it restores to itself.
    const auto saved = saveState (processor);
    processor.readState (saved.getData(), (int) saved.getSize(), true);

    if (saveState (processor) != saved)
        std::abort();

    return 0;
}
