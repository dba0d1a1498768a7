/*
 * Checks that GetDcScaling turns a raw DC reading into a value as factor times raw plus offset,
 * across target units, source units and input modes. The mode and the resistor reach the function
 * through the global module settings, not its arguments, so each case writes them before the call.
 * The returned flag and the resulting line are checked together, since a failed call must still
 * leave a usable line.
 */
#include "processing/support/DcScaling.h"

#include <gtest/gtest.h>

#include "core/units/Unit.h"
#include "settings/store/ModuleSettings.h"

namespace {

// Puts the DC input settings back after each case.
class DcScaling : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ModuleSettings::Global().instrument; }
    void TearDown() override { ModuleSettings::Global().instrument = saved_; }
    InstrumentDcSettings saved_;
};

} // namespace

TEST_F(DcScaling, ValueForARawReadingByUnitsAndMode) {
    struct Case {
        const char* what;
        const k2200::Unit* target;
        k2200::Unit source;
        bool milliamps;
        double resistor;
        bool ok;
        double raw, value; // value = factor x raw + offset
    };
    const k2200::Unit volt = k2200::kVolt, mmps = k2200::kMmPerS;
    // Every row uses sensitivity 2 and zero 1: raw 7 gives (7 - 1) / 2 = 3, and 1000 mV over 250
    // ohm is 4 mA, giving (4 - 1) / 2 = 1.5.
    const Case cases[] = {
        {"own unit: (raw - zero) / sensitivity", nullptr, k2200::kMmPerS, false, 250, true, 7, 3},
        {"target in another prefix", &volt, k2200::kMV, false, 250, true, 7, 0.003},
        {"sensor unit that does not convert: read as mV", &volt, k2200::kMmPerS, false, 250, true, 7, 0.003},
        {"nothing converts: factor 1, offset 0", &mmps, k2200::kMV, false, 250, false, 7, 7},
        {"current mode: raw millivolts over the resistor", nullptr, k2200::kMA, true, 250, true, 1000, 1.5},
        {"current mode without a resistor divides by 1", nullptr, k2200::kMA, true, 0, true, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleSettings::Global().instrument.dcInputInMilliamps = c.milliamps;
        ModuleSettings::Global().instrument.dcInputResistor = c.resistor;
        // Starting from 0 shows whether the call itself writes the factor of 1 when nothing
        // converts.
        double f = 0, o = 0;
        EXPECT_EQ(GetDcScaling(c.target, c.source, 2, 1, f, o), c.ok);
        EXPECT_NEAR(f * c.raw + o, c.value, 1e-12);
    }
}

TEST_F(DcScaling, ZeroSensitivityFailsWithTheNeutralLine) {
    double f = 0, o = 0;
    EXPECT_FALSE(GetDcScaling(nullptr, k2200::kMV, 0, 1, f, o));
    EXPECT_EQ(f, 1);
    EXPECT_EQ(o, 0);
}
