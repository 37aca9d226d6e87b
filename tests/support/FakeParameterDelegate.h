#pragma once

#include "widgets/ZTParameterDelegate.h"

#include <map>

/** A parameter delegate over a plain map of values (0 for any index never set) that counts the changes the
    controls report.
*/
class FakeParameterDelegate : public ZTParameterDelegate
{
public:
    float getParameterValue (int parameterIndex) override
    {
        const auto found = values.find (parameterIndex);
        return found != values.end() ? found->second : 0.0f;
    }

    void parameterValueChanged (ZTParameterComponent*, int parameterIndex, float newValue) override
    {
        values[parameterIndex] = newValue;
        ++numChanges;
    }

    std::map<int, float> values;
    int numChanges = 0;
};
