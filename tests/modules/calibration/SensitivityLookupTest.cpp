/*
 * Checks how a sensor's sensitivity becomes the coefficient that turns its signal into a wanted
 * unit. The lower layer is tested first: unit relations with a factor and a number of
 * integrations, the integration factor at a frequency, and the nearest-key search.
 * SensitivityLookup then combines them, taking the sensitivity from the settings or from a text
 * file of frequency, amplitude and sensitivity. It does its work in the constructor and reports
 * failure through errorText.
 */
#include "modules/calibration/SensitivityLookup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "settings/store/KpConfig.h"
#include "tests/support/TempDir.h"

using namespace calibration;

namespace {

// The exponent counts integrations over time. From g to mm/s, 1 g is 9810 mm/s2 and one
// integration leads to velocity, giving 9810 and 1; from m/s2 to mil, one mil is 2.54e-05 m and
// two integrations are needed.
TEST(BenchUnits, Relations) {
    struct Case {
        const char* unit1;
        const char* unit2;
        bool related;
        double factor;
        int32_t exponent;
    } cases[] = {
        {"mV", "mV", true, 1.0, 0},
        {"V", "mV", true, 1000.0, 0},
        {"g", "mm/s", true, 9810.0, 1},
        {"g", "m/s2", true, 9.81, 0},
        {"mm/s", "um", true, 1000.0, 1},
        {"um", "\xC2\xB5m", true, 1.0, 0},
        {"in/s", "mil", true, 1000.0, 1},
        {"m/s2", "mil", true, 1.0 / 2.54e-05, 2},
        {"volts", "volts", true, 1.0, 0}, // equal names relate even outside the table
        {"mV", "g", false, 0, 0},
        {"G", "g", false, 0, 0},          // names are case-sensitive
        {"???", "mV", false, 0, 0},
        {"", "mV", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit1) + " -> " + c.unit2);
        const auto relation = UnitRelation(c.unit1, c.unit2);
        ASSERT_EQ(relation.has_value(), c.related);
        if (!relation) continue;
        // The tolerance scales with the factor, since the expected factors run from 1 to almost
        // 40000.
        EXPECT_NEAR(relation->factor, c.factor, 1e-9 * c.factor);
        EXPECT_EQ(relation->exponent, c.exponent);
    }
    EXPECT_FALSE(FindUnit("km").has_value());
    ASSERT_TRUE(FindUnit("mil").has_value());
    // A unit's own exponent has the opposite sign: displacement lies two integrations below
    // acceleration, so mil holds -2 while m/s2 to mil gives 2.
    EXPECT_EQ(FindUnit("mil")->exponent, -2);
}

// Each integration divides by w = 2 pi f, about 62.83 at 10 Hz, and a negative count
// differentiates by multiplying. For the keys 10 and 100, 55 is 45 away from both, while 55.5 is
// nearer to 100.
TEST(BenchUnits, IntegrationFactorAndNearestKey) {
    const double w = 6.283185307179586 * 10.0;
    EXPECT_DOUBLE_EQ(IntegrationFactor(0, 10.0), 1.0);
    EXPECT_DOUBLE_EQ(IntegrationFactor(1, 10.0), 1.0 / w);
    EXPECT_DOUBLE_EQ(IntegrationFactor(2, 10.0), 1.0 / (w * w));
    EXPECT_DOUBLE_EQ(IntegrationFactor(-1, 10.0), w);

    EXPECT_EQ(NearestKey(std::map<double, double>{}, 5.0), 0.0);
    const std::map<double, double> keys{{10, 0}, {100, 0}};
    EXPECT_EQ(NearestKey(keys, 0.1), 10.0);
    EXPECT_EQ(NearestKey(keys, 55.0), 10.0) << "equal distances: the smaller key";
    EXPECT_EQ(NearestKey(keys, 55.5), 100.0);
    EXPECT_EQ(NearestKey(keys, 1e9), 100.0);
}

class SensitivityFiles : public ::testing::Test {
protected:
    // The counter gives each call its own file, so several sensors can be used in one test without
    // overwriting each other.
    k2200::KpSensorSettings Sensor(const std::string& text, const std::string& unit = "g") {
        const std::string path = dir.File("sens" + std::to_string(++count) + ".txt");
        testsupport::WriteFile(path, text);
        k2200::KpSensorSettings sensor;
        sensor.file = path;
        sensor.unit = unit;
        return sensor;
    }
    testsupport::TempDir dir;
    int count = 0;
};

TEST_F(SensitivityFiles, ConfiguredSensitivity) {
    k2200::KpSensorSettings sensor;
    SensitivityLookup defaults(sensor, "mV", 0, 0);
    EXPECT_EQ(defaults.errorText, "");
    EXPECT_EQ(defaults.coefficient, 1.0);
    EXPECT_EQ(defaults.exponent, 0);

    sensor.unit = "g";
    sensor.sensitivity = 100;
    SensitivityLookup velocity(sensor, "mm/s", 0, 0);
    EXPECT_EQ(velocity.errorText, "");
    // 9810 mm/s2 per g divided by 100 mV per g gives 98.1; the integration is left to the
    // exponent.
    EXPECT_NEAR(velocity.coefficient, 98.1, 1e-12);
    EXPECT_EQ(velocity.exponent, 1);
    EXPECT_FALSE(velocity.fromFile);

    sensor.unit = "mV";
    SensitivityLookup unrelated(sensor, "g", 0, 0);
    EXPECT_EQ(unrelated.errorText, "Error unit relation");
    EXPECT_EQ(unrelated.coefficient, 1.0);
}

TEST_F(SensitivityFiles, UnusableSensitivityIsAnErrorNotInfinity) {
    // NaN compares unequal to everything, zero included, so a plain test against zero would let it
    // through.
    for (double bad : {0.0, -0.0, double(INFINITY), double(NAN)}) {
        k2200::KpSensorSettings sensor;
        sensor.sensitivity = bad;
        SensitivityLookup lookup(sensor, "mV", 0, 0);
        EXPECT_NE(lookup.errorText, "") << bad;
        EXPECT_TRUE(std::isfinite(lookup.coefficient)) << bad;
    }
    SensitivityLookup fromFile(Sensor("80;1;0\n", "mV"), "mV", 0, 0);
    EXPECT_NE(fromFile.errorText, "");
    EXPECT_TRUE(std::isfinite(fromFile.coefficient));
}

TEST_F(SensitivityFiles, LookupByFrequencyAndAmplitude) {
    const std::string text = "10;1;90\n10;5;95\n100 Hz; 1 g; 100 mV/g\n100;5;105\n100;5;106 later wins\n";
    SensitivityLookup low(Sensor(text), "g", 0, 0);
    EXPECT_EQ(low.errorText, "");
    EXPECT_TRUE(low.fromFile);
    EXPECT_EQ(low.frequency, 0.1) << "frequency raised to 0.1 Hz";
    EXPECT_EQ(low.frequencyKey, 10.0);
    EXPECT_EQ(low.amplitudeKey, 1.0);
    EXPECT_DOUBLE_EQ(low.coefficient, 1.0 / 90);

    // 90 is nearer to 100 than to 10, and 4 is nearer to 5 than to 1. The file holds that pair
    // twice, and the later line with 106 replaces 105. Text after a number, as in "100 Hz", is
    // skipped.
    SensitivityLookup high(Sensor(text), "g", 90, 4.0);
    EXPECT_EQ(high.frequencyKey, 100.0);
    EXPECT_EQ(high.amplitudeKey, 5.0);
    EXPECT_DOUBLE_EQ(high.coefficient, 1.0 / 106);

    // The amplitude is looked up in the sensor's quantity: 4 mm/s at 100 Hz
    // is 4e-3 * 2 pi 100 m/s2, about 0.256 g.
    SensitivityLookup velocity(Sensor(text), "mm/s", 100, 4.0);
    EXPECT_EQ(velocity.exponent, 1);
    EXPECT_NEAR(velocity.amplitude, 4.0 / 9810.0 * 6.283185307179586 * 100, 1e-12);
    EXPECT_EQ(velocity.amplitudeKey, 1.0);
    EXPECT_NEAR(velocity.coefficient, 9810.0 / 100, 1e-9);

    SensitivityLookup one(Sensor("80;0.5;98.7"), "g", 5000, 1000);
    EXPECT_EQ(one.errorText, "") << "no final line feed is fine";
    EXPECT_DOUBLE_EQ(one.coefficient, 1.0 / 98.7);
}

// Lines count from 1 and the first bad one is reported. An empty line inside the file is an error,
// but the line feed at the end starts no new line, and carriage returns are accepted.
TEST_F(SensitivityFiles, FileErrors) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "Error no sensitivities"},
        {"10;1;90\n\n100;1;100\n", "Error format sensitivities (line 2)"},
        {"10;1;90\n100;1\n", "Error format sensitivities (line 2)"},
        {"10 1 90\n", "Error format sensitivities (line 1)"},
        {"ten;1;90\n", "Error format sensitivities (line 1)"},
        {"10;1;nan\n", "Error format sensitivities (line 1)"},
        {"10;1;90\r\n20;1;91\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SensitivityLookup lookup(Sensor(c.text), "g", 0, 0);
        EXPECT_EQ(lookup.errorText, c.error);
    }
    k2200::KpSensorSettings missing;
    missing.file = dir.File("none.txt");
    missing.unit = "g";
    SensitivityLookup lookup(missing, "g", 0, 0);
    // Searching backwards from position 0 tests for a prefix, so the detail that follows may
    // differ between systems; the size check only demands that there is some.
    EXPECT_EQ(lookup.errorText.rfind("Error open sensitivities\n", 0), 0u) << lookup.errorText;
    EXPECT_GT(lookup.errorText.size(), std::string("Error open sensitivities\n").size());
}

} // namespace
