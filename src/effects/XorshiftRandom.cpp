/*
 * Advances one file-local generator state by a step per call.
 */
#include "effects/XorshiftRandom.h"

namespace
{
XorshiftState programRandomState;
} // namespace

float randomBipolar() noexcept
{
    return nextBipolar (programRandomState);
}
