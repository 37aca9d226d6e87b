#include "processor/SharedInstrument.h"
#include "processor/TambrixAudioProcessor.h"
#include "support/FloatBits.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Processors in one process play one instrument, read once from the archive; what changes while they play
// (voices, sample picks, the random sequence, the effects) stays each processor's own.
namespace
{
constexpr int blockSize = 512;
constexpr int numBlocks = 40;

std::unique_ptr<TambrixAudioProcessor> makeProcessor()
{
    auto processor = std::make_unique<TambrixAudioProcessor>();
    processor->setPlayConfigDetails (0, 2, 48000.0, blockSize);
    processor->prepareToPlay (48000.0, blockSize);
    return processor;
}

/** The sample in the first slot of each sound's bank at a velocity that holds several, in sound order. */
std::vector<const SampleData*> firstSamplesOf (const TambrixAudioProcessor& processor)
{
    std::vector<const SampleData*> samples;

    for (int sound = 0; sound < TestInstrument::numSounds; ++sound)
        samples.push_back (processor.sampler.getBank (sound)->getSlot (64, 0));

    return samples;
}

/** One processor's part: a few hits a block on pads with random and round-robin sounds, at velocities that
    offer two to four samples, drawn from the processor's own seed.
*/
juce::MidiBuffer scriptBlock (int seed, int block)
{
    juce::MidiBuffer midi;
    const int velocities[] = { 63, 64, 95, 100 };

    for (int hit = 0; hit < 3; ++hit)
    {
        const auto n = seed * 7919 + block * 31 + hit * 17;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36 + n % 12, (juce::uint8) velocities[(n / 12) % 4]),
                       (n * 13) % blockSize);
    }

    return midi;
}

std::vector<float> renderBlock (TambrixAudioProcessor& processor, int seed, int block)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    auto midi = scriptBlock (seed, block);
    processor.processBlock (buffer, midi);

    std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    out.insert (out.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    return out;
}

int countDifferingBits (const std::vector<float>& a, const std::vector<float>& b)
{
    int differing = 0;

    for (size_t i = 0; i < a.size(); ++i)
        differing += bitsOf (a[i]) != bitsOf (b[i]) ? 1 : 0;

    return differing;
}

/** Runs task (thread index) on numThreads threads that all start at once, so that the calls really overlap. */
void runTogether (int numThreads, const std::function<void (int)>& task)
{
    std::atomic<int> waiting { numThreads };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back (
            [&, t]
            {
                waiting.fetch_sub (1);
                while (waiting.load() > 0)
                    std::this_thread::yield();

                task (t);
            });
    }

    for (auto& thread : threads)
        thread.join();
}

class SharedInstrumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        archive = TestInstrument::writeArchive (data.getFolder());
        ASSERT_TRUE (archive.existsAsFile());
    }

    TemporaryDataFolder data;
    juce::File archive;
};

TEST_F (SharedInstrumentTest, ProcessorsShareOneCopyOfTheSamples)
{
    const auto a = makeProcessor();
    const auto b = makeProcessor();
    const auto samplesOfA = firstSamplesOf (*a);

    ASSERT_NE (samplesOfA.front(), nullptr) << "the instrument was not read";
    EXPECT_TRUE (firstSamplesOf (*b) == samplesOfA) << "the second processor read the archive again";
    EXPECT_EQ (a->sampler.getInstrument(), b->sampler.getInstrument());

    // The banks carry each processor's picks and play order.
    ASSERT_TRUE (b->sampler.getBank (1)->isRandomOrder());
    a->sampler.getBank (1)->setRandomOrder (false);
    EXPECT_TRUE (b->sampler.getBank (1)->isRandomOrder());
    EXPECT_TRUE (a->sampler.getInstrument()->getSounds().getBank (1)->isRandomOrder());
}

TEST_F (SharedInstrumentTest, TheLastProcessorToGoFreesTheInstrument)
{
    auto a = makeProcessor();
    auto b = makeProcessor();
    const std::weak_ptr<const SharedInstrument> instrument = a->sampler.getInstrument();

    a.reset();
    EXPECT_FALSE (instrument.expired()) << "the second processor still plays it";
    b.reset();
    EXPECT_TRUE (instrument.expired());

    // The next one reads the archive again.
    const auto c = makeProcessor();
    EXPECT_NE (c->sampler.getInstrument(), nullptr);
}

TEST_F (SharedInstrumentTest, ReadsTheArchiveAnewWhenTheFileChanged)
{
    struct Case
    {
        std::function<void (const juce::File&)> change;
        bool isShared;
        const char* why;
    };

    const auto sameBytesLater = [] (const juce::File& file)
    { ASSERT_TRUE (file.setLastModificationTime (file.getLastModificationTime() + juce::RelativeTime::seconds (5))); };

    const auto oneByteLonger = [] (const juce::File& file)
    {
        const auto time = file.getLastModificationTime();
        ASSERT_TRUE (file.appendData ("x", 1));
        ASSERT_TRUE (file.setLastModificationTime (time));
    };

    const Case cases[] = {
        { [] (const juce::File&) {}, true, "nothing changed" },
        { sameBytesLater, false, "the same bytes with a later modification time" },
        { oneByteLonger, false, "one byte longer with the same modification time" },
#if ! JUCE_WINDOWS
        { [] (const juce::File& file)
          {
              // Another file of the same size and time in its place, as an installer might leave it.
              const auto replacement = file.getSiblingFile ("replacement.zta");
              ASSERT_TRUE (file.copyFileTo (replacement));
              ASSERT_TRUE (replacement.setLastModificationTime (file.getLastModificationTime()));
              ASSERT_TRUE (replacement.moveFileTo (file));
          },
          false,
          "replaced by a copy of the same size and time" },
#endif
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto before = makeProcessor();
        c.change (archive);
        const auto after = makeProcessor();
        const auto later = makeProcessor();

        ASSERT_NE (after->sampler.getInstrument(), nullptr);
        EXPECT_EQ (after->sampler.getInstrument() == before->sampler.getInstrument(), c.isShared);
        EXPECT_EQ (later->sampler.getInstrument(), after->sampler.getInstrument()) << "the newest read is shared";
        EXPECT_NE (after->sampler.getBank (0)->getSlot (64, 0), nullptr) << "the new read plays";
    }
}

TEST_F (SharedInstrumentTest, EachProcessorPlaysAsItWouldAlone)
{
    constexpr int numProcessors = 3;
    std::vector<std::vector<float>> alone[numProcessors];

    for (int p = 0; p < numProcessors; ++p)
    {
        const auto processor = makeProcessor();

        for (int block = 0; block < numBlocks; ++block)
            alone[p].push_back (renderBlock (*processor, p, block));
    }

    std::vector<std::unique_ptr<TambrixAudioProcessor>> together;

    for (int p = 0; p < numProcessors; ++p)
        together.push_back (makeProcessor());

    // Block by block in turn, as a host's audio thread runs its instances.
    for (int block = 0; block < numBlocks; ++block)
    {
        for (int p = 0; p < numProcessors; ++p)
        {
            SCOPED_TRACE ("processor " + juce::String (p) + ", block " + juce::String (block));
            ASSERT_EQ (countDifferingBits (renderBlock (*together[(size_t) p], p, block), alone[p][(size_t) block]), 0);
        }
    }
}

TEST_F (SharedInstrumentTest, ProcessorsCreatedAndDestroyedOnSeveralThreadsAtOnceShareOneInstrument)
{
    constexpr int numThreads = 8;
    std::vector<std::unique_ptr<TambrixAudioProcessor>> processors (numThreads);

    runTogether (numThreads, [&] (int t) { processors[(size_t) t] = std::make_unique<TambrixAudioProcessor>(); });

    const std::weak_ptr<const SharedInstrument> expected = processors.front()->sampler.getInstrument();
    ASSERT_NE (expected.lock(), nullptr);
    int numOwnCopies = 0;

    for (const auto& processor : processors)
        numOwnCopies += processor->sampler.getInstrument() == expected.lock() ? 0 : 1;

    EXPECT_EQ (numOwnCopies, 0);
    EXPECT_NE (processors.back()->sampler.getBank (0)->getSlot (64, 0), nullptr);

    runTogether (numThreads, [&] (int t) { processors[(size_t) t].reset(); });
    EXPECT_TRUE (expected.expired());

    // The last holder letting go while others take it or read the archive anew.
    std::atomic<int> numWithoutSounds { 0 };

    runTogether (numThreads,
                 [&] (int)
                 {
                     for (int i = 0; i < 4; ++i)
                         numWithoutSounds +=
                             std::make_unique<TambrixAudioProcessor>()->sampler.getInstrument() == nullptr;
                 });

    EXPECT_EQ (numWithoutSounds.load(), 0);
}
} // namespace
