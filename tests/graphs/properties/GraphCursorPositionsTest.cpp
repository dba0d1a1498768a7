/*
 * Checks how typed axis positions become data indices and how indices become the texts shown. Each
 * test fills a context with ranges, units and either an axis or band lists, hands it to Init,
 * types values and reads the context back. Two kinds of graph run through the same calls: a linear
 * one, whose axis converts between index and position, and an octave one, where the nearest band
 * centre is taken. Table positions live in a vector owned by the test and passed to the calls that
 * need it.
 */
#include "graphs/properties/GraphCursorPositions.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/graphs/properties/LinearCursorAxis.h"

namespace {

using namespace k2200;

using LinearAxis = propertiestest::LinearCursorAxis;

// Parallel to kBands: entry i is the centre of the band labelled kBands[i], so 1000 is shown as
// "1k".
const std::vector<double> kCentres = {31.5, 63, 125, 250, 500, 1000};
const std::vector<std::string> kBands = {"31.5", "63", "125", "250", "500", "1k"};

class CursorPositions : public ::testing::Test {
protected:
    // The data runs from index 2 to 100, which leaves 98 as the largest distance. The expectations
    // rest on an axis step of 0.5: index 10 is shown as 5.
    GraphCursorContext Linear() {
        GraphCursorContext c;
        c.hasCursor = true;
        c.cursorIndex = 10;
        c.firstIndex = 2;
        c.lastIndex = 100;
        c.maxDelta = 98;
        c.xUnitText = "Hz";
        c.xAxis = &axis;
        return c;
    }
    GraphCursorContext Octave() {
        GraphCursorContext c;
        c.hasCursor = true;
        c.firstIndex = 0;
        // Six bands take indices 0 to 5, so 6 and 7 lie inside the data but have neither centre
        // nor label.
        c.lastIndex = 7; // the overall bars follow the bands
        c.xUnitText = "Hz";
        c.valueList = kCentres;
        c.labelList = kBands;
        return c;
    }
    // The contexts hold its address, so a changed step shows without another Init. GoogleTest
    // builds a new fixture for each test, so the change does not reach the next one.
    LinearAxis axis;
};

TEST_F(CursorPositions, TypedValueToIndex) {
    struct Case {
        bool octave;
        double typed;
        int32_t index;
        const char* why;
    };
    // A linear value is divided by the step, rounded and then limited: 10.25 / 0.5 = 20.5 gives
    // 21. An octave value goes to the nearest centre: 90 is 27 from 63 and 35 from 125, so band 1.
    const Case cases[] = {
        {true, 250, 3, "an exact band centre"},
        {true, 90, 1, "nearer to 63 than to 125"},
        {true, 94, 1, "half-way between 63 and 125 takes the lower band"},
        {true, 94.5, 2, "past half-way takes the upper band"},
        {true, 10, 0, "below the first band"},
        {true, 5000, 5, "above the last band: the last band, not an overall bar"},
        {false, 10.25, 21, "20.5 lines rounds away from zero"},
        {false, 10.2, 20, "20.4 lines rounds down"},
        {false, 1000, 100, "limited to the last index"},
        {false, 0, 2, "limited to the first index"},
        {false, -7, 2, "negative values too"},
        {false, 1e300, 100, "a huge value does not overflow"},
        {false, std::numeric_limits<double>::infinity(), 100, "infinity is past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GraphCursorPositions p;
        p.Init(c.octave ? Octave() : Linear());
        p.TypeCursor(c.typed);
        EXPECT_EQ(p.Context().cursorIndex, c.index);
        EXPECT_TRUE(p.CursorTyped());
    }
}

TEST_F(CursorPositions, NotANumberChangesNothing) {
    for (bool octave : {false, true}) {
        GraphCursorPositions p;
        GraphCursorContext c = octave ? Octave() : Linear();
        // 4 lies inside both index ranges, so limiting could not explain an unchanged value.
        c.cursorIndex = 4;
        p.Init(c);
        p.TypeCursor(std::nan(""));
        EXPECT_EQ(p.Context().cursorIndex, 4);
        std::vector<uint32_t> table{9};
        p.TypeTablePosition(table, 0, std::nan(""));
        EXPECT_EQ(table, std::vector<uint32_t>{9});
    }
}

TEST_F(CursorPositions, ShownTexts) {
    GraphCursorPositions octave;
    GraphCursorContext c = Octave();
    c.cursorIndex = 2;
    octave.Init(c);
    EXPECT_EQ(octave.CursorCaption(), "Cursor Position [Hz]");
    EXPECT_EQ(octave.CursorText(), "125");
    octave.TypeCursor(700); // nearer to 500 than to 1000
    EXPECT_EQ(octave.CursorText(), "500");
    octave.Context().cursorIndex = 6; // an overall bar: past the labels
    // An index without a label falls back to the first label.
    EXPECT_EQ(octave.CursorText(), "31.5");

    GraphCursorPositions linear;
    c = Linear();
    c.delta = 3;
    linear.Init(c);
    EXPECT_EQ(linear.CursorText(), "5");
    EXPECT_EQ(linear.DeltaCaption(), "Delta X [Hz]");
    EXPECT_EQ(linear.DeltaText(), "1.5");
    // 10 * 0.123456789 = 1.23456789, shown shortened and rounded.
    axis.step = 0.123456789;
    EXPECT_EQ(linear.CursorText(), "1.2346");
    // Index 10 now lies far beyond FLT_MAX, and a dash replaces the number.
    axis.step = FLT_MAX;
    EXPECT_EQ(linear.CursorText(), "-");

    EXPECT_EQ(GraphCursorPositions::PositionText(2.5), "2.5");
    EXPECT_EQ(GraphCursorPositions::PositionText(40.0), "40");
}

TEST_F(CursorPositions, SecondCursor) {
    LinearAxis time;
    time.step = 0.25;
    GraphCursorContext c = Linear();
    c.hasSecond = true;
    c.secondAxis = &time;
    c.secondFirst = 0;
    c.secondLast = 63;
    c.secondUnitText = "s";
    GraphCursorPositions p;
    p.Init(c);
    EXPECT_EQ(p.SecondCaption(), "Cursor Position [s]");
    // The second cursor uses its own axis and its own range 0 to 63: 3.125 / 0.25 = 12.5 becomes
    // 13, which reads back as 3.25.
    p.TypeSecond(3.125); // 12.5 samples rounds away from zero
    EXPECT_EQ(p.Context().secondIndex, 13);
    EXPECT_EQ(p.SecondText(), "3.25");
    p.TypeSecond(90);
    EXPECT_EQ(p.Context().secondIndex, 63);
    p.TypeSecond(-1);
    EXPECT_EQ(p.Context().secondIndex, 0);
}

TEST_F(CursorPositions, DeltaBounds) {
    struct Case {
        double typed;
        int32_t delta;
    };
    // The sign is dropped and the result is held to 1..98: 0.2 is 0.4 lines, rounds to 0 and is
    // raised to 1, while 2.75 is 5.5 lines and becomes 6.
    const Case cases[] = {{0, 1}, {0.2, 1}, {2.6, 5}, {-2.6, 5}, {2.75, 6}, {49, 98}, {1e9, 98},
                          {std::numeric_limits<double>::infinity(), 98}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GraphCursorPositions p;
        p.Init(Linear());
        p.TypeDelta(c.typed);
        EXPECT_EQ(p.Context().delta, c.delta);
    }
    // No data to spread over: the distance cannot exceed it.
    GraphCursorContext empty = Linear();
    // The upper limit wins over the minimum distance of 1.
    empty.maxDelta = 0;
    GraphCursorPositions p;
    p.Init(empty);
    p.TypeDelta(3);
    EXPECT_EQ(p.Context().delta, 0);
    // A negative distance handed in counts as none.
    empty.delta = -4;
    p.Init(empty);
    EXPECT_EQ(p.Context().delta, 0);
}

TEST_F(CursorPositions, PreparingTheDistanceCursors) {
    struct Case {
        bool usesDistance, deltaKind;
        int32_t delta, defaultDelta, cursor;
        int32_t wantDelta, wantCursor;
        const char* why;
    };
    // A distance of 0 takes the default. For a delta cursor, cursor plus distance must not pass
    // 100: 95 + 12 = 107 moves the cursor to 100 - 12 = 88, while 95 + 5 just fits. A default of
    // 500 is first cut to 98, which puts the cursor at 2, the first index.
    const Case cases[] = {
        {true, true, 0, 12, 95, 12, 88, "a delta cursor near the end is pulled back"},
        {true, true, 5, 12, 95, 5, 95, "inside the data it stays"},
        {true, false, 0, 12, 99, 12, 99, "a sideband cursor keeps its place"},
        {false, false, 0, 12, 99, 0, 99, "a single cursor takes no distance"},
        {true, true, 0, 500, 50, 98, 2, "the default distance is held to the data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GraphCursorContext ctx = Linear();
        ctx.delta = c.delta;
        ctx.defaultDelta = c.defaultDelta;
        ctx.cursorIndex = c.cursor;
        GraphCursorPositions p;
        p.Init(ctx);
        p.Prepare(c.usesDistance, c.deltaKind);
        EXPECT_EQ(p.Context().delta, c.wantDelta);
        EXPECT_EQ(p.Context().cursorIndex, c.wantCursor);
    }
}

TEST_F(CursorPositions, CursorKeptByTheGraphUntilTyped) {
    GraphCursorContext c = Linear();
    c.cursorKeptByGraph = true;
    GraphCursorPositions p;
    p.Init(c);
    EXPECT_FALSE(p.CursorTyped());
    p.TypeCursor(20);
    EXPECT_TRUE(p.CursorTyped());
    c.cursorKeptByGraph = false;
    // With the flag off, Init leaves the cursor counted as typed.
    p.Init(c);
    EXPECT_TRUE(p.CursorTyped());
}

TEST_F(CursorPositions, TableRowsGrowAndAreCut) {
    GraphCursorPositions p;
    p.Init(Linear());
    std::vector<uint32_t> table;
    // Rows count from 0, captions from 1.
    EXPECT_EQ(p.TableCaption(0), "Table 1 [Hz]");
    EXPECT_EQ(p.TableText(table, 0), "off");
    // Typing into the row just past the end appends it: 12.5 / 0.5 is index 25.
    p.TypeTablePosition(table, 0, 12.5);
    EXPECT_EQ(table, std::vector<uint32_t>{25});
    EXPECT_EQ(p.TableText(table, 0), "12.5");
    EXPECT_EQ(p.TableCaption(1), "Table 2 [Hz]");
    EXPECT_EQ(p.TableText(table, 1), "off");

    // Typed positions are held to the data like the cursor.
    p.TypeTablePosition(table, 1, 5000);
    p.TypeTablePosition(table, 2, -3);
    EXPECT_EQ(table, (std::vector<uint32_t>{25, 100, 2}));
    // A row past the one after the last does not exist.
    p.TypeTablePosition(table, 9, 10);
    EXPECT_EQ(table.size(), 3u);

    table = {10, 20, 30, 40};
    // Removes the given row together with those after it.
    GraphCursorPositions::CutTable(table, 1);
    EXPECT_EQ(table, std::vector<uint32_t>{10});
    GraphCursorPositions::CutTable(table, 1); // the "off" row after the last
    EXPECT_EQ(table, std::vector<uint32_t>{10});
    GraphCursorPositions::CutTable(table, 0);
    EXPECT_TRUE(table.empty());

    // Octave graphs take the nearest band.
    GraphCursorPositions octave;
    octave.Init(Octave());
    table.clear();
    // 94 is half-way between 63 and 125 and takes the lower band, as the cursor does.
    octave.TypeTablePosition(table, 0, 94);
    EXPECT_EQ(table, std::vector<uint32_t>{1});
}

TEST_F(CursorPositions, RowsNeedAnAxisOrLabels) {
    GraphCursorPositions p;
    GraphCursorContext c;
    p.Init(c);
    EXPECT_FALSE(p.HasCursorRow());
    EXPECT_FALSE(p.HasDeltaRow());
    EXPECT_FALSE(p.HasTableRows());
    EXPECT_FALSE(p.HasSecondRow());
    p.TypeCursor(5);
    EXPECT_EQ(p.Context().cursorIndex, 0);
    std::vector<uint32_t> table;
    // The row is added before the value is converted. With neither axis nor bands the conversion
    // changes nothing, so the row stays at its initial value.
    p.TypeTablePosition(table, 0, 5);
    EXPECT_EQ(table, std::vector<uint32_t>{0}); // the new row keeps its 0
    c.labelList = kBands;
    p.Init(c);
    EXPECT_TRUE(p.HasCursorRow());
    // Labels are enough to name a cursor position, but they give no distance row.
    EXPECT_FALSE(p.HasDeltaRow());
}

TEST(RoundedIndexTest, HalvesAwayFromZeroAndLimits) {
    int32_t i = -1;
    EXPECT_TRUE(RoundedIndex(2.5, -10, 10, i));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(RoundedIndex(-2.5, -10, 10, i));
    EXPECT_EQ(i, -3);
    // A value far outside int32_t still ends at the limit, here the lower one.
    EXPECT_TRUE(RoundedIndex(-1e308, 0, 10, i));
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(RoundedIndex(5, 7, 3, i)); // an empty range holds to its first
    EXPECT_EQ(i, 7);
    // Set to a value inside the range to show that a refused NaN leaves the output untouched.
    i = 4;
    EXPECT_FALSE(RoundedIndex(std::nan(""), 0, 10, i));
    EXPECT_EQ(i, 4);
}

} // namespace
