#include "effects/ScalarRamp.h"

// Every operation is inline: the compressor reads six ramps per sample.
