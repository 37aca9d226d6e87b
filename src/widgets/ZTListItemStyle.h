#pragma once

#include "widgets/ZTTextStyle.h"

/** The look of one list row: its text style and an optional icon, iconInset from the row's edge. */
struct ZTListItemStyle
{
    ZTListItemStyle (
        const ZTTextStyle& rowTextStyle, juce::Image rowIcon, float widthOfIcon, float heightOfIcon, float insetOfIcon)
        : icon (rowIcon), textStyle (rowTextStyle), iconInset (insetOfIcon), iconWidth (widthOfIcon),
          iconHeight (heightOfIcon)
    {
    }

    juce::Image icon;
    ZTTextStyle textStyle;
    int iconOnRight = 1;
    float iconInset = 0.0f;
    float iconWidth = 0.0f;
    float iconHeight = 0.0f;
};
