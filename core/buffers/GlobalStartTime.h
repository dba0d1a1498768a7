#pragma once
// The start time of the first module of a measurement set: the engine clears
// it when it sets a set up, every module offers its first block time, and the
// first offer stands. One process-wide record under its own lock.
#include "platform/Time.h"

namespace k2200 {

class GlobalStartTime {
public:
    static void Reset();
    // Stores time unless one is stored already; true when it was stored.
    static bool SetOnce(plat::FileTime time);
    // False (time untouched) while none is stored.
    static bool Get(plat::FileTime& time);
};

} // namespace k2200
