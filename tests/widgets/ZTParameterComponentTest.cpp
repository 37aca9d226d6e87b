/*
 * Checks how a control pulls its value from its delegate, alone and through a walk over a
 * component tree, and what the base delegate answers by default. A refresh compares the delegate's
 * value with the stored one, and the recorded calls show whether it reported back.
 */
#include "widgets/ZTParameterComponent.h"
#include "support/RecordingParameterDelegate.h"
#include "widgets/ZTImageKnob.h"

#include <gtest/gtest.h>

TEST (ZTParameterComponentTest, RefreshReportsOnlyAValueThatChanged)
{
    RecordingParameterDelegate delegate;
    ZTParameterComponent control;

    EXPECT_FALSE (control.updateFromDelegate (true)) << "no delegate: nothing";
    control.setDelegate (&delegate);
    control.setParameterIndex (9);

    // A new control already holds 0, so the delegate's 0 counts as no change.
    delegate.currentValue = 0.0f;
    EXPECT_FALSE (control.updateFromDelegate (true)) << "the same value: no call";
    EXPECT_TRUE (delegate.calls.empty());

    // 1.5 lies above 1 on purpose: a refresh does not clamp.
    delegate.currentValue = 1.5f;
    EXPECT_TRUE (control.updateFromDelegate (true));
    EXPECT_EQ (control.getValue(), 1.5f) << "a value pushed by the owner is stored unchanged";
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "changed 9 1.5" }));

    // The return value still tells the caller about the change; only the delegate call is
    // suppressed.
    delegate.currentValue = 0.25f;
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
    // addChildComponent leaves a child's visibility alone, so nothing in this tree has been made
    // visible and the walk cannot depend on it.
    root.addChildComponent (direct);
    root.addChildComponent (group);
    group.addChildComponent (nested);
    root.addChildComponent (hiddenGroup);
    hiddenGroup.addChildComponent (hidden);
    root.addChildComponent (outer);
    outer.addChildComponent (insideAControl);

    ZTParameterComponent::updateAllFromDelegates (root);

    EXPECT_EQ (direct.getValue(), 0.5f);
    EXPECT_EQ (nested.getValue(), 0.5f) << "below a plain component";
    EXPECT_EQ (hidden.getValue(), 0.5f) << "visibility does not matter";
    EXPECT_EQ (outer.getValue(), 0.5f);
    // 0 is the knob's starting value. Its delegate offers 0.5, so it was never refreshed, while
    // the control around it was.
    EXPECT_EQ (insideAControl.getValue(), 0.0f) << "the children of a parameter control are not visited";
    EXPECT_TRUE (delegate.calls.empty()) << "the walk never reports back";
}

TEST (ZTParameterComponentTest, TheDefaultDelegateAnswersWithPlaceholders)
{
    ZTParameterDelegate delegate;
    // The name is the prefix plus the index as given; a negative index gets no special treatment.
    EXPECT_EQ (delegate.getParameterName (12), "PAR12");
    EXPECT_EQ (delegate.getParameterName (-1), "PAR-1");
    EXPECT_EQ (delegate.getParameterValueText (3), "strVal");
    EXPECT_EQ (delegate.getParameterDefaultValue (3), 0.0f);
    EXPECT_EQ (delegate.getParameterValue (3), 0.0f);
}
