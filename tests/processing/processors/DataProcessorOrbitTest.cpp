// The orbit processor: two channels through one cursor, the orbit of the
// frame (against numpy, tests/data/processing/make_orbit_reference.py), and
// no orbit when the sensors lie on one line (equal or opposite angles).
#include <gtest/gtest.h>

#include <cmath>

#include "core/cells/DataCellTypeParam.h"
#include "processing/processors/DataProcessorOrbit.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/ProcessorFakes.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

// The second channel is read at the inherited pos, so a single assignment to pos selects the
// sample for it too. second needs a value for each position visited, because Sample2 indexes it
// without a bounds check.
class PairCursor : public ArrayCursor {
public:
    double Sample2() const override { return second[pos]; }
    std::vector<double> second;
};

class PairModule : public FakeModule {
public:
    // A cursor is handed out only when a second stream is requested along with the first, so a
    // processor that asked for one channel would get null here.
    SampleCursor* RequestStream(const StreamRequest&, const StreamRequest* second) override {
        return second ? &pairs : nullptr;
    }
    PairCursor pairs;
};

// The constructor performs the whole run: it sets up the cell, binds the processor and feeds one
// record length of samples, so a test only inspects the result. Tests assert bound first.
struct OrbitRun {
    OrbitRun(float moduleA, float moduleB) {
        // The slot keeps 0 and 90 degrees for all cases, while the module gets the angles of the
        // case; the expected orbits follow the module's.
        for (unsigned ch = 0; ch < 2; ++ch) rig.slot.sensors[ch].angle = ch ? 90.0f : 0.0f;
        k2200::k2200_item item = MakeTimeItem(51);
        item.Cell().typeParam.SetType(k2200::DataType::Orbit, 0, true);
        if (int32_t* n = item.Cell().typeParam.GetNumSamples()) *n = 128;
        buffer = std::make_unique<k2200::FinalBuffer<k2200::DataBufferOrbit>>();
        buffer->SetItem(item);
        module.sensors = rig.slot.sensors;
        module.sensors[0].angle = moduleA;
        module.sensors[1].angle = moduleB;
        std::vector<std::string> errors;
        int code = 0;
        // The && chain keeps the order Init, Attach, Start and stops at the first step that fails,
        // leaving bound false.
        bound = p.Init(buffer.get(), 0, &code, errors, nullptr, rig.naming) && p.Attach(&module, &code, errors, 0) &&
                p.Start(&module, 0);
        const uint32_t n = buffer->CellParams().GetDataLength();
        for (uint32_t i = 0; i < n; ++i) {
            // A turn takes 32 samples, so a data length of 128 would hold four full turns. Sine
            // and cosine are a quarter turn apart and trace a circle when the probes are 90
            // degrees apart.
            module.pairs.samples.push_back(std::sin(2 * M_PI * i / 32.0));
            module.pairs.second.push_back(std::cos(2 * M_PI * i / 32.0));
        }
        module.pairs.marks.assign(n, 0);
        // Permission to start is updated and then checked before the first sample goes in. The n
        // calls that follow cover exactly one record length, hence the recordCount of 1 in the
        // tests.
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&module);
        for (uint32_t i = 0; i < n; ++i) {
            module.pairs.pos = i;
            p.ProcessBlock();
        }
    }
    testsupport::SettingsScope scope;
    Rig rig;
    PairModule module;
    std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferOrbit>> buffer;
    // Declared after buffer and module, so it is destroyed before the objects whose pointers it
    // was given.
    DataProcessorOrbit p;
    bool bound = false;
};

TEST(DataProcessorOrbit, OrthogonalSensorsGiveAnOrbit) {
    OrbitRun run(0.0f, 90.0f);
    ASSERT_TRUE(run.bound);
    EXPECT_TRUE(run.p.ConverterReady());
    ASSERT_EQ(run.buffer->recordCount, 1);
    const uint32_t n = run.buffer->ValueCount();
    ASSERT_GT(n, 0u);
    OrbitConverter reference;
    // The converter is fed the stored X and Y, which already carry the gain, so the comparison
    // below needs no scaling.
    ASSERT_TRUE(reference.Init(run.buffer->X(), run.buffer->Y(), n, 0.0, 90.0));
    std::vector<double> x(n), y(n);
    reference.Convert(x.data(), y.data(), n);
    for (uint32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(run.buffer->OrbitX()[i], x[i], 1e-12) << i;
        ASSERT_NEAR(run.buffer->OrbitY()[i], y[i], 1e-12) << i;
    }
    // Sample 8 is a quarter of the 32-sample period, where the sine is 1, so X must hold the gain
    // itself. This shows that X keeps the scaled channel reading, not the converted one.
    EXPECT_DOUBLE_EQ(run.buffer->X()[8], std::sin(2 * M_PI * 8 / 32.0) * run.p.AcGains()[0]);
}

TEST(DataProcessorOrbit, TheOrbitOfTheProbeFrame) {
    const testsupport::ReferenceData ref("processing/orbit.txt");
    struct Case {
        float a, b;
        const char* name;
    };
    // In the first case the second probe lies 90 degrees above the first, in the other two 90
    // degrees below it, so both signs of the difference are covered.
    for (const Case c : {Case{30, 120, "orbit_30_120"}, Case{90, 0, "orbit_90_0"}, Case{135, 45, "orbit_135_45"}}) {
        SCOPED_TRACE(c.name);
        OrbitRun run(c.a, c.b);
        ASSERT_TRUE(run.bound);
        ASSERT_TRUE(run.p.ConverterReady());
        const std::vector<double>& x = ref[std::string(c.name) + "_x"];
        const std::vector<double>& y = ref[std::string(c.name) + "_y"];
        ASSERT_EQ(run.buffer->ValueCount(), x.size());
        const double g = run.p.AcGains()[0];
        // The reference is scaled by one factor for x and y alike, which holds only if both
        // channels have the same gain.
        ASSERT_DOUBLE_EQ(run.p.AcGains()[1], g);
        for (size_t i = 0; i < x.size(); ++i) {
            ASSERT_NEAR(run.buffer->OrbitX()[i], g * x[i], 1e-12 * std::fabs(g)) << i;
            ASSERT_NEAR(run.buffer->OrbitY()[i], g * y[i], 1e-12 * std::fabs(g)) << i;
        }
    }
}

// Probes on one line give no x-y frame: the orbit is stored as no value,
// never as the readings times 10^16.
TEST(DataProcessorOrbit, ProbesOnOneLineGiveNoOrbit) {
    for (const ProbePair c : ProbesOnOneLine()) {
        SCOPED_TRACE(testing::Message() << c.a << "/" << c.b);
        OrbitRun run(c.a, c.b);
        ASSERT_TRUE(run.bound);
        // Unusable angles do not make the binding fail. The converter reports not ready, and the
        // record is still completed with its orbit marked invalid.
        EXPECT_FALSE(run.p.ConverterReady());
        ASSERT_EQ(run.buffer->recordCount, 1);
        const uint32_t n = run.buffer->ValueCount();
        ASSERT_GT(n, 0u);
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_TRUE(k2200::is_invalid_value(run.buffer->OrbitX()[i])) << i;
            ASSERT_TRUE(k2200::is_invalid_value(run.buffer->OrbitY()[i])) << i;
        }
        // The channel readings survive; just the orbit derived from them is missing.
        EXPECT_TRUE(std::isfinite(run.buffer->X()[3]));
    }
}

} // namespace
