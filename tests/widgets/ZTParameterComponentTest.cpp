/*
 * Drives parameter controls against a delegate that logs each notification as a string, and checks
 * both directions of the exchange. Values flow in when a control pulls its parameter from the
 * delegate, alone or through a walk over a component tree; reports flow out as "changed", "began"
 * and "ended" entries that carry the parameter index. Comparing the log as a whole catches an
 * extra or misordered notification as well as an absent one.
 */
#include "widgets/ZTParameterComponent.h"
#include "support/RecordingParameterDelegate.h"
#include "support/SyntheticMouse.h"
#include "widgets/ZTImageKnob.h"
#include "widgets/ZTSlider.h"

#include <gtest/gtest.h>

#include <memory>

TEST (ZTParameterComponentTest, RefreshReportsOnlyAValueThatChanged)
{
    // Declared before the control and so destroyed after it, since the control is handed only its
    // address.
    RecordingParameterDelegate delegate;
    ZTParameterComponent control;

    EXPECT_FALSE (control.updateFromDelegate (true)) << "no delegate: nothing";
    control.setDelegate (&delegate);
    control.setParameterIndex (9);

    delegate.currentValue = 0.0f;
    EXPECT_FALSE (control.updateFromDelegate (true)) << "the same value: no call";
    EXPECT_TRUE (delegate.calls.empty());

    delegate.currentValue = 1.5f;
    EXPECT_TRUE (control.updateFromDelegate (true));
    EXPECT_EQ (control.getValue(), 1.5f) << "a value pushed by the owner is stored unchanged";
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "changed 9 1.5" }));

    delegate.currentValue = 0.25f;
    // The result tells that the value changed, not that anyone was told: going from 1.5 to 0.25
    // returns true while the log keeps its single entry.
    EXPECT_TRUE (control.updateFromDelegate (false));
    EXPECT_EQ (delegate.calls.size(), 1u) << "without notify the refresh stays silent";
}

TEST (ZTParameterComponentTest, TheWalkFindsControlsAtAnyDepthButNotInsideControls)
{
    RecordingParameterDelegate delegate;
    delegate.currentValue = 0.5f;

    juce::Component root, group, hiddenGroup;
    ZTImageKnob direct, nested, hidden, insideAControl;
    ZTParameterComponent outer;

    for (auto* control : { &direct, &nested, &hidden, &insideAControl })
        control->setDelegate (&delegate);

    outer.setDelegate (&delegate);
    root.addChildComponent (direct);
    root.addChildComponent (group);
    group.addChildComponent (nested);
    root.addChildComponent (hiddenGroup);
    hiddenGroup.addChildComponent (hidden);
    root.addChildComponent (outer);
    // This knob has the same delegate as the others, so a visit would set it to 0.5. Its 0.0 below
    // shows that the walk stops at outer.
    outer.addChildComponent (insideAControl);

    ZTParameterComponent::updateAllFromDelegates (root);

    EXPECT_EQ (direct.getValue(), 0.5f);
    EXPECT_EQ (nested.getValue(), 0.5f) << "below a plain component";
    EXPECT_EQ (hidden.getValue(), 0.5f) << "visibility does not matter";
    EXPECT_EQ (outer.getValue(), 0.5f);
    EXPECT_EQ (insideAControl.getValue(), 0.0f) << "the children of a parameter control are not visited";
    EXPECT_TRUE (delegate.calls.empty()) << "the walk never reports back";
}

TEST (ZTParameterComponentTest, TheDefaultDelegateAnswersWithPlaceholders)
{
    ZTParameterDelegate delegate;
    // The index is appended as it stands, negative ones included.
    EXPECT_EQ (delegate.getParameterName (12), "PAR12");
    EXPECT_EQ (delegate.getParameterName (-1), "PAR-1");
    EXPECT_EQ (delegate.getParameterValueText (3), "strVal");
    EXPECT_EQ (delegate.getParameterDefaultValue (3), 0.0f);
    EXPECT_EQ (delegate.getParameterValue (3), 0.0f);
}

TEST (ZTParameterComponentTest, AReleaseEndsTheGestureThePressBeganWhateverTheControlsStateMeanwhile)
{
    struct Case
    {
        bool isSlider;
        bool isEnabledAtPress, isEnabledAtRelease;
        std::vector<std::string> calls;
        const char* why;
    };

    // Press and release share one point, so the whole expected log is these two calls, with no
    // "changed" between them.
    const std::vector<std::string> framed { "began 4", "ended 4" };
    const Case cases[] = {
        { false, true, true, framed, "knob: press and release" },
        { false, true, false, framed, "knob disabled during the drag: the host's gesture still ends" },
        { false, false, true, {}, "knob pressed while disabled: no gesture began, none ends" },
        { true, true, true, framed, "slider: press and release" },
        { true, true, false, framed, "slider disabled during the drag: the host's gesture still ends" },
        { true, false, true, {}, "slider pressed while disabled: no gesture began, none ends" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        RecordingParameterDelegate delegate;
        std::unique_ptr<ZTParameterComponent> control;

        if (c.isSlider)
            control = std::make_unique<ZTSlider>();
        else
            control = std::make_unique<ZTImageKnob>();

        control->setDelegate (&delegate);
        control->setParameterIndex (4);
        control->setSize (60, 60);

        control->setEnabled (c.isEnabledAtPress);
        control->mouseDown (SyntheticMouse::at (*control, 30, 30));
        // The state may flip between press and release, so the end has to follow from a gesture
        // having begun, not from the control being enabled now. In the third case the knob is
        // enabled again by the time of the release, yet "ended 4" would have no "began 4" to
        // close.
        control->setEnabled (c.isEnabledAtRelease);
        control->mouseUp (SyntheticMouse::at (*control, 30, 30));

        EXPECT_EQ (delegate.calls, c.calls);
    }
}
