// A stream's phase against its flags, against what its stages do to a tone:
// the tone run through the bank's real stages, its phase fitted on the
// stream's samples (each at the root time of its index), and the flags'
// delay and reduction taken off, must be PhaseAgainstFlags with only the
// intended -90 degrees per integration beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "processing/chain/FilterBank.h"
#include "processing/triggers/TriggerConnectors.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/chain/ArrayBoard.h"
#include "tests/support/AppLogCapture.h"

using namespace SignalAnalysis;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kBlock = 1536;  // whole windows of every path below

double wrap(double radians) { return std::remainder(radians, 2.0 * kPi); }

TEST(StreamPhase, FollowsWhatTheStagesDoToATone) {
    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    struct Case {
        int root, fs;
        float f1, f2;
        int integration;
        double hz;
        double seconds;  // fed before the fit: the stages settled
    } cases[] = {
        {65536, 65536, 0.0f, 3200.0f, 0, 100.0, 0.5},  // the low-pass alone
        {65536, 4096, 0.0f, 200.0f, 0, 100.0, 1.0},    // four decimators, the low-pass near the tone
        {196608, 8192, 0.0f, 3200.0f, 0, 50.0, 0.5},   // the 130 taps of a 3 (64.5 samples' delay)
        {65536, 16384, 5.0f, 800.0f, 0, 12.5, 4.0},    // a high-pass well below the tone
        {65536, 16384, 2.0f, 800.0f, 1, 12.5, 6.0},    // integrated: its -90 degrees stay
        {65536, 16384, 2.0f, 800.0f, 2, 25.0, 6.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.root << " to " << c.fs << " Hz, f1 " << c.f1 << ", f2 " << c.f2 << ", I " << c.integration
                                          << ", tone " << c.hz);
        testsupport::ArrayBoard board(c.root, kBlock);
        FilterBank bank;
        bank.Init(&board, c.root, 0, board.channels[0].data(), kBlock);
        StreamRequest r;
        r.fs = c.fs;
        r.f1 = c.f1;
        r.f2 = c.f2;
        r.integration = c.integration;
        const SignalStream* s = bank.GetStream(r);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->stage, nullptr);
        const double phase = 0.7;
        const double step = 2.0 * kPi * c.hz / c.root;
        const int blocks = static_cast<int>(c.seconds * c.root / kBlock);
        // Least squares of the last quarter second on sin and cos at the
        // root time of each stream sample.
        const int fitFrom = blocks - c.root / 4 / kBlock;
        double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
        const double rootPerSample = static_cast<double>(s->rateNum) / s->rateDen;
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < kBlock; ++i)
                board.channels[0][static_cast<size_t>(i)] = std::sin(phase + step * (b * kBlock + i));
            bank.Process();
            if (b < fitFrom) continue;
            for (int j = 0; j < s->count; ++j) {
                const double t = step * (b * kBlock + j * rootPerSample);
                const double sn = std::sin(t), cs = std::cos(t), y = s->samples[j];
                ss += sn * sn;
                sc += sn * cs;
                cc += cs * cs;
                ys += y * sn;
                yc += y * cs;
            }
        }
        const double det = ss * cc - sc * sc;
        const double a = (ys * cc - yc * sc) / det, bcos = (yc * ss - ys * sc) / det;
        // y = A sin(t + psi): a = A cos psi, bcos = A sin psi.
        const double psi = std::atan2(bcos, a);
        const double late = s->delay + FlagDecimator::MeanLateness(s->rateNum);
        const double againstFlags = psi - phase + step * late + c.integration * kPi / 2.0;
        EXPECT_NEAR(wrap(againstFlags - s->PhaseAgainstFlags(c.hz)), 0.0, 1e-4 * kPi / 180.0 * 100.0);
    }
}

TEST(StreamPhase, FlagsLandLateByTheirReductionsMeanLateness) {
    // The flags of one window of each factor, one per input, through the
    // decimator: the mean of how late each lands is the lateness.
    for (int32_t factor : {1, 2, 3, 4, 6, 16}) {
        const int32_t n = factor * 8;
        double late = 0;
        for (int32_t at = factor * 2; at < factor * 3; ++at) {
            std::vector<uint8_t> flags(static_cast<size_t>(n), 0);
            flags[static_cast<size_t>(at)] = 1;
            FlagDecimator d(flags.data(), n, n / factor);
            d.Process();
            for (int32_t j = 0; j < n / factor; ++j)
                if (d.Output()[j]) late += j * factor - at;
        }
        EXPECT_DOUBLE_EQ(late / factor, FlagDecimator::MeanLateness(factor)) << factor;
    }
}

} // namespace
