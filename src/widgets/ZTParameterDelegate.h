#pragma once

#include <juce_core/juce_core.h>

class ZTParameterComponent;

/** What a parameter control reports to its owner, and what it asks about a parameter by index.

    Every operation has a harmless default, so an owner overrides only what it needs. The kit calls the
    five reports, getParameterDefaultValue and getParameterValue; the texts are for the owner itself.
    An unbound index (-1) is passed on unchanged. Message thread only.
*/
class ZTParameterDelegate
{
public:
    virtual ~ZTParameterDelegate() = default;

    /** newValue is the control's stored value, normally 0..1. */
    virtual void parameterValueChanged (ZTParameterComponent* source, int parameterIndex, float newValue);
    virtual void parameterMouseEntered (ZTParameterComponent* source, int parameterIndex);
    virtual void parameterMouseExited (ZTParameterComponent* source, int parameterIndex);
    virtual void parameterGestureBegan (ZTParameterComponent* source, int parameterIndex);
    virtual void parameterGestureEnded (ZTParameterComponent* source, int parameterIndex);

    /** "strVal" unless overridden. */
    virtual juce::String getParameterValueText (int parameterIndex);

    /** "PAR" and the index in decimal (PAR7, PAR-1) unless overridden. */
    virtual juce::String getParameterName (int parameterIndex);

    /** 0 unless overridden. */
    virtual float getParameterDefaultValue (int parameterIndex);

    /** 0 unless overridden. */
    virtual float getParameterValue (int parameterIndex);
};
