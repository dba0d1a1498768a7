/*
 * Checks the one-line descriptions of AC sensors, DC channels and tacho settings. Small builders
 * make wired and wireless sensors, and each test compares whole lines, so the order of the parts
 * and the separators are pinned as well. The precision for angles comes from the shared
 * InstrumentGlobals, which the tests set before formatting, and translated words are tried last
 * because a loaded language stays until its scope ends.
 */
#include "ui/text/SensorTexts.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "core/units/Unit.h"
#include "tests/ui/text/GlobalsScope.h"
#include "tests/ui/text/LanguageScope.h"

namespace {

k2200::Sensor Wired(float sensitivity, bool icp, float angle) {
    k2200::Sensor s(icp, sensitivity, k2200::kG);
    s.angle = angle;
    return s;
}

// The source fields decide the text of a wireless sensor; a serial of 0 means that none is set.
k2200::Sensor Wireless(uint32_t serial, uint32_t axis, float ratio) {
    k2200::Sensor s;
    s.sourceType = k2200::Sensor::kSourceDevice;
    s.sourceSerial = serial;
    s.sourceChannel = axis;
    s.sourceSensitivity = ratio;
    return s;
}

class SensorTexts : public ::testing::Test {
protected:
    uitest::GlobalsScope scope_;
};

// An angle is shown only when it is in range, so 400 and FLT_MAX leave it out. The short form
// drops ICP state, angle and wireless ratio. Serial 0 is replaced by the fallback sensor's 4711,
// while 815 is kept. Axes 0, 1 and 2 read Z, Y and X.
TEST_F(SensorTexts, AcSensors) {
    InstrumentGlobals::Global().precisionParams = 3;
    const k2200::Sensor fallback = Wireless(4711, 0, 1);
    struct Case {
        k2200::Sensor sensor;
        const k2200::Sensor* fallback;
        bool shortForm;
        const char* expected;
    } cases[] = {
        {Wired(100, true, 45), nullptr, false, "100 mV / g, ICP on, 45\u00b0"},
        {Wired(100, true, 45), nullptr, true, "100 mV / g"},
        {Wired(10.2f, false, -90), nullptr, false, "10.2 mV / g, ICP off, -90\u00b0"},
        {Wired(100, true, FLT_MAX), nullptr, false, "100 mV / g, ICP on"},
        {Wired(100, true, 400), nullptr, false, "100 mV / g, ICP on"},
        {Wired(100, true, 12.345f), nullptr, false, "100 mV / g, ICP on, 12.3\u00b0"},
        {Wireless(0, 0, 0.98765f), nullptr, false, "wireless, undefined serial number, Z, 0.98765 g / g"},
        {Wireless(0, 2, 1), &fallback, false, "wireless, 4711, X, 1 g / g"},
        {Wireless(815, 1, 1), &fallback, true, "wireless, 815, Y"},
        {Wireless(815, 7, 1), nullptr, true, "wireless, 815, ???"},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::SensorAcToText(c.sensor, c.fallback, c.shortForm), c.expected);

    // the position follows the precision setting, the words the language
    InstrumentGlobals::Global().precisionParams = 2;
    EXPECT_EQ(ui::SensorAcToText(Wired(100, true, 12.345f), nullptr, false), "100 mV / g, ICP on, 12\u00b0");
    uitest::LanguageScope language(
        "[SensorDlg]\nwireless=bezdr\u00e1tov\u00fd\nundefinedsn=nezn\u00e1m\u00e9 \u010d\u00edslo\n"
        "[Common]\non=zap.");
    EXPECT_EQ(ui::SensorAcToText(Wired(100, true, 45), nullptr, false), "100 mV / g, ICP zap., 45\u00b0");
    EXPECT_EQ(ui::SensorAcToText(Wireless(0, 0, 1), nullptr, true),
              "bezdr\u00e1tov\u00fd, nezn\u00e1m\u00e9 \u010d\u00edslo, Z");
}

// Unlike the AC text, the short form keeps the offset and drops only the angle. An offset of
// FLT_MAX leaves "-" in front of its unit, but an angle of -361 removes the whole part.
TEST_F(SensorTexts, DcChannels) {
    InstrumentGlobals::Global().precisionParams = 3;
    k2200::ChannelSettings dc;
    dc.sensitivity = 10;
    dc.offset = 2.5f;
    dc.unit = k2200::kMmPerS;
    EXPECT_EQ(ui::SensorDcToText(dc, false), "10 mV / mm/s, 2.5 mV");
    dc.angle = 90;
    EXPECT_EQ(ui::SensorDcToText(dc, false), "10 mV / mm/s, 2.5 mV, 90\u00b0");
    EXPECT_EQ(ui::SensorDcToText(dc, true), "10 mV / mm/s, 2.5 mV");
    dc.offset = FLT_MAX;
    dc.angle = -361;
    EXPECT_EQ(ui::SensorDcToText(dc, false), "10 mV / mm/s, - mV");
}

TEST_F(SensorTexts, TachoSettings) {
    k2200::TachoSettings tacho;
    EXPECT_EQ(ui::TachoSettingsText(tacho), "th: 1, edge: rising, min speed: 0.5, ppr: 1");
    // The float nearest to 2.345 lies slightly above it, so two decimals give 2.35.
    tacho.threshold = 2.345f;
    tacho.edge = 1;
    tacho.lowestSpeed = 12.5;
    tacho.pulsesPerRevolution = 4;
    EXPECT_EQ(ui::TachoSettingsText(tacho), "th: 2.35, edge: falling, min speed: 12.5, ppr: 4");
    tacho.edge = 2;
    // 1e300 is far beyond any integer type and reads as 0.
    tacho.pulsesPerRevolution = 1e300;
    EXPECT_EQ(ui::TachoSettingsText(tacho), "th: 2.35, edge: ???, min speed: 12.5, ppr: 0");
    uitest::LanguageScope language("[TachoSensorDlg]\nTrigEdgeFalling=sestupn\u00e1");
    tacho.edge = 1;
    EXPECT_EQ(ui::TachoSettingsText(tacho), "th: 2.35, edge: sestupn\u00e1, min speed: 12.5, ppr: 0");
}

} // namespace
