/*
 * Tests an envelope follower, chains that halve or double a sample rate, and a set of cosine
 * tones. The rate chains are compared with a reference built here from FirFilter and sample_down
 * or sample_up, and they get their input in blocks, so filter history lost between calls would
 * show up as a difference. Frequencies are in cycles per sample. The objects carry state from call
 * to call, so the order of calls inside a test is part of what it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/dsp/Fir.h"
#include "processing/audio/EnvelopeFollower.h"
#include "processing/audio/RateChains.h"
#include "processing/audio/ToneSet.h"
#include "processing/filters/FirTables.h"

using namespace SignalAnalysis;

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<double> sine(int n, double freq, double amplitude = 1.0) {
    std::vector<double> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[i] = amplitude * std::sin(2 * kPi * freq * i + 0.2);
    return v;
}

// Callers pass a start index beyond the filter's run-in, whose values say nothing about the
// settled level.
double peak(const std::vector<double>& v, size_t from) {
    double p = 0;
    for (size_t i = from; i < v.size(); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

TEST(EnvelopeFollower, DecaysWithItsTimeConstant) {
    EnvelopeFollower env;
    env.Init(1000);
    EXPECT_EQ(env.Process(1.0), 1.0);
    const double d = std::exp(-0.2127659574468085);
    EXPECT_NEAR(env.Process(0.0), d, 1e-15);
    EXPECT_NEAR(d, 0.8084, 1e-4);
    EXPECT_NEAR(env.Process(0.0), d * d, 1e-15);
    // The decayed envelope is d^3, about 0.528, so 0.5 lies just under it and is replaced, while
    // 2.0 lies above it and is taken at once.
    double block[2] = {0.5, 2.0};
    env.ProcessBlock(block, 2);
    EXPECT_NEAR(block[0], d * d * d, 1e-15);
    EXPECT_EQ(block[1], 2.0);
}

TEST(RateChains, Lengths) {
    int out = 0;
    EXPECT_TRUE(HalvedLength(96, 3, out));
    EXPECT_EQ(out, 12);
    // 100 halves to 50 and 25, and 25 is odd, so the third stage fails and out keeps the length
    // reached.
    EXPECT_FALSE(HalvedLength(100, 3, out));
    EXPECT_EQ(out, 25);
    EXPECT_FALSE(HalvedLength(0, 1, out));
    EXPECT_FALSE(HalvedLength(8, -1, out));
    EXPECT_TRUE(DoubledLength(100, 3, out));
    EXPECT_EQ(out, 800);
    // 2^30 doubled twice is 2^32, which does not fit an int.
    EXPECT_FALSE(DoubledLength(1 << 30, 2, out));
}

TEST(RateChains, HalvingEqualsFilterAndKeepEverySecondAcrossBlocks) {
    const auto in = sine(2000, 0.01);
    // The reference: two stages of the 87-tap filter and every second value.
    std::vector<double> want = in;
    // The lengths go 2000, 1000, 500. Each stage has its own filter history, and kept is cut to
    // the produced count so that the next stage does not filter the unused tail.
    for (int s = 0; s < 2; ++s) {
        plat::dsp::FirFilter fir;
        ASSERT_TRUE(fir.Init(kLowPassFactor2Taps, kLowPassFactor2Count));
        std::vector<double> f(want.size()), kept(want.size());
        ASSERT_TRUE(fir.Filter(want.data(), f.data(), f.size()));
        size_t produced = 0;
        int phase = 0;
        ASSERT_TRUE(plat::dsp::sample_down(f.data(), f.size(), kept.data(), produced, 2, phase));
        kept.resize(produced);
        want = kept;
    }
    HalvingChain chain;
    ASSERT_TRUE(chain.Init(2));
    std::vector<double> got;
    // Each block of 1000 gives 250 values. The second block matches the reference only if both
    // stages kept their history from the first.
    for (int b = 0; b < 2; ++b) {
        std::vector<double> dst(1000);
        ASSERT_TRUE(chain.Process(in.data() + 1000 * b, 1000, dst.data(), 250));
        got.insert(got.end(), dst.begin(), dst.begin() + 250);
    }
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-13) << i;
    // The 86 samples of run-in per stage add up to 86/4 + 86/2 = 64.5 output values, so index 100
    // is past them.
    EXPECT_NEAR(peak(got, 100), 0.9993, 2e-3);  // a low tone passes

    std::vector<double> dst(1002);
    EXPECT_FALSE(chain.Process(in.data(), 1000, dst.data(), 249));  // the work is done, the count differs
    EXPECT_FALSE(chain.Process(in.data(), 1002, dst.data(), 250));  // 501 is odd at the second stage
}

TEST(RateChains, HalvingRemovesWhatWouldAlias) {
    HalvingChain chain;
    ASSERT_TRUE(chain.Init(1));
    const auto high = sine(4000, 0.3);  // above a quarter of the rate
    std::vector<double> dst(4000);
    ASSERT_TRUE(chain.Process(high.data(), 4000, dst.data(), 2000));
    dst.resize(2000);
    // Without the filter the tone at 0.3 would fold to 0.4 of the new rate at full level; 2e-5 is
    // about 94 dB down.
    EXPECT_LT(peak(dst, 100), 2e-5);
}

TEST(RateChains, DoublingEqualsStuffFilterAndDouble) {
    const auto in = sine(300, 0.02);
    std::vector<double> up(600);
    ASSERT_TRUE(plat::dsp::sample_up(in.data(), 300, up.data(), 2, 0));
    plat::dsp::FirFilter fir;
    ASSERT_TRUE(fir.Init(kLowPassFactor2Taps, kLowPassFactor2Count));
    std::vector<double> want(600);
    ASSERT_TRUE(fir.Filter(up.data(), want.data(), 600));
    // Stuffing a zero beside each sample halves the level of the tone, and the factor 2 restores
    // it.
    for (double& v : want) v *= 2;

    DoublingChain chain;
    ASSERT_TRUE(chain.Init(1));
    std::vector<double> got;
    for (int b = 0; b < 3; ++b) {
        std::vector<double> dst(200);
        ASSERT_TRUE(chain.Process(in.data() + 100 * b, 100, dst.data(), 200));
        got.insert(got.end(), dst.begin(), dst.end());
    }
    for (size_t i = 0; i < 600; ++i) EXPECT_NEAR(got[i], want[i], 1e-13) << i;
    EXPECT_NEAR(peak(got, 200), 0.9993, 2e-3);

    std::vector<double> dst(400);
    EXPECT_FALSE(chain.Process(in.data(), 100, dst.data(), 150));  // 150 < 200
    ASSERT_TRUE(chain.Init(2));
    EXPECT_TRUE(chain.Process(in.data(), 100, dst.data(), 400));
    EXPECT_FALSE(chain.Process(in.data(), 100, dst.data(), 399));
}

TEST(ToneSet, RenderAgainRepeatsTheLastBlock) {
    const double freqs[2] = {0.01, 0.123}, amps[2] = {1.0, 0.5}, phases[2] = {0.3, -1.0};
    ToneSet set;
    set.Init(freqs, amps, phases, 2);
    std::vector<double> first(64), again(64), next(64);
    set.Render(first.data(), 64);
    const double p0 = set.Tones()[0].Phase(), p1 = set.Tones()[1].Phase();
    set.RenderAgain(again.data(), 64);
    for (int i = 0; i < 64; ++i) EXPECT_NEAR(again[i], first[i], 1e-12) << i;
    EXPECT_NEAR(set.Tones()[0].Phase(), p0, 1e-12);
    EXPECT_NEAR(set.Tones()[1].Phase(), p1, 1e-12);
    EXPECT_NEAR(first[5], std::cos(2 * kPi * 0.01 * 5 + 0.3) + 0.5 * std::cos(2 * kPi * 0.123 * 5 - 1.0), 1e-12);
    // The next block continues the phase.
    set.Render(next.data(), 64);
    // Index 64 and not 128: RenderAgain left the phases where the first Render had put them.
    EXPECT_NEAR(next[0], std::cos(2 * kPi * 0.01 * 64 + 0.3) + 0.5 * std::cos(2 * kPi * 0.123 * 64 - 1.0), 1e-12);
}

TEST(ToneSet, HarmonicsAndSamples) {
    const double amps[3] = {2, 1, 1}, phases[3] = {0, 0, 0};
    ToneSet set;
    set.InitHarmonics(0.1, amps, phases, 3);
    ASSERT_EQ(set.Count(), 3);
    EXPECT_EQ(set.Tones()[0].Frequency(), 0.0);
    EXPECT_DOUBLE_EQ(set.Tones()[2].Frequency(), 0.2);
    // One step back from phase 0 for each tone.
    EXPECT_NEAR(set.NextSample(), 2 + std::cos(2 * kPi * 0.1) + std::cos(2 * kPi * 0.2), 1e-12);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    Tone t(0.1, 1.0, -kPi / 2);
    // The constructor wraps -pi/2 into the positive turn. Five steps of 0.1 then take off pi.
    EXPECT_DOUBLE_EQ(t.Phase(), 3 * kPi / 2);
    t.Rewind(5);  // half a turn back
    EXPECT_NEAR(t.Phase(), kPi / 2, 1e-12);
}

} // namespace
