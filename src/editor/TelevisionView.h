#pragma once

#include "widgets/ZTParameterComponent.h"

/** The sound chooser's small television: the pad's note name over a plot of its velocity answer, drawn from
    the pad's "Velocity Gain Curve" and "Velocity Range"; a test card while both are exactly 0; and a flicker
    picture at random paints while the pad flashes.

    It is found and polled by the kit's refresh walk like any parameter control, but it reads its two
    parameters itself and never reports a change. Message thread only.
*/
class TelevisionView final : public ZTParameterComponent
{
public:
    TelevisionView() = default;

    /** Binds the two parameters, keeps the pictures and the note name, and reads both values once. The
        delegate must outlive the television.
    */
    void setup (ZTParameterDelegate* parameterDelegate,
                int curveParameterIndex,
                int rangeParameterIndex,
                juce::Image testCard,
                juce::Image flickerPicture,
                juce::Font noteFont,
                juce::String text);

    /** Re-reads both parameters: updates the test-card state on every call, and repaints and returns true only
        when a value changed. Never calls the delegate back.
    */
    bool updateFromDelegate (bool notifyDelegate) override;

    /** The pad's flash, 0..1, written by the chooser before it repaints the television. */
    void setFlicker (float level) noexcept { flicker = level; }

    void paint (juce::Graphics& g) override;

    bool isShowingTestCard() const noexcept { return showTestCard; }
    int getFlickerCooldown() const noexcept { return flickerCooldown; }

    /** The plot of a television of size w x h: from (7, h - 10) one point per unit while x < w - 8. */
    static juce::Path makeCurvePath (float w, float h, float curve, float range);

private:
    juce::Rectangle<float> getTestCardArea() const;

    int flickerCooldown = 0;
    juce::String noteName;
    bool showTestCard = false;
    juce::Image testCardImage;
    juce::Image flickerImage;
    juce::Font font;
    float curve = 0.0f;
    float range = 0.0f;
    float flicker = 0.0f;
    int curveIndex = -1;
    int rangeIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TelevisionView)
};
