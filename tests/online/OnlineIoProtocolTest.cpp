/*
 * Checks the text commands sent to the I/O board, the parsing of its binary input answers and the
 * mapping of a measured value to a loop current. Numbers in the watchdog commands and input
 * answers are hexadecimal. The mapping takes a value and status bits and gives a current or
 * nothing, and Command turns a current into text.
 */
#include "online/io/OnlineIoProtocol.h"

#include <gtest/gtest.h>

#include <limits>

#include "online/MeasScript.h"

namespace onlinetest {
namespace {

using namespace k2200;

TEST(OnlineIoProtocol, Commands) {
    // 10000 is 0x2710, written in capitals without prefix or leading zeros.
    EXPECT_EQ(io_watchdog_command(10000), "WDT:2710;");
    EXPECT_EQ(io_watchdog_command(kIoSystemRelayOff), "WDT:7D00;");
    EXPECT_EQ(io_watchdog_command(0), "WDT:0;");
}

// Both fields must be complete hexadecimal numbers, while the last semicolon may be missing. Nine
// digits are refused, since 0x123456789 does not fit into 32 bits.
TEST(OnlineIoProtocol, BinaryInputAnswers) {
    struct Case { const char* answer; bool ok; uint32_t inputs, reset; };
    const Case cases[] = {
        {"BIN:5,0;", true, 5, 0},   {"BIN:3,1;", true, 3, 1},      {"BIN:ff,0", true, 255, 0},
        {"BIN:A,B;", true, 10, 11}, {"BIN:5;", false, 0, 0},       {"BIX:5,0;", false, 0, 0},
        {"BIN:,0;", false, 0, 0},   {"BIN:5,;", false, 0, 0},      {"BIN:5,0x;", false, 0, 0},
        {"BIN:-1,0;", false, 0, 0}, {"BIN:123456789,0;", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_binary_input_answer(c.answer);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.answer;
        if (!parsed) continue;
        EXPECT_EQ(parsed->inputs, c.inputs) << c.answer;
        EXPECT_EQ(parsed->reset, c.reset) << c.answer;
    }
}

TEST(OnlineIoProtocol, LoopCurrents) {
    ScriptLoop loop;
    loop.LoopNo = 3;
    const LoopMapping m(loop);
    EXPECT_DOUBLE_EQ(*m.Current(8.0, 0), 8.0);
    EXPECT_EQ(m.Command(*m.Current(8.0, 0)), "LOP:03,8.0000;");
    // Currents are held between 4 and 20, so a value of 40 gives 20 and -1 gives 4.
    EXPECT_DOUBLE_EQ(*m.Current(40.0, 0), 20.0);
    EXPECT_DOUBLE_EQ(*m.Current(-1.0, 0), 4.0);
    EXPECT_DOUBLE_EQ(*m.Current(0.0, 0), 4.0);
    EXPECT_DOUBLE_EQ(*m.Current(32.0, 0), 20.0);

    ScriptLoop faults = loop;
    faults.FaultCurrent1 = 3.0;
    faults.FaultCurrent2 = 25.0;
    const LoopMapping f(faults);
    // Fault currents have limits of their own: 3.0 is raised to 3.75 and 25.0 lowered to 22.0.
    EXPECT_DOUBLE_EQ(*f.Current(8.0, icp_bit(0)), 3.75);
    EXPECT_DOUBLE_EQ(*f.Current(8.0, overload_bit(1)), 22.0);
    EXPECT_FALSE(f.Current(8.0, 0x2000).has_value()) << "any other status bit sends nothing";
}

TEST(OnlineIoProtocol, EqualLimitsNeverDivide) {
    ScriptLoop loop;
    // A scale over high minus low would divide by zero here, so the result must be one of the two
    // end currents, even for NaN.
    loop.ValueLow = loop.ValueHigh = 5.0;
    const LoopMapping m(loop);
    for (const double v : {0.0, 5.0, 9.0, std::numeric_limits<double>::quiet_NaN()}) {
        const auto current = m.Current(v, 0);
        ASSERT_TRUE(current.has_value());
        EXPECT_TRUE(*current == 4.0 || *current == 20.0) << v << " gave " << *current;
    }
    ScriptLoop reversed = loop;
    reversed.ValueLow = 10.0;
    EXPECT_TRUE(std::isfinite(*LoopMapping(reversed).Current(7.0, 0)));
}

} // namespace
} // namespace onlinetest
