// Motor-current analysis: the index scale and the four indices from their
// inputs (the edge cases of the rating), the band measures of a current
// spectrum, and whole readings of one and three phases fed through the
// module's cursors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/buffers/ResultBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/units/Unit.h"
#include "processing/processors/DataProcessorMca.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/CompositeRig.h"

using namespace proctest;

namespace {

// A number is rounded with halves going up and then held between 1 and 255. That leaves 0 free to
// mean not rated, which is what NaN gives.
TEST(McaIndices, Scale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        uint8_t index;
    } cases[] = {{-3, 1}, {0, 1}, {1.49, 1}, {1.5, 2}, {127.5, 128}, {255.4, 255}, {255.6, 255}, {1e9, 255}, {nan, 0}};
    for (const Case& c : cases) EXPECT_EQ(DataProcessorMca::MapIndex(c.x), c.index) << c.x;
}

// J is the largest deviation from the mean current divided by the largest current, and 0.12 is
// full scale. For 10, 10 and 11 the mean is 10.333, J = 0.667 / 11 = 0.0606, and 0.0606 / 0.12 *
// 255 = 128.8 rounds to 129. Equal currents give 1, the lowest rating, while three zeros have
// nothing to divide by and give 0.
TEST(McaIndices, Imbalance) {
    struct Case {
        std::array<double, 3> currents;
        uint8_t index;
    } cases[] = {
        {{5, 5, 5}, 1},            // J = 0
        {{10, 10, 11}, 129},       // J = |11 - 31/3| / 11
        {{10, 10, 14}, 255},       // J >= 0.12
        {{0, 0, 0}, 0},            // nothing measured: not evaluated
        {{0, 10, 10}, 255},        // a phase without current
        {{10, std::numeric_limits<double>::quiet_NaN(), 10}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataProcessorMca::ImbalanceIndex(c.currents), c.index)
            << c.currents[0] << " " << c.currents[1] << " " << c.currents[2];
}

TEST(McaIndices, SidebandDistortionNoise) {
    // -50 dB gives 85, -40 dB 170, -45 dB 127.5 rounded up.
    const double B = -50, A = -40;
    // The second argument over the first, in dB, is placed on a line that passes 85 at B and 170
    // at A.
    EXPECT_EQ(DataProcessorMca::SidebandIndex(1.0, std::pow(10.0, -50 / 20.0), B, A), 85);
    EXPECT_EQ(DataProcessorMca::SidebandIndex(1.0, std::pow(10.0, -40 / 20.0), B, A), 170);
    EXPECT_EQ(DataProcessorMca::SidebandIndex(1.0, std::pow(10.0, -45 / 20.0), B, A), 128);
    // A missing fundamental, a missing sideband or two equal limits leave no ratio or no scale to
    // work with, and each gives the lowest rating, 1, instead of 0.
    EXPECT_EQ(DataProcessorMca::SidebandIndex(0.0, 1.0, B, A), 1);
    EXPECT_EQ(DataProcessorMca::SidebandIndex(1.0, 0.0, B, A), 1);
    EXPECT_EQ(DataProcessorMca::SidebandIndex(1.0, 0.5, A, A), 1);
    EXPECT_EQ(DataProcessorMca::DistortionIndex(0.0), 1);
    // Half of the full scale of 0.12 gives 127.5, and 0.2 is past the end and stays at 255.
    EXPECT_EQ(DataProcessorMca::DistortionIndex(0.06), 128);  // 127.5
    EXPECT_EQ(DataProcessorMca::DistortionIndex(0.2), 255);
    // Noise differs from the sidebands in that a ratio of 0 counts as not rated. A ratio of 1 is 0
    // dB, level with the floor, and is rated 1.
    EXPECT_EQ(DataProcessorMca::NoiseIndex(0.0), 0);
    EXPECT_EQ(DataProcessorMca::NoiseIndex(1.0), 1);
    // 15 dB above the floor: 85.
    EXPECT_EQ(DataProcessorMca::NoiseIndex(std::pow(10.0, 15 / 20.0)), 85);
}

TEST(McaLevelsTest, BandMeasuresOfACurrentSpectrum) {
    // 1 Hz lines from 0; the fundamental at 50 Hz, harmonics at 100 and 150.
    std::vector<double> v(200, 0.0);
    v[50] = 10.0;
    v[100] = 1.0;
    v[150] = 0.5;
    v[60] = 0.4;  // a sideband standing out
    // The arguments after the lines are the first frequency, the line spacing and the noise
    // bandwidth that powers are divided by; the fundamental of amplitude 10 therefore has power
    // 100 / 2 = 50.
    const McaLevels lv(v, 0.0, 1.0, 2.0);
    EXPECT_DOUBLE_EQ(lv.TotalPower(), (100 + 1 + 0.25 + 0.16) / 2.0);
    EXPECT_DOUBLE_EQ(lv.PowerAt(50.0, 1), 50.0);
    // Harmonics 2 and 3 inside, the rest up to 15 beyond the lines: the sum stops.
    EXPECT_NEAR(lv.Distortion(50.0, 15), std::sqrt(1.25) / 10.0, 1e-12);
    // Without a fundamental frequency there are no harmonics to look up, and the result is 0.
    EXPECT_EQ(lv.Distortion(0.0, 15), 0.0);
    // The factor is the root of 10, which is 10 dB in amplitude. The lines between 50 and 60 Hz
    // are zero, so the sideband stands clear until the loop below raises them to its own height.
    EXPECT_TRUE(lv.HasPeak(60.0, 50.0, std::sqrt(10.0)));
    v[55] = 0.4;
    for (int i = 51; i < 60; ++i) v[i] = 0.4;
    const McaLevels skirt(v, 0.0, 1.0, 2.0);
    EXPECT_FALSE(skirt.HasPeak(60.0, 50.0, std::sqrt(10.0))) << "no drop between the line and the reference";
    const McaLevels none({}, 0.0, 1.0, 1.0);
    EXPECT_EQ(none.TotalPower(), 0.0);
    EXPECT_EQ(none.PowerAt(50.0, 1), 0.0);
}

// Stands in for the phase-shift processor: a fixed angle per phase pair after
// a few samples.
class FixedShift : public DataProcessor {
public:
    explicit FixedShift(double angle) : angle_(angle) {}
    void ProcessBlock() override {
        // A reading is given from the eighth call on. Once finished is set the count no longer
        // moves, so the fake stays quiet until ResetReading starts it again.
        if (finished || ++count_ < 8) return;
        // The angle and the reading that announces it are written under one lock. The mutex is
        // recursive, so this thread can take it again further down.
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        // The phase difference, where the real processor stores it.
        static_cast<k2200::DataBufferPhaseShift*>(buffer)->shift2 = angle_;
        header.avgCount = 1;
        StoreReading(true, true);
    }

protected:
    bool Prepare(k2200::DataBuffer*, int*, Errors&, Errors*) override { return true; }
    bool BeginMeasuring(int) override { return true; }
    void ResetReading() override { count_ = 0; }

private:
    double angle_;
    int count_ = 0;
};

TEST(McaLevelsTest, CopiesReadTheirOwnLines) {
    // No space is reserved, so the vector relocates its elements as it grows. An object that still
    // pointed at the lines of its former place would read wrong sums; the third must give 10 * 9 =
    // 90.
    std::vector<McaLevels> all;
    for (int i = 1; i <= 5; ++i) all.push_back(McaLevels(std::vector<double>(10, double(i)), 0.0, 1.0, 1.0));
    for (int i = 1; i <= 5; ++i) EXPECT_DOUBLE_EQ(all[size_t(i - 1)].TotalPower(), 10.0 * i * i);
}

class McaRun : public ::testing::Test {
protected:
    void Bind(bool threePhase, float lineFreq, float speed) {
        scope.SaveIcpValues(false);
        rig.SetSensors(k2200::Unit{k2200::kUnitAmpere, k2200::kNoPrefix});
        for (unsigned ch = 0; ch < 3; ++ch) rig.module.channelCursors[ch];  // before the streams are asked for
        buffer = MakeBuffer<k2200::DataBufferMca>(k2200::DataType::Mcsa, 40);
        // The parameters are changed in a local copy, so SetItem has to put it back before Bind
        // reads it. std::get throws unless the item holds the motor-current parameters, which the
        // Mcsa type provides.
        k2200::k2200_item item = buffer->Item();
        auto& p = std::get<k2200::McsaParams>(item.Cell().typeParam.params);
        p.threephase = threePhase;
        p.lineFreq = lineFreq;
        p.speedFreq = speed;
        buffer->SetItem(item);
        ASSERT_TRUE(rig.Bind(mca, buffer.get())) << (rig.errors.empty() ? "" : rig.errors[0]);
    }
    // Tones of the given amplitudes on channels 0-2 until a reading is stored.
    void Run(const std::array<double, 3>& amplitudes) {
        const size_t n = 65536 + 16;
        for (unsigned ch = 0; ch < 3; ++ch) {
            auto& c = rig.module.channelCursors[ch];
            c.samples.resize(n);
            // One period is 64 samples. The offset of ch radians shifts the tones without changing
            // their amplitude, and the angles in the record come from FixedShift, not from here.
            for (size_t i = 0; i < n; ++i) c.samples[i] = amplitudes[ch] * std::sin(2 * M_PI * i / 64.0 + ch);
        }
        // The start conditions have to be refreshed and checked before the first sample is
        // processed.
        mca.GetStarter()->UpdateMayStart();
        mca.CheckStart(&rig.module);
        // Every cursor is moved to sample i before each call. If no reading comes, the loop ends
        // with the samples and the tests' check of recordCount fails.
        for (size_t i = 0; i < n && buffer->recordCount == 0; ++i) {
            rig.module.Seek(i);
            mca.ProcessBlock();
        }
        mca.AfterBlock();
    }
    testsupport::SettingsScope scope;
    CompositeRig rig;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferMca>> buffer;
    // The factory below counts with this member, so it is declared first. The three shifts get
    // 120, 240 and 360 degrees in the order they are made.
    int shifts = 0;
    DataProcessorMca mca{[this] { return std::make_unique<FixedShift>(120.0 * ++shifts); }};
};

TEST_F(McaRun, ThreePhasesOfTenTenAndElevenAmperes) {
    Bind(true, 50.0f, 49.0f);
    ASSERT_EQ(mca.Phases(), 3);
    Run({10.0, 10.0, 11.0});
    ASSERT_EQ(buffer->recordCount, 1);
    const k2200::McsaRecord& r = buffer->mcaRecord;
    ASSERT_GT(r.current[0], 0.0f);
    // Ratios are compared because the stored currents also carry the channel's scaling. The 129
    // below is the one worked out for 10, 10 and 11 in the imbalance test.
    EXPECT_NEAR(r.current[2] / r.current[0], 1.1, 1e-6);
    EXPECT_NEAR(r.current[1] / r.current[0], 1.0, 1e-6);
    EXPECT_EQ(r.assessment[1], 129);
    EXPECT_GE(r.assessment[0], 1) << "sidebands rated with valid motor data";
    EXPECT_GE(r.assessment[3], 1);
    EXPECT_EQ(r.assessment[2], 0) << "no rotor bars: no rotor-slot lines, J = 0";
    EXPECT_FLOAT_EQ(r.phaseAngle[0], 120.0f);
    EXPECT_FLOAT_EQ(r.phaseAngle[2], 360.0f);
    EXPECT_FLOAT_EQ(r.supplyFrequency, 50.0f);
    EXPECT_FLOAT_EQ(r.speed, 49.0f);
    EXPECT_FLOAT_EQ(buffer->CurrentHeader().mcaValue, 50.0f);
    EXPECT_FALSE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED);
}

TEST_F(McaRun, OnlineValuesArePhasorsThenIndices) {
    Bind(true, 50.0f, 49.0f);
    RecordingOnline online;
    mca.AttachOnlineCell(&online, 0);
    Run({10.0, 10.0, 11.0});
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_EQ(online.cell.saved, 1);
    const auto& v = mca.Values();
    // Three phasors are followed by the four indices, so assessment[1] is found at position 4.
    ASSERT_EQ(v.size(), 7u);
    const k2200::McsaRecord& r = buffer->mcaRecord;
    // A phasor is the current turned by its angle: at 120 degrees the pair is -0.5 and 0.866 times
    // the current.
    EXPECT_NEAR(v[0].first, r.current[0] * std::cos(120.0 * M_PI / 180), 1e-5);
    EXPECT_NEAR(v[0].second, r.current[0] * std::sin(120.0 * M_PI / 180), 1e-5);
    EXPECT_EQ(v[4], (std::pair<double, double>{double(r.assessment[1]), 0.0}));
}

TEST(McaPhaseShifts, ThreePhasesAskForThePhaseShiftSources) {
    testsupport::SettingsScope scope;
    CompositeRig rig;
    rig.SetSensors(k2200::Unit{k2200::kUnitAmpere, k2200::kNoPrefix});
    auto buffer = MakeBuffer<k2200::DataBufferMca>(k2200::DataType::Mcsa, 41);
    DataProcessorMca mca;  // the ordinary phase-shift processors
    ASSERT_TRUE(rig.Bind(mca, buffer.get())) << (rig.errors.empty() ? "" : rig.errors[0]);
    EXPECT_FALSE(rig.module.feeders.empty()) << "each phase shift asks the module for its sources";
}

// A phase shift that the module refuses: it would never give its reading.
class RefusedShift : public FixedShift {
public:
    RefusedShift() : FixedShift(0.0) {}

protected:
    bool AttachToModul(HwModul*, int*, Errors&, int) override { return false; }
};

TEST(McaPhaseShifts, AnyMemberThatCannotAttachFailsTheSetUp) {
    for (int refused = 1; refused <= 3; ++refused) {
        SCOPED_TRACE(refused);
        testsupport::SettingsScope scope;
        CompositeRig rig;
        rig.SetSensors(k2200::Unit{k2200::kUnitAmpere, k2200::kNoPrefix});
        auto buffer = MakeBuffer<k2200::DataBufferMca>(k2200::DataType::Mcsa, 42);
        int made = 0;
        // The return type is spelled out because the two returns have different types, from which
        // a lambda cannot deduce one.
        DataProcessorMca mca{[&]() -> std::unique_ptr<DataProcessor> {
            if (++made == refused) return std::make_unique<RefusedShift>();
            return std::make_unique<FixedShift>(120.0 * made);
        }};
        EXPECT_FALSE(rig.Bind(mca, buffer.get()));
        // All three are made even when the first one refuses, so a failure does not cut the making
        // short.
        EXPECT_EQ(made, 3) << "three phases make three phase shifts";
    }
}

TEST_F(McaRun, SinglePhaseLeavesImbalanceAndAnglesZero) {
    Bind(false, 50.0f, 49.0f);
    ASSERT_EQ(mca.Phases(), 1);
    Run({10.0, 0.0, 0.0});
    ASSERT_EQ(buffer->recordCount, 1);
    const k2200::McsaRecord& r = buffer->mcaRecord;
    // With one phase there is nothing to compare, so the imbalance stays at 0, not rated, instead
    // of the 1 that equal currents earn.
    EXPECT_EQ(r.assessment[1], 0);
    EXPECT_EQ(r.phaseAngle[0], 0.0f);
    EXPECT_EQ(r.current[1], 0.0f);
    EXPECT_GT(r.current[0], 0.0f);
}

TEST_F(McaRun, SpeedZeroReportsLowSpeedAndLeavesSidebandAndNoiseAtZero) {
    Bind(true, 50.0f, 0.0f);
    Run({10.0, 10.0, 10.0});
    ASSERT_EQ(buffer->recordCount, 1);
    const k2200::McsaRecord& r = buffer->mcaRecord;
    EXPECT_TRUE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED);
    // Sideband and noise indices depend on the speed and stay unrated, while the imbalance needs
    // only the currents and is still given.
    EXPECT_EQ(r.assessment[0], 0);
    EXPECT_EQ(r.assessment[2], 0);
    EXPECT_EQ(r.assessment[1], 1) << "equal currents";
}

TEST_F(McaRun, ThreePhasesWithoutCurrentAreNotRated) {
    Bind(true, 50.0f, 49.0f);
    Run({0.0, 0.0, 0.0});
    // The reading is stored all the same; only the rating is withheld.
    ASSERT_EQ(buffer->recordCount, 1);
    EXPECT_EQ(buffer->mcaRecord.assessment[1], 0);
}

} // namespace
