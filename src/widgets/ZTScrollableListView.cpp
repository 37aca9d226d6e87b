/*
 * Gives the viewport's vertical scroll bar its own look. setup copies the style into laf and
 * attaches laf to the bar; drawScrollbar reads those copies, so a later change to the caller's
 * style has no effect until setup runs again.
 */
#include "widgets/ZTScrollableListView.h"

void ZTScrollableListView::LAF::drawScrollbar (juce::Graphics& g,
                                               juce::ScrollBar&,
                                               int,
                                               int,
                                               int width,
                                               int height,
                                               bool,
                                               int thumbStartPosition,
                                               int thumbSize,
                                               bool,
                                               bool)
{
    const auto w = static_cast<float> (width);
    // The fraction narrows the track but not the thumb: at width 8 and fraction 0.5 the track is 4
    // wide and starts at x 2, while the thumb covers all 8.
    const auto trackWidth = w * trackWidthFraction;

    g.setColour (trackColour);
    g.fillRoundedRectangle (
        w / 2.0f - trackWidth / 2.0f, 0.0f, trackWidth, static_cast<float> (height - 2), cornerRadius);
    g.setColour (thumbColour);
    g.fillRoundedRectangle (
        0.0f, static_cast<float> (thumbStartPosition), w, static_cast<float> (thumbSize - 2), cornerRadius);
}

ZTScrollableListView::~ZTScrollableListView()
{
    // The look-and-feel dies with this view, before the viewport's scroll bars.
    auto& bar = getVerticalScrollBar();

    // A different look-and-feel set on the bar after setup is left in place.
    if (&bar.getLookAndFeel() == &laf)
        bar.setLookAndFeel (nullptr);
}

void ZTScrollableListView::setup (juce::Component* content, const ZTScrollBarStyle& style)
{
    setScrollBarsShown (true, false);
    // The cast drops the fraction, so 0.9 becomes 0 and picks the default width, just as a
    // negative value does.
    setScrollBarThickness (juce::jmax (0, static_cast<int> (style.thickness)));
    // Passing false leaves ownership with the caller; the viewport would otherwise delete the
    // content.
    setViewedComponent (content, false);

    laf.cornerRadius = style.cornerRadius;
    laf.thumbColour = style.thumbColour;
    laf.trackColour = style.trackColour;
    laf.trackWidthFraction = style.trackWidthFraction;
    laf.setColour (juce::ScrollBar::backgroundColourId, style.backgroundColour);
    getVerticalScrollBar().setLookAndFeel (&laf);
}
