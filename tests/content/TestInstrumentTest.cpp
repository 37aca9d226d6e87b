/*
 * Writes the helper's instrument archive, loads it through InstrumentBuilder and compares the
 * resulting banks with what TestInstrument says about itself. The builder fills the sound list
 * that the engine hands out, so the banks are read back from the engine after the build. Sounds
 * with a single variant are also played and compared frame by frame.
 */
#include <gtest/gtest.h>

#include "processor/InstrumentBuilder.h"
#include "processor/SamplerEngine.h"
#include "support/TestInstrument.h"

#include <memory>

// Processor and integration tests rely on what the helper promises; this keeps the promises honest.
TEST (TestInstrumentTest, FillsEveryVelocityOfThirtySoundsAndPlaysTheSoftestLayerExactly)
{
    juce::TemporaryFile folder;
    const auto file = TestInstrument::writeArchive (folder.getFile());
    ASSERT_TRUE (file.existsAsFile());

    auto engine = std::make_unique<SamplerEngine>();
    InstrumentBuilder builder (engine->getSounds());
    const auto keysets = builder.build (file.getFullPathName(), "instrument");
    EXPECT_EQ (keysets.size(), TestInstrument::numSounds + 2);

    for (int sound = 0; sound < TestInstrument::numSounds; ++sound)
    {
        SCOPED_TRACE ("sound " + juce::String (sound));
        const auto* bank = engine->getBank (sound);
        ASSERT_NE (bank, nullptr);
        EXPECT_EQ (bank->isRandomOrder(), ! TestInstrument::isRoundRobin (sound));

        int emptyVelocities = 0;

        for (int v = 1; v <= 127; ++v)
            emptyVelocities += bank->getSlotCount (v) == 0 ? 1 : 0;

        EXPECT_EQ (emptyVelocities, 0);
        EXPECT_EQ (bank->getSlotCount (1), TestInstrument::numVariants (sound)) << "velocity 1 has only layer 0";

        // With several variants the test cannot say which one plays. With one, velocity 1 must
        // give variant 0 of layer 0.
        if (TestInstrument::numVariants (sound) != 1)
            continue;

        // Centre pan, unit gain, no shaping: the clean bus carries the sample's own values.
        engine->prepare (44100.0);
        engine->noteOn (sound, 0, 1, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        engine->renderBlock (TestInstrument::numFrames - 1);
        const auto* bus = engine->getCleanBus();
        int mismatches = 0;

        for (int f = 0; f < TestInstrument::numFrames - 1; ++f)
        {
            // The bus is interleaved: frame f has its left value at 2f and its right value at 2f +
            // 1. A stereo test sound carries the negated left on the right, so swapped channels
            // show; a mono one gives both sides the same value.
            const auto left = TestInstrument::sampleValue (sound, 0, 0, 0, f);
            const auto right = TestInstrument::numChannels (sound) == 2 ? -left : left;
            mismatches += std::abs (bus[2 * f] - left) > 1.0e-6f || std::abs (bus[2 * f + 1] - right) > 1.0e-6f;
        }

        EXPECT_EQ (mismatches, 0);
    }

    (void) folder.getFile().deleteRecursively();
}
