// The ultrasound processor: its two inner overall-value processors fed
// sample by sample, the level in dB of the first value, the companion value,
// the no-value sentinel for a first value of 0 or below, and the restart of
// the inner processors after each reading.
#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "core/units/Unit.h"
#include "processing/processors/DataProcessorUltrasound.h"
#include "processing/processors/DataProcessorWideband.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/CompositeRig.h"

using namespace proctest;

namespace {

TEST(UltrasoundLevel, DecibelsReOneMillipascal) {
    struct Case {
        double w, db;
        bool invalid;
    } cases[] = {
        {0.001, 0.0, false}, {1.0, 60.0, false}, {0.1, 40.0, false},
        {0.0, 0.0, true},    {-2.0, 0.0, true},  {k2200::invalid_value(), 0.0, true},
    };
    for (const Case& c : cases) {
        const double v = DataProcessorUltrasound::LevelDb(c.w);
        if (c.invalid) {
            EXPECT_TRUE(k2200::is_invalid_value(v)) << c.w;
        } else {
            EXPECT_NEAR(v, c.db, 1e-12) << c.w;
        }
    }
}

class UltrasoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        scope.SaveIcpValues(false);
        for (unsigned ch = 0; ch < 4; ++ch) {
            k2200::Sensor s;
            s.unit = k2200::kPa;
            s.sensitivity = 10.0f;
            rig.slot.sensors[ch] = s;
            rig.module.sensors[ch] = s;
        }
        buffer = MakeBuffer<k2200::DataBufferUltrasound>(k2200::DataType::Ultrasound, 9);
        ASSERT_TRUE(rig.Bind(p, buffer.get())) << (rig.errors.empty() ? "" : rig.errors[0]);
        n = static_cast<k2200::DataBufferStatic*>(buffer->GetSubBuffer(0))->CellParams().GetFs() > 0 ? 65536 : 0;
    }
    // One reading's worth of samples of a tone of amplitude a.
    void Run(double a) {
        rig.module.cursor.samples.resize(n);
        for (size_t i = 0; i < n; ++i) rig.module.cursor.samples[i] = a * std::sin(2 * M_PI * 1000.0 * i / 65536.0);
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&rig.module);
        for (size_t i = 0; i < n; ++i) {
            rig.module.cursor.pos = i;
            p.ProcessBlock();
        }
        p.AfterBlock();
    }
    testsupport::SettingsScope scope;
    CompositeRig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferUltrasound>> buffer;
    DataProcessorUltrasound p;
    size_t n = 0;
};

TEST_F(UltrasoundTest, LevelAndCompanionOfOneReading) {
    Run(2.0);
    ASSERT_EQ(buffer->recordCount, 1);
    auto* first = static_cast<DataProcessorWideband*>(p.Inner(0));
    auto* second = static_cast<DataProcessorWideband*>(p.Inner(1));
    const double w1 = first->LastValue();
    ASSERT_GT(w1, 0.0);
    EXPECT_NEAR(buffer->level1, 20 * std::log10(w1 / 0.001), 1e-9);
    EXPECT_DOUBLE_EQ(buffer->level2, second->LastValue());
    // A true 0-peak value of the tone and a crest factor of sqrt(2).
    EXPECT_NEAR(w1, 2.0 * std::fabs(first->AcGains()[0]), 1e-3 * w1);
    EXPECT_NEAR(buffer->level2, std::sqrt(2.0), 1e-3);
}

TEST_F(UltrasoundTest, SilenceStoresNoValueInsteadOfTheLogOfZero) {
    Run(0.0);
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_TRUE(k2200::is_invalid_value(buffer->level1));
    EXPECT_FALSE(std::isinf(buffer->level1));
}

TEST_F(UltrasoundTest, InnerProcessorsRestartForTheNextReading) {
    Run(1.0);
    const double level = buffer->level1;
    Run(10.0);
    ASSERT_EQ(buffer->recordCount, 2);
    EXPECT_NEAR(buffer->level1 - level, 20.0, 1e-6);
}

} // namespace
