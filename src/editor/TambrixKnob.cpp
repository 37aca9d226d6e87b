/*
 * Draws the moving part of a knob from its current angle, either as a value arc over a track or as
 * a single dot. Both shapes come from static helpers that depend only on size, stroke and angle.
 */
#include "editor/TambrixKnob.h"

#include <cmath>

TambrixKnob::TambrixKnob()
{
    // 3 pi / 4 - 0.15: the arc stops short of the plate's lower edge.
    rotationRange = 2.2061944f;
}

juce::Path TambrixKnob::makeArcPath (float w, float h, float t, float fromAngle, float toAngle)
{
    juce::Path arc;
    // Half the stroke lies outside the radius, so the radius shrinks by that much. For w 51 and t
    // 2 it is 24.5 around a centre at 25.5, and the stroke ends exactly at the edge.
    const auto rx = (w - t) / 2.0f;
    const auto ry = (h - t) / 2.0f;

    if (rx > 0.0f)
        arc.addCentredArc (rx + t / 2.0f, ry + t / 2.0f, rx, ry, 0.0f, fromAngle, toAngle, true);

    return arc;
}

juce::Rectangle<float> TambrixKnob::getDotBounds (float w, float h, float t, float angle)
{
    // Turning the angle round pi puts 0 at the top. For a 57 x 57 knob with t 6, rx is 22.5 and
    // angle 0 gives the box (25.5, 3, 6, 6), centred across the knob.
    const auto a = static_cast<float> (juce::MathConstants<double>::pi - angle);
    const auto rx = w / 2.0f - t;
    const auto ry = h / 2.0f - t;
    const auto x = static_cast<float> ((rx * std::sin (a) + rx) + t / 2.0);
    const auto y = static_cast<float> ((ry * std::cos (a) + ry) + t / 2.0);

    return { x, y, t, t };
}

void TambrixKnob::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto angle = getAngle();

    if (dotStyle)
    {
        g.setColour (colour);
        g.fillEllipse (getDotBounds (w, h, lineWidth, angle));
        return;
    }

    const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    g.setColour (juce::Colour (0x1f010101));
    // The full track goes first so that the coloured arc, which starts at the same end, covers it
    // up to the value.
    g.strokePath (makeArcPath (w, h, lineWidth, -rotationRange, rotationRange), stroke);
    g.setColour (colour);
    g.strokePath (makeArcPath (w, h, lineWidth, -rotationRange, angle), stroke);
}
