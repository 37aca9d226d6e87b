#include "editor/EyeView.h"

#include "storage/ArchiveAssets.h"

#include <cmath>

namespace
{
constexpr double closedLidAngle = 1.841592653589793; // pi - 1.3 on either side of the top

// The top of the range the iris tells apart; from there the held peak falls as from any level.
constexpr float loudestDb = 100.0f;
} // namespace

void EyeView::loadImage (ZTStreamingUnarchiver& archive)
{
    eyeImage = loadArchiveImage (archive, "eye.png");
}

void EyeView::setLevel (float levelDb)
{
    const auto irisBefore = getIrisColour (peakDb);
    const auto lidBefore = getLidHalfSpan (opening);

    // A non-finite level (a host's mix gone to inf or NaN) must not look like silence.
    if (! std::isfinite (levelDb))
        levelDb = loudestDb;

    peakDb -= 4.0f;

    if (levelDb > peakDb)
        peakDb = levelDb;

    const auto amplitudeRoot = std::pow (std::exp (levelDb * 0.115129255f), 0.5f);
    opening = juce::jlimit (0.0f, 1.0f, opening + 0.2f * (amplitudeRoot - opening));

    // A repaint has the framework resample the scaled pictures beneath the eye, so an eye at rest (in silence
    // or on a steady level) asks for none.
    if (getIrisColour (peakDb) != irisBefore || getLidHalfSpan (opening) != lidBefore)
        repaint();
}

float EyeView::getLidHalfSpan (float lidOpening) noexcept
{
    const auto g = static_cast<float> (1.0 - lidOpening * 0.6);
    return static_cast<float> (g * closedLidAngle);
}

juce::Colour EyeView::getIrisColour (float heldPeakDb) noexcept
{
    const auto peak = std::isfinite (heldPeakDb) ? juce::jlimit (-100.0f, 100.0f, heldPeakDb) : -100.0f;
    // A peak of 0 dB gives a = 90 and the colour (255, 139, 61); -100 dB gives a = 0 and (190,
    // 184, 106).
    const auto a = static_cast<int> ((100.0f - std::abs (peak)) * 0.9f);
    const auto red = juce::jmin (a + 190, 255);
    const auto green = juce::jmax (0, static_cast<int> (184 - a * 0.5));
    const auto blue = static_cast<int> (106 - a * 0.5);

    return juce::Colour (static_cast<juce::uint8> (red),
                         static_cast<juce::uint8> (green),
                         static_cast<juce::uint8> (blue),
                         static_cast<juce::uint8> (255));
}

juce::Path EyeView::makeLidPath (float width, float lidOpening)
{
    juce::Path lid;
    const auto r = (width - 12.0f) / 2.0f;

    if (r > 0.0f)
    {
        const auto halfSpan = getLidHalfSpan (lidOpening);
        lid.addCentredArc (r + 6.0f, r + 7.0f, r, r, 0.0f, -halfSpan, halfSpan, true);
        lid.closeSubPath();
    }

    return lid;
}

void EyeView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    if (eyeImage.isValid())
        g.drawImage (eyeImage, { 0.0f, 0.0f, w, h }, juce::RectanglePlacement::stretchToFit);

    g.setColour (getIrisColour (peakDb));
    // The iris shares its centre with the lid's arc and is filled first, so the lid covers it.
    g.fillEllipse (10.0f, 11.0f, w - 20.0f, w - 20.0f);

    const auto lid = makeLidPath (w, opening);

    if (lid.isEmpty())
        return;

    g.setColour (juce::Colour (0xffa7a999));
    g.fillPath (lid);
    g.setColour (juce::Colour (0xff3c3c3c));
    g.strokePath (lid, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
