#include "LogSpectrogram.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace LogSpectrogram
{
namespace
{
    constexpr int fftOrder = 12;
    constexpr int fftSize = 1 << fftOrder;
    constexpr float floorDb = -100.0f;

    // From the picture's background at the floor through violet and red to pale yellow, as level rises, so
    // that a tail fades out into the page instead of ending at a black edge.
    juce::Colour colourFor (float level, juce::Colour floorColour)
    {
        const juce::Colour stops[] = { floorColour,
                                       juce::Colour (0xff2b0b54),
                                       juce::Colour (0xff8a1f6e),
                                       juce::Colour (0xffd9442f),
                                       juce::Colour (0xfff6a623),
                                       juce::Colour (0xfffff3b0) };
        constexpr int numStops = (int) std::size (stops);
        const auto position = juce::jlimit (0.0f, 1.0f, level) * (float) (numStops - 1);
        const auto index = juce::jmin (numStops - 2, (int) position);
        return stops[index].interpolatedWith (stops[index + 1], position - (float) index);
    }
} // namespace

double positionOf (double hz, double sampleRate)
{
    // 0 at lowestHz and 1 at half the sample rate, the inverse of the row formula in render; hz
    // must be above zero.
    return std::log (hz / lowestHz) / std::log (sampleRate * 0.5 / lowestHz);
}

juce::Image
render (const juce::AudioBuffer<float>& audio, double sampleRate, int width, int height, juce::Colour floorColour)
{
    const auto numFrames = audio.getNumSamples();
    juce::dsp::FFT fft (fftOrder);
    juce::dsp::WindowingFunction<float> window ((size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false);
    std::vector<float> frame ((size_t) fftSize * 2);
    std::vector<float> levels ((size_t) width * (size_t) (fftSize / 2 + 1));
    float loudest = 0.0f;

    for (int x = 0; x < width; ++x)
    {
        const auto centre = (juce::int64) ((double) (x + 0.5) / width * numFrames);
        std::fill (frame.begin(), frame.end(), 0.0f);

        for (int i = 0; i < fftSize; ++i)
        {
            const auto n = centre - fftSize / 2 + i;

            if (n >= 0 && n < numFrames)
                for (int c = 0; c < audio.getNumChannels(); ++c)
                    frame[(size_t) i] += audio.getSample (c, (int) n);
        }

        window.multiplyWithWindowingTable (frame.data(), (size_t) fftSize);
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (int bin = 0; bin <= fftSize / 2; ++bin)
        {
            levels[(size_t) x * (size_t) (fftSize / 2 + 1) + (size_t) bin] = frame[(size_t) bin];
            loudest = juce::jmax (loudest, frame[(size_t) bin]);
        }
    }

    juce::Image image (juce::Image::RGB, width, height, true);

    if (loudest <= 0.0f)
    {
        image.clear (image.getBounds(), floorColour);
        return image;
    }

    const auto binHz = sampleRate / fftSize;
    const auto topHz = sampleRate * 0.5;

    for (int y = 0; y < height; ++y)
    {
        // Row y from the top; interpolate between the two bins around its frequency.
        const auto hz = lowestHz * std::pow (topHz / lowestHz, 1.0 - (y + 0.5) / height);
        const auto exactBin = juce::jlimit (0.0, (double) (fftSize / 2) - 1.0e-9, hz / binHz);
        const auto bin = (int) exactBin;
        const auto fraction = (float) (exactBin - bin);

        for (int x = 0; x < width; ++x)
        {
            const auto* column = levels.data() + (size_t) x * (size_t) (fftSize / 2 + 1);
            const auto magnitude = column[bin] + fraction * (column[bin + 1] - column[bin]);
            const auto db = juce::Decibels::gainToDecibels (magnitude / loudest, floorDb);
            image.setPixelAt (x, y, colourFor ((db - floorDb) / -floorDb, floorColour));
        }
    }

    return image;
}
} // namespace LogSpectrogram
