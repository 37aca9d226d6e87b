// One thread renders blocks with voices sounding, as the host's audio thread does, while other threads do
// what hosts and the editor do at the same time: restore valid and damaged states, save states, load and
// save presets, change rooms, dirt characters, pad sounds and parameters, and read the hit flags and the
// peak. Built with ThreadSanitizer (scripts/sanitize.sh tsan) any data race fails the run; in the ordinary
// build it checks that the output stays finite, that a state applied afterwards is kept exactly, and that
// rendering allocates nothing and takes no lock of its own meanwhile.
#include "processor/TambrixAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/TemporaryDataFolder.h"
#include "support/TestInstrument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

/** Render iterations; STRESS_ITERATIONS overrides it for longer runs by hand. */
int getNumRenderBlocks()
{
    if (const auto* text = std::getenv ("STRESS_ITERATIONS"))
        if (const auto n = std::atoi (text); n > 0)
            return n;

    return 1500;
}

void putWord (Bytes& bytes, size_t offset, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + (size_t) i] = (std::uint8_t) (word >> (8 * i));
}

void putFloat (Bytes& bytes, size_t offset, float value)
{
    std::uint32_t word = 0;
    std::memcpy (&word, &value, 4);
    putWord (bytes, offset, word);
}

constexpr size_t parametersOffset = 48;
constexpr size_t roomOffset = parametersOffset + 4 * (size_t) ParameterTables::numParameters;
constexpr size_t dirtOffset = roomOffset + 4;

/** A state block whose every field lies in its range: sounds 0..29, values 0..1, room 0..5, dirt 0..7. */
Bytes makeValidState (std::mt19937& random)
{
    Bytes state ((size_t) TambrixAudioProcessor::stateBlockSize, 0);

    for (size_t pad = 0; pad < 12; ++pad)
        putWord (state, 4 * pad, random() % 30);

    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (size_t i = 0; i < (size_t) ParameterTables::numParameters; ++i)
        putFloat (state, parametersOffset + 4 * i, unit (random));

    putWord (state, roomOffset, random() % 6);
    putWord (state, dirtOffset, random() % 8);
    return state;
}

/** A damaged state: cut short, grown, values out of range or not numbers, or bytes that are no state at all. */
Bytes makeDamagedState (std::mt19937& random)
{
    auto state = makeValidState (random);
    static constexpr float badValues[] = { std::numeric_limits<float>::quiet_NaN(),
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(),
                                           -1.0f,
                                           1.0e30f,
                                           1.0e-42f };
    static constexpr std::uint32_t badWords[] = { 0x80000000u, 0xffffffffu, 6, 7, 8, 128, 0x7fffffffu };

    switch (random() % 5)
    {
        case 0:
            state.resize (random() % state.size());
            break;
        case 1:
            for (int k = 0; k < 8; ++k)
                putFloat (state,
                          parametersOffset + 4 * (random() % (size_t) ParameterTables::numParameters),
                          badValues[random() % std::size (badValues)]);
            break;
        case 2:
            putWord (state, 4 * (random() % 12), badWords[random() % std::size (badWords)]);
            putWord (state, roomOffset, badWords[random() % std::size (badWords)]);
            putWord (state, dirtOffset, badWords[random() % std::size (badWords)]);
            break;
        case 3:
            // A preset identity that may name nothing, possibly cut inside its words.
            state.resize (state.size() + 1 + random() % 8, (std::uint8_t) random());
            break;
        default:
            state.assign (random() % 900, 0);
            for (auto& b : state)
                b = (std::uint8_t) random();
            break;
    }

    return state;
}

class ProcessorStressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (TestInstrument::writeArchive (data.getFolder()).existsAsFile());
        processor = std::make_unique<TambrixAudioProcessor>();
        processor->setRateAndBufferSizeDetails (44100.0, maxBlockSize);
        processor->prepareToPlay (44100.0, maxBlockSize);

        // A few user presets for the preset thread to load.
        userBank = processor->presetLibrary.getFirstWritableBankIndex();
        std::mt19937 random (7);

        for (int i = 0; i < numPresets; ++i)
        {
            const auto state = makeValidState (random);
            juce::MemoryBlock block (state.data(), state.size());
            ASSERT_TRUE (processor->presetLibrary.savePreset (block, "Stress " + juce::String (i), userBank));
        }
    }

    /** Renders numBlocks blocks of the given sizes in turn; with isCounted, counts what processBlock itself
        allocates and locks (the host's callback lock around it is the framework's, taken outside).
    */
    void renderBlocks (int numBlocks,
                       const std::vector<int>& blockSizes = { 512, 256, 1, 37, 0, 160 },
                       bool isCounted = false)
    {
        juce::AudioBuffer<float> buffer (2, maxBlockSize);
        std::mt19937 random (1);

        for (int block = 0; block < numBlocks; ++block)
        {
            const auto numFrames = blockSizes[(size_t) block % blockSizes.size()];
            buffer.setSize (2, numFrames, false, false, true);
            juce::MidiBuffer midi;

            // Hits on a few pads in most blocks keep voices sounding (and stealing) the whole time.
            if (numFrames > 0 && block % 3 != 2)
                for (int k = 0; k < 3; ++k)
                    midi.addEvent (juce::MidiMessage::noteOn (
                                       1 + k, 36 + (int) (random() % 24), (juce::uint8) (1 + random() % 127)),
                                   (int) (random() % (unsigned) numFrames));

            {
                // As the host's wrapper does around every block.
                const juce::ScopedLock lock (processor->getCallbackLock());

                if (isCounted)
                {
                    ScopedAllocationCounter counter;
                    processor->processBlock (buffer, midi);
                    allocationsWhileRendering += counter.getCount();
                    locksWhileRendering += counter.getLockCount();
                }
                else
                {
                    processor->processBlock (buffer, midi);
                }
            }

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < numFrames; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        hasNonFiniteOutput = true;

            if (numFrames > 0 && buffer.getMagnitude (0, numFrames) > 0.0f)
                hasSounded = true;
        }
    }

    void restoreStates (unsigned seed)
    {
        std::mt19937 random (seed);

        while (! isDone)
        {
            const bool isValid = random() % 2 == 0;
            const auto state = isValid ? makeValidState (random) : makeDamagedState (random);
            processor->readState (state.data(), (int) state.size(), random() % 2 == 0);

            // Hosts save as often as they restore.
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);

            if (saved.getSize() != (size_t) TambrixAudioProcessor::stateBlockSize
                && saved.getSize() != (size_t) TambrixAudioProcessor::stateBlockSizeWithIdentity)
                hasBadSavedSize = true;
        }
    }

    void loadPresets()
    {
        std::mt19937 random (3);
        auto& library = processor->presetLibrary;

        while (! isDone)
        {
            const auto item = (int) (random() % numPresets);

            if (random() % 16 == 0)
            {
                // Save over an existing preset, as the preset manager's Save does.
                juce::MemoryBlock block;
                processor->writeState (block, true);
                (void) library.savePreset (block, "Stress " + juce::String (item), userBank);
            }
            else if (const auto block = library.loadPresetData (userBank, item))
            {
                processor->readState (block->getData(), (int) block->getSize(), true);
                (void) library.selectPreset (userBank, item);
            }

            if (random() % 4 == 0)
                (void) library.selectNextPreset();
        }
    }

    void changeSettings()
    {
        std::mt19937 random (5);
        auto& parameters = processor->getParameters();

        while (! isDone)
        {
            switch (random() % 5)
            {
                case 0:
                    processor->selectReverbPreset ((int) (random() % 8) - 1);
                    break;
                case 1:
                {
                    Bytes room (random() % 120);
                    for (auto& b : room)
                        b = (std::uint8_t) random();
                    processor->loadReverbPreset (room.data(), (int) room.size());
                    break;
                }
                case 2:
                    processor->dirtCharacter = (int) (random() % 12) - 2;
                    break;
                case 3:
                    processor->padSounds[random() % 12] = (int) (random() % 134) - 3;
                    break;
                default:
                    parameters[(int) (random() % (unsigned) parameters.size())]->setValueNotifyingHost (
                        (float) (random() % 1001) / 1000.0f);
                    break;
            }
        }
    }

    void readMeters()
    {
        while (! isDone)
        {
            // The editor's timer: flash the pads that were hit, move the eyes, clear both.
            for (auto& hit : processor->padHits)
                if (hit.exchange (0) != 0)
                    hasSeenHit = true;

            float peakDb = 0.0f;
            processor->readAndClearPeaks (peakDb);

            if (! (peakDb >= -100.0f && std::isfinite (peakDb)))
                hasBadPeak = true;

            (void) processor->outputPeak.load();
            (void) processor->dirtCharacter.load();
            (void) processor->reverbPresetIndex.load();
            std::this_thread::yield();
        }
    }

    static constexpr int maxBlockSize = 4096;
    static constexpr int numPresets = 4;

    TemporaryDataFolder data;
    std::unique_ptr<TambrixAudioProcessor> processor;
    int userBank = -1;

    std::atomic<bool> isDone { false };
    std::atomic<bool> hasNonFiniteOutput { false }, hasSounded { false }, hasSeenHit { false };
    std::atomic<bool> hasBadPeak { false }, hasBadSavedSize { false };
    long allocationsWhileRendering = 0, locksWhileRendering = 0;
};

TEST_F (ProcessorStressTest, RenderingSurvivesConcurrentRestoresPresetLoadsAndSettingChanges)
{
    std::vector<std::thread> others;
    others.emplace_back ([this] { restoreStates (11); });
    others.emplace_back ([this] { restoreStates (12); });
    others.emplace_back ([this] { loadPresets(); });
    others.emplace_back ([this] { changeSettings(); });
    others.emplace_back ([this] { readMeters(); });

    renderBlocks (getNumRenderBlocks());
    isDone = true;

    for (auto& thread : others)
        thread.join();

    EXPECT_FALSE (hasNonFiniteOutput);
    EXPECT_FALSE (hasBadPeak);
    EXPECT_FALSE (hasBadSavedSize);
    EXPECT_TRUE (hasSounded) << "no voice sounded: the run proved nothing about rendering";
    EXPECT_TRUE (hasSeenHit);

    // After the storm, a state applied alone is kept exactly: nothing left half-written or overwritten late.
    std::mt19937 random (99);
    const auto state = makeValidState (random);
    processor->readState (state.data(), (int) state.size(), true);
    juce::MemoryBlock saved;
    processor->writeState (saved, true);
    ASSERT_EQ (saved.getSize(), state.size());
    EXPECT_EQ (std::memcmp (saved.getData(), state.data(), state.size()), 0);
}
TEST_F (ProcessorStressTest, RenderingAllocatesAndLocksNothingWhileOtherThreadsRestoreLoadAndChangeRooms)
{
    {
        // What the counter must see: C allocations (buffers, arrays and aligned signal buffers use them) and
        // the locks behind std::mutex and juce::CriticalSection.
        struct Case
        {
            std::function<void()> call;
            long allocations, locks;
            const char* why;
        };

        void* volatile block = nullptr;
        std::mutex mutex;
        juce::CriticalSection section;

        const Case cases[] = {
            { [&] { std::free (block = std::malloc (16)); }, 1, 0, "malloc" },
            { [&] { std::free (block = std::calloc (2, 8)); }, 1, 0, "calloc" },
            { [&] { std::free (block = std::realloc (nullptr, 8)); }, 1, 0, "realloc" },
            { [&]
              {
                  void* aligned = nullptr;
                  (void) posix_memalign (&aligned, 64, 64);
                  std::free (block = aligned);
              },
              1,
              0,
              "posix_memalign" },
            { [&]
              {
                  int* volatile number = new int (1);
                  delete number;
              },
              1,
              0,
              "operator new" },
            { [&] { const std::lock_guard<std::mutex> guard (mutex); }, 0, 1, "std::mutex" },
            { [&] { const juce::ScopedLock lock (section); }, 0, 1, "juce::CriticalSection" },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.why);
            ScopedAllocationCounter counter;
            c.call();
            ASSERT_EQ (counter.getCount(), c.allocations);
            ASSERT_EQ (counter.getLockCount(), c.locks);
        }
    }

    std::vector<std::thread> others;
    others.emplace_back ([this] { restoreStates (21); });
    others.emplace_back ([this] { loadPresets(); });
    others.emplace_back ([this] { changeSettings(); });

    const std::vector<int> blockSizes = { 1, 2, 3, 16, 37, 64, 128, 441, 512, 1000, 2048, 4095, 4096 };
    renderBlocks (getNumRenderBlocks() / 6, blockSizes, true);
    isDone = true;

    for (auto& thread : others)
        thread.join();

    EXPECT_EQ (allocationsWhileRendering, 0);
    EXPECT_EQ (locksWhileRendering, 0);
    EXPECT_TRUE (hasSounded) << "no voice sounded: the run proved nothing about rendering";
    EXPECT_FALSE (hasNonFiniteOutput);
}
} // namespace
