/*
 * Fills its area with one colour and hands each press to its delegate.
 */
#include "widgets/ZTPlateView.h"

void ZTPlateView::mouseDown (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->plateClicked (this);
}

void ZTPlateView::paint (juce::Graphics& g)
{
    g.fillAll (colour);
}
