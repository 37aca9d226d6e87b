/*
 * Checks a synthesised instrument archive from its JSON description down to the sound the engine
 * renders from it. Suite set-up opens the archive once and fills a static list of keysets, which
 * the tests share and whose samples start without decoded frames. Tests that look at the audio
 * call decodeAllFrames first, because the peak, RMS, tail and spectrum helpers read the float
 * channels it fills and some index channel 0 directly. The last two tests also go outside that
 * list: one runs the content program again and compares bytes, the other loads the archive file
 * into a real engine and plays it. The spectral and timing figures take 44100 Hz as the sample
 * rate.
 */
#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/CompressedSampleDecoder.h"
#include "processor/InstrumentBuilder.h"
#include "processor/SampleData.h"
#include "processor/SamplerEngine.h"
#include "storage/ZTFileDataProvider.h"
#include "storage/ZTUnarchiver.h"

#include <cmath>
#include <complex>
#include <map>
#include <memory>
#include <set>

namespace
{
/** One sample of the archive; channels stays empty until decodeFrames (the reader keeps the bytes open). */
struct DecodedSample
{
    juce::String name;
    bool isCompressed = false;
    int numChannels = 0;
    // Indexed by channel, then by frame, so all inner vectors have the same length.
    std::vector<std::vector<float>> channels;
    SampleData data;
};

// One entry of the description's "keysets" array. Several keysets may carry the same soundIndex;
// the tests then treat them as variants of one sound, in the order of the description.
struct Keyset
{
    int soundIndex = -1;
    juce::String title;
    // How far a sample's velocity range reaches to each side of its centre, in units of one
    // layer's width (1/n for n samples). At 1 a range extends to the centres of its neighbours.
    float overlap = 0;
    bool isCompressed = true;
    bool isRoundRobin = false;
    // Also decides what a missing entry means in parseDescription: a gap in a list is skipped, a
    // gap in numbered samples ends the keyset.
    bool usesSampleList = false;
    std::vector<DecodedSample> samples; // in the order the builder collects them, softest first
};

/** Runs the content program into folder; its output when it fails, else empty. */
juce::String runContentTool (const juce::File& tool, const juce::File& folder, const juce::StringArray& extra = {})
{
    juce::StringArray args { tool.getFullPathName(), folder.getFullPathName() };
    args.addArray (extra);
    juce::ChildProcess process;

    if (! process.start (args))
        return "could not start " + tool.getFullPathName();

    // Reading comes before waiting: it drains the program's output until that ends, so the program
    // cannot stall on a full pipe while the test waits for its exit.
    const auto output = process.readAllProcessOutput();

    if (process.waitForProcessToFinish (120000) && process.getExitCode() == 0)
        return {};

    // An empty result means success to the caller, so a failure that printed nothing needs a text
    // of its own.
    return output.isEmpty() ? "failed without output" : output;
}

// Only the name's suffix picks the parser, and data the parser rejects gives nullopt. The result
// carries no float frames yet, which keeps set-up cheap for tests that need only names and counts.
std::optional<DecodedSample> decode (const juce::String& name, const std::uint8_t* bytes, unsigned size)
{
    const auto isCompressed = name.endsWith (".zpk");
    const auto data = isCompressed ? SampleData::fromCompressedStream (bytes, size) : SampleData::fromWav (bytes, size);

    if (! data.has_value())
        return std::nullopt;

    DecodedSample sample { name, isCompressed, data->channelCount, {}, *data };
    return sample;
}

/** The sample's frames as floats, channel by channel; done once, by the tests that look at the audio. */
void decodeFrames (DecodedSample& sample)
{
    const auto* data = &sample.data;
    const auto isCompressed = sample.isCompressed;

    // Filled channels mark the work as done, so any number of tests may ask for the frames and the
    // decoder runs once per sample.
    if (! sample.channels.empty())
        return;

    sample.channels.assign ((size_t) data->channelCount, std::vector<float> ((size_t) data->frameCount));
    CompressedSampleDecoder decoder;

    // The compressed stream is decoded from its start in one pass: the decoder hands out one frame
    // per call, so the loop below must run in frame order and skip none.
    if (isCompressed)
        decoder.start (data->streamBytes, data->streamSize);

    for (int f = 0; f < data->frameCount; ++f)
    {
        // Room for two values, so a sample may have at most two channels.
        float frame[2] = {};

        if (isCompressed)
            decoder.decodeFrame (frame);
        else
            for (int c = 0; c < data->channelCount; ++c)
                frame[c] = (float) data->pcmValue (f * data->channelCount + c) / 32767.0f;

        for (int c = 0; c < data->channelCount; ++c)
            sample.channels[(size_t) c][(size_t) f] = frame[c];
    }
}

// Largest absolute value over both channels. It reads the float frames, so it gives 0 for a sample
// that decodeFrames has not filled.
float peakOf (const DecodedSample& sample)
{
    float peak = 0;

    for (const auto& channel : sample.channels)
        for (auto v : channel)
            peak = juce::jmax (peak, std::abs (v));

    return peak;
}

// Pools the squares of all channels before taking the root. A stereo sample with a constant 0.5 on
// one side and silence on the other gives sqrt (0.125), about 0.354. Without frames the result is
// 0 rather than a division by zero.
double rmsOf (const DecodedSample& sample)
{
    double sum = 0;
    size_t count = 0;

    for (const auto& channel : sample.channels)
    {
        for (auto v : channel)
            sum += (double) v * v;

        count += channel.size();
    }

    return count > 0 ? std::sqrt (sum / (double) count) : 0.0;
}

/** a * b as the library computes it for finite values, without its checks for infinities and NaNs. */
std::complex<double> multiply (std::complex<double> a, std::complex<double> b)
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

// In-place radix-2 transform without scaling. The length must be a power of two, since both the
// reordering and the doubling of the block length rely on halving it evenly.
void fft (std::vector<std::complex<double>>& x)
{
    const auto n = x.size();

    // Puts the input in bit-reversed order. j counts upwards with its carry running from the top
    // bit down: for n = 8 it takes the values 4, 2, 6, 1, 5, 3, 7 as i goes from 1 to 7.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        // Each pair comes up twice, as (i, j) and as (j, i); swapping only when i < j keeps the
        // second visit from undoing the first. For n = 8 that leaves the swaps 1 with 4 and 3 with
        // 6.
        if (i < j)
            std::swap (x[i], x[j]);
    }

    // Joins neighbouring transforms of half the length into one of the full length, pass by pass,
    // until a single block spans the whole input.
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const auto angle = -2.0 * juce::MathConstants<double>::pi / (double) length;
        const std::complex<double> step (std::cos (angle), std::sin (angle));

        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> w (1.0);

            for (size_t k = 0; k < length / 2; ++k)
            {
                // Both inputs are read before either is overwritten, as the results go back into
                // the same two places.
                const auto u = x[i + k];
                const auto v = multiply (x[i + k + length / 2], w);
                x[i + k] = u + v;
                x[i + k + length / 2] = u - v;
                w = multiply (w, step);
            }
        }
    }
}

/** How a sample ends, from the peaks of its 5 ms windows (both channels) in dB below its peak. */
struct TailPace
{
    bool reachesFloor = false; // below -65 dB for good before its last window
    double paceRatio = 0;      // dB per second from -45 to -65 dB over dB per second from -20 to -45 dB
};

/** A ringing sound falls at an even or slowing pace (its fastest partials die first); a fade speeds the fall
    up towards its end, whatever its length. A fade that begins before the sound is near -65 dB therefore
    shows as a fast last stretch.
*/
TailPace measureTailPace (const DecodedSample& sample)
{
    // 220 frames are 4.99 ms at 44100 Hz.
    constexpr size_t window = 220;
    const auto peak = peakOf (sample);
    const auto numFrames = sample.channels[0].size();
    std::vector<double> levels;

    for (size_t start = 0; start < numFrames; start += window)
    {
        float windowPeak = 0;

        for (const auto& channel : sample.channels)
            for (auto i = start; i < juce::jmin (numFrames, start + window); ++i)
                windowPeak = juce::jmax (windowPeak, std::abs (channel[i]));

        // Silent windows are held at -200 dB instead of minus infinity, so the comparisons below
        // work on finite levels.
        levels.push_back (juce::Decibels::gainToDecibels (windowPeak / peak, -200.0f));
    }

    // The end of the last window above each level: below it for good from there on.
    const auto lastAbove = [&] (double levelDb)
    {
        // Searches from the end, so a late swell counts. For levels 0, -10, -30, -18, -50 the
        // answer for -20 dB is 4, since the fourth window rises above it again. 0 means that no
        // window was above the level.
        for (auto k = levels.size(); k > 0; --k)
            if (levels[k - 1] > levelDb)
                return (double) k;

        return 0.0;
    };

    TailPace pace;
    // If the last window is still above -65 dB, lastAbove returns the number of windows and the
    // comparison fails.
    pace.reachesFloor = lastAbove (-65.0) < (double) levels.size();
    // Durations in windows: the ratio of the two paces needs no seconds.
    const auto upperWindows = lastAbove (-45.0) - lastAbove (-20.0);
    const auto lowerWindows = lastAbove (-65.0) - lastAbove (-45.0);
    // With 50 windows for the upper 25 dB and 40 for the lower 20 dB, both fall 0.5 dB per window
    // and the ratio is 1; with only 10 lower windows it is 2 / 0.5 = 4. An upper stretch shorter
    // than a window counts as one, to avoid dividing by zero. A lower stretch of no windows is a
    // sudden drop and gets a huge ratio, which fails any sensible limit.
    pace.paceRatio = lowerWindows > 0 ? (20.0 / lowerWindows) / (25.0 / juce::jmax (1.0, upperWindows)) : 1.0e9;
    return pace;
}

/** Power spectrum of the first half second over Hann-windowed frames of 2048 with half overlap, channels
    summed: one value per bin of 44100 / 2048 Hz.
*/
std::vector<double> powerSpectrum (const DecodedSample& sample)
{
    constexpr size_t size = 2048;

    // Built on the first call and kept, since each sample analysed needs the same table.
    static const auto window = []
    {
        std::vector<double> w (size);

        for (size_t i = 0; i < size; ++i)
            w[i] = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / size);

        return w;
    }();

    const auto length = juce::jmin (sample.channels[0].size(), (size_t) 22050);
    std::vector<double> power (size / 2, 0.0);

    // A full half second gives 20 frames, starting at 0 to 19456 in steps of 1024. Taking the
    // larger of length and size as the limit gives a sample shorter than 2048 frames one pass too,
    // padded with zeros below.
    for (size_t start = 0; start + size <= juce::jmax (length, size); start += size / 2)
    {
        std::vector<std::complex<double>> frame (size);

        for (size_t i = 0; i < size; ++i)
        {
            double v = 0;

            // Channels are added before the transform, so content in opposite phase on the two
            // sides cancels.
            for (const auto& channel : sample.channels)
                v += start + i < channel.size() ? channel[start + i] : 0.0f;

            frame[i] = v * window[i];
        }

        fft (frame);

        // Bin 0 stays at zero, which keeps a constant offset out of the results. Powers are summed
        // over the frames, not averaged, so absolute levels grow with the number of frames;
        // compare bands of one spectrum, or ratios such as the centroid.
        for (size_t k = 1; k < size / 2; ++k)
            power[k] += std::norm (frame[k]);
    }

    return power;
}

/** Mean power per bin between two frequencies, in dB. */
double bandLevelDb (const std::vector<double>& power, double lowHz, double highHz)
{
    // The bin width follows from the spectrum's size: 1024 values stand for a transform of 2048,
    // about 21.53 Hz per bin.
    const auto binHz = 44100.0 / (2.0 * (double) power.size());
    double sum = 0;
    int count = 0;

    // Only bins whose frequency lies inside the limits count: 14000 to 16000 Hz takes bins 651 to
    // 743, 93 in all. Dividing by the count makes bands of different widths comparable.
    for (auto k = (size_t) std::ceil (lowHz / binHz); k < power.size() && (double) k * binHz <= highHz; ++k, ++count)
        sum += power[k];

    // The tiny offset keeps the logarithm finite for an empty or silent band, which then reads
    // -300 dB.
    return 10.0 * std::log10 (sum / juce::jmax (1, count) + 1.0e-30);
}

/** Magnitude-weighted mean frequency of the first half second (the strike and the body of the
        sound), over Hann-windowed frames of 2048 with half overlap, channels summed.
    */
double spectralCentroidHz (const DecodedSample& sample)
{
    const auto power = powerSpectrum (sample);
    constexpr size_t size = 2048;

    double weighted = 0, total = 0;

    for (size_t k = 1; k < size / 2; ++k)
    {
        // The weight is the bin's power, so strong partials dominate: power 1 at 1000 Hz and 3 at
        // 3000 Hz give 2500 Hz. A silent sample gives 0.
        weighted += power[k] * (double) k * 44100.0 / size;
        total += power[k];
    }

    return total > 0 ? weighted / total : 0.0;
}
} // namespace

/** Opens the instrument archive the build synthesised and decodes every sample, once per test process. */
class InstrumentArchiveTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
#if defined(TAMBRIX_TEST_INSTRUMENT_ARCHIVE) && defined(TAMBRIX_TEST_CONTENT_TOOL)
        archiveFile = juce::File (TAMBRIX_TEST_INSTRUMENT_ARCHIVE);
        tool = juce::File (TAMBRIX_TEST_CONTENT_TOOL);
#endif

        // An unset path means the build defines no archive. Set-up leaves everything empty and
        // SetUp skips each test.
        if (archiveFile == juce::File())
            return;

        if (! archiveFile.existsAsFile())
        {
            archiveError = archiveFile.getFullPathName() + " is missing: build the tambrix_content target";
            return;
        }

        reader = std::make_unique<ZTUnarchiver> (&provider);

        // Failures here and below are not reported on the spot: the reader stays closed or the
        // keysets stay empty, and the assertions in SetUp name the cause for each test.
        if (! reader->open (archiveFile.getFullPathName().toRawUTF8()))
            return;

        unsigned size = 0;
        const auto* text = reader->getEntry ("instrument.json", &size);

        if (text != nullptr)
            parseDescription (juce::JSON::parse (juce::String::fromUTF8 ((const char*) text, (int) size)));
    }

    /** Decodes every sample's frames, for the tests that look at the audio itself. */
    static void decodeAllFrames()
    {
        for (auto& keyset : keysets)
            for (auto& sample : keyset.samples)
                decodeFrames (sample);
    }

    static void TearDownTestSuite()
    {
        // The samples go first because their compressed data refers to bytes the reader keeps
        // open.
        keysets.clear();
        reader.reset();
    }

protected:
    void SetUp() override
    {
        if (archiveFile == juce::File())
            GTEST_SKIP() << "the build synthesises no content (tools are off)";

        // The checks follow the order of set-up, so the first that fails is the earliest cause. A
        // fatal failure here also keeps the test body from running, so the tests may rely on a
        // non-empty list.
        ASSERT_TRUE (archiveError.isEmpty()) << archiveError;
        ASSERT_TRUE (reader != nullptr && reader->isOpen()) << "the archive does not open";
        ASSERT_FALSE (keysets.empty()) << "the description has no keysets";
    }

    // Turns the description into keysets and looks up each one's samples in the open archive. A
    // root without a "keysets" array leaves the list empty, which SetUp reports.
    static void parseDescription (const juce::var& root)
    {
        const auto* list = root["keysets"].getArray();

        if (list == nullptr)
            return;

        for (const auto& k : *list)
        {
            Keyset keyset;
            keyset.soundIndex = (int) k["midi_key"];
            keyset.title = k["title"].toString();
            keyset.overlap = (float) (double) k["overlap"];
            // Without "ztpcm" a keyset counts as compressed. The choice fixes the extension of its
            // entry names, and through that the parser decode uses.
            keyset.isCompressed = k.hasProperty ("ztpcm") ? (bool) k["ztpcm"] : true;
            keyset.isRoundRobin = k["playmode"].toString() == "roundrobin";
            keyset.usesSampleList = k.hasProperty ("samples");
            const auto extension = keyset.isCompressed ? ".zpk" : ".wav";

            juce::StringArray names;

            if (const auto* samples = k["samples"].getArray())
                for (const auto& name : *samples)
                    names.add (name.toString() + extension);
            else
                for (int i = 1; i <= 99; ++i)
                    names.add (k["path"].toString() + (i <= 9 ? "_0" : "_") + juce::String (i) + extension);

            for (const auto& name : names)
            {
                unsigned size = 0;
                const auto* bytes = reader->getEntry (name.toRawUTF8(), &size);

                if (bytes == nullptr)
                {
                    if (keyset.usesSampleList)
                        continue;

                    // Numbered samples have no stated count; the first number without an entry
                    // marks the end.
                    break;
                }

                // An entry that does not parse is left out, which lowers the sample count the
                // layer and engine tests work with.
                if (auto decoded = decode (name, bytes, size))
                    keyset.samples.push_back (std::move (*decoded));
            }

            keysets.push_back (std::move (keyset));
        }
    }

    static inline juce::File archiveFile, tool;
    static inline juce::String archiveError;
    // The reader holds a pointer to this object, so it has to live at least as long as the reader.
    static inline ZTFileDataProvider provider;
    static inline std::unique_ptr<ZTUnarchiver> reader;
    static inline std::vector<Keyset> keysets;
};

TEST_F (InstrumentArchiveTest, DescribesThirtySoundsWithEveryFeatureOfTheFormats)
{
    std::set<int> soundIndexes;
    // Each set gathers the distinct values seen; a set of bool with two members proves that both
    // cases occur.
    std::set<bool> playModes, sampleLists, formats;
    std::set<int> channelCounts;
    std::set<float> overlaps;
    int numCompressed = 0, numWav = 0;
    std::map<int, size_t> maxSamplesPerLayerOfSound;

    for (const auto& k : keysets)
    {
        SCOPED_TRACE (k.title);
        soundIndexes.insert (k.soundIndex);
        playModes.insert (k.isRoundRobin);
        sampleLists.insert (k.usesSampleList);
        formats.insert (k.isCompressed);
        overlaps.insert (k.overlap);
        EXPECT_GE (k.samples.size(), 4u) << "at least four velocity layers";

        for (const auto& s : k.samples)
        {
            channelCounts.insert (s.numChannels);
            (s.isCompressed ? numCompressed : numWav)++;
        }
    }

    // Several keysets on one sound index give each velocity layer several samples.
    std::map<int, int> keysetsPerSound;

    for (const auto& k : keysets)
        ++keysetsPerSound[k.soundIndex];

    int soundsWithVariants = 0;

    for (const auto& [sound, count] : keysetsPerSound)
        soundsWithVariants += count > 1 ? 1 : 0;

    // Thirty distinct indexes with 0 as the lowest and 29 as the highest leave no gap in between.
    EXPECT_EQ (soundIndexes.size(), 30u);
    EXPECT_EQ (*soundIndexes.begin(), 0);
    EXPECT_EQ (*soundIndexes.rbegin(), 29);
    EXPECT_EQ (playModes.size(), 2u) << "round robin and random play";
    EXPECT_EQ (sampleLists.size(), 2u) << "\"samples\" lists and numbered samples";
    EXPECT_EQ (formats.size(), 2u) << "compressed streams and WAV files";
    EXPECT_EQ (channelCounts, (std::set<int> { 1, 2 })) << "mono and stereo";
    EXPECT_GT (numCompressed, 4 * numWav) << "most samples compressed";
    EXPECT_GE (overlaps.size(), 2u);
    EXPECT_GT (soundsWithVariants, 5);
    EXPECT_LT (archiveFile.getSize(), (juce::int64) 64 * 1024 * 1024);
}

TEST_F (InstrumentArchiveTest, NoVelocityGetsMoreSamplesThanTheEngineHolds)
{
    // The builder's layer arithmetic, in single precision: sample k of n covers
    // trunc (max (0, k/n - overlap/n) * 127) to trunc (min (1, k/n + overlap/n) * 127).
    std::map<int, std::array<int, 128>> slots;

    for (const auto& k : keysets)
    {
        // The bank is zeroed only when its sound first appears; further keysets of that sound add
        // to the same counts.
        auto& bank = slots.try_emplace (k.soundIndex, std::array<int, 128> {}).first->second;
        const auto n = (int) k.samples.size();
        const auto step = 1.0f / (float) n;

        for (int i = 1; i <= n; ++i)
        {
            // With n = 4 and overlap 1, sample 1 covers velocities 0 to 63, sample 2 31 to 95,
            // sample 3 63 to 127 and sample 4 95 to 127. Velocity 63 then has three samples and
            // velocity 64 two. Limiting the range to 0 and 1 before scaling keeps the indexes
            // within the 128 slots.
            const auto centre = (float) i * step;
            const auto reach = k.overlap * step;
            const auto lowest = (int) (juce::jmax (0.0f, centre - reach) * 127.0f);
            const auto highest = (int) (juce::jmin (1.0f, centre + reach) * 127.0f);

            for (int v = lowest; v <= highest; ++v)
                ++bank[(size_t) v];
        }
    }

    for (const auto& [sound, bank] : slots)
    {
        SCOPED_TRACE ("sound " + juce::String (sound));

        // Starts at 1: slot 0 is counted above but not checked.
        for (int v = 1; v <= 127; ++v)
        {
            EXPECT_GE (bank[(size_t) v], 1) << "velocity " << v;
            EXPECT_LE (bank[(size_t) v], 16) << "velocity " << v;
        }
    }
}

TEST_F (InstrumentArchiveTest, NoSampleClipsAndEverySoundReachesItsNormalisedPeak)
{
    decodeAllFrames();

    std::map<int, float> loudestOfSound;

    for (const auto& k : keysets)
    {
        SCOPED_TRACE (k.title);

        for (const auto& s : k.samples)
        {
            SCOPED_TRACE (s.name);
            const auto peak = peakOf (s);
            EXPECT_LT (peak, 0.95f) << "clear of full scale";
            EXPECT_GT (peak, 0.001f) << "not silent";
            // Only the loudest sample of a sound has to reach the common peak, since softer layers
            // are meant to lie below it. The map starts a new sound at 0.
            loudestOfSound[k.soundIndex] = juce::jmax (loudestOfSound[k.soundIndex], peak);

            for (const auto& channel : s.channels)
                EXPECT_LT (std::abs (channel.back()), 1.0e-3f) << "ends in silence, not with a click";
        }
    }

    // -1 dBFS is 10^(-1/20), or 0.8913.
    for (const auto& [sound, peak] : loudestOfSound)
        EXPECT_NEAR (peak, 0.8913f, 0.001f) << "sound " << sound << " peaks at -1 dBFS";
}

TEST_F (InstrumentArchiveTest, EverySampleDiesAwayAtItsOwnPaceBeforeItsFade)
{
    decodeAllFrames();

    for (const auto& k : keysets)
    {
        SCOPED_TRACE (k.title);

        for (const auto& s : k.samples)
        {
            SCOPED_TRACE (s.name + " (" + juce::String ((double) s.channels[0].size() / 44100.0, 2) + " s)");
            const auto pace = measureTailPace (s);
            EXPECT_TRUE (pace.reachesFloor) << "still within 65 dB of its peak at its end";
            // Beating partials make the pace uneven; a fade that starts early makes the last stretch
            // several times faster.
            EXPECT_LT (pace.paceRatio, 1.0 / 0.6)
                << "its last 20 dB go " << pace.paceRatio << " times as fast as the 25 dB before: faded out";
        }
    }
}

TEST_F (InstrumentArchiveTest, CymbalsReachTheTopOfTheAudibleBand)
{
    decodeAllFrames();

    for (const auto& k : keysets)
    {
        if (! k.title.contains ("CYMBAL"))
            continue;

        SCOPED_TRACE (k.title);

        for (const auto& s : k.samples)
        {
            // Both bands come from one spectrum, so the sample's loudness and length cancel out:
            // with -30 dB in the lower band, the upper one must lie above -50 dB.
            const auto power = powerSpectrum (s);
            // A cymbal's spectrum falls gently towards 20 kHz; a cut shows as a cliff of tens of dB.
            EXPECT_GT (bandLevelDb (power, 18500.0, 19800.0), bandLevelDb (power, 14000.0, 16000.0) - 20.0) << s.name;
        }
    }
}

TEST_F (InstrumentArchiveTest, HarderLayersAreBrighterAndVariantsDifferOnlySubtly)
{
    decodeAllFrames();

    std::map<int, std::vector<const Keyset*>> variantsOfSound;
    std::map<const DecodedSample*, double> centroids;
    // Remembers centroids by the sample's address, because inner layers are compared with both
    // neighbours and again with their variants. The addresses hold as the keyset list does not
    // change during the test.
    const auto spectralCentroidOf = [&] (const DecodedSample& sample)
    {
        const auto found = centroids.find (&sample);
        return found != centroids.end() ? found->second : centroids[&sample] = spectralCentroidHz (sample);
    };

    for (const auto& k : keysets)
    {
        SCOPED_TRACE (k.title);
        variantsOfSound[k.soundIndex].push_back (&k);

        // Relies on samples being stored softest first; each layer must beat the one before it in
        // both brightness and level.
        for (size_t layer = 1; layer < k.samples.size(); ++layer)
        {
            const auto& softer = k.samples[layer - 1];
            const auto& harder = k.samples[layer];
            SCOPED_TRACE (harder.name);
            EXPECT_GT (spectralCentroidOf (harder), spectralCentroidOf (softer));
            EXPECT_GT (rmsOf (harder), rmsOf (softer));
        }
    }

    for (const auto& [sound, variants] : variantsOfSound)
    {
        for (size_t v = 1; v < variants.size(); ++v)
        {
            const auto& first = *variants[0];
            const auto& other = *variants[v];
            SCOPED_TRACE (other.title + " variant " + juce::String ((int) v));
            // Layers are paired by index below, so the counts must match before any indexing; a
            // mismatch ends the test.
            ASSERT_EQ (first.samples.size(), other.samples.size());

            for (size_t layer = 0; layer < first.samples.size(); ++layer)
            {
                const auto& a = first.samples[layer];
                const auto& b = other.samples[layer];
                // Compares the decoded frames exactly, so a single differing value is enough. The
                // checks after it set the upper limit: 3 dB in level, a factor of about 1.41, and
                // a centroid ratio between 0.8 and its reciprocal 1.25.
                EXPECT_NE (a.channels, b.channels) << "round-robin variants are not copies";
                EXPECT_NEAR (juce::Decibels::gainToDecibels (rmsOf (b) / rmsOf (a)), 0.0, 3.0) << b.name;

                const auto centroidRatio = spectralCentroidOf (b) / spectralCentroidOf (a);
                EXPECT_GT (centroidRatio, 0.8) << b.name;
                EXPECT_LT (centroidRatio, 1.25) << b.name;
            }
        }
    }
}

TEST_F (InstrumentArchiveTest, IsTheSameWhateverTheThreadCount)
{
    juce::TemporaryFile other;
    // The temporary file object only supplies an unused path, which is made into a folder here for
    // the program to write to.
    ASSERT_TRUE (other.getFile().createDirectory());
    // Comparing with an empty string prints the program's own output when the run fails.
    ASSERT_EQ (runContentTool (tool, other.getFile(), { "--threads", "3" }), juce::String());

    juce::MemoryBlock first, second;
    ASSERT_TRUE (archiveFile.loadFileAsData (first));
    ASSERT_TRUE (other.getFile().getChildFile ("appdata/TambrixInstrument.zta").loadFileAsData (second));
    EXPECT_TRUE (first == second) << "fixed seeds: the archive depends on nothing but the program";
    (void) other.getFile().deleteRecursively();
}

TEST_F (InstrumentArchiveTest, EverySoundPlaysSoftMiddleAndHardThroughTheEngine)
{
    auto engine = std::make_unique<SamplerEngine>();
    // The builder fills the sounds owned by the engine, so the engine must exist first and stay
    // alive while the builder is used.
    InstrumentBuilder builder (engine->getSounds());
    const auto built = builder.build (archiveFile.getFullPathName(), "instrument");

    size_t numSamples = 0;

    for (const auto& k : keysets)
        numSamples += k.samples.size();

    EXPECT_EQ ((size_t) built.size(), keysets.size());
    EXPECT_EQ (builder.getLoadedSamples().size(), numSamples);
    // Three counts are compared in turn: keysets built, samples loaded and samples the engine
    // owns. The first that differs shows the stage where something was lost.
    EXPECT_EQ ((size_t) engine->getNumOwnedSamples(), numSamples) << "the engine accepts every sample";

    constexpr int blockSize = 512;
    constexpr int numBlocks = 22; // a quarter of a second

    for (int sound = 0; sound < 30; ++sound)
    {
        SCOPED_TRACE ("sound " + juce::String (sound));
        float peakOfVelocity[128] = {};
        int emptyVelocities = 0;

        // Counts the gaps first, so a sound with many of them gives one failure with a number
        // instead of one per velocity.
        for (int v = 1; v <= 127; ++v)
            emptyVelocities += engine->getBank (sound)->getSlotCount (v) == 0 ? 1 : 0;

        EXPECT_EQ (emptyVelocities, 0) << "the overlapping layers leave no velocity without a sample";

        for (const auto velocity : { 1, 64, 127 })
        {
            SCOPED_TRACE ("velocity " + juce::String (velocity));
            engine->prepare (44100.0);
            engine->noteOn (sound, 0, velocity, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);

            float peak = 0;
            bool isFinite = true;

            for (int b = 0; b < numBlocks; ++b)
            {
                engine->renderBlock (blockSize);
                const auto* bus = engine->getCleanBus();

                // The bus holds two values per frame, so a block of 512 frames has 1024 to look
                // at.
                for (int i = 0; i < 2 * blockSize; ++i)
                {
                    // Tracked apart from the peak because a NaN loses every comparison and would
                    // leave the peak unchanged. Once false, it stays false for the rest of the
                    // note.
                    isFinite = isFinite && std::isfinite (bus[i]);
                    peak = juce::jmax (peak, std::abs (bus[i]));
                }
            }

            EXPECT_TRUE (isFinite);
            EXPECT_GT (peak, 0.005f) << "audible";
            EXPECT_LT (peak, 1.0f);
            peakOfVelocity[velocity] = peak;
        }

        // Compares only the two ends; the middle velocity is checked for its range alone.
        EXPECT_GT (peakOfVelocity[127], peakOfVelocity[1]) << "the hardest layers are louder than the softest";
    }
}
