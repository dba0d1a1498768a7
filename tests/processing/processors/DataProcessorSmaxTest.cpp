// The Smax processors: an elliptical orbit against numpy (magnitude, first
// maximum, direction and its sign convention), the no-value reading of
// probes on one line, and revolutions that never complete.
#include <gtest/gtest.h>

#include <cmath>

#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "processing/processors/DataProcessorSmax.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/AuxiliaryRig.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

// The ellipse of the reference script as read by probes at angles a and b.
void FillEllipse(PairArrayCursor& c, double a, double b, size_t n = 256) {
    // The ellipse has half axes 3 and 1.5 and is turned by 25 degrees, so its largest excursion
    // lies along neither probe nor axis.
    const double turn = 25.0 * M_PI / 180.0;
    c.samples.resize(n);
    c.second.resize(n);
    // No marks by default; a test that needs a revolution mark sets it after this call.
    c.marks.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // One orbit takes 64 samples, so 256 samples hold four full orbits. The index is taken
        // modulo 256, which makes each further stretch of 256 samples an exact repeat of the
        // first.
        const double u = 3 * std::cos(2 * M_PI * double(i % 256) / 64 + 0.2);
        const double v = 1.5 * std::sin(2 * M_PI * double(i % 256) / 64 + 0.2);
        const double x = u * std::cos(turn) - v * std::sin(turn);
        const double y = u * std::sin(turn) + v * std::cos(turn);
        const double ra = a * M_PI / 180.0, rb = b * M_PI / 180.0;
        // A probe reads the negative projection of the position on its own direction, with angle 0
        // along y and 90 along x. At 0 degrees the sample is -y, at 90 degrees it is -x, and at 30
        // degrees -(0.5x + 0.866y).
        c.samples[i] = -(x * std::sin(ra) + y * std::cos(ra));
        c.second[i] = -(x * std::sin(rb) + y * std::cos(rb));
    }
}

class SmaxTest : public ::testing::Test {
protected:
    // Builds the cell, binds the processor and returns the buffer, which the caller must keep
    // while the processor runs. The outcome of the binding goes to `bound`, because the return
    // value is taken by the buffer. With `byRevolutions` the `samples` argument counts revolutions
    // instead of samples.
    template <class B>
    std::unique_ptr<k2200::FinalBuffer<B>> Bind(DataProcessor& p, k2200::DataType type, double angleA, double angleB,
                                                bool byRevolutions = false, int32_t samples = 256) {
        scope.SaveIcpValues(false);
        k2200::k2200_item item = MakeTimeItem(40);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(type, 0, true);
        cell.SetSamples(&samples);
        cell.SetTrigControl(&byRevolutions);
        // The sensor gets the unit of the cell before the binding, so that the two agree when the
        // gains are worked out.
        if (const k2200::Unit* u = cell.GetUnit()) rig->SetSensorUnit(*u);
        // The slot keeps 30 and 120 whatever the caller asks for, and the module's copy then gets
        // the caller's angles. Probes on one line therefore still pass the binding and show up
        // afterwards, in the converter.
        rig->slot.sensors[0].angle = 30.0f;
        rig->slot.sensors[1].angle = 120.0f;
        rig->channelModule.sensors = rig->slot.sensors;
        rig->channelModule.sensors[0].angle = float(angleA);
        rig->channelModule.sensors[1].angle = float(angleB);
        auto b = std::make_unique<k2200::FinalBuffer<B>>();
        b->SetItem(item);
        bound = rig->BindHere(p, b.get());
        return b;
    }
    testsupport::SettingsScope scope;
    // Held by pointer so that a loop can start each pass with a fresh rig.
    std::unique_ptr<AuxiliaryRig> rig = std::make_unique<AuxiliaryRig>();
    bool bound = false;
};

TEST_F(SmaxTest, MagnitudeOfAnEllipse) {
    const testsupport::ReferenceData ref("processing/orders.txt");
    const auto& e = ref["ellipse_smax"];
    DataProcessorRealSmax p;
    auto b = Bind<k2200::DataBufferStatic>(p, k2200::DataType::Smax, 30, 120);
    ASSERT_TRUE(bound) << (rig->lastErrors.empty() ? "" : rig->lastErrors[0]);
    ASSERT_TRUE(p.ConverterReady());
    FillEllipse(rig->channelModule.pairs, 30, 120);
    rig->Run(256, 64);
    ASSERT_EQ(b->recordCount, 1);
    const double g = p.AcGains()[0];
    // The magnitude mixes both channels, so the reference value can be scaled by a single factor
    // if the two gains are equal.
    ASSERT_DOUBLE_EQ(p.AcGains()[1], g);
    // The sign of the gain does not matter for a magnitude, hence the absolute value; the
    // tolerance is relative to the expected result.
    EXPECT_NEAR(b->value, e[0] * std::fabs(g), 1e-12 * e[0] * std::fabs(g));
}

// The average is the root of the mean square: factors 1, 2 and 3 give sqrt(14 / 3) = 2.16, where a
// plain mean would give 2. Minimum and maximum come from the single records, so they stay at 1 and
// 3 times the reference.
TEST_F(SmaxTest, MagnitudesAveragedAsTheirSquares) {
    const testsupport::ReferenceData ref("processing/orders.txt");
    const auto& e = ref["ellipse_smax"];
    uint32_t averages = 3;
    DataProcessorRealSmax q;
    k2200::k2200_item item = MakeTimeItem(41);
    item.Cell().typeParam.SetType(k2200::DataType::Smax, 0, true);
    int32_t samples = 256;
    item.Cell().typeParam.SetSamples(&samples);
    item.Cell().typeParam.SetAvgNum(&averages);
    auto b3 = std::make_unique<k2200::FinalBuffer<k2200::DataBufferStatic>>();
    b3->SetItem(item);
    rig->SetSensorUnit(*item.Cell().typeParam.GetUnit());
    rig->slot.sensors[0].angle = 30.0f;
    rig->slot.sensors[1].angle = 120.0f;
    rig->channelModule.sensors = rig->slot.sensors;
    ASSERT_TRUE(rig->BindHere(q, b3.get()));
    // Three records of the ellipse scaled by 1, 2 and 3.
    FillEllipse(rig->channelModule.pairs, 30, 120, 768);
    for (size_t i = 0; i < 768; ++i) {
        // The integer division gives 0, 1 and 2 for the three stretches of 256 samples, so the
        // factors change exactly at the record borders.
        rig->channelModule.pairs.samples[i] *= double(i / 256 + 1);
        rig->channelModule.pairs.second[i] *= double(i / 256 + 1);
    }
    rig->Run(768, 64);
    ASSERT_EQ(b3->recordCount, 3);
    EXPECT_EQ(b3->CurrentHeader().avgCount, 3u);
    const double g = std::fabs(q.AcGains()[0]);
    EXPECT_NEAR(b3->value, e[0] * g * std::sqrt((1.0 + 4.0 + 9.0) / 3.0), 1e-12 * e[0] * g * 3);
    EXPECT_NEAR(b3->averageMinimum, e[0] * g, 1e-12 * e[0] * g);
    EXPECT_NEAR(b3->averageMaximum, 3 * e[0] * g, 1e-12 * e[0] * g * 3);
}

TEST_F(SmaxTest, DirectionOfTheFirstMaximumAndItsSign) {
    const testsupport::ReferenceData ref("processing/orders.txt");
    const auto& e = ref["ellipse_smax"];
    for (const bool known : {false, true}) {
        // Set before the new rig and the binding, so the whole pass runs under one sign
        // convention.
        scope.DeviceModelKnown(known);
        rig = std::make_unique<AuxiliaryRig>();
        DataProcessorComplexSmax p;
        auto b = Bind<k2200::DataBufferSmax>(p, k2200::DataType::ComplexSmax, 30, 120);
        ASSERT_TRUE(bound);
        FillEllipse(rig->channelModule.pairs, 30, 120);
        rig->Run(256, 64);
        ASSERT_EQ(b->recordCount, 1);
        const double g = p.AcGains()[0];
        EXPECT_NEAR(b->amplitude, e[0] * std::fabs(g), 1e-12 * e[0] * std::fabs(g));
        // A negative gain mirrors the orbit through its centre: the maximum comes at the same
        // sample but points the opposite way. The half turn is added or taken off so that the
        // result stays within 180 degrees, for example 40 becomes -140 and -40 becomes 140.
        const double direction = g > 0 ? e[2] : e[2] + (e[2] > 0 ? -180.0 : 180.0);
        // With a known device model the direction is counted the other way round, so 40 is stored
        // as -40.
        EXPECT_NEAR(b->phase, known ? -direction : direction, 1e-9) << "known " << known;
    }
}

// Equal or opposite angles put the probes on one line: no frame, no value.
TEST_F(SmaxTest, ProbesOnOneLineStoreNoValue) {
    for (const ProbePair c : ProbesOnOneLine()) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        {
            // Each block scope ends the processor and its buffer before the rig they were bound to
            // is replaced.
            rig = std::make_unique<AuxiliaryRig>();
            DataProcessorRealSmax p;
            auto b = Bind<k2200::DataBufferStatic>(p, k2200::DataType::Smax, c.a, c.b);
            ASSERT_TRUE(bound);
            EXPECT_FALSE(p.ConverterReady());
            FillEllipse(rig->channelModule.pairs, 30, 120);
            rig->Run(256, 64);
            // A record is still stored, holding the invalid value, so the missing result is
            // visible to a reader of the buffer.
            ASSERT_EQ(b->recordCount, 1);
            EXPECT_TRUE(k2200::is_invalid_value(b->value));
        }
        {
            rig = std::make_unique<AuxiliaryRig>();
            DataProcessorComplexSmax p;
            auto b = Bind<k2200::DataBufferSmax>(p, k2200::DataType::ComplexSmax, c.a, c.b);
            ASSERT_TRUE(bound);
            FillEllipse(rig->channelModule.pairs, 30, 120);
            rig->Run(256, 64);
            ASSERT_EQ(b->recordCount, 1);
            EXPECT_TRUE(k2200::is_invalid_value(b->amplitude));
            EXPECT_TRUE(k2200::is_invalid_value(b->phase));
        }
    }
}

TEST_F(SmaxTest, RevolutionsThatNeverCompleteGiveNoTriggerStatus) {
    DataProcessorRealSmax p;
    // One revolution wanted; the module's trigger starts the record but the
    // one mark that follows never comes.
    rig->channelModule.freeRun = false;
    auto b = Bind<k2200::DataBufferStatic>(p, k2200::DataType::Smax, 30, 120, true, 1);
    ASSERT_TRUE(bound) << rig->lastErrors.size() << " " << (rig->lastErrors.empty() ? "" : rig->lastErrors[0]);
    const uint32_t length = p.RecordLength();
    ASSERT_GT(length, 0u);
    // Feeds 1024 samples more than the longest record needs, so the processor has to give up
    // within the run.
    const size_t n = length + 1024;
    FillEllipse(rig->channelModule.pairs, 30, 120, n);
    // Sample 10 carries the sole mark. It can start a revolution, but a second mark would be
    // needed to end it.
    rig->channelModule.pairs.marks[10] = 1;
    rig->Run(n, 512);
    // The samples beyond the first record may bring another one, so the count has just a lower
    // bound.
    ASSERT_GE(b->recordCount, 1);
    EXPECT_NE(b->CurrentHeader().status & k2200::MS_NO_TRIGGER, 0u);
}

} // namespace
