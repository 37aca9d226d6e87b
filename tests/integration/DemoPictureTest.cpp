#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace
{
juce::File findDrawingTool()
{
    const auto buildFolder =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
    const auto tool = buildFolder.getChildFile ("tools/draw-waveform");
    return tool.existsAsFile() ? tool : juce::File();
}

/** A sine of frequency hz at levelDb (dBFS peak) on every channel for toneSeconds, then silence up to seconds,
    as a 32-bit float WAV file.
*/
bool writeTone (const juce::File& file,
                int numChannels,
                double sampleRate,
                double hz,
                double levelDb,
                double seconds,
                double toneSeconds = -1.0)
{
    juce::AudioBuffer<float> buffer (numChannels, (int) (seconds * sampleRate));
    buffer.clear();
    const auto gain = levelDb > -200.0 ? std::pow (10.0, levelDb / 20.0) : 0.0;
    const auto numToneFrames = toneSeconds < 0.0 ? buffer.getNumSamples() : (int) (toneSeconds * sampleRate);

    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < numToneFrames; ++n)
            buffer.setSample (
                c, n, (float) (gain * std::sin (juce::MathConstants<double>::twoPi * hz * n / sampleRate)));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), sampleRate, (unsigned) numChannels, 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

/** Runs the drawing tool on wav, writing png; its standard output, with the exit code set, or empty with the
    code left alone when it did not start or finish.
*/
juce::String drawPicture (const juce::File& tool, const juce::File& wav, const juce::File& png, juce::uint32& exitCode)
{
    juce::ChildProcess process;

    if (! process.start (juce::StringArray { tool.getFullPathName(), wav.getFullPathName(), png.getFullPathName() }))
        return {};

    const auto output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (60000))
        return {};

    exitCode = process.getExitCode();
    return output;
}
} // namespace

// The demo's loudness figure: what the drawing tool hands the meter (channels, rate, frames) decides it, so a
// reference tone must read as the loudness standard says.
TEST (DemoPictureTest, MeasuresTheLoudnessOfReferenceTonesAsTheStandardDoes)
{
    const auto tool = findDrawingTool();

    if (tool == juce::File())
        GTEST_SKIP() << "the drawing tool is not built";

    struct Case
    {
        int numChannels;
        double sampleRate;
        double levelDb;
        const char* expected;
        const char* why;
    };

    // A 997 Hz sine at 0 dBFS on one channel reads -3.01 LUFS; each further channel adds its own power.
    const Case cases[] = {
        { 2, 44100.0, -20.0, "-20.0 LUFS", "stereo: both channels count" },
        { 1, 48000.0, -20.0, "-23.0 LUFS", "mono at another rate" },
        { 2, 96000.0, -40.0, "-40.0 LUFS", "quiet, at a high rate" },
        { 2, 44100.0, -300.0, "silent", "digital silence is below the gate" },
    };

    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const auto wav = folder.getFile().getChildFile ("tone.wav");
        const auto png = folder.getFile().getChildFile ("tone.png");
        ASSERT_TRUE (wav.deleteFile() && png.deleteFile());
        ASSERT_TRUE (writeTone (wav, c.numChannels, c.sampleRate, 997.0, c.levelDb, 5.0));

        juce::uint32 exitCode = 1;
        const auto output = drawPicture (tool, wav, png, exitCode);
        EXPECT_EQ (exitCode, 0u) << output;
        EXPECT_TRUE (output.contains (juce::String ("integrated loudness: ") + c.expected)) << output;

        const auto picture = juce::ImageFileFormat::loadFrom (png);
        EXPECT_EQ (picture.getWidth(), 1600) << "the picture is written";
    }

    (void) folder.getFile().deleteRecursively();
}

// Where the sound falls below the spectrogram's floor (a tail dying away, silence after the last hit) the
// picture fades into its background, with no black band and no hard edge between them.
TEST (DemoPictureTest, TheSpectrogramFadesIntoThePictureBackgroundBelowItsFloor)
{
    const auto tool = findDrawingTool();

    if (tool == juce::File())
        GTEST_SKIP() << "the drawing tool is not built";

    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto wav = folder.getFile().getChildFile ("tail.wav");
    const auto png = folder.getFile().getChildFile ("tail.png");

    // One second of tone, then four of silence: the right half of the spectrogram is below any floor.
    ASSERT_TRUE (writeTone (wav, 2, 44100.0, 440.0, -6.0, 5.0, 1.0));
    juce::uint32 exitCode = 1;
    const auto output = drawPicture (tool, wav, png, exitCode);
    ASSERT_EQ (exitCode, 0u) << output;

    const auto picture = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (picture.isValid());

    // The page's own colour, in its top-left corner, and a column of the spectrogram (the picture's lowest
    // plot, ending 10 pixels above the bottom) well inside the silence.
    const auto background = picture.getPixelAt (2, 2);
    const auto x = picture.getWidth() - 60;

    for (int y = picture.getHeight() - 400; y < picture.getHeight() - 20; y += 20)
    {
        SCOPED_TRACE (y);
        EXPECT_EQ (picture.getPixelAt (x, y).getARGB(), background.getARGB()) << "silence is drawn apart from the page";
    }

    (void) folder.getFile().deleteRecursively();
}
