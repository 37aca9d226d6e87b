// Arbitrary bytes and sizes given to the processor's room-preset loader while it plays, followed by rendered
// blocks whose output must stay finite. Input: a size byte (0: the real size; 1: a negative size; 2: zero;
// 3: a null pointer; 128 and up: at most that less 128 bytes), then the preset bytes.
#include "FuzzSupport.h"

#include "processor/TambrixAudioProcessor.h"

namespace
{
TambrixAudioProcessor& getProcessorFeedingTheReverb()
{
    static auto& processor = []() -> TambrixAudioProcessor&
    {
        auto& p = fuzz::getSharedProcessor();
        auto& parameters = p.getParameters();

        // Every pad sends to the reverb and the reverb is heard, so whatever a room does reaches the output.
        parameters[ParameterTables::reverbLevel]->setValueNotifyingHost (1.0f);
        parameters[ParameterTables::reverbDecay]->setValueNotifyingHost (1.0f);

        for (int pad = 0; pad < ParameterTables::numPads; ++pad)
        {
            parameters[ParameterTables::padParameterIndex (pad, ParameterTables::padGain)]->setValueNotifyingHost (
                1.0f);
            parameters[ParameterTables::padParameterIndex (pad, ParameterTables::padReverbSendGain)]
                ->setValueNotifyingHost (1.0f);
        }

        return p;
    }();
    return processor;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = getProcessorFeedingTheReverb();
    fuzz::ByteReader input (data, size);

    const auto sizeChoice = input.takeByte();
    std::size_t presetSize = 0;
    const auto* preset = input.rest (presetSize);
    int toldSize = (int) presetSize;

    if (sizeChoice == 1)
        toldSize = -toldSize - 1;
    else if (sizeChoice == 2)
        toldSize = 0;
    else if (sizeChoice >= 128)
        toldSize = toldSize < sizeChoice - 128 ? toldSize : sizeChoice - 128;

    processor.loadReverbPreset (sizeChoice == 3 ? nullptr : preset, toldSize);

    fuzz::renderAndCheck (processor, 128, true);
    fuzz::renderAndCheck (processor, 128, false);
    return 0;
}
