/*
 * Draws the owner's picture over the whole component, without keeping its proportions.
 */
#include "editor/SimpleImageView.h"

void SimpleImageView::paint (juce::Graphics& g)
{
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
