/*
 * Asserts that a new processor has two outputs and no inputs.
 */
#include <gtest/gtest.h>
#include "processor/TambrixAudioProcessor.h"

TEST (ProcessorShellTest, DeclaresOneStereoOutput)
{
    TambrixAudioProcessor p;
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
}
