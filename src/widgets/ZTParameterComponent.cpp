/*
 * Keeps a control's stored value in step with the parameter behind its delegate. Values come in
 * through updateFromDelegate, which pulls and stores. User actions go out through the report
 * helpers, which store the new value before calling the delegate, so a delegate that reads the
 * control back already sees it. isGestureOpen pairs a press with its release.
 */
#include "widgets/ZTParameterComponent.h"

void ZTParameterComponent::setDelegate (ZTParameterDelegate* newDelegate)
{
    delegate = newDelegate;
}

void ZTParameterComponent::setValueAndMaybeRepaint (float newValue, bool repaintNow)
{
    value = newValue;

    if (repaintNow)
        repaint();
}

void ZTParameterComponent::setValue (float newValue)
{
    setValueAndMaybeRepaint (newValue, true);
}

float ZTParameterComponent::auxiliaryValueA()
{
    return 0.0f;
}

float ZTParameterComponent::auxiliaryValueB()
{
    return 0.0f;
}

float ZTParameterComponent::getValue() const
{
    return value;
}

void ZTParameterComponent::setParameterIndex (int newIndex)
{
    parameterIndex = newIndex;
}

int ZTParameterComponent::getParameterIndex() const
{
    return parameterIndex;
}

float ZTParameterComponent::fetchValue()
{
    return getValue();
}

void ZTParameterComponent::applyValue (float newValue)
{
    setValue (newValue);
}

void ZTParameterComponent::auxiliaryHookA() {}

bool ZTParameterComponent::updateFromDelegate (bool notifyDelegate)
{
    if (delegate == nullptr)
        return false;

    const auto current = delegate->getParameterValue (parameterIndex);

    // Exact comparison works because setValue stores the pulled number unrounded, so an unmoved
    // parameter compares equal and costs no repaint.
    if (current == value)
        return false;

    setValue (current);

    // Passes value rather than current, since an override of setValue may have stored another
    // number.
    if (notifyDelegate)
        delegate->parameterValueChanged (this, parameterIndex, value);

    return true;
}

void ZTParameterComponent::auxiliaryHookB() {}

void ZTParameterComponent::updateAllFromDelegates (juce::Component& root)
{
    // A copy: a refresh may add or remove children.
    const auto children = root.getChildren();

    for (auto* child : children)
    {
        if (auto* control = dynamic_cast<ZTParameterComponent*> (child))
            control->updateFromDelegate (false);
        else
            updateAllFromDelegates (*child);
    }
}

void ZTParameterComponent::reportMouseEntered()
{
    if (delegate != nullptr)
        delegate->parameterMouseEntered (this, parameterIndex);

    repaint();
}

void ZTParameterComponent::reportMouseExited()
{
    if (delegate != nullptr)
        delegate->parameterMouseExited (this, parameterIndex);

    repaint();
}

void ZTParameterComponent::reportGestureBegan()
{
    // Set without a delegate too, so the release still finds the gesture open and clears it.
    isGestureOpen = true;

    if (delegate != nullptr)
        delegate->parameterGestureBegan (this, parameterIndex);
}

void ZTParameterComponent::reportGestureEnded()
{
    // Cleared before the call, so an endOpenGesture made from inside the delegate does not report
    // a second end.
    isGestureOpen = false;

    if (delegate != nullptr)
        delegate->parameterGestureEnded (this, parameterIndex);
}

void ZTParameterComponent::endOpenGesture()
{
    if (isGestureOpen)
        reportGestureEnded();
}

void ZTParameterComponent::storeClampedAndReport (float newValue)
{
    value = juce::jlimit (0.0f, 1.0f, newValue);

    if (delegate != nullptr)
        delegate->parameterValueChanged (this, parameterIndex, value);

    repaint();
}

void ZTParameterComponent::resetToDefaultValue()
{
    if (delegate == nullptr)
        return;

    // The default is stored as given, without clamping. The gesture calls go straight to the
    // delegate, so isGestureOpen keeps describing the press alone.
    value = delegate->getParameterDefaultValue (parameterIndex);
    delegate->parameterGestureBegan (this, parameterIndex);
    delegate->parameterValueChanged (this, parameterIndex, value);
    delegate->parameterGestureEnded (this, parameterIndex);
    repaint();
}

void ZTParameterComponent::applyWheel (const juce::MouseWheelDetails& wheel, bool fineAdjust)
{
    const auto step = fineAdjust ? 0.02 : 0.2;
    // From 0.4, a deltaY of 0.5 gives 0.5, or 0.41 with fineAdjust.
    storeClampedAndReport (
        static_cast<float> (static_cast<double> (value) + static_cast<double> (wheel.deltaY) * step));
}
