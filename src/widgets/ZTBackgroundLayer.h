#pragma once

/** Marks a component that bakes its own background: the bake of an enclosing container does not descend
    into it. No data and no virtual functions; found with a run-time type test on the component.
*/
class ZTBackgroundLayer
{
};
