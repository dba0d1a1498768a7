/*
 * Exercises the graph properties dialog: which rows it lists, their captions and values, which are
 * selectable, and how typed or chosen values reach the settings. Each test describes a measurement
 * cell in a context, and nearly all open the dialog through the fixture, which swaps in a simple
 * value axis before initialising it. Rows are then either built and read directly, or worked by
 * keys queued beforehand and played while the modal loop runs. Results are read from the dialog's
 * own settings afterwards. The last test leaves the dialog out and checks the real spectrum scale
 * axis.
 */
#include "graphs/properties/GraphPropertiesDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/units/DbReference.h"
#include "core/units/UnitTable.h"
#include "graphs/kinds/GraphOctave.h"
#include "settings/instrument/InstrumentGlobalGraphProperties.h"
#include "tests/graphs/properties/LinearCursorAxis.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"

namespace {

using namespace k2200;
using D = GraphPropertiesDlg;


// The spectrum's value axis: shown = stored x 10 in "mm/s RMS".
struct FakeScaleAxis : ScaleAxis {
    std::string UnitText() const override { return "mm/s RMS"; }
    // Must stay the exact inverse of FromShown, since tests go both ways through the pair: a
    // stored 0.25 is listed as "2.5", and a typed "50" is stored as 5.0 and listed as "50" again.
    double ToShown(double value) const override { return value * 10; }
    double FromShown(double shown) const override { return shown / 10; }
    std::string ReferenceText() const override { return "mm/s / 1e-06"; }
};

// Density and min/max cells are derived from another measurement, so they need a source type as
// well. For the other types the source argument is ignored.
DataCellTypeParam Cell(DataType type, DataType source = DataType::Wideband) {
    DataCellTypeParam p;
    if (type == DataType::Density || type == DataType::MinMax) {
        // The source is set up first and the type is overwritten afterwards. SetType decides the
        // type itself, as the other branch shows, so assigning the derived type before this call
        // would leave the cell as a plain source cell.
        p.SetType(source, 0, true);
        p.sourcetype = source;
        p.type = type;
    } else {
        p.SetType(type, 0, true);
    }
    return p;
}

// Fixture that supplies the cursor context, the opened dialog and the scripted key sequences.
// Built reads rows without running the dialog, while Choose runs it for real; both work on a
// dialog that Open has prepared.
class GraphPropertiesDlgTest : public paramdlgtest::ParamDlgTest {
protected:
    void SetUp() override {
        ParamDlgTest::SetUp();
        StartDialogs();
        // Starts each test from default instrument properties. Some row texts fall back to them,
        // such as the detection shown as "RMS" when the graph has no detection type of its own, so
        // values left by an earlier test would change the expected text.
        InstrumentGlobalGraphProperties::Global() = InstrumentGlobalGraphProperties();
    }
    // The cursor stands at index 10 of 0 to 200. The axis counts half a hertz per index, so this
    // position is shown as "5", a typed "12" becomes index 24, and a far too large entry is held
    // to 200.
    GraphCursorContext CursorContext() {
        GraphCursorContext c;
        c.hasCursor = true;
        c.cursorIndex = 10;
        c.lastIndex = 200;
        c.maxDelta = 200;
        c.xUnitText = "Hz";
        // Points into the fixture, so the axis must outlive every dialog that uses it. The dialogs
        // are locals of the test bodies and are gone before the fixture is destroyed.
        c.xAxis = &axis;
        return c;
    }
    // A dialog over the cell with the settings changed by edit.
    void Open(D& dlg, const GraphPropertiesContext& context, const std::function<void(GraphSettings&)>& edit = {}) {
        // Begins with default settings and lets edit change them before the dialog sees them. An
        // empty edit is skipped, because calling an empty std::function throws.
        GraphSettings s;
        if (edit) edit(s);
        // Installed before Init, so that a scale axis requested during or after initialisation is
        // the fake one and the expected numbers do not depend on real unit conversion.
        dlg.SetScaleAxisFactory([](const DataCellTypeParam&, const GraphSettings&, bool) {
            return std::make_unique<FakeScaleAxis>();
        });
        dlg.Init(context, CursorContext(), s);
    }
    // Clears the cells first so that repeated calls do not pile up rows. Tests call it again after
    // a change to read the new texts, and before FindCellById when no modal run has filled the
    // dialog. The ids, labels and values returned share one index per row.
    paramdlgtest::Rows Built(D& dlg) {
        dlg.ClearCells();
        dlg.BuildItems();
        return RowsOf(dlg);
    }
    // Opens the row with id, takes the choice at index and accepts; the
    // choice labels offered are kept.
    void Choose(D& dlg, int id, int choice, std::vector<std::string>* offered = nullptr) {
        // All three steps are queued before DoModal, which blocks until the dialog ends. The
        // numbers order them: open the choice list, pick from it, then leave. The lambdas may hold
        // references to the dialog and the parameters because everything runs before this method
        // returns.
        script.At(5, [&, id] {
            // A row that does not exist gives a negative index. The check stops the step there,
            // since the cast to unsigned would otherwise turn it into a huge cell number.
            const int at = dlg.FindCellById(id);
            ASSERT_GE(at, 0) << id;
            dlg.SelectCell(unsigned(at), true);
            Key(plat::VK_RIGHT);
        });
        script.At(40, [&, choice] {
            ASSERT_NE(dlg.Submenu(), nullptr);
            // Read before Return is sent, while the choice list is still open.
            if (offered) *offered = RowsOf(*dlg.Submenu()).labels;
            dlg.Submenu()->SelectCell(unsigned(choice), true);
            Key(plat::VK_RETURN);
        });
        // Left ends the dialog with true, which the line below expects. Tests that only want to
        // look use Escape instead, and then DoModal gives false.
        script.At(80, [this] { Key(plat::VK_LEFT); });
        EXPECT_TRUE(dlg.DoModal());
    }
    propertiestest::LinearCursorAxis axis;
    uitest::GlobalsScope keep;
};

// One line of the row table: the inputs and the complete list of ids expected, in display order.
// The cases are initialised by position, so the field order matters. The defaulted fields stand
// last so that most cases can stop at ids; a case that needs frf has to spell out source and cell
// first.
struct RowCase {
    const char* name;
    DataType type;
    bool stored, trend;
    std::function<void(GraphSettings&)> edit;
    std::vector<int> ids;
    DataType source = DataType::Wideband;
    std::function<void(DataCellTypeParam&)> cell = {};
    bool frf = false;
};

// Compares the whole id list for each kind of cell, so a missing, extra or misplaced row fails
// alike. The ids are written as plain numbers, which means that renumbering a row shows up here
// too.
TEST_F(GraphPropertiesDlgTest, RowsByTypeViewAndTrend) {
    // Makes an edit that writes v through one of the accessors returning a reference, so
    // view(&S::freqRespView, 6) sets that view to 6. The field and value are captured by copy
    // because the returned lambda is stored in the table and called long after this call has
    // ended.
    const auto view = [](uint32_t& (GraphSettings::*field)(), uint32_t v) {
        return [field, v](GraphSettings& s) { (s.*field)() = v; };
    };
    const auto logY = [](GraphSettings& s) { s.yAxisKind() = AxeMetrics::Log; };
    const auto dbY = [](GraphSettings& s) { s.yAxisKind() = AxeMetrics::Db; };
    const auto trend = [](GraphSettings& s) { s.display() = 1; };
    // Changes the cell rather than the settings, so it goes in the cell field of a case. Compared
    // with the ordinary live spectrum, a full one loses rows 164, 173 and 176.
    const auto full = [](DataCellTypeParam& c) { *c.GetFull() = true; };
    using S = GraphSettings;
    const std::vector<int> periods = {179, 180, 181, 182, 183};
    // Appends the five period rows to a list that has its own beginning. The first list is taken
    // by value, so it can be extended and returned without touching periods.
    const auto with = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Neighbouring cases mostly differ in one input, which ties a failure to one rule. A log scale
    // adds range row 168 to a stored wideband cell but not to a live one, a dB scale replaces 174
    // with 168 on an octave spectrum, and storing a spectrum turns row 160 into 159.
    const std::vector<RowCase> cases = {
        {"wideband live", DataType::Wideband, false, false, {}, {165}},
        {"wideband stored", DataType::Wideband, true, false, {}, {162, 177, 165}},
        {"wideband stored log", DataType::Wideband, true, false, logY, {162, 177, 165, 168}},
        {"wideband live log: no range", DataType::Wideband, false, false, logY, {165}},
        {"wideband trend value", DataType::Wideband, false, true, {}, {184, 165}},
        {"wideband trend", DataType::Wideband, false, true, trend, {184, 162, 165}},
        {"bearing overall stored", DataType::VfdBearing, true, false, {}, {162, 177, 165}},
        {"min/max of a wideband", DataType::MinMax, true, false, {}, {162, 177, 165}},
        {"dc stored", DataType::Dc, true, false, {}, {162, 177}},
        {"dc live", DataType::Dc, false, false, {}, {184}},
        {"dc live trend", DataType::Dc, false, false, trend, {184, 162}},
        {"temperature stored", DataType::IrTemperature, true, false, {}, {162}},
        {"time", DataType::Time, false, false, {}, with({150, 152, 162, 172, 161, 197}, periods)},
        {"demod time stored", DataType::DemodTime, true, false, {}, with({150, 152, 162, 172, 161, 197}, periods)},
        {"orbit", DataType::Orbit, false, false, {}, {150, 152, 162, 172, 197, 154, 170, 179}},
        {"cepstrum", DataType::Cepstrum, false, false, {}, with({150, 152, 162, 172}, periods)},
        {"filtered orbit orders", DataType::FilteredOrbit, false, false, view(&S::filteredOrbitView, 1),
         {162, 156, 174}},
        {"orders live", DataType::Orders, false, false, {}, {162, 174, 169}},
        {"orders stored", DataType::Orders, true, false, {}, {162, 155, 174, 169}},
        {"orders trend", DataType::Orders, false, true, {}, {162, 155, 174, 169}},
        {"aps stored", DataType::Aps, true, false, {}, {162, 155, 174}},
        {"aps live", DataType::Aps, false, false, {}, {174}},
        {"aps trend", DataType::Aps, false, true, trend, {184, 162, 155, 174}},
        {"complex smax stored", DataType::ComplexSmax, true, false, {}, {162, 155}},
        {"fresp amplitude", DataType::Fresp, false, false, {}, {150, 162, 153, 164, 165, 170, 186, 1000}},
        {"fresp ampl,phase log", DataType::Fresp, false, false,
         [](S& s) {
             s.freqRespView() = 0;
             s.yAxisKind() = AxeMetrics::Log;
         },
         {150, 162, 153, 164, 165, 168, 170, 186, 1000}},
        {"fresp time", DataType::Fresp, false, false, view(&S::freqRespView, 6), {162, 153, 1000}},
        {"fresp amplitudes", DataType::Fresp, false, false, view(&S::freqRespView, 7),
         {150, 162, 153, 164, 165, 170, 174, 185, 1000}},
        {"fresp force/motion", DataType::Fresp, false, false, {}, {150, 162, 153, 164, 165, 170, 196, 186, 1000},
         DataType::Wideband, {}, true},
        {"fresp nyquist", DataType::Fresp, false, false, view(&S::freqRespView, 2),
         {150, 162, 153, 164, 165, 170, 1000}},
        {"centre line stored", DataType::CenterLine, true, false, {}, {162, 154}},
        {"centre line live", DataType::CenterLine, false, false, {}, {184}},
        {"centre line live trend", DataType::CenterLine, false, false, trend, {184, 162, 154}},
        {"phase shift live", DataType::PhaseShift, false, false, trend, {}},
        {"phase shift trend", DataType::PhaseShift, false, true, trend, {184, 162, 157}},
        {"phase shift stored", DataType::PhaseShift, true, false, {}, {162, 157}},
        {"sound stored", DataType::SoundLevel, true, false, {}, {162, 165, 174}},
        {"sound stored dB", DataType::SoundLevel, true, false, dbY, {162, 165, 168}},
        {"sound trend value", DataType::EqSoundLevel, false, true, {}, {184, 165, 174}},
        {"sound trend", DataType::EqSoundLevel, false, true, trend, {184, 162, 165, 174}},
        {"sound live", DataType::SoundLevel, false, false, trend, {165, 174}},
        {"octave", DataType::OctaveSpectrum, false, false, {}, {150, 162, 165, 174}},
        {"octave dB", DataType::OctaveSpectrum, false, false, dbY, {150, 162, 165, 168}},
        {"spectrum live", DataType::Spec, false, false, {},
         {150, 152, 163, 160, 189, 187, 164, 165, 171, 174, 175, 176, 173, 185}},
        {"spectrum live time", DataType::Spec, false, false, view(&S::spectrumView, 1), {163, 160}},
        {"spectrum live phase", DataType::Spec, false, false, view(&S::spectrumView, 2),
         {150, 152, 163, 160, 189, 171}},
        {"spectrum stored amplitude", DataType::Spec, true, false, {},
         {150, 152, 163, 159, 189, 187, 164, 165, 171, 174, 175, 176, 173, 185}},
        {"spectrum stored cascade", DataType::Spec, true, false, view(&S::storedSpectrumView, 1),
         {150, 152, 163, 159, 189, 187, 164, 165, 171, 166, 167, 174, 175, 176, 173, 185}},
        {"spectrum stored spectrograph", DataType::Spec, true, false, view(&S::storedSpectrumView, 2),
         {150, 152, 163, 159, 189, 187, 164, 168, 171, 166, 174, 175, 176, 173, 185}},
        {"spectrum stored phase", DataType::Spec, true, false, view(&S::storedSpectrumView, 3),
         {150, 152, 163, 159, 189, 171}},
        {"full spectrum", DataType::Spec, false, false, {}, {150, 152, 163, 160, 189, 187, 165, 171, 174, 175, 185},
         DataType::Wideband, full},
        {"demod spectrum: no synch table", DataType::DemodSpec, false, false, {},
         {150, 152, 163, 160, 189, 187, 164, 165, 171, 174, 175, 173, 185}},
        {"tolm spectrum: no synch table", DataType::TolmSpec, false, false, {},
         {150, 152, 163, 160, 189, 187, 164, 165, 171, 174, 175, 173, 185}},
        {"order spectrum", DataType::OrderSpectrum, false, false, {},
         {150, 152, 163, 160, 189, 187, 164, 165, 171, 174, 175, 176, 173, 185}},
        {"density", DataType::Density, false, false, {}, {162, 194, 195}},
        {"density stored", DataType::Density, true, true, {}, {162, 194, 195}},
        {"spec2: nothing", DataType::Spec2, true, true, {}, {}},
        {"record: nothing", DataType::Record, false, true, {}, {}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphPropertiesContext context;
        context.cell = Cell(c.type, c.source);
        // Has to run before dynamicCell is worked out below, because that flag is read from the
        // finished cell.
        if (c.cell) c.cell(context.cell);
        context.storedView = c.stored;
        context.trendCapable = c.trend;
        context.frfFormatAvailable = c.frf;
        context.dynamicCell = !context.cell.IsStaticType();
        // A new dialog for each case, so no settings or rows carry over from the one before.
        D dlg;
        Open(dlg, context, c.edit);
        EXPECT_EQ(Built(dlg).ids, c.ids);
    }
}

// The "Frf Format" row names the quotient of the chosen format.
TEST_F(GraphPropertiesDlgTest, FrfFormatRowShowsTheFormatsUnits) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::Fresp);
    context.frfFormatAvailable = true;
    context.dynamicCell = true;
    D dlg;
    Open(dlg, context, [](GraphSettings& s) { s.frfFormat() = 2; });
    const paramdlgtest::Rows rows = Built(dlg);
    // Looks the row up by id, as its position depends on the other rows present. The offset found
    // among the ids is also the index of the row's value, and the check for the end keeps that
    // index in range.
    const auto at = std::find(rows.ids.begin(), rows.ids.end(), 196);
    ASSERT_NE(at, rows.ids.end());
    EXPECT_EQ(rows.values[size_t(at - rows.ids.begin())], "mobility [mm/s / N]");
}

// Half order plus a highest order of 3 gives four rows, 1/2, 1, 2 and 3, which all share id 188.
// They follow two other rows, so they take indexes 2 to 5. Flag 2 therefore belongs to index 2 + 2
// = 4, the only one expected to be off, while index 3 stays on.
TEST_F(GraphPropertiesDlgTest, FilteredOrbitOrderRows) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::FilteredOrbit);
    OrdersParam orders;
    orders.halfOrder = true;
    orders.maxOrder = 3;
    ASSERT_TRUE(context.cell.SetOrders(&orders));
    D dlg;
    Open(dlg, context, [](GraphSettings& s) { s.orderFlag(2) = false; });
    const paramdlgtest::Rows rows = Built(dlg);
    EXPECT_EQ(rows.ids, (std::vector<int>{162, 156, 188, 188, 188, 188}));
    EXPECT_EQ(rows.labels[2], "Order 1/2");
    EXPECT_EQ(rows.labels[5], "Order 3");
    EXPECT_EQ(rows.values[3], "on");
    EXPECT_EQ(rows.values[4], "off");
}

// Rows that do not apply at the moment stay in the list but cannot be selected. Each condition is
// tested in both states where the context can switch it: bearing, cursor kind and available
// statistics.
TEST_F(GraphPropertiesDlgTest, EnabledRows) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::Time);
    D dlg;
    // Period option i belongs to row 179 + i, so option 3 is row 182. It is switched on here
    // without a bearing, to show that such a row stays selectable for as long as it is on.
    Open(dlg, context, [](GraphSettings& s) { s.periodOption(3) = true; });
    Built(dlg);
    const auto enabled = [&](int id, int nth = 0) {
        const int at = dlg.FindCellById(id);
        EXPECT_GE(at, 0) << id;
        // The failed expectation above does not end the lambda, so a missing row has to be caught
        // here again before its index is cast to unsigned.
        return at >= 0 && dlg.IsCellSelectable(unsigned(at + nth));
    };
    EXPECT_FALSE(enabled(152)) << "a single cursor has no distance";
    EXPECT_TRUE(enabled(179)) << "the speed period needs no bearing";
    EXPECT_FALSE(enabled(180));
    EXPECT_TRUE(enabled(182)) << "a period that is on can be turned off";
    context.hasBearing = true;
    D withBearing;
    // Any cursor other than the single one has a distance to set. Type 2 therefore frees row 152,
    // while the bearing now present frees row 180.
    Open(withBearing, context, [](GraphSettings& s) { s.timeCursorType() = 2; });
    Built(withBearing);
    EXPECT_TRUE(withBearing.IsCellSelectable(unsigned(withBearing.FindCellById(180))));
    EXPECT_TRUE(withBearing.IsCellSelectable(unsigned(withBearing.FindCellById(152))));

    GraphPropertiesContext wideband;
    wideband.cell = Cell(DataType::Wideband);
    wideband.storedView = true;
    D stats;
    Open(stats, wideband);
    Built(stats);
    EXPECT_FALSE(stats.IsCellSelectable(unsigned(stats.FindCellById(177))));
    wideband.statisticsAvailable = true;
    D statsOn;
    Open(statsOn, wideband);
    Built(statsOn);
    EXPECT_TRUE(statsOn.IsCellSelectable(unsigned(statsOn.FindCellById(177))));

    GraphPropertiesContext orders;
    orders.cell = Cell(DataType::Orders);
    orders.storedView = true;
    D table;
    Open(table, orders, [](GraphSettings& s) { s.apsView() = 2; });
    Built(table);
    EXPECT_FALSE(table.IsCellSelectable(unsigned(table.FindCellById(169))));
}

// One dialog with enough settings changed to cover many texts at once. The cascade view is needed
// for rows 166 and 167, and the dB axis for range row 168. The stored scale of 0.25 passes through
// the fake axis and is listed as "2.5".
TEST_F(GraphPropertiesDlgTest, ValueTextsAndCaptions) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::Spec);
    context.storedView = true;
    D dlg;
    Open(dlg, context, [](GraphSettings& s) {
        s.storedSpectrumView() = 1;
        s.zAxisKind() = 7; // outside the list
        s.yScaleMode() = 2;
        s.yScaleValue() = 0.25;
        s.yAxisKind() = AxeMetrics::Db;
        s.fftOutput() = 3;
    });
    const paramdlgtest::Rows rows = Built(dlg);
    // Valid only while rows and the dialog's cells come from the same build, because the cell
    // index found by id is used directly as the index into rows.
    const auto value = [&](int id) { return rows.values[size_t(dlg.FindCellById(id))]; };
    const auto label = [&](int id) { return rows.labels[size_t(dlg.FindCellById(id))]; };
    EXPECT_EQ(label(163), "Scale [mm/s RMS]");
    EXPECT_EQ(value(163), "2.5");
    EXPECT_EQ(value(159), "cascade");
    EXPECT_EQ(value(166), "???");
    EXPECT_EQ(value(167), "first in front");
    EXPECT_EQ(value(187), "power spectral density") << "a spectrum keeps its density form";
    EXPECT_EQ(value(189), "same as meas");
    EXPECT_EQ(value(174), "RMS") << "no detection type: the instrument's default";
    EXPECT_EQ(label(165), "Axis Y");
    EXPECT_EQ(value(165), "dB");
    EXPECT_EQ(value(150), "5");
    EXPECT_EQ(label(150), "Cursor Position [Hz]");
    EXPECT_EQ(label(173), "Bearing Faults");
    EXPECT_EQ(label(175), "Peaks List");
    EXPECT_EQ(value(168), "100");
}

// An order spectrum offers two of the five output forms. An output of 3, which is valid for an
// ordinary spectrum, falls back to 0 and is stored that way, so the settings agree with the text
// shown.
TEST_F(GraphPropertiesDlgTest, OrderSpectrumKeepsOnlyAmplitudeAndPower) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::OrderSpectrum);
    D dlg;
    Open(dlg, context, [](GraphSettings& s) { s.fftOutput() = 3; });
    const paramdlgtest::Rows rows = Built(dlg);
    EXPECT_EQ(rows.values[size_t(dlg.FindCellById(187))], "amplitude spectrum");
    EXPECT_EQ(dlg.Settings().fftOutput(), 0u);
    std::vector<std::string> offered;
    Choose(dlg, D::kFftOutput, 1, &offered);
    EXPECT_EQ(offered, (std::vector<std::string>{"amplitude spectrum", "power spectrum"}));
    EXPECT_EQ(dlg.Settings().fftOutput(), 1u);

    GraphPropertiesContext spectrum;
    spectrum.cell = Cell(DataType::Spec);
    D all;
    Open(all, spectrum, [](GraphSettings& s) { s.fftOutput() = 4; });
    Choose(all, D::kFftOutput, 2, &offered);
    EXPECT_EQ(offered.size(), 5u);
    EXPECT_EQ(all.Settings().fftOutput(), 2u);
}

// Scale modes are 0 for max, 1 for auto and 2 for user. A cell that is not dynamic has no max, so
// its list begins at auto and choice 0 means mode 1. For a dynamic cell the choice index and the
// mode are the same.
TEST_F(GraphPropertiesDlgTest, TrendCellStartsAtAutoWithoutMax) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::Dc);
    context.dynamicCell = false;
    context.storedView = true;
    D dlg;
    Open(dlg, context);
    // Read straight after Open, before any rows are built: the change from mode 0 to 1 already
    // happens during initialisation.
    EXPECT_EQ(dlg.Settings().yScaleMode(), 1u);
    std::vector<std::string> offered;
    Choose(dlg, D::kScale, 0, &offered);
    EXPECT_EQ(offered, (std::vector<std::string>{"auto", "user"}));

    context.cell = Cell(DataType::Time);
    context.dynamicCell = true;
    D dynamic;
    Open(dynamic, context);
    EXPECT_EQ(dynamic.Settings().yScaleMode(), 0u);
    Choose(dynamic, D::kScale, 1, &offered);
    EXPECT_EQ(offered, (std::vector<std::string>{"max", "auto", "user"}));
    EXPECT_EQ(dynamic.Settings().yScaleMode(), 1u);
}

// In these lists choice 0 is on and choice 1 is off. Switching one period or table on clears the
// others in its group, while switching one off leaves the whole group off. The same dialog is run
// several times, so each step starts from the result of the one before.
TEST_F(GraphPropertiesDlgTest, ExclusiveRows) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::Time);
    // Without a bearing the period row chosen below could not be selected, because its option is
    // still off.
    context.hasBearing = true;
    D periods;
    Open(periods, context, [](GraphSettings& s) { s.periodOption(0) = true; });
    Choose(periods, D::kBpfoPeriod, 0);
    for (int i = 0; i < GraphSettings::kPeriodOptions; ++i) EXPECT_EQ(periods.Settings().periodOption(i), i == 3) << i;
    Choose(periods, D::kBpfoPeriod, 1);
    for (int i = 0; i < GraphSettings::kPeriodOptions; ++i) EXPECT_FALSE(periods.Settings().periodOption(i)) << i;

    context.cell = Cell(DataType::Spec);
    D tables;
    Open(tables, context, [](GraphSettings& s) { s.synchTable() = true; });
    Choose(tables, D::kPeaksList, 0);
    EXPECT_TRUE(tables.Settings().peaksList());
    EXPECT_FALSE(tables.Settings().synchTable());
    Choose(tables, D::kSynchTable, 0);
    EXPECT_TRUE(tables.Settings().synchTable());
    EXPECT_FALSE(tables.Settings().peaksList());
    Choose(tables, D::kSynchTable, 1);
    EXPECT_FALSE(tables.Settings().synchTable());
    EXPECT_FALSE(tables.Settings().peaksList()) << "turning one off changes nothing else";
}

TEST_F(GraphPropertiesDlgTest, ScaleConversions) {
    // dB: 20 typed is ten times the unit's reference.
    GraphPropertiesContext level;
    level.cell = Cell(DataType::SoundLevel);
    level.storedView = true;
    D db;
    Open(db, level, [](GraphSettings& s) { s.yAxisKind() = AxeMetrics::Db; });
    Built(db);
    // Mirrors the rule the expected values rest on: a unit without a positive dB reference counts
    // as having reference 1.
    const double reference = db_reference(level.cell.GetUnitOrNone()) > 0 ? db_reference(level.cell.GetUnitOrNone()) : 1;
    db.ApplyText("20", D::kScale);
    EXPECT_EQ(db.Settings().yScaleMode(), 2u);
    // The level is 20 log10(value / reference), so 20 dB is a factor of 10 and 100 times the
    // reference reads as 40. Zero has no logarithm and is shown as "0". The tolerance is scaled by
    // the reference because that may be very small.
    EXPECT_NEAR(db.Settings().yScaleValue(), 10 * reference, 1e-9 * reference);
    EXPECT_EQ(db.ScaleValueText(100 * reference), "40");
    EXPECT_EQ(db.ScaleValueText(0), "0");

    // Detection: the stored value is RMS, the shown one peak-to-peak.
    D pp;
    Open(pp, level, [](GraphSettings& s) { s.detectType() = ValueTypes::PeakPeak; });
    Built(pp);
    // Peak-to-peak of a sine is 2 times the square root of 2, about 2.828, times its RMS value. A
    // stored 1.0 is therefore shown as "2.83", and typing 2.828427 with either sign stores 1.0
    // again.
    EXPECT_EQ(pp.ScaleValueText(1.0), "2.83");
    pp.ApplyText("-2.828427", D::kScale);
    EXPECT_NEAR(pp.Settings().yScaleValue(), 1.0, 1e-6) << "the y scale keeps the absolute value";
    pp.ApplyText("0", D::kScale);
    EXPECT_EQ(pp.Settings().yScaleMode(), 0u);
    EXPECT_NEAR(pp.Settings().yScaleValue(), 1.0, 1e-6) << "0 returns to max and keeps the value";
    // Text that is not a number leaves the mode as it was.
    pp.ApplyText("x", D::kScale);
    EXPECT_EQ(pp.Settings().yScaleMode(), 0u);

    // The x ends of a density: signed for a DC measurement only.
    struct Case {
        DataType source;
        const char* typed;
        uint32_t mode;
        double value;
    };
    // Typing "0" sets mode 0 and leaves the value alone, so that case expects 1.0, the value of
    // fresh settings. The same "-5" is kept as -5 for a DC source and becomes 5 for a wideband
    // one.
    const Case cases[] = {{DataType::Dc, "-5", 2, -5}, {DataType::Wideband, "-5", 2, 5}, {DataType::Dc, "0", 0, 1.0},
                          {DataType::Wideband, "2.5", 2, 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GraphPropertiesContext density;
        density.cell = Cell(DataType::Density, c.source);
        D dlg;
        Open(dlg, density);
        Built(dlg);
        dlg.ApplyText(c.typed, D::kXScaleMin);
        dlg.ApplyText(c.typed, D::kXScaleMax);
        EXPECT_EQ(dlg.Settings().xMinMode(), c.mode);
        EXPECT_EQ(dlg.Settings().xMinValue(), c.value);
        EXPECT_EQ(dlg.Settings().xMaxValue(), c.value);
        EXPECT_EQ(dlg.Settings().yScaleMode(), 0u) << "the x rows leave the y scale";
    }

    // The spectrum scale through the spectrum axis.
    GraphPropertiesContext spectrum;
    spectrum.cell = Cell(DataType::Spec);
    D spec;
    Open(spec, spectrum);
    Built(spec);
    spec.ApplyText("50", D::kSpectrumScale);
    EXPECT_EQ(spec.Settings().yScaleMode(), 2u);
    // The typed 50 goes through FromShown of the fake axis, 50 / 10 = 5, before it is stored.
    EXPECT_DOUBLE_EQ(spec.Settings().yScaleValue(), 5.0);
    EXPECT_EQ(RowsOf(spec).values.empty(), false);
    EXPECT_EQ(Built(spec).values[size_t(spec.FindCellById(163))], "50");
    spec.ApplyText("0", D::kSpectrumScale);
    EXPECT_EQ(spec.Settings().yScaleMode(), 0u);
}

TEST_F(GraphPropertiesDlgTest, RangeRefusesZero) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::OctaveSpectrum);
    D dlg;
    // The range row is only listed for a logarithmic or dB axis, so the linear default would leave
    // nothing to type into.
    Open(dlg, context, [](GraphSettings& s) { s.yAxisKind() = AxeMetrics::Log; });
    TypeInto(dlg, D::kRangeDb, "0");
    EXPECT_EQ(boxes, std::vector<std::string>{"Error|Range [dB]: invalid value"});
    EXPECT_EQ(dlg.Settings().rangeDb(), 100.0);
    TypeInto(dlg, D::kRangeDb, "abc");
    // The boxes hold the messages of the latest entry only: one after "abc", although "0" had
    // already raised one, and none after "-30". A negative range is accepted and stored as its
    // absolute value.
    EXPECT_EQ(boxes.size(), 1u);
    TypeInto(dlg, D::kRangeDb, "-30");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dlg.Settings().rangeDb(), 30.0);
}

// Table rows have ids from 1000 upwards, one per stored position, followed by a row that is still
// "off" and takes the next one. After "12" is typed into row 1000, Table 1 holds the position and
// Table 2 appears as the free row.
TEST_F(GraphPropertiesDlgTest, TableRowsThroughTheDialog) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::Fresp);
    D dlg;
    Open(dlg, context);
    paramdlgtest::Rows rows = Built(dlg);
    EXPECT_EQ(rows.labels.back(), "Table 1 [Hz]");
    EXPECT_EQ(rows.values.back(), "off");
    dlg.ApplyText("12", 1000);
    rows = Built(dlg);
    EXPECT_EQ(dlg.Settings().tablePositions(), std::vector<uint32_t>{24});
    EXPECT_EQ(rows.labels[rows.labels.size() - 2], "Table 1 [Hz]");
    EXPECT_EQ(rows.values[rows.values.size() - 2], "12");
    EXPECT_EQ(rows.labels.back(), "Table 2 [Hz]");
    dlg.ApplyText("1e6", 1001);
    EXPECT_EQ(dlg.Settings().tablePositions(), (std::vector<uint32_t>{24, 200})) << "held to the data";

    dlg.Settings().tablePositions() = {1, 2, 3, 4};
    std::vector<std::string> offered;
    // Turning a table off also removes those after it: choosing "off" in the second row cuts {1,
    // 2, 3, 4} down to {1}.
    Choose(dlg, 1001, 0, &offered);
    EXPECT_EQ(offered, (std::vector<std::string>{"off", "user"}));
    EXPECT_EQ(dlg.Settings().tablePositions(), std::vector<uint32_t>{1});
}

// Picks choice 0 in each case only because Choose has to accept something; the labels offered are
// what counts. The edits bring up a row or list that the defaults lack, such as a log axis for the
// range row or the real and imaginary view for its own cursor list.
TEST_F(GraphPropertiesDlgTest, ChoiceListsInOrder) {
    struct Case {
        DataType type;
        bool stored;
        int row;
        std::vector<std::string> offered;
        std::function<void(GraphSettings&)> edit = {};
    };
    const std::vector<Case> cases = {
        {DataType::Spec, false, D::kDetect, {"RMS", "0-P", "P-P"}},
        {DataType::Spec, false, D::kRangeDb, {"120", "100", "80", "60", "40", "20", "user"},
         [](GraphSettings& s) { s.yAxisKind() = AxeMetrics::Log; }},
        {DataType::Spec, false, D::kSpectrumCursor, {"single", "harmonic", "sideband", "delta"}},
        {DataType::Spec, false, D::kSpectrumLiveView, {"amplitude", "time", "phase"}},
        {DataType::OrderSpectrum, false, D::kSpectrumLiveView, {"amplitude", "phase"}},
        {DataType::Spec, false, D::kAxisX, {"lin", "log"}},
        {DataType::Spec, false, D::kAxisY, {"lin", "log", "dB"}},
        {DataType::TolmTime, false, D::kTimeCursor, {"single", "periodic"}},
        {DataType::Time, false, D::kTimeCursor, {"single", "periodic", "delta"}},
        {DataType::Fresp, true, D::kFrespView,
         {"ampl,phase", "real,imag", "nyquist", "amplitude", "phase", "coherence", "time", "amplitudes"}},
        {DataType::Fresp, false, D::kPrimaryCursor, {"real", "imag", "coherence"},
         [](GraphSettings& s) { s.freqRespView() = 1; }},
        {DataType::Orbit, false, D::kPrimaryCursor, {"A", "B"}, [](GraphSettings& s) { s.orbitView() = 1; }},
        {DataType::Orbit, false, D::kPrimaryCursor, {"X", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        GraphPropertiesContext context;
        context.cell = Cell(c.type);
        context.storedView = c.stored;
        D dlg;
        Open(dlg, context, c.edit);
        std::vector<std::string> offered;
        Choose(dlg, c.row, 0, &offered);
        EXPECT_EQ(offered, c.offered);
    }
}

// A stored measurement still lists all eight response views, but the last two, "time" and
// "amplitudes", cannot be selected.
TEST_F(GraphPropertiesDlgTest, StoredViewGreysTheLiveFrespViews) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::Fresp);
    context.storedView = true;
    D dlg;
    Open(dlg, context);
    std::vector<bool> selectable;
    script.At(5, [&] {
        dlg.SelectCell(unsigned(dlg.FindCellById(D::kFrespView)), true);
        Key(plat::VK_RIGHT);
    });
    script.At(40, [&] {
        ASSERT_NE(dlg.Submenu(), nullptr);
        for (unsigned i = 0; i < dlg.Submenu()->GetCount(); ++i) selectable.push_back(dlg.Submenu()->IsCellSelectable(i));
        // The first Escape closes only the choice list. The one queued below closes the dialog
        // itself, which then returns false.
        Key(plat::VK_ESCAPE);
    });
    script.At(70, [this] { Key(plat::VK_ESCAPE); });
    EXPECT_FALSE(dlg.DoModal());
    EXPECT_EQ(selectable, (std::vector<bool>{true, true, true, true, true, true, false, false}));
}

// The octave graph's band names stand in the cursor row.
TEST_F(GraphPropertiesDlgTest, OctaveBandNames) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::OctaveSpectrum);
    GraphCursorContext cursor;
    cursor.hasCursor = true;
    cursor.lastIndex = 5;
    cursor.xUnitText = "Hz";
    cursor.valueList = {31.5, 63, 125, 250};
    cursor.labelList = {"31.5", "63", "125", "250"};
    D dlg;
    // Calls Init directly because this graph needs a cursor context with its own value and label
    // lists instead of the linear axis.
    dlg.Init(context, cursor, GraphSettings());
    EXPECT_EQ(Built(dlg).values[0], "31.5");
    // A typed number goes to the nearest value in the list: 100 is 37 away from 63 but only 25
    // from 125, so the cursor lands on index 2.
    dlg.ApplyText("100", GraphCursorPositions::kCursorRow);
    EXPECT_EQ(Built(dlg).values[0], "125");
    EXPECT_EQ(dlg.Cursor().Context().cursorIndex, 2);
}

// Rendered: the rows in their order, a greyed row, the choice list beside
// the opened row.
TEST_F(GraphPropertiesDlgTest, RenderedRowsAndChoiceList) {
    GraphPropertiesContext context;
    context.cell = Cell(DataType::Time);
    D dlg;
    Open(dlg, context);
    ChoicePlace place;
    std::vector<plat::Rect> rowRects;
    // The darkest red level in each row's value half: text drawn black or grey.
    std::vector<int> darkest;
    script.At(5, [&] {
        for (unsigned i = 0; i < dlg.GetCount(); ++i) rowRects.push_back(dlg.GetCellRect(i));
        dlg.SelectCell(unsigned(dlg.FindCellById(D::kTimeCursor)), true);
        Key(plat::VK_RIGHT);
    });
    script.At(40, [&] {
        place = PlaceOf(dlg);
        // Lets pending drawing finish, so that the frame read below already shows the opened list.
        desktop->PumpMessages();
        const plat::Bitmap& frame = backend->Frame();
        for (unsigned i = 0; i < dlg.GetCount(); ++i) {
            // Cell rectangles are relative to the dialog, while the frame is addressed in screen
            // coordinates.
            const plat::Rect r = dlg.ClientToScreen(dlg.GetCellRect(i));
            // Starts at the brightest level and keeps the minimum, so a single dark text pixel is
            // enough to mark the row. Only the right half is scanned, which keeps the caption out
            // of the result.
            int low = 255;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = (r.left + r.right) / 2; x < r.right; ++x)
                    low = std::min(low, plat::GetRValue(frame.GetPixel(x, y)));
            darkest.push_back(low);
        }
        // Saves a picture only when the environment variable names a directory; an ordinary run
        // writes nothing.
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"))
            backend->SaveSnapshot(std::string(keep) + "/graph_properties.png");
        Key(plat::VK_ESCAPE);
    });
    script.At(70, [this] { Key(plat::VK_ESCAPE); });
    EXPECT_FALSE(dlg.DoModal());
    ASSERT_EQ(rowRects.size(), 12u); // the eleven rows and "Save"
    for (size_t i = 1; i < rowRects.size(); ++i) EXPECT_GE(rowRects[i].top, rowRects[i - 1].bottom) << i;
    EXPECT_EQ(place.choices, 3u);
    // Allows the list to overlap the dialog's right edge by up to two pixels. The two checks that
    // follow only require it to share some height with the opened row.
    EXPECT_GE(place.list.left, place.dialog.right - 2) << "the list stands beside the dialog";
    EXPECT_LT(place.list.top, place.row.bottom);
    EXPECT_GE(place.list.bottom, place.row.top);
    // Rows: cursor, delta (grey: a single cursor), scale, cursor kind, view,
    // time axis unit, speed period, the four bearing periods (grey: no
    // bearing), "Save" (no value).
    ASSERT_EQ(darkest.size(), 12u);
    // Covers the eleven rows that have a value and leaves out "Save" at index 11. The limits below
    // are set well apart, so a level from 60 to 100 fails as either colour.
    const std::vector<bool> grey = {false, true, false, false, false, false, false, true, true, true, true};
    for (size_t i = 0; i < grey.size(); ++i) {
        if (i == 3) continue; // the opened row is drawn in the selection colours
        if (grey[i])
            EXPECT_GT(darkest[i], 100) << "row " << i << " is grey";
        else
            EXPECT_LT(darkest[i], 60) << "row " << i << " is black";
    }
}

} // namespace

namespace {

// The real spectrum scale axis: the shown value carries the detection
// factor, and a typed value goes back to the stored RMS value.
TEST(SpectrumScaleAxis, DetectionAndInverse) {
    using namespace k2200;
    DataCellTypeParam cell;
    cell.SetType(DataType::Spec, 0, true);
    GraphSettings rms, pp;
    rms.detectType() = ValueTypes::Rms;
    pp.detectType() = ValueTypes::PeakPeak;
    const auto a = MakeSpectrumScaleAxis(cell, rms, false);
    const auto b = MakeSpectrumScaleAxis(cell, pp, false);
    // Both axes are built for the same cell, so any unit factor cancels in the quotient and only
    // the detection factor is left, 2 times the square root of 2 for peak-to-peak against RMS.
    EXPECT_NEAR(b->ToShown(1.0) / a->ToShown(1.0), 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(b->FromShown(b->ToShown(3.0)), 3.0, 1e-9);
    EXPECT_FALSE(a->UnitText().empty());
    // The last argument selects the live time view. Even with peak-to-peak detection set, 1.0 must
    // then stay 1.0.
    const auto plain = MakeSpectrumScaleAxis(cell, pp, true);
    EXPECT_NEAR(plain->ToShown(1.0), 1.0, 1e-9) << "the live time view shows values as measured";
}

} // namespace
