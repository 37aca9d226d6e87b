#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZTStreamingUnarchiver;

/** One of the two level eyes of the master section: an eye picture, an iris whose colour warms with the held
    peak and a lid that opens with the momentary level. Message thread only.
*/
class EyeView final : public juce::Component
{
public:
    EyeView() = default;

    /** Loads "eye.png"; a missing picture leaves only the iris and the lid. */
    void loadImage (ZTStreamingUnarchiver& archive);

    /** One 16 ms tick with the output level in dB: the held peak falls 4 dB and takes a higher level, the lid
        moves a fifth of the way toward the square root of the amplitude, and the eye repaints when its iris
        colour or its lid changed. A non-finite level shows as the loudest, +100 dB.
    */
    void setLevel (float levelDb);

    void paint (juce::Graphics& g) override;

    float getPeakDb() const noexcept { return peakDb; }
    float getOpening() const noexcept { return opening; }

    /** The iris colour of a held peak; peaks beyond +-100 dB are taken as +-100 so every channel stays in range. */
    static juce::Colour getIrisColour (float heldPeakDb) noexcept;

    /** The lid of an eye of that width: an arc of radius (width - 12) / 2 around the top, closed by its chord;
        empty when the radius is not positive.
    */
    static juce::Path makeLidPath (float width, float lidOpening);

private:
    /** The lid's arc spans this many radians on either side of the top. */
    static float getLidHalfSpan (float lidOpening) noexcept;

    float peakDb = -100.0f;
    float opening = 0.0f;
    juce::Image eyeImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EyeView)
};
