/*
 * Asks a filter bank for signal streams at given rates and corners, runs blocks of samples through
 * it and checks the numbers as well as the structure that was built. A stream describes its rate,
 * corners and delay, points to its current block and links to its parent, so a test can walk from
 * a result back to the root. Equal requests must return the same stream, and the stage counts show
 * what is shared. Input is written in place into the board's first channel before each Process,
 * and the output has to be copied before the next one overwrites it. Some stages are also tested
 * alone, on a hand-made parent stream.
 */
#include "processing/chain/FilterBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "processing/chain/RateStages.h"
#include "processing/chain/TolmProcessor.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/chain/ArrayBoard.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

using namespace SignalAnalysis;

namespace {

// A corner of 0 means no filter on that side, and fields not set here keep the defaults of
// StreamRequest; tests fill in the envelope, reduction or zoom fields themselves.
StreamRequest request(int fs, float f1 = 0.0f, float f2 = 0.0f, int integration = 0) {
    StreamRequest r;
    r.fs = fs;
    r.f1 = f1;
    r.f2 = f2;
    r.integration = integration;
    return r;
}

// Joins a bank to a board of plain arrays. Init has to be called before streams are requested; a
// test that builds stages by hand can leave the bank alone.
class Bank : public ::testing::Test {
protected:
    // The filter stages read their coefficients from this folder when they are created, so it is
    // set before a test body runs.
    Bank() { settings_.CoefficientsDir(K2200_COEFFICIENTS_DIR); }

    void Init(int fs, int n) {
        board_ = std::make_unique<testsupport::ArrayBoard>(fs, n);
        // The bank keeps reading from this address, so the channel vector must never be resized
        // afterwards; new samples are copied into it instead.
        bank_.Init(board_.get(), fs, 0, board_->channels[0].data(), n);
    }
    // Feeds blocks of the input and collects a stream's blocks.
    std::vector<double> Run(const std::vector<double>& input, const SignalStream& s) {
        std::vector<double> out;
        const size_t n = board_->channels[0].size();
        // Only whole blocks are run; a remainder shorter than a block is left out.
        for (size_t at = 0; at + n <= input.size(); at += n) {
            std::copy_n(input.begin() + static_cast<long>(at), n, board_->channels[0].begin());
            bank_.Process();
            // Takes the fixed count of the stream, which suits stages that deliver the same number
            // of samples for every block.
            out.insert(out.end(), s.samples, s.samples + s.count);
        }
        return out;
    }

    testsupport::AppLogCapture log_;
    testsupport::SettingsScope settings_;
    // Declared before the bank, so it is destroyed after it and the bank's pointers into the board
    // hold for as long as the bank exists.
    std::unique_ptr<testsupport::ArrayBoard> board_;
    FilterBank bank_;
};

// Each window's minimum and maximum, the one that came first first.
void expect_extremes(const std::vector<double>& in, const std::vector<double>& out, size_t window) {
    // The number of windows comes from the output, so a short output would be checked only in
    // part; callers assert its size first.
    for (size_t w = 0; w < out.size() / 2; ++w) {
        const auto first = in.begin() + static_cast<long>(window * w);
        const auto mn = std::min_element(first, first + static_cast<long>(window));
        const auto mx = std::max_element(first, first + static_cast<long>(window));
        // Compares positions, not values. The window {3, 1, 5, 2} has its minimum at 1 and its
        // maximum at 2 and gives 1, 5; {5, 1} gives 5, 1. In a constant window both positions are
        // the same and either order is right.
        const bool minFirst = mn < mx;
        EXPECT_EQ(out[2 * w], minFirst ? *mn : *mx) << w;
        EXPECT_EQ(out[2 * w + 1], minFirst ? *mx : *mn) << w;
    }
}

void expect_stream(const std::vector<double>& got, const std::vector<double>& want) {
    // A failed ASSERT leaves only this helper, not the calling test, but it does keep the loop
    // from reading past the shorter vector.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1e-12) << i;
}

} // namespace

TEST_F(Bank, DecimationPathMatchesFilteringAndSlicing) {
    const testsupport::ReferenceData ref("chain/bank.txt");
    // 196608 / 4096 is 48, or 3 * 2 * 2 * 2 * 2, and a block of 768 is a multiple of 48, so every
    // stage delivers whole blocks.
    Init(196608, 768);
    const SignalStream* s = bank_.GetStream(request(4096));
    ASSERT_NE(s, nullptr);
    // 3, then four times 2; each stage is shared by what follows it.
    ASSERT_EQ(bank_.Decimators().Size(), 5u);
    // The parent links lead from the result to the root, so each stream is inserted at the front.
    // That puts the factor 3 stage first and pairs path[k] with the reference numbered k + 1.
    std::vector<const SignalStream*> path;
    // The decimators' outputs; the FIR stages between them only describe.
    for (const SignalStream* p = s; p && p != &bank_.Root(); p = p->parent)
        if (p->samples) path.insert(path.begin(), p);
    std::vector<double> input = ref["decim_in"];
    // Every stage of the path against the whole-stream reference.
    std::vector<std::vector<double>> outs(path.size());
    const size_t n = 768;
    // Copies a full block each time, so the reference input must hold a multiple of 768 samples.
    for (size_t at = 0; at < input.size(); at += n) {
        std::copy_n(input.begin() + static_cast<long>(at), n, board_->channels[0].begin());
        bank_.Process();
        for (size_t k = 0; k < path.size(); ++k)
            outs[k].insert(outs[k].end(), path[k]->samples, path[k]->samples + path[k]->count);
    }
    ASSERT_EQ(path.size(), 5u);
    for (size_t k = 0; k < path.size(); ++k) expect_stream(outs[k], ref["decim_" + std::to_string(k + 1)]);

    EXPECT_EQ(s->fs, 4096);
    EXPECT_EQ(s->count, 16);
    // The two rate fields form a fraction, root samples per output sample: here 48 / 1, so a block
    // of 768 leaves 16.
    EXPECT_EQ(s->rateNum, 48);
    EXPECT_EQ(s->rateDen, 1);
    // 65 taps' half at the root's rate, then 43 at 3, 6, 12 and 24 root samples each.
    EXPECT_EQ(s->delay, 65 + 43 * (3 + 6 + 12 + 24));
    // The corner of the last decimator, 1600 Hz.
    EXPECT_FLOAT_EQ(s->f2, 4096 / 2.56f);
}

// Runs the path on its own with a source made by hand; the fixture only supplies the coefficient
// folder. The factor 6 from 8192 to 49152 Hz is built as 2 and then 3, so 128 samples become 768.
TEST_F(Bank, InterpolationPathMatchesStuffingAndFiltering) {
    const testsupport::ReferenceData ref("chain/bank.txt");
    SignalStream source;
    source.fs = 8192;
    source.f2 = 8192;
    std::vector<double> block(128);
    // The source points into this vector, so each new block is copied over the old one and the
    // vector keeps its size.
    source.samples = block.data();
    source.count = 128;
    InterpolationPath path;
    path.SetSource(&source);
    const SignalStream* s = path.GetPath(request(49152));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(path.Size(), 2u);
    // Two links up, because one more stream lies between the outputs of the two stages.
    const SignalStream* first = s->parent->parent;  // the factor-2 stage's output
    ASSERT_EQ(first->fs, 16384);
    EXPECT_EQ(s->fs, 49152);
    EXPECT_EQ(s->count, 768);
    EXPECT_EQ(s->rateNum, 1);
    EXPECT_EQ(s->rateDen, 6);
    std::vector<double> out1, out2;
    const auto& input = ref["interp_in"];
    for (size_t at = 0; at < input.size(); at += 128) {
        std::copy_n(input.begin() + static_cast<long>(at), 128, block.begin());
        path.Process();
        out1.insert(out1.end(), first->samples, first->samples + first->count);
        out2.insert(out2.end(), s->samples, s->samples + s->count);
    }
    expect_stream(out1, ref["interp_1"]);
    expect_stream(out2, ref["interp_2"]);
    // Unreachable: nothing built.
    EXPECT_EQ(path.GetPath(request(20000)), nullptr);
    // 20000 / 8192 is no whole factor. The refusal leaves the two stages built earlier as they
    // were.
    EXPECT_EQ(path.Size(), 2u);
}

// Compares pointers, not contents: an equal request must return the very same stream, so its
// filters run once per block however many users it has.
TEST_F(Bank, EqualRequestsShareStagesAndStreams) {
    Init(196608, 1536);
    const SignalStream* a = bank_.GetStream(request(8192));
    const SignalStream* b = bank_.GetStream(request(8192));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(bank_.Decimators().Size(), 4u);  // 3, 2, 2, 2
    // 4096 Hz passes the same four and adds one.
    ASSERT_NE(bank_.GetStream(request(4096)), nullptr);
    // Without sharing there would be 4 + 5 = 9 stages.
    EXPECT_EQ(bank_.Decimators().Size(), 5u);
    // The same high-pass twice is one stage; another corner is another stage.
    const SignalStream* h1 = bank_.GetStream(request(8192, 10.0f, 0.0f, 1));
    EXPECT_EQ(h1, bank_.GetStream(request(8192, 10.0f, 0.0f, 1)));
    EXPECT_NE(h1, bank_.GetStream(request(8192, 2.0f, 0.0f, 1)));
    // Three high-pass requests, two of them equal, give two stages.
    EXPECT_EQ(bank_.HighPassCount(), 2u);
    // The filter takes its input from the stream already built for 8192 Hz instead of repeating
    // the decimation.
    EXPECT_EQ(h1->parent, a);
    EXPECT_EQ(h1->integration, 1);
}

TEST_F(Bank, RootPlainLowPassAndRefusals) {
    Init(65536, 4096);
    // A request at the root's own rate without filters needs no stage and returns the root itself.
    EXPECT_EQ(bank_.GetStream(request(65536)), &bank_.Root());
    // Another channel, or a rate without a path: nothing built.
    StreamRequest other = request(65536);
    other.channel = 1;
    EXPECT_EQ(bank_.GetStream(other), nullptr);
    EXPECT_EQ(bank_.GetStream(request(50000)), nullptr);
    EXPECT_EQ(bank_.GetStream(request(131072)), nullptr);
    // The refused requests, one of them above the root's rate, must not leave half a path behind.
    EXPECT_EQ(bank_.Decimators().Size(), 0u);

    // 32768 / 20000 is below 2.5: no low-pass stage; 10000 gets one.
    const SignalStream* d = bank_.GetStream(request(32768, 0.0f, 20000.0f));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(bank_.LowPassCount(), 0u);
    EXPECT_EQ(d->fs, 32768);
    EXPECT_FLOAT_EQ(d->f2, 12800.0f);  // the decimator's corner: 32768 / 2.56
    // 32768 / 10000 is about 3.28, which is above the limit of 2.5.
    const SignalStream* l = bank_.GetStream(request(32768, 0.0f, 10000.0f));
    EXPECT_EQ(bank_.LowPassCount(), 1u);
    EXPECT_FLOAT_EQ(l->f2, 10000.0f);
    EXPECT_EQ(l->parent, d);
}

TEST_F(Bank, CornerAtTheHighestRate) {
    Init(589824, 3072);
    const SignalStream* s = bank_.GetStream(request(196608));
    ASSERT_NE(s, nullptr);
    // The usual rule would give 196608 / 2.56 = 76800 Hz; at this rate the decimator's corner is
    // 90000 Hz instead.
    EXPECT_FLOAT_EQ(s->f2, 90000.0f);
}

// Integration is carried out inside the high-pass stage. With f1 = 0 there is no such stage, so
// the plain decimated stream comes back, and its integration field is what tells a caller so.
TEST_F(Bank, IntegrationWithoutCornerIsNeitherFilteredNorIntegrated) {
    Init(65536, 1024);
    const SignalStream* d = bank_.GetStream(request(32768));
    EXPECT_EQ(bank_.GetStream(request(32768, 0.0f, 0.0f, 1)), d);
    EXPECT_EQ(bank_.GetStream(request(32768, 0.0f, 0.0f, 2)), d);
    EXPECT_EQ(bank_.HighPassCount(), 0u);
}

// Single integration scales with the board's rate scale, double integration with its second
// factor. The stages made by hand show this as ratios of gains, the bank's own stage as the level
// of a sine.
TEST_F(Bank, IntegrationGainsComeFromTheBoard) {
    Init(65536, 1024);
    IirStage plain;
    ASSERT_TRUE(plain.InitHighPass(bank_.Root(), false, 10.0f, 1, 1.0, 1.0));
    // Set after Init but before the stream is requested; the peak checked below shows that the
    // stage gets these values and not the ones in force at Init.
    board_->rateScale = 2.5f;
    board_->secondFactor = 4.0f;
    const SignalStream* one = bank_.GetStream(request(65536, 10.0f, 0.0f, 1));
    ASSERT_NE(one, nullptr);
    IirStage reference;
    ASSERT_TRUE(reference.InitHighPass(bank_.Root(), false, 10.0f, 1, 2.5, 4.0));
    // Both factors are passed, 2.5 and 4, but a single integration must use only the first.
    EXPECT_DOUBLE_EQ(reference.OutputGain(), plain.OutputGain() * 2.5);
    IirStage twice;
    ASSERT_TRUE(twice.InitHighPass(bank_.Root(), false, 10.0f, 2, 1.0, 4.0));
    IirStage twicePlain;
    ASSERT_TRUE(twicePlain.InitHighPass(bank_.Root(), false, 10.0f, 2, 1.0, 1.0));
    EXPECT_DOUBLE_EQ(twice.OutputGain(), twicePlain.OutputGain() * 4.0);

    // The bank's stage is the one made with the board's gains: a 100 Hz sine
    // of amplitude 1 in acceleration becomes 2.5 / (2 pi 100) in velocity
    // (well above the corner, where integration is exact).
    std::vector<double> in(65536);
    // One second of signal, which Run feeds as 64 blocks of 1024.
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(2 * std::numbers::pi * 100.0 * i / 65536.0);
    const auto out = Run(in, *one);
    // Looks only at the last 4096 samples, 1/16 s or 6.25 periods of the sine, when the filter's
    // starting transient has faded and at least one full crest is included.
    const auto peak = *std::max_element(out.end() - 4096, out.end());
    EXPECT_NEAR(peak, 2.5 / (2 * std::numbers::pi * 100.0), 0.02 * 2.5 / (2 * std::numbers::pi * 100.0));
}

// The settling time is 3 divided by the lowest high-pass corner in the bank: 1 Hz gives 3 s
// whatever the 10 Hz stage needs, and 0.5 Hz gives 6 s. Without a high-pass it is 0.
TEST_F(Bank, SettlingTimeOfTheLowestCorner) {
    Init(65536, 1024);
    EXPECT_EQ(bank_.GetSettlingSeconds(), 0.0f);
    bank_.GetStream(request(65536, 10.0f));
    bank_.GetStream(request(65536, 1.0f));
    EXPECT_FLOAT_EQ(bank_.GetSettlingSeconds(), 3.0f);
    StreamRequest env = request(65536);
    env.envelope = true;
    env.envFs = 65536;
    // The high-pass behind an envelope counts towards the settling time just like one in the
    // signal path.
    env.envF1 = 0.5f;
    bank_.GetStream(env);
    EXPECT_FLOAT_EQ(bank_.GetSettlingSeconds(), 6.0f);
}

// Both failures are reported twice, as an exception and as a log entry whose text is checked here.
TEST_F(Bank, UnknownIntegrationAndMissingFilesThrow) {
    Init(65536, 1024);
    EXPECT_THROW(bank_.GetStream(request(65536, 10.0f, 0.0f, 3)), std::runtime_error);
    EXPECT_TRUE(log_.Contains("HP I ERR"));
    testsupport::TempDir empty;
    settings_.CoefficientsDir(empty.Path().string());
    EXPECT_THROW(bank_.GetStream(request(65536, 10.0f)), std::runtime_error);
    EXPECT_TRUE(log_.Contains("ERROR READ FILTER COEFS"));
    // A stage whose setup throws must not stay in the bank, where a later equal request could find
    // it.
    EXPECT_EQ(bank_.HighPassCount(), 0u);
}

// A reduction of 8 works on windows of 16 samples and keeps two values from each, so 4096 samples
// give 256 pairs, or 512 values.
TEST_F(Bank, TolmKeepsBothExtremesInTheirOrder) {
    Init(65536, 4096);
    StreamRequest r = request(65536);
    r.reduction = 8;
    const SignalStream* s = bank_.GetStream(r);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->count, 512);
    EXPECT_EQ(s->reduction, 8);
    EXPECT_EQ(s->rateNum, 8);
    EXPECT_EQ(bank_.GetStream(r), s);
    EXPECT_EQ(bank_.TolmCount(), 1u);
    std::vector<double> in(4096);
    // The changing amplitude makes the position of the extremes vary from window to window, so
    // both orders of a pair are exercised.
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.37 * static_cast<double>(i)) * (1 + i % 5);
    const auto out = Run(in, *s);
    ASSERT_EQ(out.size(), 512u);
    expect_extremes(in, out, 16);
}

// Windows of 128 samples (65536 Hz to 1024 points a second) over blocks of
// 800 (a recording's 100 groups): blocks complete 6 or 7 windows, and every
// pair comes out.
TEST(TolmStage, BlocksOfPartWindowsKeepEveryPair) {
    std::vector<double> block(800);
    SignalStream parent;
    parent.fs = 65536;
    parent.samples = block.data();
    parent.count = static_cast<int32_t>(block.size());
    TolmProcessor stage;
    ASSERT_TRUE(stage.Init(parent, 64));
    // Announces the smaller yield, 800 / 128 = 6 whole windows or 12 values; a block that
    // completes a seventh window delivers 14.
    EXPECT_EQ(stage.Stream().count, 12);
    std::vector<double> in(16 * block.size());
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.0123 * static_cast<double>(i)) * (1 + i % 7);
    std::vector<double> out;
    for (size_t at = 0; at < in.size(); at += block.size()) {
        std::copy_n(in.begin() + static_cast<long>(at), block.size(), block.begin());
        stage.Process();
        // OutputCount gives the yield of the block just processed. Using the announced count would
        // collect 16 * 12 = 192 values and lose four pairs.
        out.insert(out.end(), stage.Stream().samples, stage.Stream().samples + stage.OutputCount());
    }
    // 16 * 800 = 12800 samples are exactly 100 windows, so no part window is left over at the end.
    ASSERT_EQ(out.size(), 200u);
    expect_extremes(in, out, 128);
}

// The envelope works on the reduced stream: 65536 / 8 is 8192 Hz, the rate asked for, so the first
// request needs no further decimation.
TEST_F(Bank, EnvelopeOfAReducedStream) {
    Init(65536, 4096);
    StreamRequest r = request(65536);
    r.reduction = 8;
    r.envelope = true;
    r.envFs = 8192;
    const SignalStream* s = bank_.GetStream(r);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->envelope);
    EXPECT_EQ(s->envFs, 8192);
    EXPECT_EQ(s->count, 512);
    EXPECT_EQ(bank_.EnvelopeCount(), 1u);
    // Followed peaks decay with the 4.7 ms time constant at 8192 Hz.
    std::vector<double> in(4096, 0.0);
    // A single spike at the start: the first window yields 1 and then 0, and what follows is zero,
    // so the output shows nothing but the decay.
    in[0] = 1.0;
    const auto out = Run(in, *s);
    EXPECT_EQ(out[0], 1.0);
    // The constant is 1 / 0.0047 s; over one sample at 8192 Hz the envelope falls to about 0.974
    // of its value, after ten to about 0.771.
    const double decay = std::exp(-212.7659574468085 / 8192);
    EXPECT_NEAR(out[10], std::pow(decay, 10), 1e-12);

    // An envelope decimated further, high-passed and low-passed.
    StreamRequest r2 = r;
    r2.envFs = 2048;
    r2.envF1 = 5.0f;
    r2.envF2 = 500.0f;
    const SignalStream* e = bank_.GetStream(r2);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->envFs, 2048);
    EXPECT_FLOAT_EQ(e->envF1, 5.0f);
    EXPECT_FLOAT_EQ(e->envF2, 500.0f);
    EXPECT_EQ(e->count, 128);
    // Still one envelope stage: the second request takes the existing envelope and adds its
    // decimation by 4, from 512 to 128 samples, and its filters behind it.
    EXPECT_EQ(bank_.EnvelopeCount(), 1u);
    EXPECT_EQ(bank_.GetStream(r2), e);
}

TEST_F(Bank, ExactResamplingGoesDownToTheStandardRateAndUp) {
    Init(65536, 4096);
    StreamRequest r = request(12288, 0.0f, 1000.0f);
    r.resampleExact = true;
    const SignalStream* s = bank_.GetStream(r);
    ASSERT_NE(s, nullptr);
    // 1000 Hz is served by the 1600 Hz range at 4096 Hz: down by 16, up by 3.
    EXPECT_EQ(s->fs, 12288);
    EXPECT_EQ(s->count, 768);
    // 16 / 3 root samples per output sample: a block of 4096 becomes 256 at 4096 Hz and then 768.
    EXPECT_EQ(s->rateNum, 16);
    EXPECT_EQ(s->rateDen, 3);
    EXPECT_EQ(bank_.InterpolationPathCount(), 1u);
    EXPECT_EQ(bank_.GetStream(r), s);
    // A rate that 4096 Hz cannot reach stays at 4096 Hz, then the high-pass.
    StreamRequest odd = request(10000, 2.0f, 1000.0f);
    odd.resampleExact = true;
    const SignalStream* o = bank_.GetStream(odd);
    ASSERT_NE(o, nullptr);
    // An exact rate that cannot be reached is not refused. Callers have to take the rate from the
    // stream they get, not from their request.
    EXPECT_EQ(o->fs, 4096);
    EXPECT_FLOAT_EQ(o->f1, 2.0f);
    EXPECT_EQ(bank_.HighPassCount(), 1u);
}

TEST_F(Bank, ZoomMixersAreSharedPerInputAndFrequency) {
    Init(65536, 4096);
    StreamRequest z = request(65536);
    z.hasCentral = true;
    z.fcentral = 1000.0;
    // In the request this is the rate wanted after mixing, 16384 Hz; in the resulting stream the
    // same field reads 65536, the rate of the input.
    z.centralParam = 16384;
    const SignalStream *i1 = nullptr, *q1 = nullptr, *i2 = nullptr, *q2 = nullptr;
    ASSERT_TRUE(bank_.GetZoomStreams(z, i1, q1));
    ASSERT_TRUE(bank_.GetZoomStreams(z, i2, q2));
    EXPECT_EQ(i1, i2);
    EXPECT_EQ(q1, q2);
    EXPECT_EQ(bank_.ZoomMixerCount(), 1u);
    EXPECT_EQ(i1->fs, 16384);
    EXPECT_EQ(i1->count, 1024);
    EXPECT_TRUE(i1->hasCentral);
    EXPECT_EQ(i1->centralParam, 65536);
    // Each decimation adds two links, its filter description and its output, so two of them make
    // four.
    EXPECT_EQ(i1->parent->parent->parent->parent->fs, 65536);  // two decimations by 2
    // Another central frequency needs its own mixer, even though the input and the output rate
    // stay the same.
    z.fcentral = 2000.0;
    ASSERT_TRUE(bank_.GetZoomStreams(z, i2, q2));
    EXPECT_EQ(bank_.ZoomMixerCount(), 2u);
    z.hasCentral = false;
    EXPECT_FALSE(bank_.GetZoomStreams(z, i2, q2));

    // A tone at the central frequency + 10 Hz comes out as a 10 Hz phasor of
    // half its amplitude, continuously over blocks (its image at twice the
    // central frequency lies in the decimators' stop band).
    z.hasCentral = true;
    z.fcentral = 10000.0;
    ASSERT_TRUE(bank_.GetZoomStreams(z, i1, q1));
    std::vector<double> in(4 * 4096);
    for (size_t k = 0; k < in.size(); ++k) in[k] = std::cos(2 * std::numbers::pi * 10010.0 * k / 65536.0);
    std::vector<double> re, im;
    for (size_t at = 0; at < in.size(); at += 4096) {
        std::copy_n(in.begin() + static_cast<long>(at), 4096, board_->channels[0].begin());
        bank_.Process();
        re.insert(re.end(), i1->samples, i1->samples + i1->count);
        im.insert(im.end(), q1->samples, q1->samples + q1->count);
    }
    // Starts half-way through the 4096 output samples, after the filters have filled. A real
    // cosine splits into two phasors of half its amplitude and one is filtered out, hence 0.5. The
    // step of 97 makes the checks fall at changing places within the blocks of 1024.
    for (size_t k = 2048; k < re.size(); k += 97) EXPECT_NEAR(std::hypot(re[k], im[k]), 0.5, 2e-3) << k;
}

// With five samples per block and a factor of 2, the first block gives 0, 2, 4 and the second 6,
// 8. Restarting at each block would give 5, 7, 9 in the second.
TEST(SampleStages, PhaseCarriesOverOddBlocks) {
    std::vector<double> block(5);
    SignalStream src;
    src.samples = block.data();
    src.count = 5;
    SampleDownStage down;
    ASSERT_TRUE(down.Init(src, 2));
    // The announced count is 5 / 2 rounded down; the first block delivers three, so the loop below
    // reads OutputCount.
    EXPECT_EQ(down.Stream().count, 2);
    EXPECT_EQ(down.Stream().fs, 32768);
    EXPECT_EQ(down.Stream().rateNum, 2);
    std::vector<double> got;
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < 5; ++i) block[static_cast<size_t>(i)] = 5 * b + i;
        ASSERT_TRUE(down.Process());
        got.insert(got.end(), down.Stream().samples, down.Stream().samples + down.OutputCount());
    }
    EXPECT_EQ(got, (std::vector<double>{0, 2, 4, 6, 8}));

    SampleUpStage up;
    ASSERT_TRUE(up.Init(src, 3));
    EXPECT_EQ(up.Stream().count, 15);
    EXPECT_EQ(up.Stream().fs, 196608);
    EXPECT_EQ(up.Stream().rateDen, 3);
    ASSERT_TRUE(up.Process());
    // Samples are spread out with zeros between them and multiplied by the factor, which makes up
    // for the level the zeros take away: the block now holds 5 to 9, so index 3 holds 3 * 6 = 18.
    EXPECT_EQ(up.Stream().samples[3], 3 * block[1]);
    EXPECT_EQ(up.Stream().samples[4], 0.0);
}

// Decimators handed to ProcessLanes as one group whose kernels cannot share
// lanes (factors 2 and 3 over blocks of one length, a factor 2 of another
// phase): the lanes refuse the group, and every decimator still runs, bit
// for bit as its own Process.
TEST(FilterDecimatorLanes, AGroupTheLanesRefuseRunsOneByOne) {
    struct Case {
        int factors[3];
        int skipFirstBlock;  // this one's phase moves ahead by one block of 301 first (-1: none)
    };
    const Case cases[] = {{{2, 3, 2}, -1}, {{3, 2, 2}, -1}, {{2, 2, 2}, 1}};
    for (const Case& c : cases) {
        constexpr int kN = 600;
        std::vector<std::vector<double>> blocks(3, std::vector<double>(kN));
        std::vector<SignalStream> parents(3);
        // Two sets with the same parents and factors: one runs as a group, the other singly as the
        // yardstick.
        FilterDecimator lanes[3], alone[3];
        for (size_t k = 0; k < 3; ++k) {
            parents[k].fs = 196608;
            parents[k].count = kN;
            parents[k].samples = blocks[k].data();
            ASSERT_TRUE(lanes[k].Init(parents[k], c.factors[k]));
            ASSERT_TRUE(alone[k].Init(parents[k], c.factors[k]));
        }
        // Seeded inside the loop, so each case sees the same noise.
        std::mt19937 gen(3);
        std::normal_distribution<double> noise;
        std::vector<double> x(4 * kN);
        for (double& v : x) v = noise(gen);
        if (c.skipFirstBlock >= 0) {
            // An odd block moves the phase of one pair only.
            const auto k = static_cast<size_t>(c.skipFirstBlock);
            // Process goes by the parent's current count, so one block can be shorter than those
            // before and after. As 301 is odd, a factor 2 decimator is left one sample out of step
            // with its neighbours.
            parents[k].count = 301;
            std::copy_n(x.begin(), 301, blocks[k].begin());
            // Both decimators of the pair take the odd block, so they remain in the same state and
            // can still be compared exactly.
            ASSERT_TRUE(lanes[k].Process());
            ASSERT_TRUE(alone[k].Process());
            parents[k].count = kN;
        }
        // Each parent gets the same noise scaled by 1, 2 or 3, so an output written to the wrong
        // decimator cannot go unnoticed.
        for (int block = 0; block < 3; ++block) {
            for (size_t k = 0; k < 3; ++k)
                for (int i = 0; i < kN; ++i) blocks[k][size_t(i)] = x[size_t(block * kN + i)] * double(k + 1);
            FilterDecimator* group[3] = {&lanes[0], &lanes[1], &lanes[2]};
            FilterDecimator::ProcessLanes(group, 3);
            for (size_t k = 0; k < 3; ++k) {
                ASSERT_TRUE(alone[k].Process());
                // 600 samples give 300 values for factor 2 and 200 for factor 3, also after the
                // odd block, because 600 is a multiple of both.
                for (int i = 0; i < kN / c.factors[k]; ++i)
                    ASSERT_EQ(lanes[k].Output().samples[i], alone[k].Output().samples[i])
                        << "factors " << c.factors[0] << c.factors[1] << c.factors[2] << ", decimator " << k
                        << ", block " << block << ", sample " << i;
            }
        }
    }
}

// Numbers are padded to fixed widths, so the spaces count. Once a central frequency is set, the
// rate, both corners and the integration are left out of the text.
TEST(SignalStreamText, PlainAndCentred) {
    SignalStream s;
    s.channel = 2;
    s.fs = 8192;
    s.f1 = 2;
    s.f2 = 3200;
    s.integration = 1;
    s.count = 512;
    EXPECT_EQ(s.ToText(), "ch:  2, fsc:  8192Hz, f1:    2Hz, f2:  3200Hz, I:  1, len:   512");
    s.hasCentral = true;
    s.fcentral = 1000;
    EXPECT_EQ(s.ToText(), "ch:  2, fcentral:  1000Hz, len:   512");
}
