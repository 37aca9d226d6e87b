#include "effects/LinearRamp.h"

// Every operation is inline: ramps are read once per sample in the innermost loops.
