/*
 * Draws the volume dial from two filled shapes that share the centre (w / 2, w / 2) and one
 * colour, with the needle turned by the base knob's angle.
 */
#include "editor/MasterGain.h"

#include <cmath>

namespace
{
// About 105 degrees to either side of the top, so the chord runs below the disc's centre.
constexpr float capHalfAngle = 1.8415927f; // pi - 1.3
}

MasterGain::MasterGain()
{
    rotationRange = 1.1938052f; // 0.38 pi each way
}

juce::Path MasterGain::makeCapPath (float w)
{
    juce::Path cap;
    // For w = 120 the radius is 50, the centre (60, 60) and the chord lies near y 73.
    const auto c = (w - 20.0f) / 2.0f;

    if (c > 0.0f)
    {
        cap.addCentredArc (c + 10.0f, c + 10.0f, c, c, 0.0f, -capHalfAngle, capHalfAngle, true);
        cap.closeSubPath();
    }

    return cap;
}

juce::Path MasterGain::makeNeedlePath (float w, float angle)
{
    const auto g = w / 2.0f;
    // Sine and cosine here start at the bottom, so pi minus the angle puts 0 at the top and turns
    // positive angles clockwise.
    const auto d = static_cast<float> (juce::MathConstants<double>::pi - angle);
    const auto a1 = static_cast<float> (d + 0.03);
    const auto a2 = static_cast<float> (d - 0.03);
    const auto f = g - 20.0f;

    juce::Path needle;
    needle.startNewSubPath (std::sin (a1) * g + g, std::cos (a1) * g + g);
    needle.lineTo (std::sin (a2) * g + g, std::cos (a2) * g + g);
    needle.lineTo (std::sin (a2) * f + g, std::cos (a2) * f + g);
    needle.lineTo (std::sin (a1) * f + g, std::cos (a1) * f + g);
    needle.closeSubPath();
    return needle;
}

void MasterGain::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());

    g.setColour (juce::Colour (0xff3c3c3c));

    const auto cap = makeCapPath (w);

    if (! cap.isEmpty())
        g.fillPath (cap);

    // The cap's radius is w / 2 - 10, so the needle's inner half merges with it and the outer 10
    // units stand out.
    g.fillPath (makeNeedlePath (w, getAngle()));
}
