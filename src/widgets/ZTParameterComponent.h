#pragma once

#include "widgets/ZTParameterDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The base of every control bound to a parameter: a normalised value, the index of the parameter it
    edits (-1 for none) and a non-owning delegate that the owner keeps alive for the control's life.

    Values flow in from the parameter only through the refresh walk (updateAllFromDelegates); user actions
    flow out through the delegate in the order the concrete controls document. Message thread only.
*/
class ZTParameterComponent : public juce::Component
{
public:
    ZTParameterComponent() = default;
    ~ZTParameterComponent() override = default;

    virtual void setDelegate (ZTParameterDelegate* newDelegate);

    /** Stores newValue unchanged (owners may push values outside 0..1); repaints the whole control when
        repaintNow is true.
    */
    virtual void setValueAndMaybeRepaint (float newValue, bool repaintNow);
    virtual void setValue (float newValue);
    virtual float auxiliaryValueA();
    virtual float auxiliaryValueB();
    virtual float getValue() const;
    virtual void setParameterIndex (int newIndex);
    virtual int getParameterIndex() const;
    virtual float fetchValue();
    virtual void applyValue (float newValue);
    virtual void auxiliaryHookA();

    /** Pulls the delegate's current value. False, changing nothing, without a delegate or when the value
        is exactly the stored one; otherwise setValue, then (when notifyDelegate) one
        parameterValueChanged with the stored value, and true.
    */
    virtual bool updateFromDelegate (bool notifyDelegate);
    virtual void auxiliaryHookB();

    /** Refreshes every parameter control below root, hidden ones too, without reporting back. The
        children of a parameter control are not visited; the walk runs over a copy of each child list.
    */
    static void updateAllFromDelegates (juce::Component& root);

    ZTParameterDelegate* getDelegate() const noexcept { return delegate; }

protected:
    explicit ZTParameterComponent (float initialValue) noexcept : value (initialValue) {}

    // The gesture steps the knob and the slider share; each is a no-op on the delegate when none is set.
    void reportMouseEntered();
    void reportMouseExited();
    void reportGestureBegan();
    void reportGestureEnded();

    /** The release: ends the gesture the press began, also when the control was disabled meanwhile (the host
        would otherwise wait for its end for good); nothing when no gesture is open.
    */
    void endOpenGesture();

    /** Stores newValue clamped to 0..1, reports it and repaints, also when it did not move. */
    void storeClampedAndReport (float newValue);

    /** The double-click: nothing without a delegate, else the default value framed by a gesture. */
    void resetToDefaultValue();

    /** The wheel: 0.2 per unit of vertical delta, 0.02 with fineAdjust; no gesture calls. */
    void applyWheel (const juce::MouseWheelDetails& wheel, bool fineAdjust);

public:
    /** Assigned by owners directly after construction; not owned. */
    ZTParameterDelegate* delegate = nullptr;
    int parameterIndex = -1;

private:
    float value = 0.0f;
    bool isGestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZTParameterComponent)
};
