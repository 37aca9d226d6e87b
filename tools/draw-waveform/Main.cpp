#include "KitSoundNames.h"
#include "LogSpectrogram.h"
#include "common/CommandLine.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <ebur128.h>

#include <array>
#include <cmath>
#include <iostream>
#include <memory>

namespace
{
constexpr int imageWidth = 1600;
constexpr int plotLeft = 180;
constexpr int plotRight = 20;
// 1600 - 180 - 20 gives 1400 columns. The waveform and the spectrogram both use this width, which
// keeps them aligned in time.
constexpr int plotWidth = imageWidth - plotLeft - plotRight;
constexpr int headerHeight = 64;
constexpr int rowHeight = 14;
constexpr int numPads = 12;
constexpr int channelHeight = 170;
constexpr int axisHeight = 26;
constexpr int gap = 14;
constexpr int spectrogramHeight = 420;

const juce::Colour background (0xff16181b);
const juce::Colour panel (0xff1f2226);
const juce::Colour grid (0xff30343a);
const juce::Colour label (0xffa9b0b8);
const juce::Colour title (0xffeef0f2);
const juce::Colour peakColour (0xff4d897b);
const juce::Colour rmsColour (0xffc7752e);

// One note-on, with its time from the start of the MIDI file, its pad from 0 to numPads - 1 and
// its MIDI velocity.
struct Hit
{
    double seconds = 0.0;
    int pad = 0;
    int velocity = 0;
};

void printUsage()
{
    std::cout << "usage: draw-waveform <in.wav> <out.png> [--midi <groove.mid>]\n"
                 "                     [--kit <kit.tambrixpreset> --instrument <TambrixInstrument.zta>]\n"
                 "                     [--title <text>]\n"
                 "Draws the stereo waveform (peak and RMS per pixel) with a time axis and, below it, a\n"
                 "spectrogram on a logarithmic frequency axis; with --midi, the note-ons above it, one row per\n"
                 "pad, named by the kit's sounds when --kit and --instrument are given. Prints length, sample\n"
                 "peaks and integrated loudness (EBU R 128 through libebur128, LUFS).\n";
}

/** Integrated loudness in LUFS; -HUGE_VAL for silence or a programme shorter than one 400 ms block. */
double measureLoudness (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto numChannels = audio.getNumChannels();
    // The library takes a whole-number rate, so a fractional sample rate loses its fraction here.
    auto* state = ebur128_init ((unsigned) numChannels, (unsigned long) sampleRate, EBUR128_MODE_I);

    if (state == nullptr)
        return -HUGE_VAL;

    // The library wants interleaved frames while the buffer stores channels separately, so the
    // audio is copied over in chunks through one reused buffer rather than duplicated whole.
    constexpr int chunk = 4096;
    std::vector<float> interleaved ((size_t) chunk * (size_t) numChannels);
    auto isFed = true;

    for (int start = 0; start < audio.getNumSamples() && isFed; start += chunk)
    {
        // The last chunk is usually shorter: 10000 samples are fed as 4096, 4096 and 1808 frames.
        const auto numFrames = juce::jmin (chunk, audio.getNumSamples() - start);

        for (int f = 0; f < numFrames; ++f)
            for (int c = 0; c < numChannels; ++c)
                interleaved[(size_t) (f * numChannels + c)] = audio.getSample (c, start + f);

        isFed = ebur128_add_frames_float (state, interleaved.data(), (size_t) numFrames) == EBUR128_SUCCESS;
    }

    double loudness = -HUGE_VAL;

    // A failed feed skips the query, so a loudness of only part of the audio is never reported.
    if (! isFed || ebur128_loudness_global (state, &loudness) != EBUR128_SUCCESS)
        loudness = -HUGE_VAL;

    // Both outcomes reach this point, so the state is released whether or not measuring worked.
    ebur128_destroy (&state);
    return loudness;
}

// Loads the whole file as float samples. It returns null when the file is rejected or reading
// fails, and sampleRate is written only on success.
std::unique_ptr<juce::AudioBuffer<float>> readWav (const juce::File& file, double& sampleRate)
{
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

    // The upper limit of 268435456 frames, about 93 minutes at 48 kHz, keeps the length within an
    // int for the cast below.
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 28)
        || reader->numChannels < 1 || reader->sampleRate <= 0.0)
        return nullptr;

    auto buffer = std::make_unique<juce::AudioBuffer<float>> ((int) reader->numChannels, (int) reader->lengthInSamples);

    if (! reader->read (buffer.get(), 0, buffer->getNumSamples(), 0, true, true))
        return nullptr;

    sampleRate = reader->sampleRate;
    return buffer;
}

// Collects the note-ons of all tracks, track by track, so the result is not necessarily in time
// order. An unreadable file gives an empty list, which main draws just as if no MIDI file had been
// named.
std::vector<Hit> readHits (const juce::File& file)
{
    std::vector<Hit> hits;
    juce::MidiFile midi;
    juce::FileInputStream stream (file);

    if (! stream.openedOk() || ! midi.readFrom (stream))
        return hits;

    // This must come before the timestamps are read, because Hit stores seconds and the file
    // stores ticks. The conversion takes tempo changes into account.
    midi.convertTimestampTicksToSeconds();

    // Note-ons with velocity 0 count as note-offs and are left out. The remainder folds octaves
    // together, so notes 36 and 48 both land on pad 0 and note 47 on pad 11.
    for (int track = 0; track < midi.getNumTracks(); ++track)
        for (const auto* holder : *midi.getTrack (track))
            if (holder->message.isNoteOn())
                hits.push_back ({ holder->message.getTimeStamp(),
                                  holder->message.getNoteNumber() % numPads,
                                  holder->message.getVelocity() });

    return hits;
}

// The threshold is -100 dB, below which a peak reads as silent. A gain of 0.5 gives "-6.0 dBFS".
juce::String formatDb (float gain)
{
    return gain > 0.00001f ? juce::String (juce::Decibels::gainToDecibels (gain), 1) + " dBFS" : "silent";
}

class Drawing
{
public:
    Drawing (const juce::AudioBuffer<float>& audioToDraw, double rate)
        : audio (audioToDraw), sampleRate (rate), seconds (audioToDraw.getNumSamples() / rate)
    {
    }

    // Time 0 maps to x = 180 and the end of the audio to 1580. Nothing is clamped, so a hit later
    // than the audio's end falls to the right of the plot.
    float xForSeconds (double t) const { return (float) (plotLeft + t / seconds * plotWidth); }

    void drawHeader (juce::Graphics& g, const juce::String& text, const juce::String& summary) const
    {
        g.setColour (title);
        g.setFont (juce::Font (24.0f, juce::Font::bold));
        g.drawText (text, plotLeft, 10, plotWidth, 28, juce::Justification::centredLeft);
        g.setColour (label);
        g.setFont (juce::Font (15.0f));
        g.drawText (summary, plotLeft, 38, plotWidth, 20, juce::Justification::centredLeft);
    }

    void
    drawHits (juce::Graphics& g, const std::vector<Hit>& hits, const KitSoundNames::Names& soundNames, int top) const
    {
        const juce::Rectangle<int> area (plotLeft, top, plotWidth, numPads * rowHeight);
        g.setColour (panel);
        g.fillRect (area);
        g.setFont (juce::Font (11.0f));

        for (int pad = 0; pad < numPads; ++pad)
        {
            // Pad 0 at the bottom, as on a piano roll.
            const auto y = area.getBottom() - (pad + 1) * rowHeight;
            const auto& name = soundNames[(size_t) pad];
            g.setColour (label);
            g.drawText (name.isEmpty() ? KitSoundNames::noteName (pad) : name + "  " + KitSoundNames::noteName (pad),
                        0,
                        y,
                        plotLeft - 8,
                        rowHeight,
                        juce::Justification::centredRight);

            // Shading every other row makes it easier to follow a pad across the wide plot.
            if (pad % 2 == 0)
            {
                g.setColour (grid.withAlpha (0.35f));
                g.fillRect (area.getX(), y, area.getWidth(), rowHeight);
            }
        }

        // The hits come after all rows, otherwise the row shading would tint those already drawn.
        for (const auto& hit : hits)
        {
            // Each pad has its own hue, a twelfth of the colour circle from its neighbour, so pad
            // 6 sits at 0.5. Velocity sets the brightness from about 0.45 up to 1.0 at 127, which
            // keeps soft hits visible.
            const auto hue = (float) hit.pad / (float) numPads;
            const auto brightness = 0.45f + 0.55f * (float) hit.velocity / 127.0f;
            g.setColour (juce::Colour::fromHSV (hue, 0.65f, brightness, 1.0f));
            const auto x = xForSeconds (hit.seconds);
            const auto y = (float) (area.getBottom() - (hit.pad + 1) * rowHeight);
            g.fillRoundedRectangle (x - 1.5f, y + 1.0f, 5.0f, (float) rowHeight - 2.0f, 1.5f);
        }
    }

    void drawChannel (juce::Graphics& g, int channel, int top) const
    {
        const juce::Rectangle<int> area (plotLeft, top, plotWidth, channelHeight);
        g.setColour (panel);
        g.fillRect (area);

        const auto centre = (float) area.getCentreY();
        // Full scale is 81 pixels either side of the centre, leaving a 4 pixel margin inside the
        // panel. The -6 dB guides therefore lie 40.5 pixels out.
        const auto halfHeight = (float) channelHeight * 0.5f - 4.0f;

        // -6 dB and -12 dB guides, and the centre line.
        g.setColour (grid);
        for (auto level : { 0.5f, 0.25f })
        {
            g.drawHorizontalLine ((int) (centre - level * halfHeight), (float) area.getX(), (float) area.getRight());
            g.drawHorizontalLine ((int) (centre + level * halfHeight), (float) area.getX(), (float) area.getRight());
        }
        g.drawHorizontalLine ((int) centre, (float) area.getX(), (float) area.getRight());

        g.setColour (label);
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText (channel == 0 ? "L" : "R", 0, top, plotLeft - 8, 20, juce::Justification::centredRight);
        g.setFont (juce::Font (10.0f));
        g.drawText (
            "-6 dB", 0, (int) (centre - 0.5f * halfHeight) - 6, plotLeft - 8, 12, juce::Justification::centredRight);

        // A mono file has no second channel, so the lower plot repeats the first one.
        const auto* samples = audio.getReadPointer (juce::jmin (channel, audio.getNumChannels() - 1));
        const auto numSamples = audio.getNumSamples();

        for (int x = 0; x < plotWidth; ++x)
        {
            // The product is formed in 64 bits because column times sample count can exceed an
            // int. With 140000 samples, column 0 covers 0 to 99 and column 1 starts at 100, so no
            // sample is skipped or counted twice.
            const auto first = (int) ((juce::int64) x * numSamples / plotWidth);
            // A file with fewer samples than columns would give empty ranges and a division by
            // zero in the RMS. Forcing one sample per column avoids both: with 700 samples,
            // columns 0 and 1 both show sample 0.
            const auto last = juce::jmax (first + 1, (int) ((juce::int64) (x + 1) * numSamples / plotWidth));
            // Starting both at zero makes the peak line reach the centre even when all samples of
            // a column have the same sign.
            float low = 0.0f, high = 0.0f;
            double sumOfSquares = 0.0;

            for (int i = first; i < last && i < numSamples; ++i)
            {
                low = juce::jmin (low, samples[i]);
                high = juce::jmax (high, samples[i]);
                sumOfSquares += (double) samples[i] * samples[i];
            }

            const auto rms = (float) std::sqrt (sumOfSquares / (double) (last - first));
            const auto px = (float) (area.getX() + x);
            // Float files may exceed full scale. Clipping keeps their lines inside the panel,
            // while the peak printed by main still shows the true value.
            const auto clip = [&] (float v) { return juce::jlimit (-1.0f, 1.0f, v); };

            g.setColour (peakColour);
            // The extra pixel leaves a thin line where the audio is silent.
            g.drawVerticalLine ((int) px, centre - clip (high) * halfHeight, centre - clip (low) * halfHeight + 1.0f);
            // RMS is drawn second so that it lies over the peak line. It has no sign and is
            // mirrored around the centre.
            g.setColour (rmsColour);
            g.drawVerticalLine ((int) px, centre - clip (rms) * halfHeight, centre + clip (rms) * halfHeight + 1.0f);
        }
    }

    void drawTimeAxis (juce::Graphics& g, int top) const
    {
        // Longer audio gets wider steps so the labels don't crowd: 15 s is marked every second, 30
        // s every 2 s and 90 s every 10 s.
        const auto step = seconds > 60.0 ? 10.0 : (seconds > 20.0 ? 2.0 : 1.0);
        g.setFont (juce::Font (12.0f));

        // The small tolerance keeps the tick at the very end despite rounding in the length.
        for (double t = 0.0; t <= seconds + 1.0e-9; t += step)
        {
            const auto x = xForSeconds (t);
            g.setColour (grid);
            g.drawVerticalLine ((int) x, (float) top, (float) top + 6.0f);
            g.setColour (label);
            g.drawText (juce::String (t, 0) + " s", (int) x - 30, top + 6, 60, 16, juce::Justification::centred);
        }
    }

    void drawSpectrogram (juce::Graphics& g, int top, int height) const
    {
        const juce::Rectangle<int> area (plotLeft, top, plotWidth, height);
        g.drawImageAt (
            LogSpectrogram::render (audio, sampleRate, plotWidth, height, background), area.getX(), area.getY());
        g.setFont (juce::Font (11.0f));

        for (const auto hz : { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
        {
            if (hz > sampleRate * 0.5)
                break;

            const auto y =
                (float) area.getBottom() - (float) LogSpectrogram::positionOf (hz, sampleRate) * (float) height;
            g.setColour (label);
            g.drawText (hz < 1000.0 ? juce::String ((int) hz) + " Hz" : juce::String ((int) (hz / 1000.0)) + " kHz",
                        0,
                        juce::jlimit (area.getY(), area.getBottom() - 14, (int) y - 7),
                        plotLeft - 8,
                        14,
                        juce::Justification::centredRight);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawHorizontalLine ((int) y, (float) area.getX(), (float) area.getRight());
        }
    }

private:
    // Held by reference, so the buffer must outlive the Drawing.
    const juce::AudioBuffer<float>& audio;
    double sampleRate;
    double seconds;
};
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray positional;
    juce::String midiPath, kitPath, instrumentPath, titleText = "Tambrix";

    const auto args = makeArgumentList (argc, argv);

    for (int i = 0; i < args.size(); ++i)
    {
        const auto arg = args[i];

        if (arg == "--help|-h")
        {
            printUsage();
            return 0;
        }

        const auto isValueOption = arg == "--midi" || arg == "--kit" || arg == "--instrument" || arg == "--title";
        const auto value = isValueOption ? takeOptionValue (args, i) : juce::String();

        if (isValueOption && value.isEmpty())
        {
            printUsage();
            return 2;
        }

        if (arg == "--midi")
            midiPath = value;
        else if (arg == "--kit")
            kitPath = value;
        else if (arg == "--instrument")
            instrumentPath = value;
        else if (arg == "--title")
            titleText = value;
        else if (! arg.isLongOption())
            positional.add (arg.text);
        else
        {
            printUsage();
            return 2;
        }
    }

    // Comparing the two emptiness tests demands both kit and instrument or neither, since reading
    // the names takes both files.
    if (positional.size() != 2 || kitPath.isEmpty() != instrumentPath.isEmpty())
    {
        printUsage();
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    double sampleRate = 0.0;
    const auto audio = readWav (cwd.getChildFile (positional[0]), sampleRate);

    // LogSpectrogram::render needs a rate above 40 Hz, so a lower one is refused here.
    if (audio == nullptr || sampleRate <= 2.0 * LogSpectrogram::lowestHz)
    {
        std::cerr << "draw-waveform: cannot read " << positional[0] << " as a WAV file\n";
        return 1;
    }

    KitSoundNames::Names soundNames;

    if (kitPath.isNotEmpty())
    {
        juce::String error;

        if (! KitSoundNames::read (cwd.getChildFile (kitPath), cwd.getChildFile (instrumentPath), soundNames, error))
        {
            std::cerr << "draw-waveform: " << error << "\n";
            return 1;
        }
    }

    const auto loudness = measureLoudness (*audio, sampleRate);
    const auto seconds = audio->getNumSamples() / sampleRate;
    juce::StringArray peaks;

    for (int c = 0; c < audio->getNumChannels(); ++c)
        peaks.add (formatDb (audio->getMagnitude (c, 0, audio->getNumSamples())));

    // The -HUGE_VAL that marks silence or a short programme becomes a word instead of an infinite
    // number.
    const auto loudnessText = std::isfinite (loudness) ? juce::String (loudness, 1) + " LUFS" : "silent";
    const auto summary = juce::String (seconds, 2) + " s at " + juce::String ((int) sampleRate) + " Hz   peak "
                         + peaks.joinIntoString (" / ") + "   loudness " + loudnessText + " integrated";

    std::cout << "length: " << juce::String (seconds, 2) << " s\n"
              << "sample peak: " << peaks.joinIntoString (" / ") << "\n"
              << "integrated loudness: " << loudnessText << "\n";

    const auto hits = midiPath.isNotEmpty() ? readHits (cwd.getChildFile (midiPath)) : std::vector<Hit>();
    // The rows take 12 * 14 + 14 = 182 pixels, or nothing without hits. The whole image is then
    // 1070 or 888 pixels high.
    const auto hitsHeight = hits.empty() ? 0 : numPads * rowHeight + gap;
    const auto height = headerHeight + hitsHeight + 2 * channelHeight + gap + axisHeight + gap + spectrogramHeight + 10;

    juce::Image image (juce::Image::RGB, imageWidth, height, true);
    {
        // The inner scope ends the graphics context before the image is encoded, so pending
        // drawing is finished by then.
        juce::Graphics g (image);
        g.fillAll (background);

        const Drawing drawing (*audio, sampleRate);
        drawing.drawHeader (g, titleText, summary);

        // y is the top edge of the next panel. Its steps must match the sum in height above, or
        // the spectrogram would run off the image.
        auto y = headerHeight;

        if (! hits.empty())
        {
            drawing.drawHits (g, hits, soundNames, y);
            y += hitsHeight;
        }

        drawing.drawChannel (g, 0, y);
        drawing.drawChannel (g, 1, y + channelHeight + gap);
        y += 2 * channelHeight + gap;
        drawing.drawTimeAxis (g, y);
        y += axisHeight;
        drawing.drawSpectrogram (g, y + gap, spectrogramHeight);
    }

    const auto target = cwd.getChildFile (positional[1]);
    // If encoding or writing fails, an existing target stays as it was.
    juce::TemporaryFile temporary (target);
    bool isWritten = false;

    // The stream lives only inside this block, so the temporary file is closed before it is moved
    // over the target.
    if (auto stream = temporary.getFile().createOutputStream())
    {
        juce::PNGImageFormat png;
        isWritten = png.writeImageToStream (image, *stream);
        // Flushing first lets the status below reflect errors in writing buffered data, such as a
        // full disk.
        stream->flush();
        isWritten = isWritten && stream->getStatus().wasOk();
    }

    if (! isWritten || ! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "draw-waveform: cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "drew " << target.getFullPathName() << "\n";
    return 0;
}
