/*
 * Gives a decoder test a plain setup to adjust and hand to Init, together with a fresh decoder for
 * each test.
 */
#pragma once
// A decoder test with the process-wide globals put back afterwards and a
// setup builder.
#include <gtest/gtest.h>

#include "core/recordings/SignalSourceSetup.h"
#include "engine/sources/BoardDataDecoder.h"
#include "settings/store/InstrumentGlobals.h"

namespace enginetest {

inline k2200::SignalSourceSetup make_setup(int32_t fs, int32_t groups, std::array<bool, 4> enabled,
                                           std::array<int32_t, 4> map = {0, 1, 2, 3}) {
    k2200::SignalSourceSetup s;
    s.settings.fs = fs;
    s.settings.acEnabled = enabled;
    s.blockLength = groups;
    s.headLength = 16;
    s.tachoDelay = 0;
    s.acCodes = map;
    for (auto& sensor : s.sensors) {
        sensor.icp = false;
        sensor.sensitivity = 100.0f;
    }
    return s;
}

class DecoderTest : public ::testing::Test {
protected:
    // This assigns a default-constructed object, so later tests start from the defaults, not from
    // the values found before this one ran.
    ~DecoderTest() override { InstrumentGlobals::Global() = InstrumentGlobals(); }
    BoardDataDecoder decoder;
};

} // namespace enginetest
