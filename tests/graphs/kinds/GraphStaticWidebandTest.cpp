// The wideband trend graph: deviation suffixes, the statistics table (a zero
// mean has no percentage), the overload dash, the trend face with the
// statistics (reviewed snapshot), the value axis keys, the alarm state of the
// point's limits in a host window (the value's state, the trend's border
// lines and marker colours), the route level row and the "Min"/"Max" line of
// an averaging cell.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/limits/AlarmLevel.h"
#include "core/records/DataCell.h"
#include "core/records/Reference.h"
#include "core/streams/StreamMem.h"
#include "core/units/DbReference.h"
#include "graphs/kinds/GraphStaticWideband.h"
#include "graphs/window/GraphWnd.h"
#include "settings/instrument/Instrument.h"
#include "tests/graphs/kinds/StaticFixture.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/JsonText.h"
#include "ui/utils/Table.h"

using namespace k2200;

namespace {

TEST(WidebandTexts, DeviationSuffix) {
    struct Case {
        double v, reference, level;
        const char* text;
    };
    const Case cases[] = {
        {10, DBL_MAX, 10, " [L+0%]"},
        {11.2, 10, 10, " [L+12%, R+12%]"},
        {9, 10, DBL_MAX, " [R-10%]"},
        {5, 0, DBL_MAX, " [R-%]"},  // a zero reference has no percentage
        {5, DBL_MAX, DBL_MAX, ""},
        {DBL_MAX, 10, DBL_MAX, " [R-%]"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviationText(c.v, c.reference, c.level), c.text) << c.v;
}

TEST(WidebandTexts, StatisticsOfThreeReadings) {
    SignalWindowProporcional area;
    const double values[] = {1, 2, 3};
    const auto rows = CGraphStaticWideband::BuildStatistics(values, 3, area);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][0], "n");
    EXPECT_EQ(rows[0][1], "3");
    EXPECT_EQ(rows[1][1], "2");
    EXPECT_EQ(rows[2][0], "\xCF\x83");
    EXPECT_EQ(rows[2][1], "0.667");
    EXPECT_EQ(rows[3][1], "3");
    EXPECT_EQ(rows[3][2], "150%");
    EXPECT_EQ(rows[4][2], "50%");
    EXPECT_EQ(rows[5][0], "Xmax-Xmin");
    EXPECT_EQ(rows[5][2], "100%");
    EXPECT_TRUE(rows[1][2].empty());
}

TEST(WidebandTexts, StatisticsOfAZeroMeanShowNoPercentage) {
    SignalWindowProporcional area;
    const double values[] = {-1, 1, DBL_MAX};  // the missing reading takes no part
    const auto rows = CGraphStaticWideband::BuildStatistics(values, 3, area);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][1], "2");
    for (int r = 3; r < 6; ++r) {
        EXPECT_EQ(rows[size_t(r)][2], "-%") << r;
        EXPECT_EQ(rows[size_t(r)][2].find("inf"), std::string::npos);
    }
    EXPECT_TRUE(CGraphStaticWideband::BuildStatistics(values, 0, area).empty());
}

using GraphWidebandTest = statictest::KindFixture<DataBufferStatic, CGraphStaticWideband>;

TEST_F(GraphWidebandTest, TrendWithStatisticsSnapshot) {
    graphtest::DistinctCursorColours colours;
    const std::vector<double> values = {2.1, 2.4, 2.2, 3.0, 2.8, 3.6, 3.3, 4.1, 3.9, 4.4};
    std::vector<double> seconds;
    for (size_t i = 0; i < values.size(); ++i) seconds.push_back(60.0 * double(i));
    buffer = WriteHistory<DataBufferStatic>(DataType::Wideband, seconds,
                                            [&](DataBufferStatic& b, int i) { b.value = values[size_t(i)]; });
    Settings(*buffer, [](GraphSettings& s) { s.flag82 = true; });
    HistoryPosition::Global().current = statictest::At(240);
    graph = Open<CGraphStaticWideband>(*buffer);
    ASSERT_TRUE(graph->TrendShown());
    ASSERT_EQ(graph->Statistics().size(), 6u);
    EXPECT_EQ(graph->Statistics()[0][1], "10");
    EXPECT_EQ(graph->ReadoutText(), "Y=2.8");
    // The reading at the cursor sits under the cursor line: ink on the line's
    // column inside the plot.
    const SignalWindowProporcional& area = graph->TrendArea();
    const plat::Point p = area.MapPoint(240, 2.8);
    EXPECT_GT(Ink(*graph, {p.x - 3, p.y - 3, p.x + 4, p.y + 4}), 10);
    EXPECT_TRUE(graph->CanZoomInY());
    EXPECT_TRUE(testsupport::MatchesSnapshot(graph->BackBuffer(), "graphs/kinds/wideband_trend.png", 48, 400));
}

TEST_F(GraphWidebandTest, CurrentFaceValueAndOverload) {
    buffer = WriteLive<DataBufferStatic>(DataType::Wideband, {0, 10}, [](DataBufferStatic& b, int) { b.value = 2.5; });
    graph = Open<CGraphStaticWideband>(*buffer);
    ASSERT_FALSE(graph->TrendShown());
    EXPECT_EQ(graph->ValueReadout().substr(0, 3), "2.5");
    EXPECT_TRUE(graph->DeviationSuffix().empty());
    EXPECT_GT(Ink(*graph, graph->PlotArea().PlotRect()), 50);
    {
        std::lock_guard<std::recursive_mutex> hold(buffer->Mutex());
        MeasHeader h = buffertest::Header(statictest::At(20), 1);
        h.status = MS_OVERLOAD_CH1;
        ASSERT_TRUE(buffer->StoreRecord(h, true, false));
    }
    graph->Refresh();
    EXPECT_EQ(graph->ValueReadout().substr(0, 2), "- ");
    EXPECT_TRUE(graph->DeviationSuffix().empty());
}

TEST_F(GraphWidebandTest, ShiftUpMovesOnceWhateverTheCount) {
    buffer = WriteHistory<DataBufferStatic>(DataType::Wideband, {0, 10, 20},
                                            [](DataBufferStatic& b, int i) { b.value = 1 + i; });
    graph = Open<CGraphStaticWideband>(*buffer);
    graph->ZoomInY();
    const Axe& y = graph->TrendArea().axisY;
    const double span = y.ViewMax() - y.ViewMin(), before = y.ViewMin();
    if (graph->CanShiftUp()) {
        graph->ShiftUp(3);
        EXPECT_NEAR(y.ViewMin() - before, span / 5, span * 1e-9);
    }
}

} // namespace

namespace {

// Every single-value type draws both faces from its buffer.
TEST_F(GraphWidebandTest, EverySingleValueTypeDrawsBothFaces) {
    for (int type : {1, 6, 12, 15, 17, 20, 21, 26, 50, 51, 53}) {
        SCOPED_TRACE(type);
        HistoryPosition::Global().Reset();
        auto live = WriteLive<DataBufferStatic>(DataType(type), {0}, [](DataBufferStatic& b, int) { b.value = 3; });
        graph = Open<CGraphStaticWideband>(*live);
        EXPECT_FALSE(graph->TrendShown());
        EXPECT_GT(Ink(*graph, graph->PlotArea().PlotRect()), 20);
        graph.reset();
        auto history = WriteHistory<DataBufferStatic>(DataType(type), {0, 10, 20},
                                                      [](DataBufferStatic& b, int i) { b.value = 1 + i; });
        graph = Open<CGraphStaticWideband>(*history);
        EXPECT_TRUE(graph->TrendShown());
        EXPECT_TRUE(graph->LaidOut());
        EXPECT_GT(Ink(*graph, graph->TrendArea().PlotRect()), 200);
        graph.reset();
    }
}

} // namespace

namespace {

// A sound level's reference kept in dB becomes linear before it is shown;
// linear references and other single values are taken as they are.
TEST_F(GraphWidebandTest, DecibelReferenceOfASoundLevelTurnsLinear) {
    const struct {
        int type;
        bool linear;
        double stored;
        bool fromDb;
    } cases[] = {{20, false, 94, true}, {21, false, 60, true}, {20, true, 2, false}, {1, false, 2, false}};
    for (const auto& c : cases) {
        auto b = WriteLive<DataBufferStatic>(DataType(c.type), {0}, [](DataBufferStatic& s, int) { s.value = 2; });
        DataCellTypeParam params = b->CellParams();
        std::vector<uint8_t> bytes;
        {
            StreamMem out;
            ASSERT_TRUE(out.OpenVector(&bytes));
            ASSERT_TRUE(WriteReferenceValue(out, c.stored, 100, 0.0, &params));
        }
        ASSERT_GT(bytes.size(), 131u);
        for (size_t i = 127; i < 131; ++i) bytes[i] = 0;  // the header's linear word
        bytes[127] = c.linear ? 1 : 0;
        StreamMem in;
        ASSERT_TRUE(in.OpenVector(&bytes));
        ASSERT_TRUE(b->ReadReference(in, true));
        graph = Open<CGraphStaticWideband>(*b);
        const Unit* unit = params.GetUnit();
        ASSERT_NE(unit, nullptr);
        const double expected = c.fromDb ? std::pow(10.0, c.stored / 20) * db_reference(*unit) : c.stored;
        EXPECT_NEAR(graph->ReferenceLine(), expected, 1e-9 * expected) << c.type << " " << c.linear;
        graph.reset();
    }
}

// A level on a decibel axis counts from its unit's 0-dB reference; other
// single values stay linear whatever the setting.
TEST_F(GraphWidebandTest, DecibelAxisOfLevelsOnly) {
    for (const auto& [type, scale] : {std::pair{1, 2}, std::pair{6, 0}}) {
        auto b = WriteLive<DataBufferStatic>(DataType(type), {0}, [](DataBufferStatic& s, int) { s.value = 2; });
        Settings(*b, [](GraphSettings& s) { s.yAxisKind() = AxeMetrics::Db; });
        graph = Open<CGraphStaticWideband>(*b);
        EXPECT_EQ(graph->TrendArea().axisY.Scale(), scale) << type;
        if (scale == 2) {
            EXPECT_GT(graph->TrendArea().axisY.Reference(), 0);
        }
        EXPECT_EQ(graph->HasProperties(), type == 1);
        graph.reset();
    }
}

// A sound level is stored as RMS and shown in the detection its settings
// ask for, named in its unit; other levels keep the stored value.
TEST_F(GraphWidebandTest, SoundLevelInTheDetectionOfItsSettings) {
    const struct {
        int type;
        ValueTypes detection;
        const char* value;
    } cases[] = {
        {20, ValueTypes::Rms, "2.00"},   {20, ValueTypes::ZeroPeak, "2.83"}, {20, ValueTypes::PeakPeak, "5.66"},
        {21, ValueTypes::ZeroPeak, "2.83"}, {1, ValueTypes::ZeroPeak, "2.00"},
    };
    std::set<std::string> soundUnits;
    for (const auto& c : cases) {
        auto b = WriteLive<DataBufferStatic>(DataType(c.type), {0}, [](DataBufferStatic& s, int) { s.value = 2; });
        Settings(*b, [&c](GraphSettings& s) { s.detectType() = c.detection; });
        graph = Open<CGraphStaticWideband>(*b);
        ASSERT_FALSE(graph->TrendShown());
        EXPECT_EQ(graph->ValueReadout().substr(0, graph->ValueReadout().find(' ')), c.value)
            << c.type << " " << int(c.detection);
        if (c.type == 20) {
            EXPECT_FALSE(graph->YUnitText().empty());
            soundUnits.insert(graph->YUnitText());
        }
        graph.reset();
    }
    // Each detection names itself.
    EXPECT_EQ(soundUnits.size(), 3u);
}

// An overall level's axis names its unit without a detection; a crest
// factor or a kurtosis is a plain number and names none.
TEST_F(GraphWidebandTest, OverallUnitButNoneForACrestFactorOrKurtosis) {
    const struct {
        DetectTypes detect;
        bool unit;
    } cases[] = {{DetectTypes::Rms, true}, {DetectTypes::True0P, true}, {DetectTypes::Crest, false},
                 {DetectTypes::Kurtosis, false}};
    for (const auto& c : cases) {
        auto b = WriteLive<DataBufferStatic>(
            DataType::Wideband, {0}, [](DataBufferStatic& s, int) { s.value = 2; },
            [&c](k2200_item& item) { item.Cell().typeParam.SetDetectType(&c.detect); });
        graph = Open<CGraphStaticWideband>(*b);
        const Unit* unit = b->CellParams().GetUnit();
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(graph->YUnitText(), c.unit ? unit->ToText() : std::string()) << int(c.detect);
        graph.reset();
    }
}

} // namespace

namespace {

using WidebandLimitsTest = statictest::KindFixture<DataBufferStatic, CGraphStaticWideband>;

// User limits of points 62 (the live fixture's id) and 61 (the history
// fixture's) at 2 and 3 mm/s.
const char* const kProject = R"({"limits": {
    "alarms": [{"id": 1, "name": "Ok", "severity": 0, "color": "#20C040"},
               {"id": 2, "name": "Alert", "severity": 1, "color": "#E0C010"},
               {"id": 3, "name": "Danger", "severity": 2, "color": "#D02020"}],
    "61": {"type": "user", "lim_vals": [2, 3], "alarm_ids": [1, 2, 3], "lim_unit": {"id": 5, "prefix": 5}},
    "62": {"type": "user", "lim_vals": [2, 3], "alarm_ids": [1, 2, 3], "lim_unit": {"id": 5, "prefix": 5}}}})";

// Pixels of colour c in r.
int PixelsOfColour(const CGraph& graph, const plat::Rect& r, plat::Color c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += graph.BackBuffer().GetPixel(x, y) == c;
    return n;
}

// In a host window with the project's limits the current value shows the
// state of its zone: the level's name, the zone's range and a circle in the
// level's colour. Outside a host, or in a host without limits, no state.
TEST_F(WidebandLimitsTest, AlarmStateOfTheCurrentValue) {
    const Json::Value project = testsupport::parse(kProject);
    const struct {
        double value;
        bool host;
        bool limits;
        const char* level;  // "" for no state
        const char* range;
    } cases[] = {
        {1.5, true, true, "Ok", "< 2"},
        {2.5, true, true, "Alert", "> 2, < 3"},
        {3.5, true, true, "Danger", "> 3"},
        {2.5, true, false, "", ""},
        {2.5, false, true, "", ""},
    };
    for (const auto& c : cases) {
        graph.reset();
        auto host = std::make_unique<CGraphWnd>(&top, nullptr, nullptr, plat::Rect{0, 0, 400, 300});
        if (c.limits) host->SetLimitsDocument(&project);
        buffer = WriteLive<DataBufferStatic>(DataType::Wideband, {0, 10},
                                             [&c](DataBufferStatic& b, int) { b.value = c.value; });
        graph = std::make_unique<CGraphStaticWideband>();
        ASSERT_TRUE(graph->Create(c.host ? static_cast<plat::Window*>(host.get()) : &top, buffer.get()));
        graph->Place({0, 0, 400, 300}, 0);
        graph->Refresh();
        ASSERT_FALSE(graph->TrendShown());
        const AlarmZone state = graph->ValueAlarm();
        EXPECT_EQ(state.GetLevel() ? state.GetLevel()->GetName() : std::string(), c.level) << c.value;
        EXPECT_EQ(state.GetRangeText(), c.range) << c.value;
        EXPECT_LE(state.GetLetter(), u' ') << "no letter";
        if (*c.level) {
            const AlarmLevel* level = graph->LimitResult().GetLevel();
            ASSERT_NE(level, nullptr);
            // The state circle beside the value.
            EXPECT_GT(PixelsOfColour(*graph, graph->PlotArea().TextRect(), level->GetColor()), 40) << c.value;
        } else {
            EXPECT_TRUE(graph->LimitResult().IsEmpty());
        }
        // The checker points into the host's level table: the graph goes first.
        graph.reset();
    }
}

// On the trend face the point's limits draw their borders in the colour of
// the more severe neighbouring zone, and each reading's marker is filled in
// its zone's colour; without limits every marker has the curve's colour and
// no level colour is drawn.
TEST_F(WidebandLimitsTest, TrendMarkersInTheirZonesColours) {
    graphtest::DistinctCursorColours cursorColours;
    const Json::Value project = testsupport::parse(kProject);
    // The document's colours are "#BBGGRR".
    const plat::Color ok = 0x20C040, alert = 0xE0C010, danger = 0xD02020;
    const std::vector<double> values = {1.5, 2.5, 3.5};
    for (const bool limits : {true, false}) {
        graph.reset();
        auto host = std::make_unique<CGraphWnd>(&top, nullptr, nullptr, plat::Rect{0, 0, 400, 300});
        if (limits) host->SetLimitsDocument(&project);
        buffer = WriteHistory<DataBufferStatic>(DataType::Wideband, {0, 60, 120},
                                                [&](DataBufferStatic& b, int i) { b.value = values[size_t(i)]; });
        graph = std::make_unique<CGraphStaticWideband>();
        ASSERT_TRUE(graph->Create(host.get(), buffer.get()));
        graph->Place({0, 0, 400, 300}, 0);
        graph->UpdateToTime(true);
        graph->Refresh();
        ASSERT_TRUE(graph->TrendShown());
        const SignalWindowProporcional& area = graph->TrendArea();
        const plat::Color curve = graph->CurvePens().empty() ? plat::RGB(0, 0, 0) : graph->CurvePens()[0]->pen.color;
        const struct {
            double seconds;
            plat::Color zone;
        } markers[] = {{0, ok}, {60, alert}, {120, danger}};
        for (const auto& m : markers) {
            const plat::Point p = area.MapPoint(m.seconds, values[size_t(m.seconds / 60)]);
            const plat::Rect box{p.x - 5, p.y - 5, p.x + 6, p.y + 6};
            const plat::Color fill = limits ? m.zone : curve;
            EXPECT_GT(PixelsOfColour(*graph, box, fill), 20) << limits << " " << m.seconds;
            for (const plat::Color other : {ok, alert, danger}) {
                if (other != fill) {
                    EXPECT_EQ(PixelsOfColour(*graph, box, other), 0) << limits << " " << m.seconds;
                }
            }
        }
        // The borders, away from the curve: 2 in the alert colour, 3 in the
        // danger colour.
        const struct {
            double seconds, value;
            plat::Color colour;
        } borders[] = {{100, 2.0, alert}, {20, 3.0, danger}};
        for (const auto& b : borders) {
            const plat::Point p = area.MapPoint(b.seconds, b.value);
            const int n = PixelsOfColour(*graph, {p.x - 5, p.y - 1, p.x + 6, p.y + 2}, b.colour);
            if (limits)
                EXPECT_GE(n, 10) << b.value;
            else
                EXPECT_EQ(n, 0) << b.value;
        }
        graph.reset();
    }
}

// A reading summary of the point that describes another reading than the
// shown one.
void EarlierReading(k2200_item& item) {
    CellReading& r = item.Cell().reading;
    r.status = CellReading::kCompleteBits;
    r.time = statictest::At(-3600);
    r.valueA = 25;
    r.valueB = 2.0;
    r.count = 0;
}

// In the route module the value table shows the point's level as "L" and the
// value its deviation from it; elsewhere (without a reference) neither.
TEST_F(WidebandLimitsTest, RouteLevelRow) {
    struct ModuleGuard {
        ~ModuleGuard() { Instrument::Global().currentModule = 0; }
    } guard;
    for (const uint32_t module : {2u, 3u}) {
        graph.reset();
        Instrument::Global().currentModule = module;
        buffer = WriteLive<DataBufferStatic>(DataType::Wideband, {0, 10},
                                             [](DataBufferStatic& b, int) { b.value = 2.5; }, EarlierReading);
        graph = Open<CGraphStaticWideband>(*buffer);
        ASSERT_FALSE(graph->TrendShown());
        if (module == 2) {
            ASSERT_NE(graph->ValueTable(), nullptr);
            EXPECT_EQ(graph->ValueTable()->GetRowCount(), 1u);
            EXPECT_DOUBLE_EQ(graph->LevelDisplay(), 2.0);
            EXPECT_EQ(graph->DeviationSuffix(), " [L+25%]");
        } else {
            EXPECT_TRUE(!graph->ValueTable() || graph->ValueTable()->GetRowCount() == 0u);
            EXPECT_EQ(graph->LevelDisplay(), DBL_MAX);
            EXPECT_TRUE(graph->DeviationSuffix().empty());
        }
    }
}

// An averaging cell's value face shows the "Min"/"Max" line of the
// reading's averages (bottom left of the plot's text rectangle).
TEST_F(WidebandLimitsTest, MinMaxLineOfAnAveragingCell) {
    for (const uint32_t averages : {1u, 4u}) {
        graph.reset();
        buffer = WriteLive<DataBufferStatic>(
            DataType::Wideband, {0},
            [](DataBufferStatic& b, int) {
                b.value = 2.5;
                b.averageMinimum = 2.0;
                b.averageMaximum = 3.0;
            },
            Averaging(averages));
        graph = Open<CGraphStaticWideband>(*buffer);
        EXPECT_EQ(ShowsMinMaxLine(*graph), averages > 1) << averages;
    }
}

} // namespace
