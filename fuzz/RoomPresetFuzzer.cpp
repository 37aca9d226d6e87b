// Arbitrary bytes and sizes as a room preset, applied to a running reverb, followed by rendered blocks
// whose output must stay finite.
#include "FuzzSupport.h"

#include "effects/ReverbEngine.h"
#include "effects/RoomPreset.h"
#include "storage/BinaryData.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int blockSize = 128;

/** One engine for the whole run (building one costs more than fuzzing it), brought back each run to the
    same settled state: room 0 applied, no ramp running, every line silent. Only the LFO phases carry over,
    so a finding replays alone.
*/
ReverbEngine& getSettledReverb()
{
    static ReverbEngine reverb (0.01f, 1.3f, 0.8f, 0.7f, 0.2f);
    static const bool isReady = reverb.setSampleRate (44100.0f);

    if (! isReady)
        std::abort();

    static int baselineSize = 0;
    static const char* baseline = BinaryData::getNamedResource (RoomPreset::resourceName (0), baselineSize);

    reverb.loadRoomPreset (baseline, baselineSize);

    float left = 0.0f, right = 0.0f;
    float* channels[] = { &left, &right };
    reverb.process (channels, 1);

    for (auto* ramp : { &reverb.preDelayMs,
                        &reverb.decaySeconds,
                        &reverb.dampingHz,
                        &reverb.spread,
                        &reverb.modulationRate,
                        &reverb.modulationDepth,
                        &reverb.diffusion,
                        &reverb.earlyLateMix })
        ramp->finish();

    reverb.clear();
    return reverb;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& reverb = getSettledReverb();
    fuzz::ByteReader input (data, size);

    // The size the loader is told: the real size, or a negative, zero or shorter one.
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

    reverb.loadRoomPreset (sizeChoice == 3 ? nullptr : preset, toldSize);

    std::vector<float> left (blockSize), right (blockSize);
    float* channels[] = { left.data(), right.data() };

    for (int block = 0; block < 2; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[(size_t) i] = std::sin (0.05f * (float) (block * blockSize + i));
            right[(size_t) i] = -left[(size_t) i];
        }

        reverb.process (channels, blockSize);
        fuzz::requireFinite (left.data(), blockSize, "reverb left");
        fuzz::requireFinite (right.data(), blockSize, "reverb right");
    }

    return 0;
}
