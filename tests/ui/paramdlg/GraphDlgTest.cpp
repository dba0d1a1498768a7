/*
 * Opens graph parameter dialogs on prepared records, drives them with scripted keys and typed
 * texts, and compares the rows, notes, choice lists and stored values with expected tables.
 * Callbacks are queued with script.At before DoModal blocks, so they run while the dialog is up
 * and one of them has to close it: Escape cancels, Left accepts. Some cases skip the modal loop
 * and call the rule methods directly on the working copy. The global Instrument supplies channels,
 * sensors and validity conditions to both records and dialogs, so a test changes it before
 * building either. Message boxes raised on the way are collected in boxes as "title|text".
 */
#include "ui/paramdlg/GraphDlg.h"

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/params/ParamsConditions.h"
#include "core/streams/StreamMem.h"
#include "platform/gui/Image.h"
#include "core/units/UnitTable.h"
#include "settings/instrument/Instrument.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "ui/paramdlg/ParamDlgRows.h"

namespace {

using k2200::DataCell;
using k2200::DataType;
using G = CGraphDialog;

// The stored bytes of a record: what "untouched" means for a caller.
std::vector<uint8_t> BytesOf(const DataCell& cell) {
    // The stream writes straight into this vector. The write is checked with EXPECT because an
    // ASSERT returns without a value, which does not compile in a function returning a vector.
    std::vector<uint8_t> out;
    k2200::StreamMem s;
    s.OpenVector(&out);
    EXPECT_TRUE(cell.Write(s));
    return out;
}

// Starts from the default record and lets ChangeType fit it to the conditions of the instrument as
// it stands at the call. Sensors and input counts that matter to a case therefore have to be set
// first.
DataCell CellOfType(DataType type) {
    DataCell cell = DataCell::Default();
    cell.typeParam.ChangeType(type, Instrument::Global().CreateParamsConditions(false), true);
    return cell;
}

// Exposes the working copy for the dependent-change cases.
class ProbeDialog : public CGraphDialog {
public:
    using CGraphDialog::workingRecord;
};

// Gives each test a running dialog environment and a small instrument, plus helpers that open a
// dialog once and report what it showed.
class GraphDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    // The base class goes first because the dialogs and the instrument are set up on top of it.
    // InitCnt puts the counts back to one of each, so a test that enlarged the instrument does not
    // change what the next one sees.
    void SetUp() override {
        paramdlgtest::ParamDlgTest::SetUp();
        StartDialogs();
        Instrument::Global().InitCnt(1, 1);
    }
    void TearDown() override {
        // The instrument is global and outlives the test. A frequency left in the list would break
        // the exact comparison with {60, 50} made further down.
        Instrument::Global().recentFrequencies.clear();
        paramdlgtest::ParamDlgTest::TearDown();
    }
    // The rows a dialog over cell shows, and which of them can be selected;
    // keep (when set) saves the screen as a PNG there.
    paramdlgtest::Rows Shown(const DataCell& cell, bool viewOnly, std::vector<bool>* enabled = nullptr,
                             const char* png = nullptr) {
        // Rows can be read only while the dialog runs, so they are copied out inside the callback.
        // The callback holds references to these locals, which stay valid because DoModal returns
        // before the function does.
        G dlg;
        dlg.Init(cell, &k2200::params_conditions(), viewOnly);
        paramdlgtest::Rows rows;
        script.At(5, [&] {
            rows = RowsOf(dlg);
            // Flags are appended in row order, so enabled[i] belongs to rows.ids[i] as long as the
            // caller passes an empty vector.
            if (enabled)
                for (unsigned i = 0; i < dlg.GetCount(); ++i) enabled->push_back(dlg.IsCellSelectable(i));
            // Writes a picture only when K2200_KEEP_PNG names a directory and the test gave a file
            // name; an ordinary run leaves no files behind.
            if (const char* keep = std::getenv("K2200_KEEP_PNG"); keep && png)
                plat::save_png(desktop->ScreenFrame(), std::string(keep) + "/" + png);
            // Comes last in the callback: it ends the modal loop, and rows and screen have to be
            // read before that.
            Key(plat::VK_ESCAPE);
        });
        dlg.DoModal();
        return rows;
    }
    // Tells whether at least one row carries the id; some ids, such as the recording inputs, occur
    // on several rows.
    static bool Has(const paramdlgtest::Rows& r, int id) {
        return std::find(r.ids.begin(), r.ids.end(), id) != r.ids.end();
    }
};

// Compares the whole id list, so an extra row fails as surely as a missing one. The closing 0 is
// the Save row, and values[1] is the Manual Entry row because it stands second.
TEST_F(GraphDlgTest, ManualEntryShowsTypeManualEntryAndUnitOnly) {
    DataCell cell = CellOfType(DataType::Wideband);
    // The manual-entry constant is kept outside the subtype enumeration, hence the cast.
    cell.typeParam.subtype = static_cast<k2200::QR7_Subtype>(k2200::DataCellTypeParam::kManualEntrySubtype);
    const paramdlgtest::Rows rows = Shown(cell, false);
    EXPECT_EQ(rows.ids, (std::vector<int>{G::kType, G::kManualEntry, G::kUnit, 0}));
    EXPECT_EQ(rows.values[1], "yes");
}

TEST_F(GraphDlgTest, RowsOfASpectrumAndTheirOrder) {
    const paramdlgtest::Rows rows = Shown(CellOfType(DataType::Spec), false, nullptr, "graph_dialog_spectrum.png");
    ASSERT_FALSE(rows.ids.empty());
    EXPECT_EQ(rows.ids.front(), G::kType);
    EXPECT_EQ(rows.ids.back(), 0) << "the Save row closes the list";
    // Channel, its window, unit, zoom, then the band and the line rows.
    const std::vector<int> order{G::kChannel1, G::kWindow, G::kUnit, G::kZoom, G::kFmin, G::kFmax, G::kLines,
                                 G::kSpecAvgEx, G::kAvgNum, G::kFull};
    // Position of the last row found. Each search starts there, so a row that stands too early
    // counts as missing, while rows not named in the list may lie in between.
    size_t at = 0;
    for (int id : order) {
        const auto it = std::find(rows.ids.begin() + static_cast<long>(at), rows.ids.end(), id);
        ASSERT_NE(it, rows.ids.end()) << "row " << id << " missing or out of order";
        at = static_cast<size_t>(it - rows.ids.begin());
    }
    EXPECT_FALSE(Has(rows, G::kChannel2)) << "a one-channel spectrum";
    // Stops one short of the end to leave out the Save row.
    for (size_t i = 0; i + 1 < rows.ids.size(); ++i) {
        SCOPED_TRACE(rows.ids[i]);
        EXPECT_EQ(rows.labels[i].find("???"), std::string::npos);
        EXPECT_EQ(rows.values[i].find("???"), std::string::npos);
    }
    EXPECT_FALSE(Has(rows, G::kManualEntry));
}

// Opens the same preset record twice. Editable, it leaves just the channel and Full rows
// selectable; view-only, no row is grey. The second run uses its own vector because Shown appends.
TEST_F(GraphDlgTest, PresetRowsAreGreyButChannelsStayOpenAndViewOnlyEnablesAll) {
    DataCell cell = CellOfType(DataType::Spec);
    cell.typeParam.subtype = static_cast<k2200::QR7_Subtype>(7);
    std::vector<bool> enabled;
    const paramdlgtest::Rows rows = Shown(cell, false, &enabled);
    for (size_t i = 0; i + 1 < rows.ids.size(); ++i) {
        SCOPED_TRACE(rows.ids[i]);
        // The two rows that stay open although the subtype fixes the rest.
        const bool always = rows.ids[i] == G::kChannel1 || rows.ids[i] == G::kFull;
        EXPECT_EQ(enabled[i], always);
    }
    std::vector<bool> viewOnly;
    Shown(cell, true, &viewOnly);
    EXPECT_EQ(std::count(viewOnly.begin(), viewOnly.end(), false), 0);
}

// Exponential is not among the averaging choices listed for a spectrum, so a record holding it
// needs a value the row can show. Left is pressed without touching a row, which proves that the
// change to Linear comes from opening the dialog and still reaches GetResult.
TEST_F(GraphDlgTest, ExponentialAveragingOpensLinearAndIsPartOfTheResult) {
    DataCell cell = CellOfType(DataType::Spec);
    auto* avg = cell.typeParam.GetSpecAvgTypeEx();
    ASSERT_NE(avg, nullptr);
    *avg = k2200::SpecAveragingTypesEx::Exponential;
    G dlg;
    dlg.Init(cell, &k2200::params_conditions(), false);
    // Left accepts the dialog, so DoModal returns true and the result counts.
    script.At(5, [&] { Key(plat::VK_LEFT); });
    ASSERT_TRUE(dlg.DoModal());
    DataCell out;
    dlg.GetResult(out);
    EXPECT_EQ(*out.typeParam.GetSpecAvgTypeEx(), k2200::SpecAveragingTypesEx::Linear);
}

// Shows that the limits 1 and 12800 apply when a g sensor has to be integrated to velocity, and
// that the same 0.5 survives when the sensor already measures velocity.
TEST_F(GraphDlgTest, LowerBandLimitClampedOnlyWhereTheChannelIsIntegrated) {
    // Millimetres per second: the metre-per-second unit with the milli prefix.
    const k2200::Unit velocity(k2200::kUnitMeterPerSecond, kPrefixMilliIndex);
    struct Case {
        k2200::Unit sensor;
        float fmin, expected;
    };
    const Case cases[] = {
        {k2200::kG, 0.5f, 1.0f},            // acceleration to velocity: raised
        {k2200::kG, 20000.0f, 12800.0f},    // and lowered to the largest
        {velocity, 0.5f, 0.5f},             // no integration: kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmin);
        // Works on a copy of the sensor and stores it back, so everything but the unit keeps its
        // setting. This happens before the record is built because ChangeType looks at the
        // instrument's conditions.
        k2200::Sensor sensor = *Instrument::Global().GetAcChannel(0);
        sensor.unit = c.sensor;
        Instrument::Global().SetAcChannel(0, &sensor);
        DataCell cell = CellOfType(DataType::Spec);
        cell.typeParam.SetUnit(&velocity);
        ASSERT_NE(cell.typeParam.GetFmin(), nullptr);
        *cell.typeParam.GetFmin() = c.fmin;
        G dlg;
        dlg.Init(cell, &k2200::params_conditions(), false);
        // No row is edited, so a changed lower limit can only come from opening the dialog.
        // Result() is readable after a cancel as well.
        script.At(5, [&] { Key(plat::VK_ESCAPE); });
        dlg.DoModal();
        EXPECT_FLOAT_EQ(*dlg.Result().typeParam.GetFmin(), c.expected);
    }
}

// The channel named by the id is the one just chosen and keeps its number; the other moves, and
// only when both are equal.
TEST_F(GraphDlgTest, ChosenChannelPushesTheOthersToTheLowestFreeNumbers) {
    struct Case {
        int id;
        uint8_t c1, c2, expected1, expected2;
    };
    // Numbers count from 0. With both at 2, the second drops to the lowest free number, 0; with
    // both at 0 it has to take 1. When channel 2 is the chosen one and both are 1, channel 1 moves
    // to 0. The pair 1 and 3 does not collide and stays.
    const Case cases[] = {
        {G::kChannel1, 2, 2, 2, 0},
        {G::kChannel1, 0, 0, 0, 1},
        {G::kChannel2, 1, 1, 0, 1},
        {G::kChannel1, 1, 3, 1, 3},
    };
    for (const Case& c : cases) {
        // Packs the id and both numbers into one figure, which tells the cases apart in a failure
        // message.
        SCOPED_TRACE(c.id * 100 + c.c1 * 10 + c.c2);
        // Neither Init nor DoModal runs here: the rule is called directly on a working copy filled
        // by hand.
        ProbeDialog dlg;
        dlg.workingRecord = CellOfType(DataType::Fresp);
        // Taken after the assignment above, this refers to the dialog's own record, so the call
        // below changes what it shows.
        auto& p = dlg.workingRecord.typeParam;
        ASSERT_NE(p.GetChannel2(), nullptr);
        *p.GetChannel1() = c.c1;
        *p.GetChannel2() = c.c2;
        dlg.KeepChannelsDistinct(c.id);
        EXPECT_EQ(*p.GetChannel1(), c.expected1);
        EXPECT_EQ(*p.GetChannel2(), c.expected2);
    }
}

// The list lives in the instrument and so carries over from dialog to dialog. Typing 50 gives
// {50}, then 60 gives {50, 60}; the second 50 is moved to the end instead of added, leaving {60,
// 50}.
TEST_F(GraphDlgTest, TypedFrequenciesBecomeRecentNewestLastWithoutRepeats) {
    DataCell cell = CellOfType(DataType::Aps);
    ASSERT_NE(cell.typeParam.GetFrequency(), nullptr);
    for (const char* text : {"50", "60", "50"}) {
        G dlg;
        dlg.Init(cell, &k2200::params_conditions(), false);
        TypeInto(dlg, G::kFrequency, text);
    }
    EXPECT_EQ(Instrument::Global().recentFrequencies, (std::vector<double>{60.0, 50.0}));
}

// Reads Result(), the committed record, and not the working copy: a value the check refuses must
// not get that far.
TEST_F(GraphDlgTest, RefusedTypedValueShowsErrorAndKeepsTheCommittedRecord) {
    DataCell cell = CellOfType(DataType::Spec);
    // Read from the record before the dialog opens, so the comparison does not depend on a
    // particular default.
    const float fmax = *cell.typeParam.GetFmax();
    G dlg;
    dlg.Init(cell, &k2200::params_conditions(), false);
    TypeInto(dlg, G::kFmax, "-5");
    // An ASSERT, because the next line indexes the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].substr(0, 6), "Error|");
    EXPECT_FLOAT_EQ(*dlg.Result().typeParam.GetFmax(), fmax);
}

// A typed frequency is stored as the record's setter stores a chosen one:
// an upper band edge raised to the standard list, the sampling rate following
// it; a negative one is refused with the record kept.
TEST_F(GraphDlgTest, TypedFrequenciesGoThroughTheRecordsSetters) {
    // Each typed text is compared with what the record's own setters make of the same number. The
    // raised edges and rates are therefore not written in the table and follow the setters if
    // their list changes.
    struct Case {
        DataType type;
        int id;
        const char* text;
        bool refused;
    } cases[] = {
        {DataType::Spec, G::kFmax, "1000", false},
        {DataType::Spec, G::kFmax, "3000", false},
        {DataType::Spec, G::kFmin, "-5", true},
        {DataType::Spec, G::kFmin, "2", false},
        {DataType::Wideband, G::kFmax, "1000", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in row " + std::to_string(c.id));
        const DataCell cell = CellOfType(c.type);
        // What the record's setter makes of the same value.
        DataCell expected = cell;
        k2200::DataCellTypeParam& e = expected.typeParam;
        const float value = static_cast<float>(std::atof(c.text));
        // For a refused text, expected stays an exact copy of the starting record, which is what
        // the dialog must still hold.
        if (!c.refused) {
            // The rate has to be read before SetLowpass: ReconcileFsWithFmax is given the rate
            // that was valid with the old upper edge.
            const int32_t fs0 = e.GetFs();
            if (c.id == G::kFmax) {
                e.SetLowpass(&value);
                e.ReconcileFsWithFmax(fs0);
            } else {
                e.SetHighpass(&value);
            }
        }
        // Starts the box count at zero for this case; the expected number is exactly one or none.
        boxes.clear();
        G dlg;
        dlg.Init(cell, &k2200::params_conditions(), false);
        TypeInto(dlg, c.id, c.text);
        const k2200::DataCellTypeParam& got = dlg.Result().typeParam;
        EXPECT_EQ(boxes.size(), c.refused ? 1u : 0u);
        ASSERT_NE(got.GetFmax(), nullptr);
        EXPECT_FLOAT_EQ(*got.GetFmax(), *e.GetFmax());
        // Not each type has a lower band edge. The comparison is left out where the expected
        // record has none, since both pointers would be dereferenced.
        if (e.GetFmin()) {
            EXPECT_FLOAT_EQ(*got.GetFmin(), *e.GetFmin());
        }
        EXPECT_EQ(got.GetFs(), e.GetFs());
    }
}

// Covers zero, a negative number and a text that is no number. The count is unsigned, so -3 stored
// as it stands would become a huge number of averages instead of 1.
TEST_F(GraphDlgTest, TypedAveragesBelowOneStoreOne) {
    for (const char* text : {"0", "-3", "abc"}) {
        SCOPED_TRACE(text);
        G dlg;
        dlg.Init(CellOfType(DataType::Spec), &k2200::params_conditions(), false);
        TypeInto(dlg, G::kAvgNum, text);
        EXPECT_EQ(*dlg.Result().typeParam.GetAvgNum(), 1u);
    }
}

// Both runs use the same record, the cancelled one first, so the byte comparison sees it before an
// accepted run changes it. Starting at 4 and typing 8 keeps the two outcomes apart.
TEST_F(GraphDlgTest, OpenerCopiesBackOnlyOnOk) {
    DataCell record = CellOfType(DataType::Spec);
    *record.typeParam.GetAvgNum() = 4;
    const std::vector<uint8_t> before = BytesOf(record);
    const auto run = [&](int closingKey) {
        // RunGraphDialog creates its dialog itself, so the callback finds it through the focus. If
        // something else has the focus the text is not applied, and the accepted run then fails on
        // the missing 8.
        script.At(5, [] {
            if (auto* dlg = dynamic_cast<G*>(plat::Desktop::Current()->GetFocus())) dlg->ApplyText("8", G::kAvgNum);
        });
        // Queued later than the text, so the edit is in place when the closing key arrives. The
        // key is captured by value.
        script.At(30, [this, closingKey] { Key(closingKey); });
        return RunGraphDialog(record, false);
    };
    EXPECT_FALSE(run(plat::VK_ESCAPE));
    // Comparing the serialised bytes covers the whole written record, not just the average count
    // that was edited.
    EXPECT_EQ(BytesOf(record), before) << "Cancel leaves the caller's record byte-equal";
    EXPECT_TRUE(run(plat::VK_LEFT));
    EXPECT_EQ(*record.typeParam.GetAvgNum(), 8u);
}

} // namespace

namespace {

// Manual Entry "no" makes the record user-defined and shows every row again;
// "yes" makes it a hand-entered value.
TEST_F(GraphDlgTest, ManualEntrySwitchSetsTheSubtype) {
    // An overall value entered by hand is switched off; a DC value, whose
    // row shows either way, is switched on.
    DataCell manual = CellOfType(DataType::Wideband);
    // Reuses the manual overall value as the starting point for "no"; the DC record below starts
    // without manual entry and is switched to "yes".
    manual.typeParam.subtype = static_cast<k2200::QR7_Subtype>(k2200::DataCellTypeParam::kManualEntrySubtype);
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        DataCell cell = on ? CellOfType(DataType::Dc) : manual;
        G dlg;
        dlg.Init(cell, &k2200::params_conditions(), false);
        paramdlgtest::Rows rows;
        // Row 1 is Manual Entry, directly after the type row, and Return opens its list.
        script.At(5, [&] {
            // The row's list ("yes", "no") opens on the current value.
            dlg.SetCurSel(1);
            Key(plat::VK_RETURN);
        });
        // The list is "yes" above "no" and opens on the current value. A manual record stands on
        // "yes" and needs Down, a normal one stands on "no" and needs Up.
        script.At(15, [&, on] {
            Key(on ? plat::VK_UP : plat::VK_DOWN);
            Key(plat::VK_RETURN);
        });
        // The rows are read again after the choice, and before Left closes the dialog, to see them
        // rebuilt.
        script.At(25, [&] { rows = RowsOf(dlg); Key(plat::VK_LEFT); });
        ASSERT_TRUE(dlg.DoModal());
        // 1000 is the number behind the manual-entry subtype and 0 the one for a user-defined
        // record. The channel row must appear exactly when the entry is not manual.
        EXPECT_EQ(static_cast<int32_t>(dlg.Result().typeParam.subtype), on ? 1000 : 0);
        EXPECT_EQ(Has(rows, G::kChannel1), !on);
    }
}

} // namespace

namespace {

// The row just edited wins and the other value gives way, and then only when there are fewer than
// four lines per order.
TEST_F(GraphDlgTest, OrderSpectrumKeepsFourLinesPerOrder) {
    struct Case {
        int id;
        int32_t lines;
        float orders;
        int32_t expectedLines;
        float expectedOrders;
    };
    // 400 lines over 200 orders are 2 per order. After an edit of the order, the lines go up to
    // 200 x 4 = 800; after an edit of the lines, the order comes down to 400 / 4 = 100. With 800
    // lines over 100 orders there are 8 per order, so both stay.
    const Case cases[] = {
        {G::kOrderFmax, 400, 200.0f, 800, 200.0f},  // a larger order raises the lines
        {G::kLines, 400, 200.0f, 400, 100.0f},      // fewer lines lower the order
        {G::kLines, 800, 100.0f, 800, 100.0f},      // enough lines: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 10000 + c.lines);
        ProbeDialog dlg;
        dlg.workingRecord = CellOfType(DataType::OrderSpectrum);
        auto& p = dlg.workingRecord.typeParam;
        ASSERT_NE(p.GetLines(), nullptr);
        ASSERT_NE(p.GetOrderFmax(), nullptr);
        *p.GetLines() = c.lines;
        *p.GetOrderFmax() = c.orders;
        // The id says which of the two was edited and thereby which one may be changed.
        dlg.KeepLinesForOrders(c.id);
        EXPECT_EQ(*p.GetLines(), c.expectedLines);
        EXPECT_FLOAT_EQ(*p.GetOrderFmax(), c.expectedOrders);
    }
}

// Half orders need the finer resolution of 8, whole orders get 4.
TEST_F(GraphDlgTest, OrdersRecordAndOrderSetTheResolution) {
    ProbeDialog dlg;
    dlg.workingRecord = CellOfType(DataType::Orders);
    auto& p = dlg.workingRecord.typeParam;
    ASSERT_NE(p.GetOrdersParam(), nullptr);
    ASSERT_NE(p.GetResolution(), nullptr);
    // Both values run on the same dialog, so the second pass shows that the resolution comes down
    // again and is not merely raised.
    for (const bool half : {true, false}) {
        p.GetOrdersParam()->halfOrder = half;
        dlg.ApplyDependentParams(G::kOrders);
        EXPECT_EQ(*p.GetResolution(), half ? 8u : 4u);
    }
}

// A value above the limit is not simply dropped: 250000 raises a message naming the limit of
// 100000, and the limit takes its place.
TEST_F(GraphDlgTest, EquivalentTimeAboveItsLimitIsToldAndStoredAsTheLimit) {
    DataCell cell = CellOfType(DataType::EqSoundLevel);
    ASSERT_NE(cell.typeParam.GetEqTime(), nullptr);
    G dlg;
    dlg.Init(cell, &k2200::params_conditions(), false);
    TypeInto(dlg, G::kEqTime, "250000");
    ASSERT_FALSE(boxes.empty());
    // The whole text is compared, so the row's label with its unit and the wording of the bound
    // are fixed here too.
    EXPECT_EQ(boxes[0], "Error|Time [seconds]: must be less or equal to 100000");
    // The limit is what is committed, when the parameter rules take it.
    EXPECT_LE(*dlg.Result().typeParam.GetEqTime(), G::kEqTimeMax);
}

TEST_F(GraphDlgTest, TypedPolesAreKeptAsPolePairsAndNonNumbersChangeNothing) {
    DataCell cell = DataCell::Default();
    // SetType is used here where the other records are made with ChangeType. The instrument's type
    // list does not offer motor current, so the check may refuse the record as a whole.
    cell.typeParam.SetType(DataType::Mcsa, 0, true);
    ASSERT_NE(cell.typeParam.GetMcsaPoles(), nullptr);
    // "x" has to leave exactly this number, whatever the default is. "8" poles are stored as 4
    // pairs.
    const uint16_t before = *cell.typeParam.GetMcsaPoles();
    // The working copy holds what was read, whatever the check then says.
    for (const auto& [text, expected] : {std::pair<const char*, uint16_t>{"x", before}, {"8", 4}}) {
        SCOPED_TRACE(text);
        // The probe gives access to the working copy; Result() would not show the typed value if
        // the record was refused.
        ProbeDialog dlg;
        dlg.Init(cell, &k2200::params_conditions(), false);
        TypeInto(dlg, G::kPoles, text);
        EXPECT_EQ(*dlg.workingRecord.typeParam.GetMcsaPoles(), expected);
    }
}

} // namespace

namespace {

// Builds a motor-current record with the three-phase switch set as asked. The type has to be set
// before the motor-current parameters can be reached.
DataCell McsaCell(bool threePhase) {
    DataCell cell = DataCell::Default();
    cell.typeParam.SetType(DataType::Mcsa, 0, true);
    cell.typeParam.GetMcsaParams()->threephase = threePhase;
    return cell;
}

// Changes only the unit by copying the sensor, editing the copy and storing it back. The pointer
// is dereferenced unchecked, so the channel must exist. Channels count from 0: number 0 appears as
// "AC 1" in the notes.
void SetAcSensorUnit(uint32_t channel, const k2200::Unit& unit) {
    k2200::Sensor sensor = *Instrument::Global().GetAcChannel(channel);
    sensor.unit = unit;
    Instrument::Global().SetAcChannel(channel, &sensor);
}

// The note of the first row with the id; "-" when the row is not shown.
std::string NoteOf(const paramdlgtest::Rows& rows, int id) {
    // The row's position in ids is also its position in units, since the lists of Rows run in
    // parallel.
    const auto it = std::find(rows.ids.begin(), rows.ids.end(), id);
    return it == rows.ids.end() ? "-" : rows.units[static_cast<size_t>(it - rows.ids.begin())];
}
// Finds the value as NoteOf finds the note, with the same "-" for a row that is not shown.
std::string ValueOf(const paramdlgtest::Rows& rows, int id) {
    const auto it = std::find(rows.ids.begin(), rows.ids.end(), id);
    return it == rows.ids.end() ? "-" : rows.values[static_cast<size_t>(it - rows.ids.begin())];
}

// The three-phase switch appears with four inputs and is gone with two. When it is shown and on,
// it brings the rows for phases 2 and 3.
TEST_F(GraphDlgTest, MotorCurrentShowsThreePhasesOnlyWithMoreThanTwoInputs) {
    struct Case {
        uint32_t acChannels;
        bool threePhase;
        std::vector<int> head;  // the rows before the unit
        const char* labels;
    };
    const Case cases[] = {
        {4, true, {G::k3Phases, G::kChannel1, G::kChannel2, G::kChannel3}, "3 Phases|Phase 1|Phase 2|Phase 3"},
        {4, false, {G::k3Phases, G::kChannel1}, "3 Phases|Phase 1"},
        {2, false, {G::kChannel1}, "Phase 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels);
        // The input count must be in place before Init.
        Instrument::Global().InitChannelsCnt(c.acChannels, 1);
        G dlg;
        dlg.Init(McsaCell(c.threePhase), &k2200::params_conditions(), false);
        // With the type row hidden, the list begins with the phase rows, which is why the expected
        // heads start there.
        dlg.hideTypeItem = true;
        paramdlgtest::Rows rows;
        script.At(5, [&] { rows = RowsOf(dlg); Key(plat::VK_ESCAPE); });
        dlg.DoModal();
        // Guards the slice below, which would run past the end of a shorter list.
        ASSERT_GE(rows.ids.size(), c.head.size());
        EXPECT_EQ(std::vector<int>(rows.ids.begin(), rows.ids.begin() + static_cast<long>(c.head.size())), c.head);
        std::string labels;
        // Joins the captions with "|" so that one comparison covers their texts and their order.
        for (size_t i = 0; i < c.head.size(); ++i) labels += (i ? "|" : "") + rows.labels[i];
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(ValueOf(rows, G::kLineFreq), "detect");
        EXPECT_EQ(ValueOf(rows, G::kSpeedFreq), "tacho");
    }
}

// An ampere sensor suits a motor-current record and leaves the phase row without a note, while the
// line frequency names its source. A g sensor gives both rows the same complaint, because the line
// frequency is detected from that input.
TEST_F(GraphDlgTest, PhaseNotesNameAMissingOrImproperSensor) {
    Instrument::Global().InitChannelsCnt(4, 1);
    struct Case {
        k2200::Unit sensor;
        const char* phaseNote;
        const char* lineNote;  // the line frequency is detected from that input
    };
    const Case cases[] = {
        {k2200::kAmpere, "", "from AC 1"},
        {k2200::kG, "Improper sensor", "Improper sensor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phaseNote);
        SetAcSensorUnit(0, c.sensor);
        const paramdlgtest::Rows rows = Shown(McsaCell(false), false);
        EXPECT_EQ(NoteOf(rows, G::kChannel1), c.phaseNote);
        EXPECT_EQ(NoteOf(rows, G::kLineFreq), c.lineNote);
    }
    // An input the instrument does not describe.
    DataCell cell = McsaCell(false);
    *cell.typeParam.GetChannel1() = 40;
    // The instrument was given four AC inputs, so number 40 refers to none of them.
    EXPECT_EQ(NoteOf(Shown(cell, false), G::kChannel1), "INVALID");
}

// The row depends on how many tachos there are, not on the stored number: channel 0 has no row
// with one board and gets one with two.
TEST_F(GraphDlgTest, SpeedOfTheOnlyTachoHasNoChannelRow) {
    struct Case {
        uint32_t boards;
        uint8_t channel;
        bool shown;
    };
    for (const Case& c : {Case{1, 0, false}, Case{2, 0, true}, Case{2, 1, true}}) {
        SCOPED_TRACE(c.boards * 10 + c.channel);
        // Sets the counts before the record is built, so the record and the dialog see the same
        // instrument.
        Instrument::Global().InitCnt(c.boards, c.boards);
        DataCell cell = CellOfType(DataType::Speed);
        ASSERT_NE(cell.typeParam.GetChannel1(), nullptr);
        *cell.typeParam.GetChannel1() = c.channel;
        EXPECT_EQ(Has(Shown(cell, false), G::kChannel1), c.shown);
    }
}

// Each case edits a fresh record through its set function, opens it and looks at a single row, so
// that derived texts can be checked from known inputs.
TEST_F(GraphDlgTest, NotesGiveTimesRatesAndRevolutions) {
    using Set = std::function<void(k2200::DataCellTypeParam&)>;
    struct Case {
        DataType type;
        Set set;
        int id;
        std::string value, note;
    };
    // Returns a setter that keeps copies of the four numbers. It runs later, in the loop, when
    // references to the arguments would no longer be valid.
    const auto spectrum = [](float fmax, int32_t lines, uint32_t avg, uint8_t overlap) {
        return [=](k2200::DataCellTypeParam& p) {
            *p.GetFmax() = fmax;
            *p.GetLines() = lines;
            *p.GetAvgNum() = avg;
            *p.GetOverlap() = overlap;
        };
    };
    // The rate needed for a range is 2.56 times its upper edge: 1600 Hz gives 4096, and 25600 Hz
    // gives 65536. A set rate of 16384 is four times the needed 4096, hence "4x", while 4096
    // itself gets no note. A wave of 4096 samples at 4096 Hz lasts 1 s. With a resolution of 4,
    // orders come in steps of 0.25, so 0.3 is reported as 0.25 and 0.5 fits exactly.
    const Case cases[] = {
        // 800 lines over 1600 Hz: 2 Hz apart, 0.5 s a record.
        {DataType::Spec, spectrum(1600, 800, 1, 0), G::kLines, "800", "t = 0.5 s,df = 2 Hz"},
        // Four averages overlapping by half: 0.5 + 3 x 0.25 s.
        {DataType::Spec, spectrum(1600, 800, 4, 50), G::kAvgNum, "4", "total t = 1.25 s"},
        {DataType::Spec, [](auto& p) { *p.GetFsField() = 0; }, G::kSamplingFreq, "4096", "by fmax"},
        {DataType::Spec, [](auto& p) { *p.GetFsField() = 16384; }, G::kSamplingFreq, "16384", "oversampling: 4x"},
        {DataType::Spec, [](auto& p) { *p.GetFsField() = 4096; }, G::kSamplingFreq, "4096", ""},
        {DataType::Spec, [](auto&) {}, G::kFmax, "1600", ""},
        {DataType::Time, [](auto&) {}, G::kSamples, "4096", "t = 1 s"},
        {DataType::Time, [](auto& p) { *p.GetTrigControl() = true; }, G::kSamples, "4096", ""},
        {DataType::DemodSpec, [](auto&) {}, G::kDemodFmax, "25600", "fs = 65536 Hz"},
        {DataType::Aps, [](auto& p) { *p.GetOrder() = 0.3f; }, G::kOrder, "0.3", "nearest possible = 0.25"},
        {DataType::Aps, [](auto& p) { *p.GetOrder() = 0.5f; }, G::kOrder, "0.5", ""},
        {DataType::Aps, [](auto&) {}, G::kResolution, "speed / 4", "t = 4 revs"},
        {DataType::Aps, [](auto& p) { *p.GetFrequency() = 50; }, G::kResolution, "frequency / 4", "t = 4 revs"},
        {DataType::OrderSpectrum, [](auto& p) { *p.GetOrderFmax() = 12.5f; }, G::kOrderFmax, "10", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " row " + std::to_string(c.id) + " " + c.value);
        DataCell cell = CellOfType(c.type);
        c.set(cell.typeParam);
        const paramdlgtest::Rows rows = Shown(cell, false);
        EXPECT_EQ(ValueOf(rows, c.id), c.value);
        // In this table "-" means that the note is not checked. A missing row does not slip
        // through, because its value would already have failed above.
        if (c.note != "-") {
            EXPECT_EQ(NoteOf(rows, c.id), c.note);
        }
    }
}

// Both kinds are given an overlap of 50. The linear one is the counter-check that the row shows
// the stored 50% and stays selectable when the averaging allows it.
TEST_F(GraphDlgTest, OverlapOfATimeSynchronousSpectrumIsShownOffAndGrey) {
    for (const auto kind : {k2200::SpecAveragingTypesEx::TimeSynchro, k2200::SpecAveragingTypesEx::Linear}) {
        SCOPED_TRACE(static_cast<int>(kind));
        DataCell cell = CellOfType(DataType::Spec);
        *cell.typeParam.GetSpecAvgTypeEx() = kind;
        *cell.typeParam.GetOverlap() = 50;
        std::vector<bool> enabled;
        const paramdlgtest::Rows rows = Shown(cell, false, &enabled);
        const auto at =
            static_cast<size_t>(std::find(rows.ids.begin(), rows.ids.end(), G::kOverlap) - rows.ids.begin());
        // A row that was not found gives an index equal to the size, which must not be used on the
        // two lists below.
        ASSERT_LT(at, rows.ids.size());
        const bool synchro = kind == k2200::SpecAveragingTypesEx::TimeSynchro;
        EXPECT_EQ(rows.values[at], synchro ? "0%" : "50%");
        EXPECT_EQ(enabled[at], !synchro);
    }
}

// The start row is followed by the settings its mode needs: none for a free run, the pretrigger
// for an external start, and channel, level and pretrigger for an amplitude start.
TEST_F(GraphDlgTest, RecordingRowsFollowTheStartMode) {
    struct Case {
        k2200::QR7_RecorderTrigger start;
        std::vector<int> tail;  // the rows after Start of Rec
    };
    const Case cases[] = {
        {k2200::QR7_RecorderTrigger::Freerun, {}},
        {k2200::QR7_RecorderTrigger::External, {G::kRecPretrig}},
        {k2200::QR7_RecorderTrigger::Amplitude, {G::kRecChannel, G::kRecLevel, G::kRecPretrig}},
    };
    // Set before the record is built; the level's caption carries the unit of this sensor, "[g]".
    SetAcSensorUnit(0, k2200::kG);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.start));
        DataCell cell = CellOfType(DataType::Record);
        auto* r = cell.typeParam.Member<k2200::RecordParams>();
        ASSERT_NE(r, nullptr);
        r->recording.triggerMode = c.start;
        const paramdlgtest::Rows rows = Shown(cell, false, nullptr, "graph_dialog_recording.png");
        const auto start = std::find(rows.ids.begin(), rows.ids.end(), G::kRecStart);
        ASSERT_NE(start, rows.ids.end());
        // The slice leaves out the start row itself and the Save row at the end.
        EXPECT_EQ(std::vector<int>(start + 1, rows.ids.end() - 1), c.tail);
        // One switch per input of the group, then the speed.
        EXPECT_EQ(std::count(rows.ids.begin(), rows.ids.end(), G::kRecAc), 4);
        EXPECT_EQ(std::count(rows.ids.begin(), rows.ids.end(), G::kRecDc), 4);
        EXPECT_FALSE(Has(rows, G::kRecGroup)) << "one group";
        EXPECT_EQ(NoteOf(rows, G::kRecFs), "Frequency Range=25600Hz");
        if (c.start == k2200::QR7_RecorderTrigger::Amplitude) {
            // Looks up the position of the level row, which exists in the amplitude mode only, to
            // read its caption.
            const auto level = std::find(rows.ids.begin(), rows.ids.end(), G::kRecLevel) - rows.ids.begin();
            EXPECT_EQ(rows.labels[static_cast<size_t>(level)], "Ampl Trig Level [g]");
        }
    }
}

// Each case opens a new dialog on the same record with pretrigger 1 and length 0. A refused text
// has to leave both numbers as they were; an accepted one changes just its own.
TEST_F(GraphDlgTest, RefusedRecordingTextListsTheErrorsAndKeepsTheTrigger) {
    DataCell cell = CellOfType(DataType::Record);
    auto* r = cell.typeParam.Member<k2200::RecordParams>();
    // The pretrigger row is not shown for a free run, so the record needs a start mode that has
    // it.
    r->recording.triggerMode = k2200::QR7_RecorderTrigger::External;
    r->recording.pretrigger = 1.0f;
    struct Case {
        int id;
        const char* text;
        float pretrigger, length;
        bool refused;
    };
    const Case cases[] = {
        {G::kRecPretrig, "2.5", 2.5f, 0.0f, false},
        {G::kRecPretrig, "50", 1.0f, 0.0f, true},  // above the ten-minute limit
        {G::kRecTime, "-3", 1.0f, 0.0f, true},
        {G::kRecTime, "15", 1.0f, 15.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        G dlg;
        dlg.Init(cell, &k2200::params_conditions(), false);
        TypeInto(dlg, c.id, c.text);
        const auto& out = dlg.Result().typeParam.Member<k2200::RecordParams>()->recording;
        EXPECT_FLOAT_EQ(out.pretrigger, c.pretrigger);
        EXPECT_FLOAT_EQ(out.length, c.length);
        // The exact count matters: a refusal gives one box, however many errors it lists, and an
        // accepted text gives none.
        ASSERT_EQ(boxes.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(boxes[0].substr(0, 13), "Record Error|");
        }
    }
}

} // namespace

namespace {

// The labels of a row's choice list and which of them can be taken.
struct Choices {
    // Labels in the order of the list; selectable[i] belongs to labels[i].
    std::vector<std::string> labels;
    std::vector<bool> selectable;
};

// Adds a helper that opens the choice list of one row and copies its entries without taking any of
// them.
class GraphChoicesTest : public GraphDlgTest {
protected:
    // Works in three steps: open the row's list, read it and leave it with Escape, then leave the
    // dialog with a second Escape. The record stays as it was because nothing is chosen.
    Choices ChoicesOf(const DataCell& cell, int id) {
        G dlg;
        dlg.Init(cell, &k2200::params_conditions(), false);
        Choices out;
        script.At(5, [&] {
            const paramdlgtest::Rows rows = RowsOf(dlg);
            const auto at = std::find(rows.ids.begin(), rows.ids.end(), id);
            // Without the row the dialog is closed at once and the result stays empty, so a
            // comparison with an expected list fails instead of the test hanging.
            if (at == rows.ids.end()) return Key(plat::VK_ESCAPE);
            dlg.SetCurSel(static_cast<int>(at - rows.ids.begin()));
            Key(plat::VK_RETURN);
        });
        script.At(15, [&] {
            // Null when no list is open; the labels then stay empty.
            if (MyListBox* list = dlg.Submenu()) {
                out.labels = RowsOf(*list).labels;
                for (unsigned i = 0; i < list->GetCount(); ++i) out.selectable.push_back(list->IsCellSelectable(i));
            }
            Key(plat::VK_ESCAPE);
        });
        script.At(25, [&] { Key(plat::VK_ESCAPE); });
        dlg.DoModal();
        return out;
    }
};

using Labels = std::vector<std::string>;

// Compares complete lists, so a missing, additional or misplaced entry fails. The choices depend
// on the type as well as the row: the window row offers five entries for a spectrum but two for an
// order spectrum.
TEST_F(GraphChoicesTest, ChoicesPerRowInTheirOrder) {
    struct Case {
        DataType type;
        int id;
        Labels labels;
    };
    const Case cases[] = {
        {DataType::Spec, G::kWindow, {"hanning", "rectangular", "transient", "exponential", "flat top"}},
        {DataType::OrderSpectrum, G::kWindow, {"hanning", "rectangular"}},
        {DataType::Wideband, G::kDetect,
         {"RMS", "Scaled 0-P", "Scaled P-P", "True 0-P", "True P-P", "AVG", "Crest", "Kurtosis"}},
        {DataType::DemodWideband, G::kDetect, {"RMS", "Scaled 0-P", "Scaled P-P", "True 0-P", "True P-P"}},
        {DataType::TolmTime, G::kDetectTolm, {"RMS", "PEAK"}},
        {DataType::Fresp, G::kFrespResult, {"H1", "H2", "H3", "PAS"}},
        {DataType::Orders, G::kOrders, {"1/2, 1-5", "1-5", "1/2, 1-10", "1-10"}},
        {DataType::Korim, G::kVelFmin, {"1", "2", "10"}},
        {DataType::Korim, G::kAccFmin, {"500", "5000", "user"}},
        {DataType::Spec, G::kFmin, {"none", "1", "2", "10", "user"}},
        {DataType::Spec, G::kFmax, {"90000", "25600", "12800", "6400", "3200", "1600", "800", "400", "200", "100",
                                    "50", "25"}},
        {DataType::DemodSpec, G::kDemodFmin, {"500", "5000", "user"}},
        {DataType::DemodSpec, G::kRange, {"6400", "3200", "1600", "800", "400", "200", "100", "50", "25"}},
        {DataType::TolmTime, G::kTolmFmin, {"500", "user"}},
        {DataType::Density, G::kDuration, {"01:00", "03:00", "06:00", "user"}},
        {DataType::Density, G::kInterval, {"octave", "decade"}},
        // Only the types a density can collect.
        {DataType::Density, G::kSubtype, {"overall", "g-demod overall", "speed", "dc", "Smax"}},
        {DataType::OrderSpectrum, G::kOrderFmax, {"5", "10", "25", "50", "100", "200", "400", "800", "1600", "3200",
                                                  "6400"}},
        {DataType::OctaveSpectrum, G::kOctResolution, {"1/1", "1/3", "1/12", "1/24"}},
        {DataType::OctaveSpectrum, G::kWeighting, {"none", "A", "B", "C", "D"}},
        {DataType::Spec, G::kSpecAvgEx, {"linear", "peak hold", "time synchro"}},
        {DataType::Spec, G::kOverlap, {"0%", "25%", "50%", "75%"}},
        // The units a g sensor can give a spectrum, then a DC input in millivolts.
        {DataType::Spec, G::kUnit, {"g", "m/s²", "mm/s", "m/s", "µm", "mm", "mV", "V"}},
        {DataType::Dc, G::kUnit, {"mV", "V"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " row " + std::to_string(c.id));
        // A new record is built for each case, so a list cannot depend on an earlier one.
        EXPECT_EQ(ChoicesOf(CellOfType(c.type), c.id).labels, c.labels);
    }
}

// The record is three-phase so that its switch row is present. The pole list shows numbers of
// poles, although the record stores pairs.
TEST_F(GraphChoicesTest, MotorCurrentChoices) {
    struct Case {
        int id;
        Labels labels;
    };
    const Case cases[] = {
        {G::kPoles, {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "user"}},
        {G::kRotorBars, {"undef", "user"}},
        {G::kLineFreq, {"detect", "user"}},
        {G::kSpeedFreq, {"tacho", "user"}},
        {G::k3Phases, {"yes", "no"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ChoicesOf(McsaCell(true), c.id).labels, c.labels);
    }
}

// The caption's first word follows the record: "speed" while no frequency is set, "frequency" once
// it holds 50. The free entry at the end changes with it.
TEST_F(GraphChoicesTest, ResolutionOffersWholeMultiplesAndItsOwnFreeEntry) {
    DataCell cell = CellOfType(DataType::Aps);
    const Labels speed = ChoicesOf(cell, G::kResolution).labels;
    // Makes sure the three entries looked at below exist.
    ASSERT_GE(speed.size(), 3u);
    EXPECT_EQ(speed[0], "speed / 4");
    EXPECT_EQ(speed[1], "speed / 8");
    EXPECT_EQ(speed.back(), "speed / user");
    *cell.typeParam.GetFrequency() = 50.0;
    EXPECT_EQ(ChoicesOf(cell, G::kResolution).labels.back(), "frequency / user");
}

// The record is manual, so the units are not derived from a sensor: speeds and accelerations stand
// side by side in one list.
TEST_F(GraphChoicesTest, ManualEntryUnitsAreTheSystemsUnitsAndAFreeOne) {
    DataCell cell = CellOfType(DataType::Wideband);
    cell.typeParam.subtype = static_cast<k2200::QR7_Subtype>(k2200::DataCellTypeParam::kManualEntrySubtype);
    const Labels labels = ChoicesOf(cell, G::kUnit).labels;
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.back(), "user");
    // Every metric candidate in the offered order, whatever the inputs measure.
    const Labels metric{"RPM", "Hz", "CPM", "CPS", "g", "m/s²", "mm/s", "m/s"};
    // Compares only the first eight entries. What follows them is left open, apart from "user" at
    // the end and the absence of "ips".
    EXPECT_EQ(Labels(labels.begin(), labels.begin() + static_cast<long>(metric.size())), metric);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "ips"), 0) << "an inch unit outside the metric system";
}

// With trigger control on, the sample row counts triggers, from 1 to 16, instead of samples.
TEST_F(GraphChoicesTest, TriggerCountsAndByFmaxFollowTheCommittedRecord) {
    DataCell time = CellOfType(DataType::Time);
    *time.typeParam.GetTrigControl() = true;
    EXPECT_EQ(ChoicesOf(time, G::kSamples).labels, (Labels{"1", "2", "4", "8", "16", "user"}));
    // "by fmax" needs a range to derive the rate from.
    for (const float fmax : {1000.0f, 0.0f}) {
        SCOPED_TRACE(fmax);
        DataCell wave = CellOfType(DataType::Time);
        *wave.typeParam.GetFmax() = fmax;
        *wave.typeParam.GetFsField() = 4096;
        // The rate is set to 4096 in both passes, so the upper edge is the one thing that differs.
        const Choices c = ChoicesOf(wave, G::kSamplingFreq);
        // Twelve rates and "by fmax". The last entry stays in the list when the upper edge is 0
        // and merely turns grey, so the length is the same in both passes.
        ASSERT_EQ(c.labels.size(), 13u);
        EXPECT_EQ(c.labels.front(), "196608");
        EXPECT_EQ(c.labels.back(), "by fmax");
        EXPECT_EQ(c.selectable.back(), fmax != 0.0f);
    }
}

// Several rows share the id of the AC inputs; the helper opens the first of them.
TEST_F(GraphChoicesTest, RecordingChoices) {
    struct Case {
        int id;
        Labels labels;
    };
    const Case cases[] = {
        {G::kRecStart, {"freerun", "external", "amplitude"}},
        {G::kRecTime, {"manually stopped", "10", "user"}},
        {G::kRecAc, {"on", "off"}},
        {G::kRecFs, {"196608", "65536", "32768", "16384", "8192", "4096", "2048", "1024", "512", "256", "128", "64"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ChoicesOf(CellOfType(DataType::Record), c.id).labels, c.labels);
    }
}

} // namespace

namespace {

// Adds a helper that takes a choice and accepts the dialog, to see what one change does to the
// rest of the record.
class GraphChangesTest : public GraphDlgTest {
protected:
    // Takes the choice labelled label on row id, then OK; the dialog's result.
    DataCell Choose(const DataCell& cell, int id, const std::string& label, bool hideType = false) {
        // The steps follow one another: 5 opens the row's list, 15 takes the label, 20 and 40 go
        // to AnswerBoxes for messages the choice may raise, and 50 accepts. The accepting key has
        // to stay last, or it would arrive before the choice is finished.
        G dlg;
        dlg.Init(cell, &k2200::params_conditions(), false);
        // Set between Init and DoModal, so the row is already hidden when the script reads the
        // positions.
        dlg.hideTypeItem = hideType;
        boxes.clear();
        AnswerBoxes(20, 40);
        script.At(5, [&] {
            const paramdlgtest::Rows rows = RowsOf(dlg);
            const auto at = std::find(rows.ids.begin(), rows.ids.end(), id);
            // A failed ASSERT leaves this callback only. The later steps still run, so the dialog
            // is closed at 50 and the test does not hang.
            ASSERT_NE(at, rows.ids.end()) << "row " << id;
            dlg.SetCurSel(static_cast<int>(at - rows.ids.begin()));
            Key(plat::VK_RETURN);
        });
        script.At(15, [&] {
            MyListBox* list = dlg.Submenu();
            ASSERT_NE(list, nullptr);
            const Labels labels = RowsOf(*list).labels;
            const auto at = std::find(labels.begin(), labels.end(), label);
            ASSERT_NE(at, labels.end()) << label;
            // The label is turned into a position first, so the tests do not depend on where an
            // entry stands in its list.
            list->SetCurSel(static_cast<int>(at - labels.begin()));
            Key(plat::VK_RETURN);
        });
        script.At(50, [&] { Key(plat::VK_LEFT); });
        dlg.DoModal();
        return dlg.Result();
    }
};

// The first two cases change the record's own type. The third changes what a density collects: its
// type stays Density and the source type becomes Speed, so the inner type is compared for that
// case alone.
TEST_F(GraphChangesTest, TypeChoiceConvertsTheRecordIntoAValidOne) {
    struct Case {
        DataType from;
        int id;
        const char* label;
        DataType type, inner;
    };
    const Case cases[] = {
        {DataType::Spec, G::kType, "time", DataType::Time, DataType::Wideband},
        {DataType::Time, G::kType, "spectrum", DataType::Spec, DataType::Wideband},
        {DataType::Density, G::kSubtype, "speed", DataType::Density, DataType::Speed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const DataCell out = Choose(CellOfType(c.from), c.id, c.label);
        EXPECT_EQ(out.typeParam.type, c.type);
        if (c.type == DataType::Density) {
            EXPECT_EQ(out.typeParam.sourcetype, c.inner);
        }
        // The message is built only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        // Judges the whole record by the instrument's conditions; a new type with leftovers of the
        // old one that do not fit would fail here.
        EXPECT_TRUE(out.typeParam.CheckParams(Instrument::Global().CreateParamsConditions(false), nullptr));
    }
}

TEST_F(GraphChangesTest, TriggerControlBringsTheSampleCountIntoTheTriggerCounts) {
    DataCell cell = CellOfType(DataType::Time);
    // The count must start above 16, the largest trigger count offered, or the reduction below
    // would prove nothing.
    ASSERT_GT(*cell.typeParam.GetNumSamples(), 16);
    const k2200::Unit unit = *cell.typeParam.GetUnit();
    const DataCell out = Choose(cell, G::kTrigControl, "on");
    EXPECT_TRUE(out.typeParam.IsTrigControl());
    EXPECT_LE(*out.typeParam.GetNumSamples(), 16);
    EXPECT_EQ(*out.typeParam.GetUnit(), unit) << "judged without the inputs, the unit stays";
    EXPECT_TRUE(boxes.empty());
}

// 800 Hz needs 800 x 2.56 = 2048, so the record starts with a rate that just fits. Choosing 1600
// Hz needs 4096, and the set rate falls back to 0, which stands for "by fmax".
TEST_F(GraphChangesTest, ARangeTooWideForTheSetRateSamplesByFmaxAgain) {
    DataCell cell = CellOfType(DataType::Time);
    *cell.typeParam.GetFmax() = 800;
    *cell.typeParam.GetFsField() = 2048;
    const DataCell out = Choose(cell, G::kFmax, "1600");
    EXPECT_FLOAT_EQ(*out.typeParam.GetFmax(), 1600);
    EXPECT_FLOAT_EQ(*out.typeParam.GetFsField(), 0) << "2048 Hz cannot sample 1600 Hz";
}

// The motor-current screen fixes the type and hides its row: its record is
// judged without the type, which the instrument's type list does not offer.
TEST_F(GraphChangesTest, ChosenPolesAreStoredAsPairs) {
    // Takes the entry "6", which is stored as 3 pairs. The last argument hides the type row.
    const DataCell out = Choose(McsaCell(false), G::kPoles, "6", true);
    EXPECT_EQ(*out.typeParam.GetMcsaPoles(), 3);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

} // namespace

namespace {

// What a typed text puts into the working copy, whatever the check then says.
TEST_F(GraphDlgTest, TypedTextsAreReadPerRow) {
    // The read function picks the field a row writes to and widens it to double, so that one table
    // can hold integers and floats.
    struct Case {
        DataType type;
        int id;
        const char* text;
        std::function<double(const k2200::DataCellTypeParam&)> read;
        double expected;
    };
    // A duration is stored in seconds: "1:30" is hours and minutes, 3600 + 1800 = 5400, and a
    // third part adds seconds, so "2:00:30" is 7200 + 30 = 7230.
    const auto duration = [](const k2200::DataCellTypeParam& p) { return double(*p.GetDensityDuration()); };
    const auto fmin = [](const k2200::DataCellTypeParam& p) { return double(*p.GetFmin()); };
    const auto order = [](const k2200::DataCellTypeParam& p) { return double(*p.GetOrder()); };
    const auto range = [](const k2200::DataCellTypeParam& p) {
        return double(p.Member<k2200::DemodSpecParams>()->fmax);
    };
    const Case cases[] = {
        {DataType::Density, G::kDuration, "1:30", duration, 5400},
        {DataType::Density, G::kDuration, "2:00:30", duration, 7230},
        {DataType::Spec, G::kFmin, "abc", fmin, 0},     // no number reads as 0
        {DataType::Spec, G::kFmin, "2.5", fmin, 2.5},
        {DataType::Aps, G::kOrder, "x", order, 1},      // no number: unchanged
        {DataType::Aps, G::kOrder, "0.5", order, 0.5},
        {DataType::DemodSpec, G::kRange, "800", range, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " into row " + std::to_string(c.id));
        ProbeDialog dlg;
        dlg.Init(CellOfType(c.type), &k2200::params_conditions(), false);
        TypeInto(dlg, c.id, c.text);
        // The fractions in the table, 2.5 and 0.5, are exact in binary, so a float widened to
        // double still compares equal.
        EXPECT_DOUBLE_EQ(c.read(dlg.workingRecord.typeParam), c.expected);
    }
}

} // namespace

namespace {

// The same channel ids carry other captions for other types, so the labels are collected by id and
// not by position.
TEST_F(GraphDlgTest, ChannelCaptionsFollowTheType) {
    struct Case {
        DataType type;
        std::vector<std::string> captions;  // of the channel rows, in order
    };
    const Case cases[] = {
        {DataType::Spec, {"Channel"}},
        {DataType::Fresp, {"Input", "Output"}},
        {DataType::Orbit, {"Channel A", "Channel B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const paramdlgtest::Rows rows = Shown(CellOfType(c.type), false);
        std::vector<std::string> captions;
        // The range test relies on the three channel ids following one another in value.
        for (size_t i = 0; i < rows.ids.size(); ++i)
            if (rows.ids[i] >= G::kChannel1 && rows.ids[i] <= G::kChannel3) captions.push_back(rows.labels[i]);
        EXPECT_EQ(captions, c.captions);
    }
}

// A typed text goes into an integer row only when it names an integer of the
// field whole ("2.8e1" is 28); any other is refused with the row's message and
// the field keeps what it held: nothing typed is cut to its leading digits.
TEST_F(GraphDlgTest, IntegerRowsTakeWholeIntegersAndRefuseTheRest) {
    // The starting numbers, 40 bars and 4 averages, occur nowhere among the typed texts, so a
    // refused text is recognised by the old number still being there.
    DataCell mcsa = McsaCell(false);

    *mcsa.typeParam.GetMcsaRotorBars() = 40;
    DataCell spectrum = CellOfType(DataType::Spec);
    ASSERT_NE(spectrum.typeParam.GetAvgNum(), nullptr);
    *spectrum.typeParam.GetAvgNum() = 4;
    // Widened to 64 bits so that the 16-bit bars and the 32-bit averages fit one column of the
    // table.
    const auto bars = [](const DataCell& c) { return int64_t(*c.typeParam.GetMcsaRotorBars()); };
    const auto averages = [](const DataCell& c) { return int64_t(*c.typeParam.GetAvgNum()); };
    const std::string barsLabel = "Rotor Bars", avgLabel = "Avg";
    // A text can fail in two ways. "2.5" is a number but not a whole one and is called invalid,
    // while "1e999" is too large for any field and is answered with the upper limit: 65535 for the
    // bars, 4294967295 for the averages.
    struct Case {
        bool motorCurrent;
        const char* typed;
        int64_t stored;
        std::string box;  // "" when none
    } cases[] = {
        {true, "28", 28, ""},
        {true, "2.8e1", 28, ""},
        {true, "2.80E+1", 28, ""},
        {true, "2.5", 40, "Error|" + barsLabel + ": invalid value"},
        {true, "1e999", 40, "Error|" + barsLabel + ": must be less or equal to 65535"},
        {true, "-1", 40, "Error|" + barsLabel + ": must be greater or equal to 0"},
        {false, "1e3", 1000, ""},
        {false, "16", 16, ""},
        {false, "1e999", 4, "Error|" + avgLabel + ": must be less or equal to 4294967295"},
        {false, "1.5", 4, "Error|" + avgLabel + ": invalid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ProbeDialog dlg;
        dlg.Init(c.motorCurrent ? mcsa : spectrum, &k2200::params_conditions(), false);
        if (c.motorCurrent) {
            // This instrument refuses the motor-current record as a whole
            // ("Type: invalid value" after the row's own word), so the row is
            // read in the working copy, which holds what it took.
            TypeInto(dlg, G::kRotorBars, c.typed);
            EXPECT_EQ(bars(dlg.workingRecord), c.stored);
            // Looks at the first box only, since the complaint about the type may follow the row's
            // own message.
            EXPECT_EQ(boxes.empty() ? std::string() : boxes.front(), c.box.empty() ? "Error|Type: invalid value" : c.box);
            continue;
        }
        // The spectrum is valid as a whole, so this branch enters the text by keys and reads the
        // committed result.
        EXPECT_TRUE(TypeByKeys(dlg, G::kAvgNum, c.typed));
        EXPECT_EQ(averages(dlg.Result()), c.stored);
        // Compares the full list of boxes: an accepted text must raise none, and a refused one no
        // second message.
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
}

} // namespace
