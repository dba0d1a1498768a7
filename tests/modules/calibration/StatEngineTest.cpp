/*
 * Runs the statistics engine on its own thread against a simulated board. The fixture fills the
 * board's raw readings and gives the engine's source the test clock before any start; a test then
 * sets a request, starts the engine and polls with Eventually until values, commands or the
 * thread's end show up.
 */
#include "modules/calibration/StatEngine.h"

#include <gtest/gtest.h>

#include "settings/instrument/Instrument.h"
#include "tests/engine/sources/BoardTestSupport.h"
#include "tests/support/Eventually.h"

using calibration::StatEngine;
using calibration::StatRequest;
using calibration::StatValues;
using testsupport::Eventually;

namespace {

class StatEngineTest : public ::testing::Test, public enginetest::BoardFixture {
protected:
    void SetUp() override {
        board->periodCount = 1234;
        board->battery = 40000;
        board->temperatureIn = 15000;
        board->temperatureOut = 57644;
        engine.Source().SetClock(clock);
    }
    // InitCnt fills global instrument slots, so they are released here; the first test relies on
    // finding none.
    void TearDown() override { Instrument::Global().ReleaseSlots(); }

    static StatRequest Request(bool tacho, float frequency) {
        StatRequest request;
        request.tachoMode = tacho;
        request.frequency = frequency;
        return request;
    }

    // As a member of the derived class it is destroyed before the BoardFixture base that holds the
    // board.
    StatEngine engine;
};

TEST_F(StatEngineTest, WithoutABoardTheRunEndsAtOnce) {
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(Eventually([&] { return !engine.IsThreadAlive(); }));
    EXPECT_EQ(engine.ErrorText(), "Error while connecting.");
    EXPECT_EQ(engine.GetValues().count, 0) << "nothing arrived";
}

TEST_F(StatEngineTest, ValuesRequestChangesAndTheClose) {
    Instrument::Global().InitCnt(1, 1);
    engine.SetRequest(Request(true, 0.0f));
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(Eventually([&] { return engine.GetValues().count >= 3; }));
    const StatValues values = engine.GetValues();
    EXPECT_EQ(values.period, 1234);
    EXPECT_EQ(values.batteryRaw, 40000);
    EXPECT_EQ(values.temperature1Raw, 15000);
    EXPECT_EQ(values.temperature2Raw, 57644);
    EXPECT_EQ(board->CommandCodes(), (std::vector<uint8_t>{0x09})) << "the same request is not sent again";

    engine.SetRequest(Request(false, 25.0f));
    ASSERT_TRUE(Eventually([&] { return board->CommandCodes().size() == 2; }));
    const int32_t count = engine.GetValues().count;
    // At least three further value sets must arrive after the second command, which leaves time
    // for an unwanted repeat to show up in the count.
    ASSERT_TRUE(Eventually([&] { return engine.GetValues().count > count + 2; }));
    EXPECT_EQ(board->CommandCodes().size(), 2u) << "a change is sent once";
    EXPECT_EQ(board->Commands()[1][4], 0x41);

    engine.Stop();
    // Stop asks the run to end and Join waits for it, so the checks below need no polling.
    engine.Join();
    EXPECT_EQ(engine.ErrorText(), "");
    const auto codes = board->CommandCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), 0xDD) << "the board is told to stop";
    EXPECT_FALSE(engine.Source().IsConnected()) << "and the connection closed";
    EXPECT_EQ(engine.GetValues().period, 1234) << "the last set stays after the run";
}

TEST_F(StatEngineTest, AReadFailureStopsTheBoardAndCloses) {
    Instrument::Global().InitCnt(1, 1);
    engine.SetRequest(Request(true, 0.0f));
    board->SetSilent(false);
    ASSERT_TRUE(engine.Start());
    // One set must arrive before the board falls silent; this places the failure in reading and
    // not in connecting.
    ASSERT_TRUE(Eventually([&] { return engine.GetValues().count >= 1; }));
    board->SetSilent(true);
    ASSERT_TRUE(Eventually([&] { return !engine.IsThreadAlive(); }));
    EXPECT_EQ(engine.ErrorText(), "Error while reading values.");
    EXPECT_FALSE(engine.Source().IsConnected());
}

} // namespace
