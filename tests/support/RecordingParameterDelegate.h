/*
 * Turns callbacks into one ordered text log that can be compared as a whole, while the getters
 * answer from public fields that a reported change never alters.
 */
#pragma once

#include "widgets/ZTParameterComponent.h"

#include <string>
#include <vector>

/** A parameter delegate that writes down every report as a line ("began 3", "changed 3 0.75") and serves
    fixed default and current values.
*/
class RecordingParameterDelegate : public ZTParameterDelegate
{
public:
    void parameterValueChanged (ZTParameterComponent*, int index, float newValue) override
    {
        /* juce::String keeps the number short: 0.75 stays "0.75", where std::to_string would write
           "0.750000". */
        calls.push_back ("changed " + std::to_string (index) + " " + juce::String (newValue).toStdString());
        lastValue = newValue;
    }

    void parameterMouseEntered (ZTParameterComponent*, int index) override
    {
        calls.push_back ("entered " + std::to_string (index));
    }
    void parameterMouseExited (ZTParameterComponent*, int index) override
    {
        calls.push_back ("exited " + std::to_string (index));
    }
    void parameterGestureBegan (ZTParameterComponent*, int index) override
    {
        calls.push_back ("began " + std::to_string (index));
    }
    void parameterGestureEnded (ZTParameterComponent*, int index) override
    {
        calls.push_back ("ended " + std::to_string (index));
    }
    /* Both getters ignore the index, so every parameter shares one default and one current value. */
    float getParameterDefaultValue (int) override { return defaultValue; }
    float getParameterValue (int) override { return currentValue; }

    std::vector<std::string> calls;
    /* Stays at -1 until the first change is reported. */
    float lastValue = -1.0f;
    float defaultValue = 0.0f;
    float currentValue = 0.0f;
};
