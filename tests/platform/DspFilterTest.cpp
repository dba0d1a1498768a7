/*
 * Checks the FIR, multirate, biquad, peak-follower, band-pass design and median code of plat::dsp
 * in two ways. Some tests compare with numbers read from reference data; others build the expected
 * output by a plainer route, such as filtering in full and then sampling down, and compare the
 * faster path with it. Streaming tests cut one signal into blocks of uneven length, so a filter
 * has to carry its delay line and phase from call to call. Tests of lanes keep a twin object per
 * lane, run it alone on the same blocks and ask for exactly equal results. Refusal tests pass bad
 * set-ups or overlapping blocks and expect false.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/dsp/Fir.h"
#include "platform/dsp/Iir.h"
#include "platform/dsp/Median.h"
#include "platform/dsp/PeakFollow.h"
#include "tests/support/ReferenceData.h"

namespace dsp = plat::dsp;

namespace {

// The function-local static is built on the first call and then shared by the tests that ask for
// it, so the data is loaded once per run and not at all when no such test runs.
const testsupport::ReferenceData& filters() {
    static const testsupport::ReferenceData data("dsp/filters.txt");
    return data;
}

const testsupport::ReferenceData& bandpass() {
    static const testsupport::ReferenceData data("dsp/bandpass.txt");
    return data;
}

// The same n and seed give the same values within one build. The standard fixes the output of
// mt19937 but not that of normal_distribution, so the values may differ between standard
// libraries. Tests that use this must therefore compute what they expect and not store it.
std::vector<double> noise(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> dist;
    std::vector<double> v(n);
    for (double& x : v) x = dist(gen);
    return v;
}

// Taps that read the same from either end, as the rate tables' are.
std::vector<double> symmetric_noise(size_t n, unsigned seed) {
    // Only the first half is copied onto the second, back to front. With n = 3, v[2] takes v[0]
    // and the middle value stays; with n = 1 nothing is copied.
    std::vector<double> v = noise(n, seed);
    for (size_t i = 0; i < n / 2; ++i) v[n - 1 - i] = v[i];
    return v;
}

// Block lengths that cross the delay line's length in every way.
const size_t kBlocks[] = {1, 3, 0, 7, 2, 40, 11, 5, 64, 13};

// ---- FIR ------------------------------------------------------------------------

TEST(DspFir, MatchesReferenceWholeInBlocksAndInPlace) {
    // The three arrays belong together: the output was recorded for exactly these taps and this
    // input, so they can only be changed as a set.
    const auto& taps = filters()["fir_taps"];
    const auto& in = filters()["fir_in"];
    const auto& want = filters()["fir_out"];
    dsp::FirFilter fir;
    ASSERT_TRUE(fir.Init(taps.data(), taps.size()));
    EXPECT_EQ(fir.TapCount(), taps.size());

    std::vector<double> out(in.size());
    ASSERT_TRUE(fir.Filter(in.data(), out.data(), in.size()));
    // A tolerance and not equality, because the order in which the products are summed affects the
    // last bits.
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], want[i], 1e-12) << i;

    // Block by block, alternately in place: one stream.
    fir.Reset();
    // Starts as a copy of the input, since the in-place blocks find their samples here. The other
    // blocks read from in and only write here.
    std::vector<double> work = in;
    size_t at = 0, b = 0;
    while (at < in.size()) {
        // A block of length 0 leaves at where it is but still moves b on, so the loop ends. As b
        // is raised before it is tested, the first block runs in place. The table has ten entries,
        // an even count, so each length keeps its side: 1, 0, 2, 11 and 64 run in place, 3, 7, 40,
        // 5 and 13 from one buffer to the other.
        const size_t n = std::min(kBlocks[b++ % std::size(kBlocks)], in.size() - at);
        if (b % 2)
            ASSERT_TRUE(fir.FilterInPlace(work.data() + at, n));
        else
            ASSERT_TRUE(fir.Filter(in.data() + at, work.data() + at, n));
        at += n;
    }
    for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(work[i], want[i], 1e-12) << i;
}

// Each refusal is seen only as a false result. The calls run in order on one object, so the
// overlap checks need the successful Init before them; otherwise they would fail for lack of taps
// and prove nothing about overlap.
TEST(DspFir, RefusesBadSetUpsAndPartialOverlap) {
    dsp::FirFilter fir;
    double x[8] = {};
    EXPECT_FALSE(fir.Filter(x, x, 8));  // no set-up
    EXPECT_FALSE(fir.Init(x, 0));
    // One tap that is not finite is enough to have the whole set refused.
    const double bad[2] = {1.0, std::numeric_limits<double>::infinity()};
    EXPECT_FALSE(fir.Init(bad, 2));
    const double taps[3] = {1, 2, 3};
    ASSERT_TRUE(fir.Init(taps, 3));
    // Input is x[0..5] and output x[1..6]: writing x[1] would destroy a sample still to be read.
    // Only the same block or separate blocks are accepted.
    EXPECT_FALSE(fir.Filter(x, x + 1, 6));
    EXPECT_TRUE(fir.Filter(x, x + 4, 4));  // adjacent, not overlapping

    // One tap: a gain.
    const double gain = 2.5;
    // Init on an object already in use replaces its three taps. The products 2.5, -5 and 10 are
    // exact in binary, so plain equality is right below.
    ASSERT_TRUE(fir.Init(&gain, 1));
    double v[3] = {1, -2, 4};
    ASSERT_TRUE(fir.FilterInPlace(v, 3));
    EXPECT_EQ(v[0], 2.5);
    EXPECT_EQ(v[1], -5.0);
    EXPECT_EQ(v[2], 10.0);
}

// The expected stream comes from two simple steps over the whole input, a full-rate FIR and then
// sample_down. The decimator gets the same input in blocks, and its joined outputs must agree in
// count and value for each factor and starting phase.
TEST(DspFirDecimator, EqualsFilterThenSampleDownAcrossBlocks) {
    // Taps of no symmetry, and symmetric ones of odd and even counts (their
    // pairs are folded), down to one and two taps.
    const std::vector<double> tapSets[] = {noise(17, 1),          symmetric_noise(17, 5), symmetric_noise(18, 6),
                                           symmetric_noise(1, 7), symmetric_noise(2, 8),  symmetric_noise(3, 9)};
    const std::vector<double> in = noise(300, 2);
    for (const std::vector<double>& taps : tapSets) {
        for (int factor : {1, 2, 3, 5}) {
            for (int phase = 0; phase < factor; ++phase) {
                dsp::FirFilter fir;
                ASSERT_TRUE(fir.Init(taps.data(), taps.size()));
                std::vector<double> full(in.size());
                ASSERT_TRUE(fir.Filter(in.data(), full.data(), in.size()));
                // Sized for factor 1, which keeps every sample, and cut to the real count after
                // sample_down has reported it.
                std::vector<double> want(in.size());
                size_t wantCount = 0;
                // A copy, because sample_down writes the phase for its next block back into its
                // argument, while the loop's phase is still needed for Init below.
                int p = phase;
                ASSERT_TRUE(dsp::sample_down(full.data(), full.size(), want.data(), wantCount, factor, p));
                want.resize(wantCount);

                dsp::FirDecimator dec;
                ASSERT_TRUE(dec.Init(taps.data(), taps.size(), factor, phase));
                std::vector<double> got;
                size_t at = 0, b = 0;
                while (at < in.size()) {
                    const size_t n = std::min(kBlocks[b++ % std::size(kBlocks)], in.size() - at);
                    // One element more than the block, so that the pointer is valid even when n is
                    // 0.
                    std::vector<double> out(n + 1, 99.0);
                    // A value no block here can produce, so a call that leaves the count unset is
                    // noticed, also for the empty block.
                    size_t produced = 12345;
                    // Asked before Filter, since the count depends on the current phase and Filter
                    // moves that phase on.
                    const size_t expected = dec.OutputCount(n);
                    ASSERT_TRUE(dec.Filter(in.data() + at, n, out.data(), produced));
                    ASSERT_EQ(produced, expected);
                    got.insert(got.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(produced));
                    at += n;
                }
                ASSERT_EQ(got.size(), want.size()) << factor << " " << phase;
                for (size_t i = 0; i < want.size(); ++i)
                    ASSERT_NEAR(got[i], want[i], 1e-12) << taps.size() << " taps, factor " << factor << ", " << i;
            }
        }
    }
}

// Two sets of decimators with equal set-ups see the same blocks: one goes through FilterLanes, the
// other through Filter, lane by lane. After each call the counts, phases and outputs must agree
// exactly, so a state error shows in the block where it arises.
TEST(DspFirDecimator, LanesEqualEachDecimatorAloneBitForBit) {
    // 1 to 4 lanes of the rate tables' lengths (odd and even), every phase,
    // blocks across calls that cross the delay line's length and a pass's
    // room: each lane is bit for bit what the decimator computes alone.
    // Symmetric taps (folded pairs) and taps of no symmetry.
    struct Case {
        size_t lanes, taps;
        int factor;
        bool symmetric;
    };
    const Case cases[] = {{4, 130, 3, false}, {4, 87, 2, false}, {3, 87, 2, false}, {2, 130, 3, false},
                          {1, 87, 2, false},  {4, 5, 3, false},  {4, 130, 3, true},  {4, 87, 2, true},
                          {3, 87, 5, true},   {1, 130, 3, true}, {2, 4, 1, true}};
    // One pass over these lengths covers 9025 samples. The first entry then comes round again, cut
    // from 6144 to the 2975 samples that are left of 12000.
    const size_t kLong[] = {6144, 1, 700, 0, 129, 3, 2048};
    for (const Case& c : cases) {
        // All lanes of a case share one set of taps, as FilterLanes refuses lanes whose taps
        // differ.
        const std::vector<double> taps = c.symmetric ? symmetric_noise(c.taps, 22) : noise(c.taps, 21);
        for (int phase = 0; phase < c.factor; ++phase) {
            std::vector<dsp::FirDecimator> lanes(c.lanes), alone(c.lanes);
            std::vector<std::vector<double>> in(c.lanes);
            for (size_t k = 0; k < c.lanes; ++k) {
                ASSERT_TRUE(lanes[k].Init(taps.data(), taps.size(), c.factor, phase));
                ASSERT_TRUE(alone[k].Init(taps.data(), taps.size(), c.factor, phase));
                // Each lane gets its own seed, so that a result written to the wrong lane cannot
                // pass for the right one.
                in[k] = noise(12000, 30 + unsigned(k));
            }
            size_t at = 0, b = 0;
            while (at < 12000) {
                const size_t n = std::min(kLong[b++ % std::size(kLong)], 12000 - at);
                std::vector<dsp::FirDecimator*> decimators;
                std::vector<const double*> src;
                // The 99.0 marks places that must stay unwritten. The extra element keeps
                // got[k][produced] in range even when factor 1 fills all n places.
                std::vector<std::vector<double>> got(c.lanes, std::vector<double>(n + 1, 99.0));
                std::vector<double*> dst;
                for (size_t k = 0; k < c.lanes; ++k) {
                    decimators.push_back(&lanes[k]);
                    src.push_back(in[k].data() + at);
                    dst.push_back(got[k].data());
                }
                size_t produced = 12345;
                // Lane 0 speaks for all, since the lanes have one factor and one phase. It must be
                // read before the call moves the phase on.
                const size_t expected = lanes[0].OutputCount(n);
                ASSERT_TRUE(dsp::FirDecimator::FilterLanes(decimators.data(), src.data(), c.lanes, n, dst.data(),
                                                           produced));
                ASSERT_EQ(produced, expected);
                for (size_t k = 0; k < c.lanes; ++k) {
                    std::vector<double> want(n + 1, 99.0);
                    size_t wantCount = 0;
                    ASSERT_TRUE(alone[k].Filter(in[k].data() + at, n, want.data(), wantCount));
                    ASSERT_EQ(wantCount, produced);
                    EXPECT_EQ(lanes[k].Phase(), alone[k].Phase());
                    // Exact equality, with no tolerance: running in lanes may not change even the
                    // rounding.
                    for (size_t i = 0; i < produced; ++i)
                        ASSERT_EQ(got[k][i], want[i]) << c.taps << " taps, phase " << phase << ", lane " << k
                                                      << ", at " << at << " + " << i;
                    // The first place after the output must still hold its filler, which shows
                    // that the lane wrote no more than it reported.
                    EXPECT_EQ(got[k][produced], 99.0);
                }
                at += n;
            }
        }
    }
}

// Lanes can run together only when they are set up and agree in taps and phase. After the refused
// calls the count, outputs and input are checked to be as they were, so the refusal has to come
// before anything is written.
TEST(DspFirDecimator, LanesRefuseWhatTheyCannotRun) {
    const std::vector<double> taps = noise(9, 1), other = noise(9, 2);
    const std::vector<double> in = noise(64, 3);
    dsp::FirDecimator a, b, c, d, unset;
    ASSERT_TRUE(a.Init(taps.data(), taps.size(), 2));
    ASSERT_TRUE(b.Init(taps.data(), taps.size(), 2));
    ASSERT_TRUE(c.Init(taps.data(), taps.size(), 2, 1));  // another phase
    ASSERT_TRUE(d.Init(other.data(), other.size(), 2));   // other taps
    EXPECT_TRUE(a.CanShareLanes(b));
    EXPECT_FALSE(a.CanShareLanes(c));
    EXPECT_FALSE(a.CanShareLanes(d));
    // Without a set-up a decimator cannot share lanes even with itself.
    EXPECT_FALSE(unset.CanShareLanes(unset));
    std::vector<double> out1(40, 7.0), out2(40, 7.0);
    // Five entries, so that the arrays are long enough for the call with five lanes. Outputs may
    // repeat in dst because these calls are meant to be refused.
    const double* src[5] = {in.data(), in.data(), in.data(), in.data(), in.data()};
    double* dst[5] = {out1.data(), out2.data(), out1.data(), out2.data(), out1.data()};
    size_t produced = 5;
    dsp::FirDecimator* withPhase[2] = {&a, &c};
    dsp::FirDecimator* withTaps[2] = {&a, &d};
    dsp::FirDecimator* withUnset[2] = {&a, &unset};
    // The entries repeat a and b, which agree in taps, factor and phase, so a mismatch between
    // set-ups is not what gets this call refused.
    dsp::FirDecimator* five[5] = {&a, &b, &a, &b, &a};
    EXPECT_FALSE(dsp::FirDecimator::FilterLanes(withPhase, src, 2, 64, dst, produced));
    EXPECT_FALSE(dsp::FirDecimator::FilterLanes(withTaps, src, 2, 64, dst, produced));
    EXPECT_FALSE(dsp::FirDecimator::FilterLanes(withUnset, src, 2, 64, dst, produced));
    EXPECT_FALSE(dsp::FirDecimator::FilterLanes(five, src, 5, 64, dst, produced));
    // An output inside another lane's input.
    std::vector<double> shared = in;
    const double* srcShared[2] = {shared.data(), in.data()};
    // At factor 2 the 64 inputs give 32 outputs, here shared[10..41], which lies inside lane 0's
    // input shared[0..63]. Each lane taken alone would be fine, so the check has to compare
    // outputs with the inputs of all lanes.
    double* dstShared[2] = {out1.data(), shared.data() + 10};
    dsp::FirDecimator* pair[2] = {&a, &b};
    EXPECT_FALSE(dsp::FirDecimator::FilterLanes(pair, srcShared, 2, 64, dstShared, produced));
    EXPECT_EQ(produced, 5u);
    EXPECT_EQ(a.Phase(), 0);
    for (double v : out1) EXPECT_EQ(v, 7.0);
    EXPECT_EQ(shared, in);
}

// The expected stream is the input with zeros put in by sample_up and then filtered at the high
// rate. The interpolator must give the same without being handed the zeros. One tap with factor 3
// is the sparse case: at phase 0 only outputs 0, 3, 6 and so on can differ from zero.
TEST(DspFirInterpolator, EqualsSampleUpThenFilterAcrossBlocks) {
    for (size_t tapCount : {1u, 2u, 7u, 87u}) {
        const std::vector<double> taps = noise(tapCount, 3);
        const std::vector<double> in = noise(200, 4);
        for (int factor : {1, 2, 3}) {
            for (int phase = 0; phase < factor; ++phase) {
                std::vector<double> up(in.size() * size_t(factor));
                ASSERT_TRUE(dsp::sample_up(in.data(), in.size(), up.data(), factor, phase));
                dsp::FirFilter fir;
                ASSERT_TRUE(fir.Init(taps.data(), taps.size()));
                std::vector<double> want(up.size());
                ASSERT_TRUE(fir.Filter(up.data(), want.data(), up.size()));

                dsp::FirInterpolator interp;
                ASSERT_TRUE(interp.Init(taps.data(), taps.size(), factor, phase));
                std::vector<double> got;
                size_t at = 0, b = 0;
                while (at < in.size()) {
                    const size_t n = std::min(kBlocks[b++ % std::size(kBlocks)], in.size() - at);
                    // Each input gives exactly factor outputs whatever the phase, so there is no
                    // count to report. For an empty block this vector is empty and its pointer may
                    // be null, and the call must still succeed.
                    std::vector<double> out(n * size_t(factor));
                    ASSERT_TRUE(interp.Filter(in.data() + at, n, out.data()));
                    got.insert(got.end(), out.begin(), out.end());
                    at += n;
                }
                ASSERT_EQ(got.size(), want.size());
                for (size_t i = 0; i < want.size(); ++i)
                    EXPECT_NEAR(got[i], want[i], 1e-12) << tapCount << " " << factor << " " << phase << " " << i;
            }
        }
    }
}

// A phase is valid from 0 to factor - 1, so 2 is refused for factor 2 and 3 for factor 3.
TEST(DspFirMultirate, RefuseBadFactorsPhasesAndOverlap) {
    const double taps[3] = {1, 2, 1};
    dsp::FirDecimator dec;
    dsp::FirInterpolator interp;
    EXPECT_FALSE(dec.Init(taps, 3, 0, 0));
    EXPECT_FALSE(dec.Init(taps, 3, 2, 2));
    EXPECT_FALSE(dec.Init(taps, 3, 2, -1));
    EXPECT_FALSE(interp.Init(taps, 3, 3, 3));
    EXPECT_FALSE(interp.Init(taps, 0, 2, 0));
    ASSERT_TRUE(dec.Init(taps, 3, 2, 1));
    // A refused Reset must leave the old phase in place, which the next line confirms.
    EXPECT_FALSE(dec.Reset(2));
    EXPECT_EQ(dec.Phase(), 1);
    double x[10] = {};
    size_t produced = 0;
    // Ten inputs at factor 2 from phase 1 give five outputs, x[2..6], in the middle of the input.
    EXPECT_FALSE(dec.Filter(x, 10, x + 2, produced));
    ASSERT_TRUE(interp.Init(taps, 3, 2, 0));
    // Four inputs at factor 2 give eight outputs, x[2..9], which just fit the array but cover the
    // inputs x[2] and x[3].
    EXPECT_FALSE(interp.Filter(x, 4, x + 2));
}

TEST(DspSampling, DownCarriesThePhaseUpFillsGroups) {
    // Factor 3 from phase 1 over blocks of 5, 4 and 2: inputs 1, 4, 7, 10.
    const double in[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The phase is the index, within the next block, of the next sample to keep. From 1, the block
    // 0..4 keeps 1 and 4 and leaves 2; the block 5..8 keeps 7 and leaves 1; the block 9..10 keeps
    // 10 and leaves 2.
    int phase = 1;
    std::vector<double> got;
    size_t at = 0;
    for (size_t n : {5u, 4u, 2u}) {
        double out[5];
        size_t produced = 0;
        ASSERT_TRUE(dsp::sample_down(in + at, n, out, produced, 3, phase));
        got.insert(got.end(), out, out + produced);
        at += n;
    }
    EXPECT_EQ(got, (std::vector<double>{1, 4, 7, 10}));
    EXPECT_EQ(phase, 2);  // the next kept input would be 13, two into the next block

    // A block shorter than the phase keeps nothing and moves the phase on.
    phase = 2;
    // Starts at 9 so that the 0 expected below must have been written by the call.
    size_t produced = 9;
    double out[2];
    ASSERT_TRUE(dsp::sample_down(in, 2, out, produced, 3, phase));
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(phase, 0);
    // The assignment is itself the argument: it sets phase to 3 and passes that variable by
    // reference. Phase 3 is out of range for factor 3.
    EXPECT_FALSE(dsp::sample_down(in, 2, out, produced, 3, phase = 3));

    std::vector<double> up = {5, 6, 7, 0, 0, 0};  // in place: the output is the input
    // In place the values must be spread from the back. Going forward, writing 5 to index 1 would
    // destroy the 6 before it had been read. Phase 1 puts each value second in its group of two.
    ASSERT_TRUE(dsp::sample_up(up.data(), 3, up.data(), 2, 1));
    EXPECT_EQ(up, (std::vector<double>{0, 5, 0, 6, 0, 7}));
    EXPECT_FALSE(dsp::sample_up(up.data(), 3, up.data(), 2, 2));
}

// ---- biquad cascades ----------------------------------------------------------

TEST(DspBiquad, MatchesReferenceWholeInBlocksAndOneByOne) {
    for (int k = 0; k < 3; ++k) {
        const std::string name = "biquad_" + std::to_string(k);
        // Six numbers per section, in the order b0, b1, b2, a0, a1, a2, which is why the section
        // count is the size divided by 6.
        const auto& sos = filters()[name + "_sos"];
        const auto& in = filters()[name + "_in"];
        const auto& want = filters()[name + "_out"];
        dsp::BiquadCascade iir;
        ASSERT_TRUE(iir.Init(sos.data(), sos.size() / 6));
        EXPECT_EQ(iir.Sections(), sos.size() / 6);
        std::vector<double> out(in.size());
        ASSERT_TRUE(iir.Filter(in.data(), out.data(), in.size()));
        for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(out[i], want[i], 1e-10) << name << " " << i;

        iir.Reset();
        std::vector<double> work = in;
        size_t at = 0, b = 0;
        while (at < in.size()) {
            const size_t n = std::min(kBlocks[b++ % std::size(kBlocks)], in.size() - at);
            // Every third block goes through FilterOne, sample by sample, and the rest through
            // FilterInPlace. Both must use the same section state, or the stream would break at
            // each change. With ten lengths and a step of three, a given length takes both ways
            // over several passes.
            if (b % 3 == 0) {
                for (size_t i = 0; i < n; ++i) ASSERT_TRUE(iir.FilterOne(in[at + i], work[at + i]));
            } else {
                ASSERT_TRUE(iir.FilterInPlace(work.data() + at, n));
            }
            at += n;
        }
        for (size_t i = 0; i < in.size(); ++i) EXPECT_NEAR(work[i], want[i], 1e-10) << name << " " << i;
    }
}

TEST(DspBiquad, ZeroB0OrA0IsTakenAsOne) {
    // b0 0 -> 1 and a0 0 -> 1: y[n] = x[n] + 0.5 x[n-1] - 0.25 y[n-1].
    const double sos[6] = {0.0, 0.5, 0.0, 0.0, 0.25, 0.0};
    dsp::BiquadCascade iir;
    ASSERT_TRUE(iir.Init(sos, 1));
    double y[3];
    // A unit impulse, so the outputs are 1, then 0.5 - 0.25 = 0.25, then -0.25 * 0.25 = -0.0625.
    // Had b0 been taken as 0, the first output would be 0.
    const double x[3] = {1, 0, 0};
    ASSERT_TRUE(iir.Filter(x, y, 3));
    EXPECT_DOUBLE_EQ(y[0], 1.0);
    EXPECT_DOUBLE_EQ(y[1], 0.5 - 0.25);
    EXPECT_DOUBLE_EQ(y[2], -0.25 * 0.25);
}

// Covers use before Init, a coefficient that is not a number, a count of zero sections and an
// output that starts one sample into its own input.
TEST(DspBiquad, RefusesBadSetUps) {
    dsp::BiquadCascade iir;
    double y = 0;
    EXPECT_FALSE(iir.FilterOne(1.0, y));
    const double sos[6] = {1, 0, 0, 1, std::nan(""), 0};
    EXPECT_FALSE(iir.Init(sos, 1));
    EXPECT_FALSE(iir.Init(sos, 0));
    const double good[6] = {1, 0, 0, 1, 0, 0};
    ASSERT_TRUE(iir.Init(good, 1));
    double x[4] = {1, 2, 3, 4};
    EXPECT_FALSE(iir.Filter(x, x + 1, 3));
}

// Stable sections whose designs differ by a factor on every coefficient.
std::vector<double> sections(size_t count, double scale) {
    // scale multiplies b0 and b1 only; b2 stays at -0.05 and the feedback part does not change, so
    // lanes of different scale have the same poles.
    std::vector<double> sos;
    for (size_t s = 0; s < count; ++s) {
        // This is the pole radius, since a2 is r squared. It grows from 0.5 by 0.05 per section
        // and would reach 1 at s = 10, so count has to stay at 10 or below for the cascade to be
        // stable.
        const double r = 0.5 + 0.05 * double(s);
        sos.insert(sos.end(), {0.2 * scale, 0.1 * scale, -0.05, 1.0, -2 * r * std::cos(0.3 + 0.1 * double(s)), r * r});
    }
    return sos;
}

// As with the decimators, each lane has a twin that runs alone. The twin's gains are applied by
// hand around its FilterInPlace, and at the end the two streams must be equal in every bit that ==
// can see.
TEST(DspBiquad, LanesEqualEachCascadeAloneBitForBit) {
    // 1 to 4 lanes, 1 to 7 sections (more than the five run together), lanes
    // of other designs (each lane steps with its own coefficients), a lane
    // with fewer sections (it runs apart), gains on the way in and out from
    // one block into another, blocks across calls.
    struct Case {
        size_t lanes, sections;
        int otherLane;  // -1: all of one design; -2: every lane its own
        int shortLane;  // -1: none; else this lane has fewer sections
        bool gains;     // from src into dst with gains, else in place without
    };
    const Case cases[] = {{1, 5, -1, -1, false}, {2, 5, -1, -1, false}, {3, 2, -1, -1, false},
                          {4, 5, -1, -1, false}, {4, 7, -1, -1, false}, {4, 1, -1, -1, false},
                          {4, 5, 2, -1, false},  {3, 6, 0, -1, false},  {4, 5, -2, -1, true},
                          {3, 3, -2, -1, true},  {4, 7, 1, -1, true},   {4, 1, -2, 3, false},
                          {4, 5, -2, 2, true},   {3, 3, 0, 0, false},   {2, 2, -2, 1, true},
                          {4, 6, -2, 0, false}};
    for (const Case& c : cases) {
        std::vector<dsp::BiquadCascade> lanes(c.lanes), alone(c.lanes);
        std::vector<std::vector<double>> src(c.lanes), together(c.lanes), single(c.lanes);
        std::vector<double> inGains(c.lanes), outGains(c.lanes);
        for (size_t k = 0; k < c.lanes; ++k) {
            // With -2 the lanes get 1, 1.05, 1.1 and 1.15. Otherwise the one lane named by
            // otherLane gets 1.5 and the rest get 1.
            const double scale = c.otherLane == -2 ? 1.0 + 0.05 * double(k) : int(k) == c.otherLane ? 1.5 : 1.0;
            // The short lane has two sections fewer but never less than one: 5 becomes 3, 2
            // becomes 1, and 1 stays 1.
            const size_t count = int(k) == c.shortLane ? std::max<size_t>(c.sections, 3) - 2 : c.sections;
            const auto sos = sections(count, scale);
            ASSERT_TRUE(lanes[k].Init(sos.data(), count));
            ASSERT_TRUE(alone[k].Init(sos.data(), count));
            src[k] = noise(300, 7 + unsigned(k));
            // With gains the output goes to a separate block, filled with 9.0 so that missed
            // samples show. Without gains the block holds the input, as the call works in place.
            together[k] = c.gains ? std::vector<double>(300, 9.0) : src[k];
            single[k] = src[k];
            inGains[k] = c.gains ? 1.0 + 0.25 * double(k) : 1.0;
            outGains[k] = c.gains ? 0.5 + 0.1 * double(k) : 1.0;
        }
        size_t at = 0, b = 0;
        while (at < 300) {
            const size_t n = std::min(kBlocks[b++ % std::size(kBlocks)], 300 - at);
            std::vector<dsp::BiquadCascade*> cascades;
            std::vector<const double*> from;
            std::vector<double*> blocks;
            for (size_t k = 0; k < c.lanes; ++k) {
                cascades.push_back(&lanes[k]);
                from.push_back(c.gains ? src[k].data() + at : together[k].data() + at);
                blocks.push_back(together[k].data() + at);
                double* x = single[k].data() + at;
                // Gain in, filter, gain out, in this order: folding both gains into one product
                // would round differently and break the exact comparison. Where a case has no
                // gains both are 1.0, which changes nothing.
                for (size_t i = 0; i < n; ++i) x[i] *= inGains[k];
                ASSERT_TRUE(alone[k].FilterInPlace(x, n));
                for (size_t i = 0; i < n; ++i) x[i] *= outGains[k];
            }
            // Two overloads are covered: one with separate source, destination and gains per lane,
            // and one that filters in place without gains.
            if (c.gains)
                ASSERT_TRUE(dsp::BiquadCascade::FilterLanes(cascades.data(), from.data(), blocks.data(), inGains.data(),
                                                            outGains.data(), c.lanes, n));
            else
                ASSERT_TRUE(dsp::BiquadCascade::FilterLanes(cascades.data(), blocks.data(), c.lanes, n));
            at += n;
        }
        for (size_t k = 0; k < c.lanes; ++k)
            for (size_t i = 0; i < 300; ++i)
                ASSERT_EQ(together[k][i], single[k][i])
                    << c.lanes << " lanes, " << c.sections << " sections, other " << c.otherLane << ", short "
                    << c.shortLane << ", lane " << k << ", sample " << i;
    }
}

// Low- and high-pass sections with b = (1, +-2, 1), as the rate designs
// have them, and sets with one section of another shape (in the middle, or
// last after unit sections as the integrating designs have it): alone and in
// lanes (four of the set, and four where lanes 1 and 3 have the set without
// the other section, so that a section is unit in some lanes only) every
// output is bit for bit the transposed direct form with all five products
// formed.
TEST(DspBiquad, UnitSectionsEqualTheFullProductsBitForBit) {
    // A section at otherAt keeps b0 = 1 and the same feedback terms but has other b1 and b2.
    // Passing -1 matches no index and gives a set of unit sections only.
    auto unit_sections = [](size_t count, double b1, int otherAt) {
        std::vector<double> sos;
        for (size_t s = 0; s < count; ++s) {
            const double r = 0.9 + 0.02 * double(s);
            const double a1 = -2 * r * std::cos(0.05 + 0.02 * double(s));
            if (int(s) == otherAt)
                sos.insert(sos.end(), {1.0, -0.8, -0.15, 1.0, a1, r * r});
            else
                sos.insert(sos.end(), {1.0, b1, 1.0, 1.0, a1, r * r});
        }
        return sos;
    };
    // Takes x by value and returns it filtered, one sample at a time through all sections. It
    // never divides by a0, so it holds only for sections with a0 = 1, as built above.
    auto reference = [](const std::vector<double>& sos, std::vector<double> x) {
        // Two state values per section: six coefficients each, so the size divided by 3.
        std::vector<double> z(sos.size() / 3, 0.0);
        for (double& v : x)
            for (size_t s = 0; s < sos.size() / 6; ++s) {
                const double* c = sos.data() + 6 * s;
                // The order matters. y needs the old first state, and the first state needs the
                // old second one, so the second is updated last. The terms must also keep their
                // grouping, since a sum added up in another order may round differently and the
                // comparison is exact.
                const double y = c[0] * v + z[2 * s];
                z[2 * s] = c[1] * v - c[4] * y + z[2 * s + 1];
                z[2 * s + 1] = c[2] * v - c[5] * y;
                v = y;
            }
        return x;
    };
    struct Case {
        size_t sections;
        double b1;
        int otherAt;  // -1: all unit
    };
    // The odd section stands in the middle, last, next to last, first, or is the only one; the
    // first two cases have none.
    const Case cases[] = {{5, 2.0, -1}, {7, -2.0, -1}, {5, -2.0, 2}, {5, -2.0, 4}, {6, 2.0, 4}, {4, 2.0, 0}, {1, 2.0, 0}};
    for (const Case& c : cases) {
        const auto sos = unit_sections(c.sections, c.b1, c.otherAt);
        const auto plain = unit_sections(c.sections, c.b1, -1);
        std::vector<double> in = noise(400, 11);
        in[3] = -0.0;
        in[4] = 0.0;
        const std::vector<double> want = reference(sos, in);
        const std::vector<double> wantPlain = reference(plain, in);
        dsp::BiquadCascade alone;
        ASSERT_TRUE(alone.Init(sos.data(), c.sections));
        std::vector<double> out(in.size());
        ASSERT_TRUE(alone.Filter(in.data(), out.data(), in.size()));
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(out[i], want[i]) << c.sections << " sections, other at " << c.otherAt << ", alone, " << i;
        // When otherAt is -1 the two designs are the same, so the mixed run repeats the plain one.
        for (const bool mixed : {false, true}) {
            constexpr size_t count = 4;
            std::vector<dsp::BiquadCascade> lanes(count);
            // Each lane starts from its own copy of the same input and is filtered in place, so
            // equal designs must give equal blocks.
            std::vector<std::vector<double>> blocks(count, in);
            std::vector<dsp::BiquadCascade*> cascades;
            std::vector<double*> values;
            for (size_t k = 0; k < count; ++k) {
                const auto& design = mixed && k % 2 == 1 ? plain : sos;
                ASSERT_TRUE(lanes[k].Init(design.data(), c.sections));
                cascades.push_back(&lanes[k]);
                values.push_back(blocks[k].data());
            }
            ASSERT_TRUE(dsp::BiquadCascade::FilterLanes(cascades.data(), values.data(), count, in.size()));
            for (size_t k = 0; k < count; ++k) {
                const auto& expected = mixed && k % 2 == 1 ? wantPlain : want;
                for (size_t i = 0; i < in.size(); ++i)
                    ASSERT_EQ(blocks[k][i], expected[i])
                        << c.sections << " sections, other at " << c.otherAt << (mixed ? ", mixed" : "") << ", lane " << k
                        << ", " << i;
            }
        }
    }
}

TEST(DspBiquad, LanesRefuseWhatTheyCannotRun) {
    const auto sos = sections(2, 1.0);
    dsp::BiquadCascade a, b, unset;
    ASSERT_TRUE(a.Init(sos.data(), 2));
    ASSERT_TRUE(b.Init(sos.data(), 2));
    double x[4] = {1, 2, 3, 4}, y[4] = {1, 2, 3, 4};
    // Derived from kLanes, so the test still asks for one lane too many if that constant changes.
    constexpr size_t kTooMany = dsp::BiquadCascade::kLanes + 1;
    double* blocks[kTooMany] = {};
    dsp::BiquadCascade* many[kTooMany] = {};
    for (size_t k = 0; k < kTooMany; ++k) {
        blocks[k] = k % 2 ? y : x;
        many[k] = k % 2 ? &b : &a;
    }
    EXPECT_FALSE(dsp::BiquadCascade::FilterLanes(many, blocks, kTooMany, 4));
    EXPECT_FALSE(dsp::BiquadCascade::FilterLanes(many, blocks, 0, 4));
    dsp::BiquadCascade* withUnset[2] = {&a, &unset};
    EXPECT_FALSE(dsp::BiquadCascade::FilterLanes(withUnset, blocks, 2, 4));
    // A null block is refused when there are samples to run, but the last call of this test
    // accepts the same array with a length of 0, where no block is touched.
    double* noBlock[2] = {x, nullptr};
    EXPECT_FALSE(dsp::BiquadCascade::FilterLanes(many, noBlock, 2, 4));
    EXPECT_EQ(x[0], 1.0);  // nothing ran
    EXPECT_TRUE(dsp::BiquadCascade::FilterLanes(many, noBlock, 2, 0));
}

// ---- peak followers -------------------------------------------------------------

TEST(DspPeakFollow, LanesEqualEachFollowerAloneBitForBit) {
    // 1 to 4 lanes, in place and into other blocks, blocks across calls of
    // every length against the four-sample steps; peaks, decays and a NaN.
    const double decay = 0.97;
    for (size_t count = 1; count <= 4; ++count) {
        for (bool inPlace : {false, true}) {
            std::vector<std::vector<double>> in(count), got(count), want(count);
            std::vector<double> value(count);
            for (size_t k = 0; k < count; ++k) {
                in[k] = noise(300, 40 + unsigned(k));
                // At another index in each lane, so a NaN in one lane falls on ordinary samples in
                // the others.
                in[k][17 + k] = std::numeric_limits<double>::quiet_NaN();
                got[k] = inPlace ? in[k] : std::vector<double>(300, 99.0);
                want[k].resize(300);
                double v = 0.5 * double(k);
                value[k] = v;
                // The model for one lane: a larger sample becomes the new value, any other lets it
                // decay. From 0.5, a sample of 0.2 gives 0.485 and a sample of 1 gives 1. A
                // comparison with NaN is false, so a NaN only causes a decay step and never enters
                // the held value.
                for (size_t i = 0; i < 300; ++i) want[k][i] = v = in[k][i] > v ? in[k][i] : v * decay;
            }
            size_t at = 0, b = 0;
            while (at < 300) {
                const size_t n = std::min(kBlocks[b++ % std::size(kBlocks)], 300 - at);
                std::vector<const double*> src;
                std::vector<double*> dst;
                for (size_t k = 0; k < count; ++k) {
                    // In place, source and destination are the same pointer, and the samples not
                    // yet reached still hold the input.
                    src.push_back((inPlace ? got[k].data() : in[k].data()) + at);
                    dst.push_back(got[k].data() + at);
                }
                dsp::follow_peaks_lanes(src.data(), dst.data(), count, n, decay, value.data());
                at += n;
            }
            for (size_t k = 0; k < count; ++k) {
                // Comparing the bit patterns is stricter than ==, which takes 0.0 and -0.0 for
                // equal.
                for (size_t i = 0; i < 300; ++i)
                    ASSERT_EQ(std::bit_cast<uint64_t>(got[k][i]), std::bit_cast<uint64_t>(want[k][i]))
                        << count << " lanes, in place " << inPlace << ", lane " << k << ", " << i;
                // value is both read and written by the calls: it brings each lane's start in and
                // carries the held value from one block to the next, so it must end at the last
                // output.
                EXPECT_EQ(value[k], want[k].back());
            }
        }
    }
}

// ---- Butterworth band-pass ----------------------------------------------------

std::complex<double> response(const std::vector<double>& sos, double f, double fs) {
    // This is z to the power -1 on the unit circle at frequency f. Each section is then a ratio of
    // two quadratics in it, and the cascade's response is their product.
    const std::complex<double> zi = std::polar(1.0, -2 * std::numbers::pi * f / fs);
    std::complex<double> h = 1.0;
    for (size_t s = 0; s + 6 <= sos.size(); s += 6)
        h *= (sos[s] + sos[s + 1] * zi + sos[s + 2] * zi * zi) / (sos[s + 3] + sos[s + 4] * zi + sos[s + 5] * zi * zi);
    return h;
}

// Solves z*z + a1*z + a2 = 0 for each section after dividing by a0. With a1 = -1 and a2 = 0.5 the
// value under the root is -1, which gives the poles 0.5 + 0.5i and 0.5 - 0.5i.
std::vector<std::complex<double>> poles_of(const std::vector<double>& sos) {
    std::vector<std::complex<double>> poles;
    for (size_t s = 0; s + 6 <= sos.size(); s += 6) {
        const double a1 = sos[s + 4] / sos[s + 3], a2 = sos[s + 5] / sos[s + 3];
        // The root is taken in complex numbers because the value under it is negative for a
        // conjugate pair; a real square root would give NaN.
        const std::complex<double> root = std::sqrt(std::complex<double>(a1 * a1 - 4 * a2));
        poles.push_back((-a1 + root) / 2.0);
        poles.push_back((-a1 - root) / 2.0);
    }
    return poles;
}

TEST(DspButterworth, BandPassMatchesScipy) {
    for (int k = 0; k < 4; ++k) {
        const std::string name = "bandpass_" + std::to_string(k);
        const auto& spec = bandpass()[name + "_spec"];
        const double fs = spec[0], f1 = spec[1], f2 = spec[2];
        // Five sections of six coefficients: a band-pass of order 5 has ten poles, two per
        // section.
        std::vector<double> sos(30, 0.0);
        ASSERT_TRUE(dsp::butterworth_bandpass(5, fs, f1, f2, sos.data())) << name;

        // The same poles (the sections may pair and order them differently).
        const auto& want = bandpass()[name + "_poles"];
        std::vector<std::complex<double>> got = poles_of(sos);
        // The reference stores each pole as a real and an imaginary part, hence the factor of two.
        ASSERT_EQ(got.size() * 2, want.size());
        for (size_t i = 0; i < want.size(); i += 2) {
            const std::complex<double> p(want[i], want[i + 1]);
            // Each reference pole looks for the nearest computed one, so the order of the sections
            // does not matter.
            double best = 1e9;
            for (const auto& q : got) best = std::min(best, std::abs(q - p));
            EXPECT_LT(best, 1e-9) << name << " pole " << p;
        }
        // The same magnitude response, and gain 1 at the centre.
        const auto& freq = bandpass()[name + "_freq"];
        const auto& mag = bandpass()[name + "_mag"];
        // The bound has a fixed part for the stop band, where the magnitude is near 0 and a purely
        // relative bound would be too strict, and a relative part for the rest.
        for (size_t i = 0; i < freq.size(); ++i)
            EXPECT_NEAR(std::abs(response(sos, freq[i], fs)), mag[i], 1e-7 + 1e-6 * mag[i]) << name << " " << freq[i];
        // The bilinear transform bends the frequency axis, so the centre is the geometric mean of
        // the edges after tan, taken back by atan. For edges 100 and 200 at a rate of 1000 it lies
        // near 144, not at the plain mean of 141.4.
        const double w0 = std::sqrt(std::tan(std::numbers::pi * f1 / fs) * std::tan(std::numbers::pi * f2 / fs));
        const double fc = fs / std::numbers::pi * std::atan(w0);
        EXPECT_NEAR(std::abs(response(sos, fc, fs)), 1.0, 1e-10) << name;
        // At either edge a Butterworth response has half the power, which is a magnitude of
        // sqrt(0.5).
        EXPECT_NEAR(std::abs(response(sos, f1, fs)), std::sqrt(0.5), 1e-8) << name;
        EXPECT_NEAR(std::abs(response(sos, f2, fs)), std::sqrt(0.5), 1e-8) << name;

        // The cascade runs it: a tone at the centre keeps its amplitude.
        dsp::BiquadCascade iir;
        ASSERT_TRUE(iir.Init(sos.data(), 5));
        if (k == 0) {
            const size_t n = 65536;
            std::vector<double> x(n), y(n);
            for (size_t i = 0; i < n; ++i) x[i] = std::sin(2 * std::numbers::pi * fc * double(i) / fs);
            ASSERT_TRUE(iir.Filter(x.data(), y.data(), n));
            double peak = 0;
            // Only the second half counts, once the start-up transient has died away. The bound is
            // loose because samples need not fall exactly on the crest of the tone.
            for (size_t i = n / 2; i < n; ++i) peak = std::max(peak, std::fabs(y[i]));
            EXPECT_NEAR(peak, 1.0, 1e-3);
        }
    }
}

// The edges must satisfy 0 < f1 < f2 < fs / 2. With a rate of 1000 an upper edge of 500 is already
// out, as tan has no finite value there. A NaN edge, order 0 and a null output are refused too.
TEST(DspButterworth, RefusesEdgesOutOfRange) {
    double sos[30];
    EXPECT_FALSE(dsp::butterworth_bandpass(5, 1000, 0, 100, sos));
    EXPECT_FALSE(dsp::butterworth_bandpass(5, 1000, 200, 100, sos));
    EXPECT_FALSE(dsp::butterworth_bandpass(5, 1000, 100, 500, sos));
    EXPECT_FALSE(dsp::butterworth_bandpass(0, 1000, 100, 200, sos));
    EXPECT_FALSE(dsp::butterworth_bandpass(5, 1000, std::nan(""), 200, sos));
    EXPECT_FALSE(dsp::butterworth_bandpass(5, 1000, 100, 200, nullptr));
    // Other orders have as many sections.
    double four[24];
    // Order 4 writes four sections, so 24 values. The half-power check at the lower edge shows
    // that the design also holds for an even order.
    ASSERT_TRUE(dsp::butterworth_bandpass(4, 1000, 100, 200, four));
    EXPECT_NEAR(std::abs(response(std::vector<double>(four, four + 24), 100, 1000)), std::sqrt(0.5), 1e-9);
}

// ---- median -----------------------------------------------------------------------

TEST(DspMedian, MatchesReferenceWithRepeatedEnds) {
    const auto& in = filters()["median_in"];
    // From h = 0, a mask of one sample that returns the input unchanged, up to a mask of 81.
    for (int h : {0, 1, 2, 5, 40}) {
        const auto& want = filters()["median_" + std::to_string(h) + "_out"];
        dsp::MedianFilter med;
        ASSERT_TRUE(med.Init(h));
        EXPECT_EQ(med.MaskSize(), 2 * h + 1);
        std::vector<double> out(in.size());
        ASSERT_TRUE(med.Filter(in.data(), out.data(), in.size()));
        // Exact equality is right here: the mask length is odd, so a median is one of the input
        // values and no arithmetic rounds it.
        EXPECT_EQ(out, want) << h;
        std::vector<double> same = in;
        // In place the filter must keep the samples it overwrites, because up to h later windows
        // still need their original values.
        ASSERT_TRUE(med.Filter(same.data(), same.data(), same.size()));
        EXPECT_EQ(same, want) << "in place, h " << h;
    }
}

// The ends are filled by repeating the first and last sample, so even a block shorter than the
// mask has a full window at every place. Use before Init and a negative h are refused.
TEST(DspMedian, ShortBlocksNaNAndBadSetUps) {
    dsp::MedianFilter med;
    double x[3] = {3, 1, 2}, y[3];
    EXPECT_FALSE(med.Filter(x, y, 3));
    EXPECT_FALSE(med.Init(-1));
    ASSERT_TRUE(med.Init(4));  // a mask longer than the block
    ASSERT_TRUE(med.Filter(x, y, 3));
    // Windows (3 3 3 3 3 1 2 2 2), (3 3 3 3 1 2 2 2 2), (3 3 3 1 2 2 2 2 2).
    EXPECT_EQ(y[0], 3);
    // Sorted, the second window is 1 2 2 2 2 3 3 3 3, and the fifth of its nine values is 2.
    EXPECT_EQ(y[1], 2);
    EXPECT_EQ(y[2], 2);
    double one = 5, out = 0;
    // One sample is both ends at once, so all nine places of the window hold 5.
    ASSERT_TRUE(med.Filter(&one, &out, 1));
    EXPECT_EQ(out, 5);
    double withNaN[5] = {1, std::nan(""), 3, 4, 5}, res[5];
    ASSERT_TRUE(med.Init(1));
    ASSERT_TRUE(med.Filter(withNaN, res, 5));
    EXPECT_EQ(res[0], 1);  // (1 1 NaN): NaN sorts last
    // With NaN sorted last the window reads 3, 4, NaN, so the middle is 4 and the NaN moves the
    // result without becoming it.
    EXPECT_EQ(res[2], 4);  // (NaN 3 4)
    EXPECT_FALSE(med.Filter(withNaN, withNaN + 1, 4));
}

} // namespace
