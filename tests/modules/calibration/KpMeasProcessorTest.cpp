/*
 * Stored reference signals and generated sines are pushed block by block through a measurement
 * processor, and its levels, frequencies and time record are compared with known values. Each
 * processor test goes the same way: Init with lengths in samples, ProcessBlock for a counted
 * number of blocks, then Values. The block counts matter, because settling and measuring both take
 * whole blocks. The second half drives the filter chain alone: Configure picks the stages, Apply
 * filters a buffer in place, and the gain is read from the later part of the output, once the
 * transient has died away.
 */
#include "modules/calibration/KpMeasProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "processing/filters/FirTables.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/ReferenceData.h"

using namespace calibration;

namespace {

constexpr double kPi = std::numbers::pi;

struct RefCase {
    double fs = 0;
    int block = 0;
    k2200::KpProcSettings proc;
    double coefficient = 1;
    double levelTolerance = 0;
    double frequencyTolerance = 0;
};

// The record is positional: nine numbers under "<name>_params", in the order read here. Nothing
// checks the count, so a new field belongs at the end of the record and has to be added to the
// data of each case.
RefCase ReadCase(const testsupport::ReferenceData& data, const std::string& name) {
    const std::vector<double>& p = data[name + "_params"];
    RefCase c;
    c.fs = p[0];
    c.block = static_cast<int>(p[1]);
    c.proc.settlingLen = static_cast<int32_t>(p[2]);
    c.proc.measLen = static_cast<uint32_t>(p[3]);
    c.proc.measCnt = static_cast<uint32_t>(p[4]);
    c.coefficient = p[5];
    c.proc.useSettlingHann = static_cast<int32_t>(p[6]);
    c.levelTolerance = p[7];
    c.frequencyTolerance = p[8];
    return c;
}

TEST(KpMeasProcessorReference, LevelsFrequenciesAndTimeRecord) {
    testsupport::AppLogCapture log;
    const testsupport::ReferenceData data("calibration/meas_reference.txt");
    for (const char* name : {"sine", "settling", "gain"}) {
        SCOPED_TRACE(name);
        const RefCase c = ReadCase(data, name);
        const std::vector<double>& signal = data[std::string(name) + "_signal"];
        KpMeasProcessor processor;
        processor.Init(c.proc, k2200::KpFilterSettings(), c.fs, c.coefficient, 0, 1.0, 1.0);
        // Only whole blocks are fed. The bound on at + c.block keeps the read inside the signal,
        // so a tail shorter than a block is left out; the block size has to be above zero for the
        // loop to advance.
        for (size_t at = 0; at + c.block <= signal.size(); at += c.block) processor.ProcessBlock(&signal[at], c.block);
        const KpValues& v = processor.Values();
        const std::vector<double>& levels = data[std::string(name) + "_levels"];
        const std::vector<double>& frequencies = data[std::string(name) + "_frequencies"];
        const std::vector<double>& time = data[std::string(name) + "_time"];
        // The sizes are asserted, not just expected, because the loops below index both vectors
        // with the same i.
        ASSERT_EQ(v.levels.size(), levels.size());
        ASSERT_EQ(v.frequencies.size(), frequencies.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            // The level tolerance is relative to the reference level, while the frequency
            // tolerance is absolute. A reference level of 0 would therefore demand an exact match.
            EXPECT_NEAR(v.levels[i], levels[i], c.levelTolerance * levels[i]) << i;
            EXPECT_NEAR(v.frequencies[i], frequencies[i], c.frequencyTolerance) << i;
        }
        ASSERT_EQ(v.time.size(), time.size());
        // The bound works as an absolute one near zero and as a relative one for large samples:
        // 1e-12 at 0, about 1e-9 at 1000. ASSERT stops at the first deviating sample instead of
        // reporting the rest of the record.
        for (size_t i = 0; i < time.size(); ++i) ASSERT_NEAR(v.time[i], time[i], 1e-12 * (1 + std::abs(time[i]))) << i;
        EXPECT_TRUE(v.spectrum.empty());
        EXPECT_TRUE(v.orders.empty());
    }
}

// A sine of amplitude a at f, n samples from sample `from`.
std::vector<double> Sine(double a, double f, double fs, size_t n, size_t from = 0) {
    std::vector<double> x(n);
    // The phase comes from the absolute index from + i, so two calls whose ranges adjoin join
    // without a jump.
    for (size_t i = 0; i < n; ++i) x[i] = a * std::sin(2 * kPi * f * static_cast<double>(from + i) / fs);
    return x;
}

// A processor at 8192 Hz without filters, fed blocks of 1024 samples of a sine.
struct SineRun {
    KpMeasProcessor processor;
    // Samples delivered so far. It carries over from one Blocks call to the next, which keeps the
    // phase continuous when a test changes the amplitude midway; Start does not reset it.
    size_t position = 0;
    void Start(int32_t settlingLen, uint32_t measLen, uint32_t measCnt, double coefficient = 1.0,
               double rateFactor = 1.0) {
        k2200::KpProcSettings proc;
        proc.settlingLen = settlingLen;
        proc.measLen = measLen;
        proc.measCnt = measCnt;
        processor.Init(proc, {}, 8192, coefficient, 0, rateFactor, 1.0);
    }
    // Here fs shapes the generated sine and nothing else. The processor was set to 8192 Hz in
    // Start, so another value would shift the frequency it measures.
    void Blocks(int count, double a, double f, double fs, int n) {
        for (int b = 0; b < count; ++b, position += static_cast<size_t>(n)) {
            const std::vector<double> x = Sine(a, f, fs, static_cast<size_t>(n), position);
            processor.ProcessBlock(x.data(), n);
        }
    }
};

TEST(KpMeasProcessor, SeriesCountsAndSettling) {
    testsupport::AppLogCapture log;
    // With blocks of 1024, settling over 2048 samples takes 2 blocks and a measurement of 4096
    // takes 4. The first row thus feeds 2 + 5 * 4 = 22 blocks for its five results, and 3 more
    // that must add nothing. A measCnt of 1 is the continuous mode, where three measurements leave
    // one value.
    struct Case {
        uint32_t measCnt;
        int32_t settlingLen;
        int blocks;
        size_t levels;  // after the blocks
        const char* what;
    } cases[] = {
        {5, 2048, 2 + 5 * 4 + 3, 5, "a series of five stops there"},
        {1, 2048, 2 + 3 * 4, 1, "continuous: one value, the latest"},
        {0, 2048, 30, 0, "no results at all"},
        {3, 0, 3 * 4, 3, "no settling: measures at once"},
        {3, 1, 1 + 3 * 4, 3, "one settling sample takes a whole block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SineRun run;
        run.Start(c.settlingLen, 4096, c.measCnt);
        run.Blocks(c.blocks, 10.0, 100.0, 8192, 1024);
        const KpValues& v = run.processor.Values();
        EXPECT_EQ(v.levels.size(), c.levels);
        EXPECT_EQ(v.frequencies.size(), c.levels);
        // The level is an RMS value: 10 / sqrt(2) = 7.071. A measurement of 4096 samples holds
        // exactly 50 periods of 100 Hz, so no partial period disturbs the result.
        for (double level : v.levels) EXPECT_NEAR(level, 10.0 / std::sqrt(2.0), 1e-3);
        for (double f : v.frequencies) EXPECT_NEAR(f, 100.0, 0.05);
        if (c.measCnt == 0) {
            EXPECT_TRUE(v.time.empty()) << "no settling either";
        }
    }
}

// One settling block and two measuring blocks give the first value, 2 * 10 / sqrt(2) = 14.14. Two
// more blocks at half the amplitude replace it with 7.07, which shows that settling is not
// repeated and that nothing of the earlier signal is averaged in.
TEST(KpMeasProcessor, ContinuousValueFollowsTheSignal) {
    testsupport::AppLogCapture log;
    SineRun run;
    run.Start(1024, 2048, 1, 2.0);
    run.Blocks(1 + 2, 10.0, 100.0, 8192, 1024);
    ASSERT_EQ(run.processor.Values().levels.size(), 1u);
    EXPECT_NEAR(run.processor.Values().levels[0], 20.0 / std::sqrt(2.0), 1e-3) << "times the coefficient";
    run.Blocks(2, 5.0, 100.0, 8192, 1024);
    ASSERT_EQ(run.processor.Values().levels.size(), 1u);
    EXPECT_NEAR(run.processor.Values().levels[0], 10.0 / std::sqrt(2.0), 1e-3);
}

// The processor sees 250 Hz and reports 250 * 0.5 = 125 Hz. One block settles and eight complete
// two measurements, so index 1 exists.
TEST(KpMeasProcessor, RateFactorScalesTheFrequency) {
    testsupport::AppLogCapture log;
    SineRun run;
    run.Start(1024, 4096, 2, 1.0, 0.5);
    run.Blocks(1 + 8, 3.0, 250.0, 8192, 1024);
    ASSERT_EQ(run.processor.Values().frequencies.size(), 2u);
    EXPECT_NEAR(run.processor.Values().frequencies[1], 125.0, 0.05);
}

TEST(KpMeasProcessor, FlatSignalGivesNoFrequency) {
    testsupport::AppLogCapture log;
    KpMeasProcessor processor;
    k2200::KpProcSettings proc;
    proc.settlingLen = 512;
    proc.measLen = 512;
    proc.measCnt = 2;
    processor.Init(proc, {}, 8192, 1.0, 0, 1.0, 1.0);
    const std::vector<double> flat(512, 3.0);
    for (int b = 0; b < 3; ++b) processor.ProcessBlock(flat.data(), 512);
    ASSERT_EQ(processor.Values().levels.size(), 2u);
    EXPECT_DOUBLE_EQ(processor.Values().levels[0], 3.0);
    EXPECT_EQ(processor.Values().frequencies, (std::vector<double>{0.0, 0.0}));
}

// Init reserves memory from these lengths, so they have to be limited first. The capacities are
// tested as well as the lengths, since a reservation made from the raw value would show up there
// and not in MeasLen.
TEST(KpMeasProcessor, LengthsFromTheBenchAreClampedBeforeTheyReserve) {
    testsupport::AppLogCapture log;
    KpMeasProcessor processor;
    k2200::KpProcSettings proc;
    proc.measLen = 0xFFFFFFFFu;
    proc.settlingLen = -5;
    proc.measCnt = 0xFFFFFFFFu;
    processor.Init(proc, {}, 8192, 1.0, 0, 1.0, 1.0);
    EXPECT_EQ(processor.MeasLen(), KpMeasProcessor::kMaxSamples);
    EXPECT_EQ(processor.SettlingLeft(), 0);
    EXPECT_LE(processor.Values().time.capacity(), KpMeasProcessor::kMaxSamples);
    EXPECT_LE(processor.Values().levels.capacity(), KpMeasProcessor::kMaxReservedResults);
    EXPECT_TRUE(log.Contains("KpMeasProcessor: measLen 4294967295 clamped to 4194304"));
    EXPECT_TRUE(log.Contains("KpMeasProcessor: settlingLen -5 clamped to 0"));
    // The same processor is initialised again, now with a settling length above the upper limit;
    // the first pass covered the lower one with -5.
    proc.settlingLen = 0x7FFFFFFF;
    proc.measLen = 16;
    processor.Init(proc, {}, 8192, 1.0, 0, 1.0, 1.0);
    EXPECT_EQ(processor.SettlingLeft(), static_cast<int32_t>(KpMeasProcessor::kMaxSamples));
}

TEST(KpMeasProcessor, NoAllocationAfterTheFirstMeasurement) {
    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    // The tests that ask for a high-pass, a low-pass or an integration point the settings at the
    // coefficient directory first; those for the FIR, envelope and DC stages do without.
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    for (uint32_t measCnt : {1u, 4u}) {
        SCOPED_TRACE(measCnt);
        KpMeasProcessor processor;
        k2200::KpProcSettings proc;
        proc.settlingLen = 2048;
        proc.measLen = 3000;  // not whole blocks: a measurement takes 3072
        proc.measCnt = measCnt;
        k2200::KpFilterSettings filters;
        // The stages are switched on together, and Init gets an integration order of 1, so that
        // the count below covers the whole chain.
        filters.useDcCanceler = filters.useFir = filters.useEnvelope = true;
        filters.hp = 10;
        filters.lp = 1000;
        processor.Init(proc, filters, 8192, 0.01, 1, 1.0, 1.0);
        // One block holds 160 * 1024 / 8192 = 20 whole periods, so the same buffer can be fed
        // again and again as a continuous sine.
        const std::vector<double> x = Sine(100, 160, 8192, 1024);
        for (int b = 0; b < 2 + 3; ++b) processor.ProcessBlock(x.data(), 1024);
        ASSERT_EQ(processor.Values().levels.size(), 1u);
        // Counting starts after the first complete measurement, when buffers may already have
        // grown. The nine blocks that follow complete three more measurements: a series of four
        // fills up, the continuous mode still holds one value.
        testsupport::AllocationCounter counter;
        for (int b = 0; b < 3 * 3; ++b) processor.ProcessBlock(x.data(), 1024);
        EXPECT_EQ(counter.Count(), 0u);
        EXPECT_EQ(processor.Values().levels.size(), measCnt == 1 ? 1u : 4u);
    }
}

// ---- filter chain ----

double RmsOf(const std::vector<double>& x, size_t from) {
    // The index from has to lie below x.size(); at equality the result is 0 / 0, which is NaN.
    double sum = 0;
    for (size_t i = from; i < x.size(); ++i) sum += x[i] * x[i];
    return std::sqrt(sum / static_cast<double>(x.size() - from));
}

// The gain of the chain for a sine at f, after it settled.
double ChainGain(KpFilterChain& chain, double f, double fs) {
    // The first 8192 of 16384 samples are left to the transient and do not enter the RMS. A sine
    // of amplitude 1 has an RMS of 1 / sqrt(2), so the factor sqrt(2) turns the measured RMS into
    // a gain.
    std::vector<double> x = Sine(1.0, f, fs, 16384);
    chain.Apply(x.data(), static_cast<int>(x.size()));
    return RmsOf(x, 8192) * std::sqrt(2.0);
}

TEST(KpFilterChain, FirIsTheHalfBandLowPass) {
    // The taps as a low-pass: flat within 0.2 dB to 0.2 fs, about 7 dB down
    // at 0.22 fs, at least 98 dB down from 0.25 fs; symmetric, sum 0.99931.
    const double* t = SignalAnalysis::kLowPassFactor2Taps;
    const int n = SignalAnalysis::kLowPassFactor2Count;
    ASSERT_EQ(n, 87);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        sum += t[i];
        EXPECT_EQ(t[i], t[n - 1 - i]);
    }
    EXPECT_NEAR(sum, 0.99931, 5e-5);
    // Response of the taps at f, given as a fraction of the sample rate. At f = 0 it reduces to
    // the sum of the taps: 20 * log10(0.99931) is about -0.006 dB.
    auto db = [&](double f) {
        std::complex<double> h = 0;
        for (int i = 0; i < n; ++i) h += t[i] * std::polar(1.0, -2 * kPi * f * i);
        return 20 * std::log10(std::abs(h));
    };
    for (double f = 0; f <= 0.2; f += 0.001) ASSERT_LT(std::abs(db(f)), 0.2) << f;
    EXPECT_NEAR(db(0.22), -7.0, 1.0);
    for (double f = 0.25; f <= 0.5; f += 0.0005) ASSERT_LT(db(f), -98.0) << f;

    // And the chain runs it.
    KpFilterChain chain;
    k2200::KpFilterSettings s;
    s.useFir = true;
    chain.Configure(s, 0, 8192, 1, 1);
    EXPECT_TRUE(chain.HasFir());
    EXPECT_NEAR(ChainGain(chain, 0.1 * 8192, 8192), 1.0, 0.02);
    // A second chain measures the stop band, so no samples of the passed sine are in its history.
    // The limit of 1e-4 is -80 dB, looser than the 98 dB shown for the taps.
    KpFilterChain stop;
    stop.Configure(s, 0, 8192, 1, 1);
    EXPECT_LT(ChainGain(stop, 0.3 * 8192, 8192), 1e-4);
}

TEST(KpFilterChain, StagesFromTheSettings) {
    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    // A corner of 0 means that the filter is not asked for. In each row the expected type equals
    // the integration order, and the high-pass is present whenever either hp or the order is set.
    // The last two rows lie on both sides of the low-pass limit: 8192 / 3000 = 2.73 is accepted,
    // 8192 / 4000 = 2.05 is not.
    struct Case {
        double hp, lp;
        int32_t order;
        bool highPass, lowPass;
        double corner;
        int32_t type;
        const char* what;
    } cases[] = {
        {0, 0, 0, false, false, 0, 0, "nothing"},
        {10, 0, 0, true, false, 10, 0, "plain high-pass"},
        {0, 0, 1, true, false, 1, 1, "an integration gets a 1 Hz high-pass"},
        {0, 0, 2, true, false, 1, 2, "double integration"},
        {5, 0, 1, true, false, 5, 1, "the set corner wins"},
        {0, 3000, 0, false, true, 0, 0, "low-pass below fs / 2.5"},
        {0, 4000, 0, false, false, 0, 0, "low-pass refused at fs / 2.05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KpFilterChain chain;
        k2200::KpFilterSettings s;
        s.hp = c.hp;
        s.lp = c.lp;
        chain.Configure(s, c.order, 8192, 1, 1);
        EXPECT_EQ(chain.HasHighPass(), c.highPass);
        EXPECT_EQ(chain.HasLowPass(), c.lowPass);
        EXPECT_EQ(chain.HighPassCorner(), c.corner);
        EXPECT_EQ(chain.HighPassType(), c.type);
    }
}

TEST(KpFilterChain, IntegrationOfASine) {
    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    // One integration: amplitude / (2 pi f) (seconds), the gain scale 1.
    KpFilterChain chain;
    // Empty filter settings are enough: the order alone brings in the integrating stage. At 100 Hz
    // the expected gain is 1 / 628.3 = 0.00159, with 3 % allowed for the filter's deviation from
    // an ideal integrator.
    chain.Configure({}, 1, 8192, 1, 1);
    EXPECT_NEAR(ChainGain(chain, 100, 8192), 1.0 / (2 * kPi * 100), 0.03 / (2 * kPi * 100));
    // A new scale remakes the stage with the new gain.
    chain.Configure({}, 1, 8192, 1000, 1);
    EXPECT_NEAR(ChainGain(chain, 100, 8192), 1000.0 / (2 * kPi * 100), 30.0 / (2 * kPi * 100));
}

TEST(KpFilterChain, EnvelopeAndDcCanceller) {
    KpFilterChain chain;
    k2200::KpFilterSettings s;
    s.useEnvelope = true;
    chain.Configure(s, 0, 8192, 1, 1);
    // A period of 8 samples: the hold decays by exp(-8 / (0.0047 fs)) at most.
    std::vector<double> x = Sine(2.0, 1024, 8192, 8192);
    chain.Apply(x.data(), static_cast<int>(x.size()));
    // The search starts at sample 4096, after the build-up. With 0.0047 * 8192 = 38.5 samples as
    // time constant, the hold falls to 2 * exp(-8 / 38.5) = 1.62 between peaks; without the
    // envelope the minimum would be -2.
    double low = 1e9;
    for (size_t i = 4096; i < x.size(); ++i) low = std::min(low, x[i]);
    EXPECT_GT(low, 2.0 * std::exp(-8.0 / (0.0047 * 8192)) - 0.01) << "the peak hold stays up between peaks";

    KpFilterChain dc;
    s = {};
    s.useDcCanceler = true;
    dc.Configure(s, 0, 8192, 1, 1);
    EXPECT_TRUE(dc.HasDcCanceller());
    // The canceller works slowly, so it gets 60 seconds of a constant 5.0. Only the last sample is
    // judged, and it has to be within 1 % of the offset.
    std::vector<double> offset(8192 * 60, 5.0);
    dc.Apply(offset.data(), static_cast<int>(offset.size()));
    EXPECT_LT(std::abs(offset.back()), 0.05);
}

} // namespace
