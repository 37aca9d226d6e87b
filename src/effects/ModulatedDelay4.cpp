#include "effects/ModulatedDelay4.h"
