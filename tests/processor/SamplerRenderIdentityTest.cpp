/*
 * Plays the same random hits through SamplerEngine and a small second engine, then compares five
 * output buses bit by bit and the voices' active flags after each block. fillBanks() hands both
 * engines the same samples in the same order; noteOn() picks a voice and a sample, and
 * renderBlock() pulls frames through the voice, its decoder and its filters. Hits and blocks must
 * reach both engines in one order, because voice choice, round robin and filter state carry over
 * between blocks. The order and precision of the arithmetic are part of the test: a regrouped
 * product can change the last bit.
 */
#include "processor/SamplerEngine.h"
#include "support/FloatBits.h"
#include "writers/CompressedSampleEncoder.h"
#include "writers/WavSampleWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <vector>

// The engine renders voice by voice through a fast path; these tests hold it to the plain per-frame loop, written
// out here independently of the product's voice and decoder (only the shelf designs are shared): every voice
// advanced one frame at a time, in voice order, each frame added to the buses as it comes. The buses must agree
// to the bit over long randomized runs.
namespace
{
/** A transposed-direct-form-II section as the voices use it: outputs of magnitude 1e-8 or less become 0. */
struct PlainSection
{
    // Clears the state as well, so a reused voice starts without the tail of its previous sound.
    void design (const BiquadCoefficients& c)
    {
        b0 = c.b0;
        b1 = c.b1;
        b2 = c.b2;
        a1 = c.a1;
        a2 = c.a2;
        s1 = s2 = 0.0f;
    }

    float process (float x)
    {
        auto y = b0 * x + s1;

        // The snap comes before the state update, so s1 and s2 are fed the 0 and not the tiny
        // value. With silent input, two snapped frames in a row empty both states.
        if (std::abs (y) <= 1.0e-8f)
            y = 0.0f;

        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
};

/** The compressed stream read bit by bit: 16-byte header, then per block one 5-bit width per channel, per value
    its magnitude (most significant bit first) and a sign bit; bits are taken from the least significant end of
    each byte, bits past the stream read as 0, and the stream starts again after its last frame.
*/
struct PlainDecoder
{
    // Needs the whole header, a nonzero block length, since decodeFrame() divides by it, and at
    // most two channels, since widths has two entries.
    void start (const std::uint8_t* newStream, std::size_t newSize)
    {
        stream = newStream;
        size = newSize;
        frameCount = (std::uint32_t) stream[8] | ((std::uint32_t) stream[9] << 8) | ((std::uint32_t) stream[10] << 16)
                     | ((std::uint32_t) stream[11] << 24);
        framesPerBlock = stream[12] | (stream[13] << 8);
        channels = stream[14];
        // A 16 in byte 15 gives 2^15 - 1 = 32767, so the largest magnitude decodes to exactly 1.0.
        divisor = (float) ((1u << (stream[15] - 1)) - 1u);
        frameIndex = 0;
        bitPosition = 0;
    }

    int bit()
    {
        // Positions count from the end of the header: position 11 is bit 3 of byte 17.
        const auto byte = 16 + bitPosition / 8;
        const auto value = byte < size ? (stream[byte] >> (bitPosition % 8)) & 1 : 0;
        ++bitPosition;
        return value;
    }

    std::uint32_t number (int numBits)
    {
        std::uint32_t n = 0;

        for (int b = 0; b < numBits; ++b)
            n = n * 2 + (std::uint32_t) bit();

        return n;
    }

    void decodeFrame (float* out)
    {
        // Widths hold for a whole block, and those of all channels come before its first value.
        // With 5 frames per block they are read at frames 0, 5, 10 and so on.
        if (frameIndex % (std::uint32_t) framesPerBlock == 0)
            for (int c = 0; c < channels; ++c)
                widths[c] = (int) number (5);

        for (int c = 0; c < channels; ++c)
        {
            // The magnitude must be read before the sign. A width of 0 takes no magnitude bits,
            // but the sign bit is still there and must be consumed, or all later values would
            // shift by one bit.
            const auto magnitude = (float) number (widths[c]);
            out[c] = (bit() != 0 ? -magnitude : magnitude) / divisor;
        }

        // A voice can ask for more frames than the stream has: with 10 frames, position 8.9 plus
        // rate 1.5 gives 10.4, which needs 11 decoded frames, and the eleventh is frame 0 again.
        if (++frameIndex == frameCount)
        {
            frameIndex = 0;
            bitPosition = 0;
        }
    }

    const std::uint8_t* stream = nullptr;
    std::size_t size = 0;
    std::uint32_t frameCount = 0, frameIndex = 0;
    int framesPerBlock = 1, channels = 1, widths[2] {};
    float divisor = 32767.0f;
    std::size_t bitPosition = 0;
};

// One playing sample with its own position, decoder and filters. start() sets what renderFrame()
// reads, and renderFrame() calls stop() itself at the end of the sample. Gain, reverb send and
// dirt mix are only stored here; the engine applies them.
struct PlainVoice
{
    void start (const SampleData& s,
                std::uint32_t counter,
                int delay,
                float newGain,
                float pan,
                float newRate,
                float send,
                float mix,
                float transient,
                float decay,
                float lowGain,
                float highGain,
                float sampleRate)
    {
        sample = &s;
        startCounter = counter;

        if (s.isCompressed)
        {
            // The zeroed ring stands for the silence before frame 0, which the first output is
            // interpolated from when the rate is below 1.
            decoder.start (s.streamBytes, s.streamSize);
            std::memset (ring, 0, sizeof (ring));
            ringIndex = 0;
        }

        // 0.3f widened to double is not the same number as 0.3, and the difference could reach the
        // last bits of the coefficients.
        const auto low = makeLowShelfCoefficients (sampleRate, 200.0, (double) 0.3f, lowGain);
        const auto high = makeHighShelfCoefficients (sampleRate, 6500.0, (double) 0.3f, highGain);
        lowLeft.design (low);
        lowRight.design (low);
        highLeft.design (high);
        highRight.design (high);

        // The nearer side keeps full level while the other falls linearly: 0.25 gives 1 and 0.5,
        // 0.75 gives 0.5 and 1.
        panLeft = pan < 0.5f ? 1.0f : 1.0f - (pan - 0.5f) * 2.0f;
        panRight = pan < 0.5f ? 2.0f * pan : 1.0f;
        position = 0.0;
        decoded = 0;
        decayAmount = decay;
        decayExponent = (float) (1.0 - 0.4 * (double) decay);
        startDelay = delay;
        transientLength = transientRemaining = (float) (0.015 * (double) sampleRate);
        transientDepth = 1.0f - transient;
        gain = newGain;
        reverbSend = send;
        rate = newRate;
        dirtMix = mix;
        active = true;
    }

    void stop()
    {
        // Filters, gain and sends keep their values, since start() sets them again. The counter
        // goes back to 0, below the numbers the engine hands out from 1 up.
        active = false;
        startCounter = 0;
        position = 0.0;
        decoded = 0;
        rate = 1.0f;
    }

    void renderFrame (float& left, float& right)
    {
        left = right = 0.0f;

        if (! active)
            return;

        // Neither the position nor the filters move during the delay. A delay of 3 gives three
        // silent frames, and the fourth call plays the first sound.
        if (startDelay > 0)
        {
            --startDelay;
            return;
        }

        const auto ch = sample->channelCount;
        float value[2] {};

        if (sample->isCompressed)
        {
            // Compressed samples advance before they read. At rate 1 the first call stands at
            // position 1, decodes frames 0 and 1 and, with f = 0, returns frame 0.
            position += (double) rate;
            const auto i = (int) std::floor (position);
            const auto f = (float) (position - (double) i);

            // The stream can only be read forward, so frames that the rate skips are decoded too.
            // decoded counts from start() and does not wrap with the stream.
            while (decoded < i + 1)
            {
                decoder.decodeFrame (ring[ringIndex]);
                ringIndex = (ringIndex + 1) % 4;
                ++decoded;
            }

            // ringIndex is the next slot to write, so + 3 is the newest frame and + 2 the one
            // before it. After two decodes ringIndex is 2, the newest is in slot 1 and the older
            // in slot 0.
            for (int c = 0; c < ch; ++c)
                value[c] = (1.0f - f) * ring[(ringIndex + 2) % 4][c] + f * ring[(ringIndex + 3) % 4][c];
        }
        else
        {
            // Here the position is rounded to single precision before it is split, unlike the
            // double used for compressed samples. Near position 20000 a float moves in steps of
            // about 0.002, so f can differ from the double result.
            const auto p = (float) position;
            const auto i = (int) std::floor (p);
            const auto f = p - (float) i;

            const auto stored = [this] (int index)
            {
                const auto* bytes = sample->pcmFrames + 2 * index;
                return (float) (std::int16_t) (std::uint16_t) (bytes[0] | (bytes[1] << 8));
            };

            // The index counts values, not frames: stereo frame 3 is values 6 and 7. Each
            // neighbour is divided before it is weighted, which fixes the rounding.
            for (int c = 0; c < ch; ++c)
                value[c] = stored (i * ch + c) / 32767.0f * (1.0f - f) + stored ((i + 1) * ch + c) / 32767.0f * f;

            position += (double) rate;
        }

        auto l = value[0];
        auto r = ch == 2 ? value[1] : value[0];

        // The gain climbs from the transient setting towards 1. At 44.1 kHz the remaining count
        // runs from 661.5 down to 0.5, so 662 frames are shaped.
        if (transientRemaining > 0.0f)
        {
            const auto g = 1.0f - (transientRemaining / transientLength) * transientDepth;
            transientRemaining -= 1.0f;
            l *= g;
            r *= g;
        }

        // Both branches above have already advanced the position, so at rate 1 frame k is judged
        // at position k + 1.
        if (decayAmount < 1.0f && position > 661.0)
        {
            const auto limit = (float) sample->frameCount * decayAmount;

            // Beyond the limit the base of the power would be negative and the result not a
            // number. The zeros still pass through the filters below, so a shelf's tail can ring
            // on.
            if (position >= (double) limit)
            {
                l = r = 0.0f;
            }
            else
            {
                const auto fade = (float) std::pow (1.0 - position / (double) limit, (double) decayExponent);
                l *= fade;
                r *= fade;
            }
        }

        // Pan sits between the two shelves; applied before or after both it would round
        // differently.
        left = highLeft.process (lowLeft.process (l) * panLeft);
        right = highRight.process (lowRight.process (r) * panRight);

        // Checked after the output is computed, so the final frame is still heard. Five frames at
        // rate 1 give four outputs, because the last frame has no successor to interpolate
        // towards.
        if (position >= (double) (sample->frameCount - 1))
            stop();
    }

    PlainSection lowLeft, lowRight, highLeft, highRight;
    float transientLength = 0, transientRemaining = 0, transientDepth = 0;
    float decayAmount = 1, decayExponent = 1, panLeft = 1, panRight = 1;
    PlainDecoder decoder;
    std::uint32_t startCounter = 0;
    float gain = 0, reverbSend = 0, dirtMix = 0;
    bool active = false;
    float rate = 1;
    double position = 0;
    int decoded = 0;
    float ring[4][2] {};
    int ringIndex = 0;
    const SampleData* sample = nullptr;
    int startDelay = 0;
};

/** The engine's note-on and block loop, frame by frame. Banks play round robin. */
struct PlainEngine
{
    struct Hit
    {
        int sound, offset, velocityIndex;
        float pan, gain, send, mix, pitch, transient, decay, low, high;
    };

    void noteOn (const Hit& h)
    {
        // The idle voice with the lowest index is taken first, so the outcome depends on which
        // voices have ended by now.
        auto* chosen = &voices[0];
        bool isIdleFound = false;

        for (auto& v : voices)
        {
            if (! v.active)
            {
                chosen = &v;
                isIdleFound = true;
                break;
            }
        }

        // With every voice busy, the one with the lowest counter, the earliest started, is taken
        // over at once.
        if (! isIdleFound)
            for (auto& v : voices)
                if (v.startCounter < chosen->startCounter)
                    chosen = &v;

        // At 48 kHz pitch 1 gives a rate of 0.91875, which keeps the sample's speed as it was at
        // 44.1 kHz.
        const auto rate = h.pitch * (44100.0f / sampleRate);
        auto& slots = banks[(size_t) h.sound][(size_t) h.velocityIndex];

        // A hit without samples leaves the voice, the note counter and the round robin untouched.
        if (slots.empty())
            return;

        // Each velocity index has its own turn. The turn steps before it is used, so three samples
        // play in the order 1, 2, 0, 1.
        auto& last = lastPick[(size_t) h.sound][(size_t) h.velocityIndex];
        last = (last + 1) % (int) slots.size();
        chosen->start (*slots[(size_t) last],
                       noteCounter++,
                       h.offset,
                       h.gain,
                       h.pan,
                       rate,
                       h.send,
                       h.mix,
                       h.transient,
                       h.decay,
                       h.low,
                       h.high,
                       sampleRate);
    }

    void renderBlock (int n)
    {
        clean.assign ((size_t) (2 * n), 0.0f);
        reverbLeft.assign ((size_t) n, 0.0f);
        reverbRight.assign ((size_t) n, 0.0f);
        dirtLeft.assign ((size_t) n, 0.0f);
        dirtRight.assign ((size_t) n, 0.0f);

        // The list is made once per block. A voice that ends midway stays in it and adds zeros,
        // which change no bit of the sums.
        std::vector<PlainVoice*> listed;

        for (auto& v : voices)
            if (v.active)
                listed.push_back (&v);

        // Voices form the inner loop, so each bus value is summed in voice order; float sums
        // depend on that order.
        for (int k = 0; k < n; ++k)
        {
            for (auto* v : listed)
            {
                float l, r;
                // The mix splits a voice between clean and dirt: 0.25 puts 0.75 of it on clean and
                // 0.25 on dirt. The reverb send ignores the mix.
                const auto g = v->gain, s = v->reverbSend, m = v->dirtMix;
                v->renderFrame (l, r);
                clean[(size_t) (2 * k)] += l * g * (1.0f - m);
                clean[(size_t) (2 * k + 1)] += r * g * (1.0f - m);
                reverbLeft[(size_t) k] += l * g * s;
                reverbRight[(size_t) k] += r * g * s;
                dirtLeft[(size_t) k] += l * g * m;
                dirtRight[(size_t) k] += r * g * m;
            }
        }
    }

    float sampleRate = 44100.0f;
    std::uint32_t noteCounter = 1;
    PlainVoice voices[SamplerEngine::numVoices];
    std::vector<std::vector<std::vector<const SampleData*>>> banks =
        std::vector<std::vector<std::vector<const SampleData*>>> (8, std::vector<std::vector<const SampleData*>> (128));
    std::vector<std::vector<int>> lastPick = std::vector<std::vector<int>> (8, std::vector<int> (128));
    std::vector<float> clean, reverbLeft, reverbRight, dirtLeft, dirtRight;
};

/** Index of the first value whose bits differ, or -1. */
int firstDifference (const float* a, const float* b, int n)
{
    // Comparing bits tells 0.0 from -0.0 and accepts two NaNs with the same bits, where == would
    // do neither.
    for (int i = 0; i < n; ++i)
        if (bitsOf (a[i]) != bitsOf (b[i]))
            return i;

    return -1;
}

class SamplerRenderIdentityTest : public ::testing::Test
{
protected:
    static constexpr int numTestSounds = 8;

    /** Eight sounds covering every layout: PCM and compressed, mono and stereo, from 2 frames (ends on its first
        frame) to a few seconds, loud and near silence (whose filtered tail snaps to 0), one to three samples per
        velocity range.
    */
    void fillBanks (SamplerEngine& engine, PlainEngine& plain, std::mt19937& random)
    {
        struct SoundLayout
        {
            bool isCompressed;
            int channels;
            int minFrames, maxFrames;
            double level;
        };

        const SoundLayout layouts[numTestSounds] = {
            { false, 1, 1500, 30000, 0.9 },  { false, 2, 1500, 30000, 0.9 }, { true, 1, 1500, 30000, 0.9 },
            { true, 2, 1500, 30000, 0.9 },   { false, 2, 2, 40, 0.5 },       { true, 2, 2, 40, 0.5 },
            { false, 1, 700, 3000, 1.0e-4 }, { true, 2, 2000, 90000, 1.0 },
        };

        for (int sound = 0; sound < numTestSounds; ++sound)
        {
            const auto& layout = layouts[sound];
            // The plain engine knows only round robin, so random order has to be off for both to
            // pick the same sample.
            engine.getBank (sound)->setRandomOrder (false);

            for (const auto& range : { std::pair<int, int> { 0, 63 }, std::pair<int, int> { 64, 127 } })
            {
                const auto numSamples = 1 + (int) (random() % 3);

                for (int s = 0; s < numSamples; ++s)
                {
                    const auto frames =
                        layout.minFrames + (int) (random() % (unsigned) (layout.maxFrames - layout.minFrames + 1));
                    const auto* sample =
                        addSample (engine, layout.isCompressed, layout.channels, frames, layout.level, random);
                    ASSERT_NE (sample, nullptr);
                    // Samples must be added to both banks in the same order, since round robin
                    // goes by their index.
                    engine.mapSampleToVelocities (sample, sound, range.first, range.second);

                    for (int v = range.first; v <= range.second; ++v)
                        plain.banks[(size_t) sound][(size_t) v].push_back (sample);
                }
            }
        }
    }

    const SampleData*
    addSample (SamplerEngine& engine, bool isCompressed, int channels, int frames, double level, std::mt19937& random)
    {
        std::vector<int> values ((size_t) (frames * channels));
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        const auto frequency = 0.01 + 0.2 * noise (random) * noise (random);

        // The weights 0.7 and 0.3 add up to 1, so values stay within 32767 x level and fit 16
        // bits; level 1.0e-4 leaves only -3 to 3. The second channel's sine runs at twice the
        // frequency, so swapped channels would show.
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                values[(size_t) (i * channels + c)] = (int) std::lround (
                    32767.0 * level * (0.7 * std::sin (frequency * i * (1 + c)) + 0.3 * noise (random)));

        if (isCompressed)
        {
            entries.push_back (
                CompressedSampleEncoder::encode (values.data(), frames, channels, 1 + (int) (random() % 80)));
            return engine.addCompressedSample (entries.back().getData(), entries.back().getSize());
        }

        const std::vector<std::int16_t> pcm (values.begin(), values.end());
        entries.push_back (WavSampleWriter::write (pcm.data(), frames, channels));
        return engine.addWavSample (entries.back().getData(), entries.back().getSize());
    }

    // Holds the encoded bytes beyond the life of each case's engines. A deque leaves earlier
    // blocks where they are when another is pushed.
    std::deque<juce::MemoryBlock> entries;
};

TEST_F (SamplerRenderIdentityTest, VoiceByVoiceRenderingMatchesThePlainFrameLoopBitForBit)
{
    struct Case
    {
        double sampleRate;
        unsigned seed;
        int numBlocks;
        int maxBlockSize;
        int maxHitsPerBlock; // above 32 the burst steals voices within one block
        const char* why;
    };

    const Case cases[] = {
        { 44100.0, 1, 1000, 600, 3, "44.1 kHz: rate 1 at pitch 1, few voices, ordinary blocks" },
        { 48000.0, 2, 1000, 600, 12, "48 kHz: every rate fractional, voices overlapping" },
        { 96000.0, 3, 250, 4096, 40, "long blocks with bursts beyond 32 voices: stealing inside a block" },
        { 44100.0, 4, 4000, 16, 2, "tiny blocks: start delays and endings cross block boundaries" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        // One generator drives both the samples and the hits, so adding or moving a single draw
        // changes everything after it in that case.
        std::mt19937 random (c.seed);
        auto engine = std::make_unique<SamplerEngine>();
        auto plain = std::make_unique<PlainEngine>();
        fillBanks (*engine, *plain, random);
        engine->prepare (c.sampleRate);
        // Must be set before the first hit, because noteOn() derives the rate, the shelves and the
        // transient length from it.
        plain->sampleRate = (float) c.sampleRate;

        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto pick = [&] (std::initializer_list<float> specials)
        {
            // Edge values (0, 0.5, 1) often, anything in between otherwise.
            if (random() % 3 == 0)
                return *(specials.begin() + random() % specials.size());
            return unit (random);
        };

        for (int block = 0; block < c.numBlocks; ++block)
        {
            // About one block in fifty is empty. Its hits get offset 0, which avoids a modulo by
            // zero, and they first sound in the next block that has frames.
            const auto n = random() % 50 == 0 ? 0 : 1 + (int) (random() % (unsigned) c.maxBlockSize);
            const auto numHits = (int) (random() % (unsigned) (c.maxHitsPerBlock + 1));

            for (int h = 0; h < numHits; ++h)
            {
                PlainEngine::Hit hit {};
                hit.sound = (int) (random() % numTestSounds);
                hit.offset = n > 0 ? (int) (random() % (unsigned) n) : 0;
                hit.velocityIndex = (int) (random() % 128);
                hit.pan = pick ({ 0.0f, 0.5f, 1.0f });
                hit.gain = pick ({ 0.0f, 1.0f });
                hit.send = 2.0f * pick ({ 0.0f, 1.0f });
                hit.mix = pick ({ 0.0f, 1.0f });
                hit.pitch = pick ({ 0.5f, 0.0f, 1.0f }) + 0.5f;
                hit.transient = pick ({ 0.0f, 1.0f });
                hit.decay = pick ({ 1.0f, 0.01f, 0.5f });
                // Turns -12 to +12 dB into a linear gain, with 0.115129255 being ln(10) / 20: 0.5
                // gives 0 dB and a gain of exactly 1, while 1 gives 12 dB and about 3.98.
                hit.low = std::exp ((24.0f * pick ({ 0.5f, 0.0f, 1.0f }) - 12.0f) * 0.115129255f);
                hit.high = std::exp ((24.0f * pick ({ 0.5f, 0.0f, 1.0f }) - 12.0f) * 0.115129255f);

                engine->noteOn (hit.sound,
                                hit.offset,
                                hit.velocityIndex,
                                hit.pan,
                                hit.gain,
                                hit.send,
                                hit.mix,
                                hit.pitch,
                                hit.transient,
                                hit.decay,
                                hit.low,
                                hit.high);
                plain->noteOn (hit);
            }

            engine->renderBlock (n);
            plain->renderBlock (n);

            const struct
            {
                const float* ours;
                const float* plain;
                int size;
                const char* name;
            } buses[] = {
                { engine->getCleanBus(), plain->clean.data(), 2 * n, "clean" },
                { engine->getReverbSendLeft(), plain->reverbLeft.data(), n, "reverb left" },
                { engine->getReverbSendRight(), plain->reverbRight.data(), n, "reverb right" },
                { engine->getDirtSendLeft(), plain->dirtLeft.data(), n, "dirt left" },
                { engine->getDirtSendRight(), plain->dirtRight.data(), n, "dirt right" },
            };

            for (const auto& bus : buses)
            {
                // The message below indexes with at, but it is only built on a mismatch, when at
                // is not -1.
                const auto at = firstDifference (bus.ours, bus.plain, bus.size);
                ASSERT_EQ (at, -1) << bus.name << " bus differs in block " << block << " at " << at << ": "
                                   << bus.ours[at] << " vs " << bus.plain[at];
            }

            // A voice with gain 0 leaves no trace on the buses, so a wrong choice or ending of
            // such a voice shows only here.
            for (int v = 0; v < SamplerEngine::numVoices; ++v)
                ASSERT_EQ (engine->getVoice (v).isActive(), plain->voices[v].active)
                    << "voice " << v << " after block " << block;
        }
    }
}
} // namespace
