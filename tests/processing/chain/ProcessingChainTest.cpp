/*
 * Runs a ProcessingChain on a board whose channels are plain arrays and checks what its requests
 * hand out, share and refuse. The usual order is Setup, the requests, samples written into the
 * board's arrays, ProcessBlock, then Step or StepTo until it returns false. Signal tests compare
 * the streams with amplitudes known from theory or, bit for bit, with a FilterBank run by itself.
 * The gate tests check that jumping from one due step to the next shows the members the same
 * counters as walking through the block sample by sample.
 */
#include "processing/chain/ProcessingChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "core/records/SpeedCheckSettings.h"
#include "processing/chain/StepGate.h"
#include "processing/processors/ConnectorCursor.h"
#include "processing/speed/SpeedCheck.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/processing/chain/ArrayBoard.h"

using namespace SignalAnalysis;

namespace {

// Builds a request with no upper corner (f2 = 0); tests that need a low-pass set f2 afterwards.
// Callers keep the result in a named variable because the chain can write to the request, as the
// corner limits do with f1.
StreamRequest request(uint8_t channel, int fs, float f1 = 0.0f, int integration = 0) {
    StreamRequest r;
    r.channel = channel;
    r.fs = fs;
    r.f1 = f1;
    r.f2 = 0.0f;
    r.integration = integration;
    return r;
}

// The board runs at 65536 Hz with 1024 samples per block, so a block lasts 1/64 s and a stream at
// fs has 1024 * fs / 65536 samples in it.
class Chain : public ::testing::Test {
protected:
    Chain() : board_(65536, 1024) {
        settings_.CoefficientsDir(K2200_COEFFICIENTS_DIR);
        chain_.Setup(&board_, nullptr, 0, nullptr);
    }
    // The corner limits are static and outlive the chain, so they are put back to zero here even
    // when a test stops early at a failed assertion.
    ~Chain() override { ProcessingChain::SetCornerLimits(0, 0, 0); }

    // Members are destroyed in reverse order: the chain goes first, while the board it points to
    // and the settings still exist.
    testsupport::SettingsScope settings_;
    testsupport::ArrayBoard board_;
    ProcessingChain chain_;
};

} // namespace

TEST_F(Chain, EqualRequestsShareConnectorsAndCounters) {
    StreamConnector *a = nullptr, *b = nullptr, *c = nullptr;
    auto r = request(0, 16384);
    ASSERT_TRUE(chain_.RequestStream(r, nullptr, a));
    auto r2 = request(0, 16384);
    ASSERT_TRUE(chain_.RequestStream(r2, nullptr, b));
    // An equal request yields the same connector, although it comes in a separate StreamRequest
    // object: the values are compared, not the address.
    EXPECT_EQ(a, b);
    auto r3 = request(1, 16384);
    ASSERT_TRUE(chain_.RequestStream(r3, nullptr, c));
    EXPECT_NE(a, c);
    // Another channel needs its own connector, but the counter depends on the rate alone: both
    // streams have a sample every 4 steps.
    EXPECT_EQ(&a->Counter(), &c->Counter());
    EXPECT_EQ(chain_.RateCounterCount(), 1);
    EXPECT_EQ(chain_.ConnectorCount(), 2u);
    // 1024 * 16384 / 65536 = 256.
    EXPECT_EQ(a->SamplesPerBlock(), 256);
    EXPECT_EQ(chain_.GetSamplingRate(), 65536);

    // Two channels in one connector.
    StreamConnector* two = nullptr;
    auto first = request(0, 16384), second = request(2, 16384);
    ASSERT_TRUE(chain_.RequestStream(first, &second, two));
    EXPECT_NE(two->SecondOutput(), nullptr);
    // Channel 0 alone and channel 0 paired with channel 2 are different requests, so the pair does
    // not reuse connector a.
    EXPECT_NE(two, a);

    // Channels without a bank.
    auto four = request(4, 16384);
    EXPECT_FALSE(chain_.RequestStream(four, nullptr, c));
    auto bad = request(5, 16384);
    // The first channel is valid here; an invalid second one is enough to refuse the whole
    // request.
    EXPECT_FALSE(chain_.RequestStream(first, &bad, c));
    // 65536 / 10000 is not a whole number, and the chain refuses the rate instead of delivering a
    // nearby one.
    auto unreachable = request(0, 10000);
    EXPECT_FALSE(chain_.RequestStream(unreachable, nullptr, c));
}

TEST_F(Chain, CountersGiveEachStreamItsSamplesInTimeOrder) {
    StreamConnector *slow = nullptr, *full = nullptr;
    auto r = request(0, 16384);
    ASSERT_TRUE(chain_.RequestStream(r, nullptr, slow));
    auto f = request(0, 65536);
    ASSERT_TRUE(chain_.RequestStream(f, nullptr, full));
    // The second block shows that ProcessBlock puts the counters back to the start; otherwise
    // Index() would go on from 256.
    for (int block = 0; block < 2; ++block) {
        chain_.ProcessBlock();
        int calls = 0, ready = 0, fullReady = 0;
        // The body runs before the first Step because ProcessBlock already stands on step 0, where
        // both streams have a sample. Step returns false once the block is used up, which gives
        // 1024 passes.
        do {
            ++calls;
            if (slow->Counter().IsReady()) {
                EXPECT_EQ(slow->Counter().Index(), ready);
                // At 16384 Hz sample k belongs to step 4k: sample 3 is seen at step 12, on the
                // 13th pass.
                EXPECT_EQ(calls - 1, 4 * ready);
                ++ready;
            }
            fullReady += full->Counter().IsReady();
        } while (chain_.Step());
        EXPECT_EQ(calls, 1024);
        EXPECT_EQ(ready, 256);
        EXPECT_EQ(fullReady, 1024);
    }
}

TEST_F(Chain, TriggerActiveAndChosenFlags) {
    StreamConnector* c = nullptr;
    auto r = request(0, 65536);
    ASSERT_TRUE(chain_.RequestStream(r, nullptr, c));
    // With 0 as the third argument of Setup the connector's flags are the board's tacho pulses
    // themselves, compared by address.
    EXPECT_EQ(c->Flags(), board_.TachoPulses());
    chain_.ProcessBlock();
    EXPECT_TRUE(chain_.IsTriggerActive());

    chain_.Setup(&board_, nullptr, 3, nullptr);
    EXPECT_TRUE(chain_.IsHighMode());
    // The new Setup dropped the earlier connector, so c has to be requested again before it is
    // used.
    ASSERT_TRUE(chain_.RequestStream(r, nullptr, c));
    // A third argument of 3 selects high mode, in which the flags come from the board's trigger
    // bytes.
    EXPECT_EQ(c->Flags(), board_.TriggerBytes());
    chain_.ProcessBlock();
    EXPECT_FALSE(chain_.IsTriggerActive());
    board_.trigger[700] = 2;  // only the value 1 marks a trigger
    chain_.ProcessBlock();
    EXPECT_FALSE(chain_.IsTriggerActive());
    // One marked sample anywhere in the block of 1024 makes the trigger active for that block.
    board_.trigger[700] = 1;
    board_.speed[0] = 12.5;
    chain_.ProcessBlock();
    EXPECT_TRUE(chain_.IsTriggerActive());
    // The speed is taken from the first entry of the board's speed array.
    EXPECT_EQ(chain_.SpeedAtBlockStart(), 12.5);
}

TEST_F(Chain, IntegratingRequestsKeepTheirCornerWithoutLimits) {
    // An accelerometer's velocity: 1 unit of acceleration at 100 Hz is
    // 1 / (2 pi 100) in velocity. Without limits (the system sets none) the
    // request keeps its corner and is integrated.
    StreamConnector* c = nullptr;
    auto r = request(0, 65536, 10.0f, 1);
    ASSERT_TRUE(chain_.RequestStream(r, nullptr, c));
    EXPECT_EQ(r.f1, 10.0f);
    EXPECT_EQ(c->First()->integration, 1);
    double peak = 0;
    // 64 blocks are one second. The peak is taken from block 48 on, the last quarter second or 25
    // periods, when the 10 Hz high-pass has settled.
    for (int block = 0; block < 64; ++block) {
        for (int i = 0; i < 1024; ++i)
            board_.channels[0][static_cast<size_t>(i)] =
                std::sin(2 * std::numbers::pi * 100.0 * (block * 1024 + i) / 65536.0);
        chain_.ProcessBlock();
        if (block >= 48) peak = std::max(peak, *std::max_element(c->FirstOutput(), c->FirstOutput() + 1024));
    }
    EXPECT_NEAR(peak, 1 / (2 * std::numbers::pi * 100), 0.02 / (2 * std::numbers::pi * 100));
}

TEST_F(Chain, CornerLimitsWhenSet) {
    struct Case {
        float f1;
        int integration;
        float want;
    } cases[] = {{1, 1, 2}, {1, 2, 5}, {3, 1, 3}, {5000, 1, 1000}, {5000, 2, 1000}, {1, 0, 1}, {5000, 0, 5000}};
    // The arguments are the lowest corner for single integration, the lowest for double
    // integration and the highest for both. So f1 = 1 becomes 2 or 5, 3 stays, 5000 becomes 1000,
    // and a request without integration keeps its corner.
    ProcessingChain::SetCornerLimits(2, 5, 1000);
    for (const auto& c : cases) {
        StreamRequest r = request(0, 65536, c.f1, c.integration);
        r.envF1 = c.f1;
        // The envelope's corner follows the same rule with its own integration count, so one
        // expected value serves both fields.
        r.envIntegration = c.integration;
        ProcessingChain::LimitRequest(r);
        EXPECT_EQ(r.f1, c.want) << c.f1 << " " << c.integration;
        EXPECT_EQ(r.envF1, c.want);
    }
    // Zeros switch the limits off: 0.5 Hz with double integration now passes unchanged.
    ProcessingChain::SetCornerLimits(0, 0, 0);
    StreamRequest r = request(0, 65536, 0.5f, 2);
    ProcessingChain::LimitRequest(r);
    EXPECT_EQ(r.f1, 0.5f);
}

// Sines of 1 through the chain's decimation to 2048 Hz, its high-pass at 5 Hz
// and low-pass at 800 Hz: single integration gives 1 / (2 pi f) s of the
// plain stream beside it, double 1 / (2 pi f)^2 s^2, within 0.2 % over the
// band (the rate filters' ripple is the same in both). The ISO band filters
// (4 poles) the same.
TEST_F(Chain, IntegratingStreamsReadTheSinesVelocityAndDisplacement) {
    struct Case {
        double f;
        int integration;
        bool iso;
    } cases[] = {{20, 1, false}, {50, 1, false},  {100, 1, false}, {200, 1, false}, {500, 1, false}, {700, 1, false},
                 {20, 2, false}, {100, 2, false}, {500, 2, false}, {20, 1, true},   {100, 1, true},  {500, 1, true}};
    for (const Case& c : cases) {
        // A new chain per case starts its filters from rest and has no streams left from the case
        // before.
        ProcessingChain chain;
        chain.Setup(&board_, nullptr, 0, nullptr);
        StreamConnector* plain = nullptr;
        StreamConnector* integrated = nullptr;
        // The two requests differ in the integration alone, so the ratio of their amplitudes
        // leaves just the integrator's effect.
        auto r = request(0, 2048, 5.0f, 0), ri = request(0, 2048, 5.0f, c.integration);
        r.f2 = ri.f2 = 800.0f;
        r.iso = ri.iso = c.iso;
        ASSERT_TRUE(chain.RequestStream(r, nullptr, plain));
        ASSERT_TRUE(chain.RequestStream(ri, nullptr, integrated));
        // 1024 * 2048 / 65536 = 32 samples per block, or 2048 in the 64 blocks of one second.
        const int n = plain->SamplesPerBlock();
        // 4 s to settle, then each stream's amplitude at f over one second
        // (whole periods).
        std::complex<double> sums[2] = {};
        for (int block = 0; block < 5 * 64; ++block) {
            for (int i = 0; i < 1024; ++i)
                board_.channels[0][size_t(i)] = std::sin(2 * std::numbers::pi * c.f * (block * 1024 + i) / 65536);
            chain.ProcessBlock();
            // The block test in the loop condition skips the sums during the first 256 blocks (4
            // s); the processing itself has to go on so that the filters settle.
            for (int i = 0; block >= 4 * 64 && i < n; ++i) {
                // Multiplying by a counter-rotating unit vector and summing picks out the
                // component at f. The time index counts stream samples at 2048 Hz, not board
                // samples, and the magnitude taken later removes any phase shift.
                const auto turn = std::polar(1.0, -2 * std::numbers::pi * c.f * (block * n + i) / 2048);
                sums[0] += plain->FirstOutput()[i] * turn;
                sums[1] += integrated->FirstOutput()[i] * turn;
            }
        }
        // At 20 Hz single integration divides by 125.7; at 500 Hz double integration divides by
        // 3141.6 squared, about 9.87 million. Both sums have the same length, so they need no
        // scaling.
        const double want = std::abs(sums[0]) / std::pow(2 * std::numbers::pi * c.f, c.integration);
        EXPECT_NEAR(std::abs(sums[1]) / want, 1.0, 0.002) << c.f << " Hz, integration " << c.integration << (c.iso ? " ISO" : "");
    }
}

TEST_F(Chain, OctaveSetsAreSharedAndFailuresMakeNone) {
    StreamConnector* c = nullptr;
    OctaveFilterSet* set = nullptr;
    auto four = request(4, 65536);
    EXPECT_FALSE(chain_.GetOctaveFilters(four, {0, 3, 65536}, c, set));
    // A refused request leaves the caller's pointer as it was and adds nothing to the chain's
    // sets.
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(chain_.OctaveSetCount(), 0u);
    auto r = request(0, 65536);
    EXPECT_FALSE(chain_.GetOctaveFilters(r, {0, 6, 65536}, c, set));
    EXPECT_EQ(chain_.OctaveSetCount(), 0u);
    ASSERT_TRUE(chain_.GetOctaveFilters(r, {3, 3, 65536}, c, set));
    OctaveFilterSet* again = nullptr;
    ASSERT_TRUE(chain_.GetOctaveFilters(r, {3, 3, 65536}, c, again));
    // The same stream with the same parameters finds the existing set, so two users read the same
    // levels.
    EXPECT_EQ(set, again);
    EXPECT_EQ(chain_.OctaveSetCount(), 1u);
    chain_.ProcessBlock();
    EXPECT_TRUE(set->HasNewLevels());
    EXPECT_FLOAT_EQ(chain_.GetSettlingSeconds(), 1.0f);
}

TEST_F(Chain, DcValuesRatesAndHistory) {
    const double* value = nullptr;
    const DcValueHolder* holder = nullptr;
    const uint8_t two = 2, four = 4;
    ASSERT_TRUE(chain_.GetDcValue(&two, value, holder));
    // The caller gets a pointer into the board's own array, so later values are seen without
    // asking again.
    EXPECT_EQ(value, board_.DcValues() + 2);
    // A null channel is refused like the out-of-range channel 4.
    EXPECT_FALSE(chain_.GetDcValue(nullptr, value, holder));
    EXPECT_FALSE(chain_.GetDcValue(&four, value, holder));
    chain_.ProcessBlock();
    EXPECT_TRUE(holder->triggerActive);

    // Scales a count of input samples to a stream's rate: 1024 * 8192 / 65536 = 128. A rate that
    // cannot be reached gives 0.
    EXPECT_EQ(chain_.ScaleToStreamRate(8192, 1024), 128);
    EXPECT_EQ(chain_.ScaleToStreamRate(65536, 1024), 1024);
    EXPECT_EQ(chain_.ScaleToStreamRate(10000, 1024), 0);

    StreamConnector* c = nullptr;
    auto r = request(0, 16384);
    ASSERT_TRUE(chain_.RequestStream(r, nullptr, c));
    // 65536 to 16384 Hz takes two halvings. The second works on samples two inputs apart, so its
    // share counts double: 4 * (43 + 86) = 516 input samples. No speed check exists, hence the
    // second 0.
    EXPECT_EQ(chain_.GetHistoryLength(), std::make_pair(4 * (43 + 43 * 2), 0));
    const TriggerConnector1* tacho = nullptr;
    ASSERT_TRUE(chain_.GetTriggerOutput(8192, tacho));
    EXPECT_EQ(tacho->length, 128);
    // The trigger output at 8192 Hz needs a third halving, whose samples lie four inputs apart: 43
    // * 4 = 172 more, 1204 in total.
    EXPECT_EQ(chain_.GetHistoryLength().first, 4 * (43 + 86 + 172));
    EXPECT_FALSE(chain_.GetTriggerOutput(10000, tacho));

    // A new set-up forgets the banks' streams and counters.
    chain_.Setup(&board_, nullptr, 0, nullptr);
    EXPECT_EQ(chain_.ConnectorCount(), 0u);
    EXPECT_EQ(chain_.RateCounterCount(), 0);
}

TEST_F(Chain, SpeedChecksSharedFedAndKeptOverSetups) {
    k2200::SpeedCheckSettings s;
    s.on = 1;
    s.channel = 5;  // module channel 1
    s.expectedSpeed = 40;
    s.tolerancePercent = 10;
    s.resolution = 2;  // 32768 points: 32 blocks
    SpeedCheck* check = chain_.GetSpeedCheck(s);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->ChannelIndex(), 1);
    // The record length is the rate over the resolution: 65536 / 2 = 32768. The second check, at 8
    // Hz, needs 8192 points.
    EXPECT_EQ(check->RecordLength(), 32768);
    EXPECT_EQ(chain_.GetSpeedCheck(s), check);
    k2200::SpeedCheckSettings other = s;
    other.resolution = 8;
    SpeedCheck* second = chain_.GetSpeedCheck(other);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, check);
    EXPECT_EQ(chain_.SpeedCheckCount(), 2u);
    // The longest record decides: 32768 rather than the second check's 8192.
    EXPECT_EQ(chain_.GetHistoryLength(), std::make_pair(32768, 32768));

    {
        testsupport::AppLogCapture log;
        k2200::SpeedCheckSettings refused = s;
        refused.resolution = 0;
        EXPECT_EQ(chain_.GetSpeedCheck(refused), nullptr);
        refused.resolution = 1e-6;  // beyond 2^24 points
        EXPECT_EQ(chain_.GetSpeedCheck(refused), nullptr);
        // Refused settings return null, log a message and leave the two existing checks in place.
        EXPECT_EQ(chain_.SpeedCheckCount(), 2u);
        EXPECT_TRUE(log.Contains("Speed check not made"));
    }

    // A new set-up and a clear keep the checks; each block feeds them the
    // samples of their channel.
    chain_.Clear();
    chain_.Setup(&board_, nullptr, 0, nullptr);
    EXPECT_EQ(chain_.SpeedCheckCount(), 2u);
    // The same pointer comes back, so holders of a check may go on using it after a new set-up.
    EXPECT_EQ(chain_.GetSpeedCheck(s), check);
    for (int block = 0; block < 32; ++block) {
        for (int i = 0; i < 1024; ++i)
            board_.channels[1][static_cast<size_t>(i)] =
                std::sin(2 * std::numbers::pi * 41.0 * (block * 1024 + i) / 65536.0);
        // Read before the block is processed: the speed stays 0 through 31 blocks and appears when
        // the 32nd completes the 32768 points.
        EXPECT_EQ(check->Speed(), 0.0) << block;
        chain_.ProcessBlock();
        // Steps through to the block's end, as a user of the chain does.
        while (chain_.Step()) {
        }
    }
    // Within a quarter line of 2 Hz and of 8 Hz (a record every 8 blocks).
    EXPECT_NEAR(check->Speed(), 41.0, 0.5);
    EXPECT_NEAR(second->Speed(), 41.0, 2.0);
}

TEST_F(Chain, ZoomStreamsInOneConnector) {
    StreamRequest z = request(1, 65536);
    z.hasCentral = true;
    z.fcentral = 5000;
    z.centralParam = 16384;
    StreamConnector* c = nullptr;
    ASSERT_TRUE(chain_.RequestZoomStream(z, c));
    // The zoom stream runs at centralParam: 65536 / 16384 = 4 input samples per output, so 256 per
    // block.
    EXPECT_EQ(c->SamplesPerBlock(), 256);
    // One input channel fills both outputs of the connector.
    EXPECT_NE(c->SecondOutput(), nullptr);
    EXPECT_EQ(c->Counter().Every(), 4);
    z.channel = 4;
    EXPECT_FALSE(chain_.RequestZoomStream(z, c));
}

// ---- stepping by gate -------------------------------------------------------------

TEST(RateCounterMove, MoveToEqualsAdvancingOneByOne) {
    // Jumps of 1 up to beyond two periods, and back to the block's start.
    const int32_t jumps[] = {1, 2, 3, 1, 7, 12, 25, 1, 49, 4, 100};
    // The first entry names the pair type and the braced ones take it over. A period of 0 must
    // behave like 1, with every step ready.
    for (const auto& [every, step] : {std::pair{1, 1}, {2, 1}, {3, 1}, {12, 1}, {4, 3}, {0, 1}}) {
        RateCounter stepped, moved;
        stepped.Init(every, step);
        moved.Init(every, step);
        int32_t at = 0;
        for (int32_t jump : jumps) {
            for (int32_t i = 0; i < jump; ++i) stepped.Advance();
            // MoveTo takes a position counted from the block's start, not a distance, so the jumps
            // are added up.
            at += jump;
            moved.MoveTo(at);
            ASSERT_EQ(moved.IsReady(), stepped.IsReady()) << every << " at " << at;
            ASSERT_EQ(moved.Index(), stepped.Index()) << every << " at " << at;
            ASSERT_EQ(moved.Outputs(), stepped.Outputs()) << every << " at " << at;
            // The next ready step is the next multiple of the period.
            const int32_t period = std::max(every, 1);
            // Even on a ready step the distance is to the next one, never 0, so a caller that
            // steps by it always moves on. With period 12 at position 14 it is 10, leading to 24.
            ASSERT_GE(moved.StepsToReady(), 1);
            ASSERT_LE(moved.StepsToReady(), period);
            ASSERT_EQ((at + moved.StepsToReady()) % period, 0) << every << " at " << at;
        }
        // Going back to the start must equal Reset, and position 0 is a ready step for every
        // period.
        moved.MoveTo(0);
        stepped.Reset();
        EXPECT_EQ(moved.Index(), stepped.Index());
        EXPECT_TRUE(moved.IsReady());
    }
}

namespace {

// What a member sees at a step where it is called: the step and its counter.
struct Seen {
    int32_t step, index, outputs;
    // Lets the nested vectors of expected and observed calls be compared as a whole.
    bool operator==(const Seen&) const = default;
};

} // namespace

TEST(ChainGate, GatedStepsCallEachMemberWhereItsStreamIsReady) {
    // 196608 Hz: streams every 3, 12 and 48 input samples, the last two
    // members sharing a counter; then one member at every step.
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    testsupport::ArrayBoard board(196608, 1536);
    ProcessingChain chain;
    chain.Setup(&board, nullptr, 0, nullptr);
    StreamConnector *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    // 196608 Hz over these rates gives periods of 3, 12, 48 and 48 steps.
    auto ra = request(0, 65536), rb = request(1, 16384), rc = request(2, 4096), rd = request(3, 4096);
    ASSERT_TRUE(chain.RequestStream(ra, nullptr, a));
    ASSERT_TRUE(chain.RequestStream(rb, nullptr, b));
    ASSERT_TRUE(chain.RequestStream(rc, nullptr, c));
    ASSERT_TRUE(chain.RequestStream(rd, nullptr, d));
    const std::vector<const StreamConnector*> members = {a, b, c, d};
    for (const bool withEveryStep : {false, true}) {
        for (int block = 0; block < 2; ++block) {
            // Every step, as the module stepped before.
            std::vector<std::vector<Seen>> want(members.size() + 1);
            chain.ProcessBlock();
            do {
                for (size_t m = 0; m < members.size(); ++m)
                    if (members[m]->Counter().IsReady())
                        want[m].push_back({chain.CurrentStep(), members[m]->Counter().Index(),
                                           members[m]->Counter().Outputs()});
                if (withEveryStep) want.back().push_back({chain.CurrentStep(), 0, 0});
            } while (chain.Step());
            const int32_t endIndex = c->Counter().Index();

            std::vector<std::vector<Seen>> got(members.size() + 1);
            StepGate gate;
            // A member's number in the gate is the order in which it was added, so the gate must
            // be filled in the order of the members list.
            for (const StreamConnector* m : members) gate.Add(&m->Counter());
            // A null counter stands for a member that is due at every step.
            if (withEveryStep) gate.Add(nullptr);
            chain.ProcessBlock();
            int32_t visits = 0;
            do {
                ++visits;
                for (size_t m = 0; m < gate.Size(); ++m) {
                    if (!gate.IsDue(m)) continue;
                    if (m == members.size())
                        got[m].push_back({chain.CurrentStep(), 0, 0});
                    else
                        got[m].push_back({chain.CurrentStep(), members[m]->Counter().Index(),
                                          members[m]->Counter().Outputs()});
                }
            } while (chain.StepTo(gate.NextStep(chain.CurrentStep())));
            EXPECT_EQ(got, want);
            // 12 and 48 are multiples of 3, so the fastest stream sets the stops: 1536 / 3 = 512.
            // A member at every step forces all 1536.
            EXPECT_EQ(visits, withEveryStep ? 1536 : 512);
            EXPECT_EQ(want[0].size(), 512u);
            EXPECT_EQ(want[2].size(), 32u);
            // The block ends where stepping one by one ends it.
            EXPECT_EQ(chain.CurrentStep(), 1536);
            // The jump past the last due step must leave the counters where single steps leave
            // them, not at the last stop.
            EXPECT_EQ(c->Counter().Index(), endIndex);
        }
    }
    // No member: straight to the block's end.
    StepGate none;
    chain.ProcessBlock();
    EXPECT_EQ(none.NextStep(0), INT32_MAX);
    // The target lies far beyond the block, so StepTo stops at the block's end and returns false.
    EXPECT_FALSE(chain.StepTo(none.NextStep(chain.CurrentStep())));
    EXPECT_EQ(chain.CurrentStep(), 1536);
}

TEST(ChainIirLanes, ChannelsSideBySideEqualEachBankAlone) {
    // The same integrating high-pass and low-pass on four channels, one
    // channel with another corner, and a plain high-pass on every channel:
    // nine high-pass stages of three designs (in groups of lanes that mix
    // designs, each lane with its own, and one alone) and a low-pass behind
    // each: every stream is bit for bit what a bank of its own computes.
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    testsupport::ArrayBoard board(65536, 512);
    ProcessingChain chain;
    chain.Setup(&board, nullptr, 0, nullptr);
    std::vector<std::unique_ptr<FilterBank>> alone;
    std::vector<const SignalStream*> aloneStreams;
    std::vector<StreamConnector*> connectors;
    // Except on channel 2 the first two entries are equal and share one stream. That makes 2 + 2 +
    // 3 + 2 = 9 high-passes, although 12 connectors are collected.
    auto corners = [](uint8_t ch) {
        return std::vector<std::pair<float, int>>{{10.0f, 1}, {ch == 2 ? 20.0f : 10.0f, 1}, {500.0f, 0}};
    };
    for (uint8_t ch = 0; ch < 4; ++ch) {
        for (const auto& [f1, integration] : corners(ch)) {
            StreamRequest r = request(ch, 65536, f1, integration);
            r.f2 = 6400.0f;
            StreamConnector* c = nullptr;
            ASSERT_TRUE(chain.RequestStream(r, nullptr, c));
            connectors.push_back(c);
        }
        alone.push_back(std::make_unique<FilterBank>());
        // The bank reads the same channel array as the chain, so both see identical input without
        // a copy.
        alone.back()->Init(&board, 65536, ch, board.channels[ch].data(), 512);
        for (const auto& [f1, integration] : corners(ch)) {
            StreamRequest r = request(ch, 65536, f1, integration);
            r.f2 = 6400.0f;
            // Stored in the order of the connectors, so that index k names the same stream on both
            // sides.
            aloneStreams.push_back(alone.back()->GetStream(r));
            ASSERT_NE(aloneStreams.back(), nullptr);
        }
    }
    // A fixed seed repeats the same noise on each run.
    std::mt19937 gen(5);
    std::normal_distribution<double> noise;
    // Several blocks also check the filter state that is carried from one block into the next.
    for (int block = 0; block < 6; ++block) {
        for (auto& channel : board.channels)
            for (double& x : channel) x = noise(gen);
        chain.ProcessBlock();
        for (auto& bank : alone) bank->Process();
        for (size_t k = 0; k < connectors.size(); ++k)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ(connectors[k]->FirstOutput()[i], aloneStreams[k]->samples[i]) << k << " " << i;
    }
}

TEST(ChainFirLanes, ChannelsSideBySideEqualEachBankAlone) {
    // Every channel decimated from 196608 Hz to 4096 Hz and its envelope
    // below a high-pass decimated to 4096 Hz (the decimators and envelope
    // stages of the four channels run side by side), channel 1 also at
    // 8192 Hz with a high-pass (a stage only it has), channel 3 only at
    // 16384 Hz (a shorter path): every stream is bit for bit what a bank of
    // its own computes, over blocks whose length leaves the phase moving.
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    // 1500 is not a multiple of the 48 inputs per sample at 4096 Hz (31.25), so the sample count
    // and the decimators' starting point change between blocks.
    testsupport::ArrayBoard board(196608, 1500);
    ProcessingChain chain;
    chain.Setup(&board, nullptr, 0, nullptr);
    auto requests = [](uint8_t ch) {
        std::vector<StreamRequest> list;
        if (ch == 3) {
            list.push_back(request(ch, 16384));
            return list;
        }
        list.push_back(request(ch, 4096));
        // The signal is high-passed at 500 Hz at 65536 Hz first; its envelope then goes down to
        // 4096 Hz with its own 1000 Hz low-pass.
        StreamRequest envelope = request(ch, 65536, 500.0f);
        envelope.envelope = true;
        envelope.envFs = 4096;
        envelope.envF2 = 1000.0f;
        list.push_back(envelope);
        if (ch == 1) list.push_back(request(ch, 8192, 10.0f));
        return list;
    };
    std::vector<std::unique_ptr<FilterBank>> alone;
    std::vector<const SignalStream*> aloneStreams;
    std::vector<StreamConnector*> connectors;
    for (uint8_t ch = 0; ch < 4; ++ch) {
        alone.push_back(std::make_unique<FilterBank>());
        alone.back()->Init(&board, 196608, ch, board.channels[ch].data(), 1500);
        for (StreamRequest r : requests(ch)) {
            // The chain gets its own copy, so whatever it writes there cannot reach the request
            // given to the separate bank.
            StreamRequest copy = r;
            StreamConnector* c = nullptr;
            ASSERT_TRUE(chain.RequestStream(copy, nullptr, c));
            connectors.push_back(c);
            aloneStreams.push_back(alone.back()->GetStream(r));
            ASSERT_NE(aloneStreams.back(), nullptr);
        }
    }
    std::mt19937 gen(9);
    std::normal_distribution<double> noise;
    for (int block = 0; block < 8; ++block) {
        for (auto& channel : board.channels)
            for (double& x : channel) x = noise(gen);
        chain.ProcessBlock();
        for (auto& bank : alone) bank->Process();
        for (size_t k = 0; k < connectors.size(); ++k) {
            // The counts are compared in each block since they vary, and they bound the sample
            // loop that follows.
            ASSERT_EQ(connectors[k]->SamplesPerBlock(), aloneStreams[k]->count);
            for (int i = 0; i < aloneStreams[k]->count; ++i)
                ASSERT_EQ(connectors[k]->FirstOutput()[i], aloneStreams[k]->samples[i])
                    << "stream " << k << ", block " << block << ", sample " << i;
        }
    }
}

TEST(ChainGate, MembersThatTookRunsAreDueAfterTheirLastSample) {
    // 196608 Hz: streams every 3 and 48 input samples and a member at every
    // step; at each call they take 5, 2 and 7 samples (the cursor's run).
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    testsupport::ArrayBoard board(196608, 1536);
    for (size_t i = 0; i < board.channels[0].size(); ++i) board.channels[0][i] = std::sin(0.01 * double(i));
    ProcessingChain chain;
    chain.Setup(&board, nullptr, 0, nullptr);
    StreamConnector *a = nullptr, *c = nullptr;
    auto ra = request(0, 65536), rc = request(0, 4096);
    ASSERT_TRUE(chain.RequestStream(ra, nullptr, a));
    ASSERT_TRUE(chain.RequestStream(rc, nullptr, c));
    const ConnectorCursor cursors[] = {ConnectorCursor(a), ConnectorCursor(c)};
    const int32_t takes[] = {5, 2, 7};
    StepGate gate;
    gate.Add(&a->Counter());
    gate.Add(&c->Counter());
    gate.Add(nullptr);
    chain.ProcessBlock();
    std::vector<std::vector<int32_t>> calls(3);
    std::vector<std::vector<double>> taken(2);
    do {
        const int32_t step = chain.CurrentStep();
        for (size_t m = 0; m < 3; ++m) {
            if (!gate.IsDue(m, step)) continue;
            calls[m].push_back(step);
            // Near the end a member can take no more than what is left: the one at every step is
            // called at 1533 and takes 3 instead of 7.
            int32_t n = std::min(takes[m], 1536 - step);
            if (m < 2) {
                const SampleRun run = cursors[m].Run(1536);
                // The run holds the stream's samples from this step to the block's end, rounded
                // up. For the first stream at step 15 that is (1521 + 2) / 3 = 507, the 512 of the
                // block less the 5 already taken.
                ASSERT_EQ(run.count, (1536 - step + 3 * (m ? 16 : 1) - 1) / (3 * (m ? 16 : 1)));
                n = std::min(n, run.count);
                for (int32_t i = 0; i < n; ++i) taken[m].push_back(run.Sample(i));
            }
            // Tells the gate how many samples the member consumed, so it is next due n periods
            // later; without this it would be called again at its very next sample and take some
            // twice.
            gate.Skip(m, step, n);
        }
    } while (chain.StepTo(gate.NextStep(chain.CurrentStep())));
    const int32_t every[] = {3, 48, 1};
    for (size_t m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        ASSERT_FALSE(calls[m].empty());
        // The calls therefore fall at multiples of 5 * 3 = 15, 2 * 48 = 96 and 7 * 1 = 7 steps.
        for (size_t k = 0; k < calls[m].size(); ++k) EXPECT_EQ(calls[m][k], int32_t(k) * takes[m] * every[m]);
        EXPECT_GE(calls[m].back() + takes[m] * every[m], 1536) << "the last call's run reaches the block's end";
    }
    // The samples taken are the stream's, each once and in order.
    for (size_t m = 0; m < 2; ++m) {
        const StreamConnector* s = m ? c : a;
        ASSERT_EQ(taken[m].size(), size_t(1536 / every[m]));
        for (size_t i = 0; i < taken[m].size(); ++i) ASSERT_EQ(taken[m][i], s->FirstOutput()[i]) << m << " " << i;
    }
}
