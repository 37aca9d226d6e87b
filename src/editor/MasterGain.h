#pragma once

#include "widgets/ZTImageKnob.h"

/** The main volume dial: the cap of a large disc whose centre lies below the control, and a needle wedge along
    its rim pointing at the value. Mouse handling and value are the base knob's. Message thread only.
*/
class MasterGain final : public ZTImageKnob
{
public:
    MasterGain();

    void paint (juce::Graphics& g) override;

    /** The cap of a dial w wide: a disc of radius (w - 20) / 2 around (w / 2, w / 2) cut by a chord below the
        top; empty when that radius is not positive.
    */
    static juce::Path makeCapPath (float w);

    /** The needle of a dial w wide at the value angle: a wedge 0.06 radians wide from radius w / 2 - 20 to
        w / 2 around (w / 2, w / 2).
    */
    static juce::Path makeNeedlePath (float w, float angle);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterGain)
};
