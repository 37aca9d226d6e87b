#pragma once

#include "widgets/ZTImageKnob.h"

/** The editor's rotary knob: a coloured value arc on a faint track, or a dot running just inside the rim. The
    plate and label are baked into the owner's background; paint draws only the moving part and never the base's
    knob picture. Message thread only.
*/
class TambrixKnob final : public ZTImageKnob
{
public:
    TambrixKnob();

    void paint (juce::Graphics& g) override;

    /** An arc of a knob w x h drawn with stroke t, from one angle to another; empty when (w - t) / 2 is not
        positive.
    */
    static juce::Path makeArcPath (float w, float h, float t, float fromAngle, float toAngle);

    /** The dot of diameter t of a knob w x h at the value angle. */
    static juce::Rectangle<float> getDotBounds (float w, float h, float t, float angle);

    /** false: arc style; true: dot style. Owners write the three fields directly and repaint. */
    bool dotStyle = false;
    juce::Colour colour { 0xff4a4a4a };
    /** Stroke of both arcs, or the dot's diameter. */
    float lineWidth = 2.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TambrixKnob)
};
