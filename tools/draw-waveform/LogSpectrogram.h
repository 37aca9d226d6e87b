#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

/** A spectrogram of the channels' sum with a logarithmic frequency axis, so that kick and toms get as much
    height per octave as cymbals: short-time spectra (Hann window of 4096 frames, one per pixel column) from
    juce::dsp::FFT, levels from -100 to 0 dB relative to the loudest bin.
*/
namespace LogSpectrogram
{
constexpr double lowestHz = 20.0;

/** An image of width x height: time left to right over the whole buffer, lowestHz at the bottom and half the
    sample rate at the top. Levels at the floor and silence draw floorColour, the background the image is
    shown on. width and height at least 1, sampleRate above 2 * lowestHz.
*/
juce::Image
render (const juce::AudioBuffer<float>& audio, double sampleRate, int width, int height, juce::Colour floorColour);

/** Height above the bottom, 0..1, of frequency hz on the axis of render. */
double positionOf (double hz, double sampleRate);
} // namespace LogSpectrogram
