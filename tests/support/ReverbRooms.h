#pragma once

#include "effects/ReverbEngine.h"
#include "effects/RoomPreset.h"
#include "storage/BinaryData.h"

#include <gtest/gtest.h>

/** Loads built-in room preset room into engine, as the processor does. */
inline void loadRoom (ReverbEngine& engine, int room)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (RoomPreset::resourceName (room), size);
    ASSERT_NE (data, nullptr);
    engine.loadRoomPreset (data, size);
}
