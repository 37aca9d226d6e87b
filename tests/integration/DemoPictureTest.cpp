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

/** A sine of frequency hz at levelDb (dBFS peak) on every channel, as a 32-bit float WAV file. */
bool writeTone (const juce::File& file, int numChannels, double sampleRate, double hz, double levelDb, double seconds)
{
    juce::AudioBuffer<float> buffer (numChannels, (int) (seconds * sampleRate));
    const auto gain = levelDb > -200.0 ? std::pow (10.0, levelDb / 20.0) : 0.0;

    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            buffer.setSample (
                c, n, (float) (gain * std::sin (juce::MathConstants<double>::twoPi * hz * n / sampleRate)));

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), sampleRate, (unsigned) numChannels, 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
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

        juce::ChildProcess process;
        ASSERT_TRUE (
            process.start (juce::StringArray { tool.getFullPathName(), wav.getFullPathName(), png.getFullPathName() }));
        const auto output = process.readAllProcessOutput();
        ASSERT_TRUE (process.waitForProcessToFinish (60000));
        EXPECT_EQ (process.getExitCode(), 0u) << output;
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
    {
        juce::AudioBuffer<float> buffer (2, 5 * 44100);
        buffer.clear();

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 44100; ++n)
                buffer.setSample (
                    c, n, (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 440.0 * n / 44100.0)));

        juce::WavAudioFormat wavFormat;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wavFormat.createWriterFor (wav.createOutputStream().release(), 44100.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
    }

    juce::ChildProcess process;
    ASSERT_TRUE (
        process.start (juce::StringArray { tool.getFullPathName(), wav.getFullPathName(), png.getFullPathName() }));
    const auto output = process.readAllProcessOutput();
    ASSERT_TRUE (process.waitForProcessToFinish (60000));
    ASSERT_EQ (process.getExitCode(), 0u) << output;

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
