#pragma once

/** Marks the component that hosts value tooltips: a tooltip is placed inside the nearest ancestor of its
    target that derives from this. No data and no virtual functions.
*/
class ZTTooltipParent
{
};
