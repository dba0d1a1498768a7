// Channel lists and unit factors of a processor's cell on its slot.
#include <gtest/gtest.h>

#include <algorithm>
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
    // The sixth argument permits integration. Without it a change from g to mm/s is refused, with
    // it the same call succeeds and reports one step.
    EXPECT_FALSE(DataProcessor::ConvertAcSensor(kMms, s, &gain, &offset, &steps, false, false));
    ASSERT_TRUE(DataProcessor::ConvertAcSensor(kMms, s, &gain, &offset, &steps, true, false));
    EXPECT_EQ(steps, 1);
    EXPECT_GT(gain, 0.0);
    // Steps still holds 1 from the call before, so the zero expected here also shows that a direct
    // conversion writes the step count rather than leaving it alone.
    ASSERT_TRUE(DataProcessor::ConvertAcSensor(kG, s, &gain, &offset, &steps, false, false));
    EXPECT_EQ(steps, 0);
    EXPECT_DOUBLE_EQ(gain, 1.0);
}

TEST(ChannelSetup, SensorInMillivoltsUsesItsSensitivity) {
    k2200::Sensor s;
    // The sensor's own unit has no relation to volts, so only the sensitivity can link it to the
    // target: 10 mV per unit makes the gain 10.
    s.unit = k2200::Unit{k2200::kUnitUser, k2200::kNoPrefix};
    s.sensitivity = 10.0f;
    double gain = 0, offset = 0;
    int steps = 0;
    ASSERT_TRUE(DataProcessor::ConvertAcSensor(kMv, s, &gain, &offset, &steps, false, false));
    EXPECT_DOUBLE_EQ(gain, 10.0);
}

// A cell of a two-sensor type on a slot with sensors at the given angles.
bool BindOrbit(float a1, float a2, std::vector<std::string>& errors, int& code) {
    // Each call builds its own rig, so neither angles nor messages carry over from one pair to the
    // next.
    Rig rig;
    rig.slot.sensors[0].angle = a1;
    rig.slot.sensors[1].angle = a2;
    auto item = MakeTimeItem(4);
    // The item starts as a waveform and is turned into an orbit, the type that brings the second
    // sensor and with it the angle check.
    item.Cell().typeParam.SetType(k2200::DataType::Orbit, 0, true);
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferOrbit>>();
    b->SetItem(item);
    BlockProcessor p;
    const bool ok = rig.Bind(p, b.get(), &code);
    // The messages belong to the local rig and have to be copied out before it goes.
    errors = rig.lastErrors;
    return ok;
}

TEST(ChannelSetup, SensorAngles) {
    testsupport::SettingsScope scope;
    std::vector<std::string> errors;
    int code = 0;
    // With the setting as it stands, 45 degrees apart (sine 0.71) is enough and 20 degrees (sine
    // 0.34) is not. The refusal has code 5, and its last message names both angles.
    EXPECT_TRUE(BindOrbit(0, 45, errors, code));
    EXPECT_FALSE(BindOrbit(0, 20, errors, code));
    EXPECT_EQ(code, 5);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("A = 0"), std::string::npos) << errors.back();
    EXPECT_NE(errors.back().find("B = 20"), std::string::npos) << errors.back();
    // An angle of FLT_MAX is refused with the same code, although the other probe's angle is an
    // ordinary one.
    EXPECT_FALSE(BindOrbit(FLT_MAX, 90, errors, code));
    EXPECT_EQ(code, 5);
}

// Probes on one line (equal, or a multiple of 180 degrees apart) are refused
// with the positions message even where the setting asks for no difference
// at all; a pair off the line passes then.
TEST(ChannelSetup, ProbesOnOneLineAreRefusedWhateverTheSetting) {
    testsupport::SettingsScope scope;
    // A minimum of zero takes the setting out of play, so the refusals below can only come from
    // the check for probes on one line.
    scope.MinimalSensorAnglesSine(0.0);
    struct Case {
        float a1, a2;
        bool bound;
    };
    // The pairs cover equal angles, half and full turns and a negative angle. As floats, 30.1 and
    // 210.1 are not exactly 180 apart, so the check has to allow for rounding. The last row, 179.9
    // degrees apart, must still pass, which keeps that allowance below a tenth of a degree.
    const Case cases[] = {{45, 45, false},   {0, 180, false},  {45, 225, false}, {90, 270, false},
                          {30, 210, false},  {0, 360, false},  {-90, 90, false}, {30.1f, 210.1f, false},
                          {0, 179, true},    {0, 90, true},    {30.1f, 210.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a1 << "/" << c.a2);
        std::vector<std::string> errors;
        int code = 0;
        EXPECT_EQ(BindOrbit(c.a1, c.a2, errors, code), c.bound);
        if (c.bound) continue;
        EXPECT_EQ(code, 5);
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("do not enable orbit graph"), std::string::npos) << errors.back();
        // The cast drops the decimals, so 30.1 is looked for as "A = 30". That text is also the
        // start of "A = 30.1", so the test does not depend on how many decimals the message
        // prints.
        EXPECT_NE(errors.back().find("A = " + std::to_string(int(c.a1))), std::string::npos) << errors.back();
    }
}

// A slot whose DC inputs measure current, which brings the input resistor into the conversion.
class MaSlot : public FakeSlot {
public:
    bool DcInMilliampere() const override { return true; }
};

TEST(ChannelSetup, MilliampereInputsWithAResistorOfZeroCountAsOne) {
    testsupport::SettingsScope scope;
    // The resistor is a global that outlives this test, so its value is kept to be put back at the
    // end.
    const double before = ::InstrumentGlobals::Global().dcInputResistor;
    MaSlot slot;
    k2200::ChannelSettings c;
    c.unit = kMa;
    // Sensitivity 1 and offset 0 leave the resistor as the only thing that can move the gain away
    // from 1.
    c.sensitivity = 1.0f;
    c.offset = 0.0f;
    BlockProcessor p;
    double gain = 0, offset = 0;
    ::InstrumentGlobals::Global().dcInputResistor = 0.0;
    ASSERT_TRUE(p.ConvertDcChannel(slot, kMa, c, &gain, &offset));
    EXPECT_DOUBLE_EQ(gain, 1.0);
    ::InstrumentGlobals::Global().dcInputResistor = 250.0;
    // The same processor and slot now give 1/250 = 0.004, so the resistor is read at each
    // conversion and not held from the first.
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
    // The name of a case also selects its change below, so the strings in the table and in the
    // comparisons must stay the same. A name that matches none leaves the cell acceptable to Init,
    // and the case fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        k2200::k2200_item item = MakeTimeItem(90);
        if (std::string(c.name) == "unit without conversion") {
            rig.slot.sensors[0].unit = k2200::Unit{k2200::kUnitCelsius, k2200::kNoPrefix};
            // The zero sensitivity matters as much as the unit: with a usable one the sensor could
            // still be converted by way of millivolts.
            rig.slot.sensors[0].sensitivity = 0.0f;
        }
        // Key 0 is channel 1, the channel this waveform cell measures.
        if (std::string(c.name) == "missing sensor") rig.slot.sensors.erase(0);
        if (std::string(c.name) == "averaged waveform without trigger") {
            // GetAvgNum gives a pointer that can be null, hence the test before the write.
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

namespace {

// The cell's permissions against the slot: integration and its band limit,
// derivation, pulses per rotation, speed multiplier and trigger kind.
TEST(ChannelSetup, PermissionsOfTheCellOnTheSlot) {
    testsupport::SettingsScope scope;
    using Change = void (*)(k2200::DataCellTypeParam&, FakeSlot&);
    struct Case {
        const char* name;
        Change change;
        int expectedCode;    // 0: accepted
        const char* text;    // the whole first message, or a piece of it
        int integrations;    // steps of channel 1 when accepted
    };
    // Most rows come in pairs that differ in one condition, such as the band limit or the cell
    // type, so that a refusal can be put down to that condition alone. The lambdas capture
    // nothing, which lets them convert to the plain function pointer Change.
    const Case cases[] = {
        {"sensor in the cell's unit", [](k2200::DataCellTypeParam&, FakeSlot&) {}, 0, "", 0},
        {"integrated with a band limit",
         [](k2200::DataCellTypeParam& c, FakeSlot& s) {
             *c.GetUnit() = kMms;
             *c.GetFmin() = 10.0f;
             // From g to mm/s takes one integration, allowed here because the band starts at 10
             // Hz. Integration divides by frequency, so the next row, with its band starting at 0,
             // is refused.
             s.sensors[0].unit = kG;
         },
         0, "", 1},
        {"integrated without a band limit",
         [](k2200::DataCellTypeParam& c, FakeSlot& s) {
             *c.GetUnit() = kMms;
             *c.GetFmin() = 0.0f;
             s.sensors[0].unit = kG;
         },
         4, "integration is not valid for Fmin 0", 0},
        {"derived on a waveform",
         [](k2200::DataCellTypeParam& c, FakeSlot& s) {
             *c.GetUnit() = kG;
             // Going from mm/s to g is the opposite direction, a derivation. A waveform may not do
             // it, while the order analysis in the next row may and reports -1 step.
             s.sensors[0].unit = kMms;
             s.sensors[0].sensitivity = 0.0f;
         },
         4, "time in g is not available for sensor unit (mm/s-ch1)", 0},
        {"derived on an order analysis",
         [](k2200::DataCellTypeParam& c, FakeSlot& s) {
             // The type is set before the unit is written, so nothing SetType does to the unit can
             // undo the change.
             c.SetType(k2200::DataType::Orders, 0, true);
             *c.GetUnit() = kG;
             s.sensors[0].unit = kMms;
             s.sensors[0].sensitivity = 0.0f;
         },
         0, "", -1},
        {"pulses per rotation invalid", [](k2200::DataCellTypeParam&, FakeSlot& s) { s.pulsesValid = false; }, 4,
         "measurement (time) is not allowed with pulses per rotation invalid value", 0},
        {"speed multiplier on a waveform", [](k2200::DataCellTypeParam&, FakeSlot& s) { s.multiplierOne = false; },
         0, "", 0},
        {"speed multiplier on an order analysis",
         [](k2200::DataCellTypeParam& c, FakeSlot& s) {
             c.SetType(k2200::DataType::Orders, 0, true);
             // The same flag was accepted for the waveform in the row above; only the order
             // analysis depends on the multiplier being one.
             s.multiplierOne = false;
         },
         4, "measurement (orders) is not allowed with speed multiplier not equal 1", 0},
        {"averaged waveform with an external trigger",
         [](k2200::DataCellTypeParam& c, FakeSlot& s) {
             *c.GetAvgNum() = 4;
             s.triggerKind = 1;
         },
         0, "", 0},
        {"averaged waveform without a trigger", [](k2200::DataCellTypeParam& c, FakeSlot&) { *c.GetAvgNum() = 4; },
         6, "measurement (time) can be averaged only with trigger", 0},
        {"averaged spectrum without a trigger",
         [](k2200::DataCellTypeParam& c, FakeSlot&) {
             // Four averages without a trigger are refused for a waveform, whose records must
             // start at the same event to be added sample by sample, but accepted for a spectrum.
             c.SetType(k2200::DataType::Spec, 0, true);
             *c.GetAvgNum() = 4;
         },
         0, "", 0},
        {"waveform by revolutions with an external trigger",
         [](k2200::DataCellTypeParam& c, FakeSlot& s) {
             *c.GetTrigControl() = true;
             // This is the trigger that made the averaged waveform acceptable above. It clashes
             // with a record controlled by revolutions.
             s.triggerKind = 1;
         },
         6, "measurement (time) is not allowed with external trigger", 0},
        {"order analysis with an external trigger",
         [](k2200::DataCellTypeParam& c, FakeSlot& s) {
             c.SetType(k2200::DataType::Orders, 0, true);
             s.triggerKind = 1;
         },
         6, "measurement (orders) is not allowed with external trigger", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        k2200::k2200_item item = MakeTimeItem(91);
        c.change(item.Cell().typeParam, rig.slot);
        // The buffer is a waveform buffer in every case, even where the cell has become a spectrum
        // or an order analysis. The checks therefore go by the cell's type, as the names in the
        // messages show.
        auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTime>>();
        b->SetItem(item);
        BlockProcessor p;
        int code = 0;
        const bool ok = rig.Bind(p, b.get(), &code);
        if (c.expectedCode == 0) {
            EXPECT_TRUE(ok) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
            // Integrations is only looked at after a successful bind, and must not be empty before
            // its first entry is read.
            if (ok) {
                ASSERT_FALSE(p.Integrations().empty());
                EXPECT_EQ(p.Integrations()[0], c.integrations);
            }
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(code, c.expectedCode);
        ASSERT_FALSE(rig.lastErrors.empty());
        EXPECT_NE(rig.lastErrors[0].find(c.text), std::string::npos) << rig.lastErrors[0];
    }
}

// Every unit problem of a cell is listed at once, the band limit only once.
TEST(ChannelSetup, IntegrationBandLimitIsReportedOncePerCell) {
    testsupport::SettingsScope scope;
    Rig rig;
    k2200::k2200_item item = MakeTimeItem(92);
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    // An orbit has two channels, and both sensors below need the integration that Fmin 0 forbids,
    // so the same complaint could arise twice.
    cell.SetType(k2200::DataType::Orbit, 0, true);
    *cell.GetUnit() = kMms;
    *cell.GetFmin() = 0.0f;
    rig.slot.sensors[0].unit = kG;
    // Angles of 0 and 90 degrees satisfy the probe check, which keeps code 5 out of this test.
    rig.slot.sensors[0].angle = 0;
    rig.slot.sensors[1].unit = kG;
    rig.slot.sensors[1].angle = 90;
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferOrbit>>();
    b->SetItem(item);
    BlockProcessor p;
    int code = 0;
    EXPECT_FALSE(rig.Bind(p, b.get(), &code));
    EXPECT_EQ(code, 4);
    // Whole messages are compared and counted, so a second copy anywhere in the list fails the
    // test, not just one in first place.
    EXPECT_EQ(std::count(rig.lastErrors.begin(), rig.lastErrors.end(),
                         std::string("integration is not valid for Fmin 0")),
              1);
}

} // namespace

namespace {

// A DC input's reading to the cell's unit: through the description's unit
// and sensitivity, else as millivolts; the channel form gives the same.
TEST(ChannelSetup, DcValueConversions) {
    testsupport::SettingsScope scope;
    const k2200::Unit kV{k2200::kUnitVolt, k2200::kNoPrefix};
    const k2200::Unit kCelsius{k2200::kUnitCelsius, k2200::kNoPrefix};
    struct Case {
        const char* name;
        k2200::Unit from, target;
        double sensitivity, offset;
        bool ok;
        // Gain is the unit factor over the sensitivity and shift is minus the offset times the
        // gain: V to mV with sensitivity 2 and offset 1 gives 1000/2 = 500 and -500. When the
        // reading is taken as millivolts the offset is ignored, so the shift is 0 and the gain is
        // 1 for mV or 0.001 for V.
        double gain, shift;
    } cases[] = {
        {"same unit", kV, kV, 2.0, 1.0, true, 0.5, -0.5},
        {"prefix", kV, kMv, 2.0, 1.0, true, 500.0, -500.0},
        {"no sensitivity: millivolts", kV, kMv, 0.0, 1.0, true, 1.0, 0.0},
        {"unrelated unit: millivolts", kCelsius, kV, 2.0, 1.0, true, 0.001, 0.0},
        {"nothing converts", kV, kCelsius, 2.0, 1.0, false, 0.0, 0.0},
    };
    FakeSlot slot;
    BlockProcessor p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double gain = 0, shift = 0;
        ASSERT_EQ(p.ConvertDcValue(slot, c.target, c.from, &gain, &shift, c.sensitivity, c.offset), c.ok);
        // A refused conversion has no gain or shift to compare, and the channel form is not tried
        // for it.
        if (!c.ok) continue;
        EXPECT_NEAR(gain, c.gain, 1e-12);
        EXPECT_NEAR(shift, c.shift, 1e-9);
        k2200::ChannelSettings dc;
        dc.unit = c.from;
        // The channel description stores floats. The table's sensitivities and offsets are small
        // whole numbers that survive the narrowing exactly, so both forms can be expected to agree
        // to double precision.
        dc.sensitivity = float(c.sensitivity);
        dc.offset = float(c.offset);
        double gain2 = 0, shift2 = 0;
        ASSERT_TRUE(p.ConvertDcChannel(slot, c.target, dc, &gain2, &shift2));
        EXPECT_DOUBLE_EQ(gain2, gain);
        EXPECT_DOUBLE_EQ(shift2, shift);
    }
}

} // namespace
