/*
 * Gives the reports empty bodies and the queries fixed answers, with the index used only to build
 * a name. An owner that leaves getParameterValue as it is has its controls pulled to 0 by a
 * refresh, since the control cannot tell this default from a real value.
 */
#include "widgets/ZTParameterDelegate.h"

void ZTParameterDelegate::parameterValueChanged (ZTParameterComponent*, int, float) {}
void ZTParameterDelegate::parameterMouseEntered (ZTParameterComponent*, int) {}
void ZTParameterDelegate::parameterMouseExited (ZTParameterComponent*, int) {}
void ZTParameterDelegate::parameterGestureBegan (ZTParameterComponent*, int) {}
void ZTParameterDelegate::parameterGestureEnded (ZTParameterComponent*, int) {}

juce::String ZTParameterDelegate::getParameterValueText (int)
{
    return "strVal";
}

juce::String ZTParameterDelegate::getParameterName (int parameterIndex)
{
    return "PAR" + juce::String (parameterIndex);
}

float ZTParameterDelegate::getParameterDefaultValue (int)
{
    return 0.0f;
}

float ZTParameterDelegate::getParameterValue (int)
{
    return 0.0f;
}
