// Channel lists and unit factors of a processor's cell on its slot.
#include <gtest/gtest.h>

#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "core/units/UnitTable.h"
#include "processing/processors/DataProcessor.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"

using namespace proctest;

namespace {

const k2200::Unit kG{k2200::kUnitG, k2200::kNoPrefix};
const k2200::Unit kMms{k2200::kUnitMeterPerSecond, 5};
const k2200::Unit kMv{k2200::kUnitVolt, 5};
const k2200::Unit kMa{k2200::kUnitAmpere, 5};

TEST(ChannelSetup, AccelerationToVelocityNeedsIntegration) {
    k2200::Sensor s;
    s.unit = kG;
    s.sensitivity = 100.0f;
    double gain = 0, offset = 0;
    int steps = 0;
    EXPECT_FALSE(DataProcessor::ConvertAcSensor(kMms, s, &gain, &offset, &steps, false, false));
    ASSERT_TRUE(DataProcessor::ConvertAcSensor(kMms, s, &gain, &offset, &steps, true, false));
    EXPECT_EQ(steps, 1);
    EXPECT_GT(gain, 0.0);
    ASSERT_TRUE(DataProcessor::ConvertAcSensor(kG, s, &gain, &offset, &steps, false, false));
    EXPECT_EQ(steps, 0);
    EXPECT_DOUBLE_EQ(gain, 1.0);
}

TEST(ChannelSetup, SensorInMillivoltsUsesItsSensitivity) {
    k2200::Sensor s;
    s.unit = k2200::Unit{k2200::kUnitUser, k2200::kNoPrefix};
    s.sensitivity = 10.0f;
    double gain = 0, offset = 0;
    int steps = 0;
    ASSERT_TRUE(DataProcessor::ConvertAcSensor(kMv, s, &gain, &offset, &steps, false, false));
    EXPECT_DOUBLE_EQ(gain, 10.0);
}

// A cell of a two-sensor type on a slot with sensors at the given angles.
bool BindOrbit(float a1, float a2, std::vector<std::string>& errors, int& code) {
    Rig rig;
    rig.slot.sensors[0].angle = a1;
    rig.slot.sensors[1].angle = a2;
    auto item = MakeTimeItem(4);
    item.Cell().typeParam.SetType(k2200::DataType::Orbit, 0, true);
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferOrbit>>();
    b->SetItem(item);
    BlockProcessor p;
    const bool ok = rig.Bind(p, b.get(), &code);
    errors = rig.lastErrors;
    return ok;
}

TEST(ChannelSetup, SensorAngles) {
    testsupport::SettingsScope scope;
    std::vector<std::string> errors;
    int code = 0;
    EXPECT_TRUE(BindOrbit(0, 45, errors, code));
    EXPECT_FALSE(BindOrbit(0, 20, errors, code));
    EXPECT_EQ(code, 5);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("A = 0"), std::string::npos) << errors.back();
    EXPECT_NE(errors.back().find("B = 20"), std::string::npos) << errors.back();
    EXPECT_FALSE(BindOrbit(FLT_MAX, 90, errors, code));
    EXPECT_EQ(code, 5);
}

class MaSlot : public FakeSlot {
public:
    bool DcInMilliampere() const override { return true; }
};

TEST(ChannelSetup, MilliampereInputsWithAResistorOfZeroCountAsOne) {
    testsupport::SettingsScope scope;
    const double before = ::InstrumentGlobals::Global().dcInputResistor;
    MaSlot slot;
    k2200::ChannelSettings c;
    c.unit = kMa;
    c.sensitivity = 1.0f;
    c.offset = 0.0f;
    BlockProcessor p;
    double gain = 0, offset = 0;
    ::InstrumentGlobals::Global().dcInputResistor = 0.0;
    ASSERT_TRUE(p.ConvertDcChannel(slot, kMa, c, &gain, &offset));
    EXPECT_DOUBLE_EQ(gain, 1.0);
    ::InstrumentGlobals::Global().dcInputResistor = 250.0;
    ASSERT_TRUE(p.ConvertDcChannel(slot, kMa, c, &gain, &offset));
    EXPECT_DOUBLE_EQ(gain, 1.0 / 250.0);
    ::InstrumentGlobals::Global().dcInputResistor = before;
}

} // namespace

namespace {

// Init's result codes with the first message of each failing step.
TEST(ChannelSetup, InitCodesWithTheirTexts) {
    testsupport::SettingsScope scope;
    struct Case {
        const char* name;
        int expectedCode;
        const char* text;  // a piece of the first message
    };
    const Case cases[] = {
        {"unit without conversion", 4, "is not available for sensor unit"},
        {"missing sensor", 4, "Missing sensor"},
        {"averaged waveform without trigger", 6, "can be averaged only with trigger"},
        {"channel of another board", 3, "incorrect channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        k2200::k2200_item item = MakeTimeItem(90);
        if (std::string(c.name) == "unit without conversion") {
            rig.slot.sensors[0].unit = k2200::Unit{k2200::kUnitCelsius, k2200::kNoPrefix};
            rig.slot.sensors[0].sensitivity = 0.0f;
        }
        if (std::string(c.name) == "missing sensor") rig.slot.sensors.erase(0);
        if (std::string(c.name) == "averaged waveform without trigger") {
            if (uint32_t* a = item.Cell().typeParam.GetAvgNum()) *a = 4;
        }
        if (std::string(c.name) == "channel of another board") rig.slot.sourceIndex = 3;
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTime>>();
        b->SetItem(item);
        BlockProcessor p;
        int code = 0;
        EXPECT_FALSE(rig.Bind(p, b.get(), &code));
        EXPECT_EQ(code, c.expectedCode);
        ASSERT_FALSE(rig.lastErrors.empty());
        EXPECT_NE(rig.lastErrors[0].find(c.text), std::string::npos) << rig.lastErrors[0];
    }
}

} // namespace
