#pragma once
// One DC channel's value from outside the frames (the temperature board's
// reading): the decoder's external DC source, starting with the largest
// finite float, which stands for "no reading yet". Written and read under its lock.
#include <cfloat>
#include <mutex>

#include "engine/sources/BoardDataDecoder.h"

struct DcValueProvider : DcValueSource {
    static constexpr float kNoValue = FLT_MAX;

    DcValueProvider() { value = kNoValue; }

    void Store(float v) {
        std::lock_guard guard(lock);
        value = v;
    }
    float Read() {
        std::lock_guard guard(lock);
        return value;
    }
    bool HasValue() { return Read() < kNoValue; }
};
