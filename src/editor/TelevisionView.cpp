/*
 * Shows two parameters as a curve with a note name, or a test card while both are exactly 0. setup
 * stores the pictures and starting values, updateFromDelegate polls for changes and asks for a
 * repaint, and paint draws from the stored values. A flicker picture may be laid over the curve at
 * random, held back by a counter that runs in paints, not in time.
 */
#include "editor/TelevisionView.h"

#include "effects/XorshiftRandom.h"

#include <cmath>

void TelevisionView::setup (ZTParameterDelegate* parameterDelegate,
                            int curveParameterIndex,
                            int rangeParameterIndex,
                            juce::Image testCard,
                            juce::Image flickerPicture,
                            juce::Font noteFont,
                            juce::String text)
{
    noteName = std::move (text);
    noteFont.setHeight (18.0f);
    font = noteFont;
    delegate = parameterDelegate;
    testCardImage = std::move (testCard);
    flickerImage = std::move (flickerPicture);
    curveIndex = curveParameterIndex;
    rangeIndex = rangeParameterIndex;

    // Storing the values now means the first update reports a change only if they have moved
    // since.
    if (delegate != nullptr)
    {
        curve = delegate->getParameterValue (curveIndex);
        range = delegate->getParameterValue (rangeIndex);
    }
}

bool TelevisionView::updateFromDelegate (bool)
{
    if (delegate == nullptr)
        return false;

    const auto c = delegate->getParameterValue (curveIndex);
    const auto d = delegate->getParameterValue (rangeIndex);
    // Set before the early return, so the flag is right even when the values equal the stored
    // ones.
    showTestCard = (c == 0.0f && d == 0.0f);

    if (c == curve && d == range)
        return false;

    curve = c;
    range = d;
    repaint();
    return true;
}

juce::Path TelevisionView::makeCurvePath (float w, float h, float curveValue, float rangeValue)
{
    juce::Path path;
    path.startNewSubPath (7.0f, h - 10.0f);

    // Curve 0 gives 1/3, a fast early rise; 0.8 gives 1, a straight line; 1 gives 2, a slow start.
    const auto exponent = static_cast<float> (1.0 / ((1.0f - curveValue) * 2.5 + 0.5));

    for (int i = 7; static_cast<float> (i) < w - 8.0f; ++i)
    {
        const auto x = static_cast<float> (i - 7) / (w - 8.0f);
        const auto p = std::pow (x, exponent);
        // At height 100 the curve starts at y 90, matching the first point. As p nears 1, y nears
        // 5 for range 1 but only 81.5 for range 0, so some slope remains.
        const auto y = (h - 15.0f) * static_cast<float> (1.0 - p * (rangeValue * 0.9 + 0.1)) + 5.0f;
        path.lineTo (static_cast<float> (i), y);
    }

    return path;
}

juce::Rectangle<float> TelevisionView::getTestCardArea() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto iw = static_cast<float> (testCardImage.getWidth());
    const auto ih = static_cast<float> (testCardImage.getHeight());

    // Centres the test card at half its pixel size: 200 x 100 pixels cover 100 x 50 units.
    return { w / 2.0f - iw / 4.0f, h / 2.0f - ih / 4.0f, iw / 2.0f, ih / 2.0f };
}

void TelevisionView::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    if (showTestCard)
    {
        if (testCardImage.isValid())
            g.drawImage (testCardImage, getTestCardArea(), juce::RectanglePlacement::stretchToFit);

        return;
    }

    g.setFont (font);
    g.setColour (juce::Colour (0xffb26631));
    g.drawText (noteName, juce::Rectangle<float> (8.0f, 6.0f, 50.0f, 50.0f), juce::Justification::topLeft, true);

    g.setColour (juce::Colour (0xff55b754));
    g.strokePath (makeCurvePath (w, h, curve, range),
                  juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    if (flicker <= 0.0f)
    {
        flickerCooldown = 0;
        return;
    }

    const auto r = randomBipolar();

    // Stronger flicker passes more often: at 0.5 the random value must be below 0.0625, at 1 below
    // 0.25.
    if (flicker * flicker > 4.0f * r && flickerCooldown == 0)
    {
        if (flickerImage.isValid())
            g.drawImage (flickerImage, getTestCardArea(), juce::RectanglePlacement::stretchToFit);

        // A negative count also blocks the next paint, after which jmax brings it back to 0.
        flickerCooldown = static_cast<int> (5.0f * randomBipolar() + 1.0f);
    }
    else
    {
        flickerCooldown = juce::jmax (0, flickerCooldown - 1);
    }
}
