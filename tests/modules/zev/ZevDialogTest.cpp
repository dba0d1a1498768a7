/*
 * Drives the settings dialog with scripted keys and typed text, then checks which rows it shows
 * and which settings it hands back. A test calls Init with a cell and settings, queues its script
 * steps and then runs DoModal, since the steps fire while the dialog is open and one of them has
 * to close it. The settings start away from their defaults, so a field lost on the way shows up in
 * a comparison. The frequency unit is held outside the dialog, so the fixture puts it back to Hz
 * after each test.
 */
#include "modules/zev/ZevDialog.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/exceptions/TextConversionError.h"
#include "core/params/ParamsConditions.h"
#include "core/units/UnitTable.h"
#include "platform/gui/Image.h"
#include "settings/instrument/Instrument.h"
#include "tests/modules/zev/ZevTestData.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "ui/text/TypeNames.h"
#include "ui/text/UnitTexts.h"

namespace {

using k2200::DataCell;
using k2200::DataType;
using zev::ZevDialog;

// Every field away from its default.
zev::Settings custom_settings() {
    zev::Settings s;
    // These numbers return in the expectations below: 24.5 Hz reads as 1470 in cpm, and 0.25 lies
    // inside 0..1, so opening the dialog leaves it alone.
    s.referenceDirection = 7;
    s.animationFrequency = 24.5;
    s.firstSelectedDirection = 3;
    s.hideMeasured = true;
    s.blinkUnmeasured = true;
    s.vibrationScale = 0.25;
    s.selectedDirections = {3, 5, 9};
    return s;
}

class ZevDialogTest : public paramdlgtest::ParamDlgTest {
protected:
    void SetUp() override {
        paramdlgtest::ParamDlgTest::SetUp();
        StartDialogs();
        Instrument::Global().InitCnt(1, 1);
    }
    void TearDown() override {
        // The unit outlives a dialog, and the frequency test switches it to cpm. Without this
        // reset a later test that expects "[Hz]" and 24.5 would depend on the order of the run.
        ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitHertz, k2200::kUnitHertz);
        paramdlgtest::ParamDlgTest::TearDown();
    }
    // The rows at opening; png (when K2200_KEEP_PNG names a folder) keeps the screen.
    paramdlgtest::Rows Open(ZevDialog& dlg, const char* png = nullptr) {
        paramdlgtest::Rows rows;
        // Queued before DoModal, which returns after the dialog has closed. The callback runs
        // inside that call, so the captured local is still alive when it is filled.
        script.At(5, [&] {
            rows = RowsOf(dlg);
            if (const char* keep = std::getenv("K2200_KEEP_PNG"); keep && png)
                plat::save_png(desktop->ScreenFrame(), std::string(keep) + "/" + png);
            // Closes the dialog; the rows must be read before this, while they still exist on
            // screen.
            Key(plat::VK_ESCAPE);
        });
        dlg.DoModal();
        return rows;
    }
    // The module's rows: those after the last measurement row, Save left out.
    struct ModuleRows {
        // Parallel lists: index i in each of them describes the same row.
        std::vector<int> ids;
        std::vector<std::string> labels, values;
    };
    static ModuleRows ModuleRowsOf(const paramdlgtest::Rows& rows) {
        ModuleRows m;
        // Rows are picked by id, not by position, because their number depends on the measurement
        // type. The range is inclusive and covers ids 198 to 200.
        for (size_t i = 0; i < rows.ids.size(); ++i)
            if (rows.ids[i] >= ZevDialog::kReferenceRow && rows.ids[i] <= ZevDialog::kVibrationRow) {
                m.ids.push_back(rows.ids[i]);
                m.labels.push_back(rows.labels[i]);
                m.values.push_back(rows.values[i]);
            }
        return m;
    }
};

// Aps and Orders show just the scale row, while Fresp adds the reference and the frequency above
// it. The full row list is checked too: type first, the scale next to last, and Save last with id
// 0.
TEST_F(ZevDialogTest, ModuleRowsFollowTheMeasurementType) {
    struct Case {
        DataType type;
        std::vector<int> ids;
        std::vector<std::string> labels, values;
        const char* png;
    };
    const Case cases[] = {
        {DataType::Aps, {200}, {"Vibration Scale"}, {"0.25"}, "zev_dialog_aps.png"},
        {DataType::Orders, {200}, {"Vibration Scale"}, {"0.25"}, nullptr},
        {DataType::Fresp,
         {198, 199, 200},
         {"Reference Direction", "Frequency for Animation [Hz]", "Vibration Scale"},
         {"7", "24.5", "0.25"},
         "zev_dialog_fresp.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ZevDialog dlg;
        dlg.Init(zev_cell_of(c.type), custom_settings(), false);
        const paramdlgtest::Rows rows = Open(dlg, c.png);
        // Has to be fatal, as size() - 2 below would wrap around on a shorter list.
        ASSERT_GE(rows.ids.size(), 3u);
        EXPECT_EQ(rows.ids.front(), ZevDialog::kType);
        // The module rows close the list, before Save.
        EXPECT_EQ(rows.ids.back(), 0);
        EXPECT_EQ(rows.ids[rows.ids.size() - 2], ZevDialog::kVibrationRow);
        const ModuleRows m = ModuleRowsOf(rows);
        EXPECT_EQ(m.ids, c.ids);
        EXPECT_EQ(m.labels, c.labels);
        EXPECT_EQ(m.values, c.values);
        // Hidden rows keep their values.
        EXPECT_EQ(dlg.GetSettings(), custom_settings());
    }
}

// The settings hold Hz while the row shows the selected unit. 24.5 Hz x 60 gives 1470 cpm on
// opening, and a typed 600 cpm is stored as 600 / 60 = 10 Hz.
TEST_F(ZevDialogTest, FrequencyShownAndTypedInTheSelectedUnit) {
    ui::ChangeFrequencyAndSpeedUnits(k2200::kUnitCpm, k2200::kUnitRpm);
    ZevDialog dlg;
    dlg.Init(zev_cell_of(DataType::Fresp), custom_settings(), false);
    ModuleRows m = ModuleRowsOf(Open(dlg));
    ASSERT_EQ(m.ids.size(), 3u);
    EXPECT_EQ(m.labels[1], "Frequency for Animation [" + ui::GetFrequencyUnitName() + "]");
    EXPECT_NE(ui::GetFrequencyUnitName(), "Hz");
    EXPECT_EQ(m.values[1], "1470");
    TypeInto(dlg, ZevDialog::kFrequencyRow, "600");
    EXPECT_DOUBLE_EQ(dlg.GetSettings().animationFrequency, 10.0);
    m = ModuleRowsOf(Open(dlg));
    EXPECT_EQ(m.values[1], "600");
}

// Each row treats bad text in its own way. The scale keeps its old value silently, the reference
// keeps it and shows an error box, and the frequency drops to 0 without a box. The reference needs
// the whole text to be a number, apart from surrounding blanks, and 4294967295 is the largest
// 32-bit value it takes. The frequency reads a leading number, so "12.5 Hz" gives 12.5 while
// "12abc" is refused as a reference.
TEST_F(ZevDialogTest, TypedModuleValues) {
    struct Case {
        int row;
        const char* text;
        uint32_t reference;
        double frequency, scale;
        std::string shownScale;
        bool box;
    };
    // From reference 7, frequency 24.5 Hz and scale 0.25.
    const Case cases[] = {
        {200, "1.7", 7, 24.5, 1.7, "1", false},  // brought into 0..1 when the rows are built again
        {200, "-0.3", 7, 24.5, -0.3, "0", false},
        {200, "0.125", 7, 24.5, 0.125, "0.125", false},
        {200, "abc", 7, 24.5, 0.25, "0.25", false},
        {200, "nan", 7, 24.5, 0.25, "0.25", false},
        {198, "12", 12, 24.5, 0.25, "0.25", false},
        {198, " 42 ", 42, 24.5, 0.25, "0.25", false},
        {198, "4294967295", 4294967295u, 24.5, 0.25, "0.25", false},
        {198, "12abc", 7, 24.5, 0.25, "0.25", true},
        {198, "-1", 7, 24.5, 0.25, "0.25", true},
        {198, "4294967296", 7, 24.5, 0.25, "0.25", true},
        {198, "", 7, 24.5, 0.25, "0.25", true},
        {199, "60", 7, 60, 0.25, "0.25", false},
        {199, "12.5 Hz", 7, 12.5, 0.25, "0.25", false},
        {199, "x", 7, 0, 0.25, "0.25", false},  // no number reads as 0
        {199, "inf", 7, 0, 0.25, "0.25", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " \"" + c.text + "\"");
        // A new dialog for each case, so that a value typed in one case cannot reach the next.
        ZevDialog dlg;
        dlg.Init(zev_cell_of(DataType::Fresp), custom_settings(), false);
        TypeInto(dlg, c.row, c.text);
        EXPECT_EQ(dlg.GetSettings().referenceDirection, c.reference);
        EXPECT_DOUBLE_EQ(dlg.GetSettings().animationFrequency, c.frequency);
        // Read before the dialog opens again: the typed 1.7 is still stored as it is here, and
        // shows as 1 in the rows built below.
        EXPECT_DOUBLE_EQ(dlg.GetSettings().vibrationScale, c.scale);
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0], "Error|" + k2200::Exceptions::TextConversionError().GetText());
        }
        const ModuleRows m = ModuleRowsOf(Open(dlg));
        ASSERT_EQ(m.ids.size(), 3u);
        EXPECT_EQ(m.values[0], std::to_string(c.reference));
        EXPECT_EQ(m.values[2], c.shownScale);
    }
}

TEST_F(ZevDialogTest, TypeChoicesAreTheThreeDeflectionShapeKinds) {
    ZevDialog dlg;
    dlg.Init(zev_cell_of(DataType::Aps), custom_settings(), false);
    std::vector<std::string> expected;
    for (DataType t : {DataType::Aps, DataType::Orders, DataType::Fresp}) expected.push_back(ui::MeasQuantityToText(&t));
    EXPECT_EQ(ChoicesOf(dlg, 0), expected);
    // Choosing frequency response brings the reference and frequency rows.
    ModuleRows shown;
    // Index 2 is Fresp, the third entry of the expected list. The rows are read in the callback,
    // after the choice has taken effect.
    ASSERT_TRUE(ChooseIn(dlg, 0, 2, [&] { shown = ModuleRowsOf(RowsOf(dlg)); }));
    EXPECT_EQ(dlg.Result().typeParam.type, DataType::Fresp);
    EXPECT_EQ(shown.ids, (std::vector<int>{198, 199, 200}));
}

TEST_F(ZevDialogTest, CopiesComeBackOnOkAndTheCallersStayOnCancel) {
    const DataCell cell = zev_cell_of(DataType::Fresp);
    const zev::Settings settings = custom_settings();
    // Runs one dialog with two edits and a chosen closing key. The edits come at 5 and the key at
    // 30, so both values are in place before the dialog closes.
    const auto run = [&](ZevDialog& dlg, int closingKey) {
        dlg.Init(cell, settings, false);
        script.At(5, [&dlg] {
            dlg.ApplyText("11", ZevDialog::kReferenceRow);
            dlg.ApplyText("0.75", ZevDialog::kVibrationRow);
        });
        script.At(30, [this, closingKey] { Key(closingKey); });
        return dlg.DoModal();
    };
    ZevDialog cancelled;
    EXPECT_FALSE(run(cancelled, plat::VK_ESCAPE));
    // The dialog edits its own copy, so the caller's settings still match a freshly built set.
    EXPECT_EQ(settings, custom_settings());
    ZevDialog accepted;
    // Left accepts the dialog here and DoModal returns true; Escape cancels it and returns false.
    EXPECT_TRUE(run(accepted, plat::VK_LEFT));
    zev::Settings expected = custom_settings();
    expected.referenceDirection = 11;
    expected.vibrationScale = 0.75;
    EXPECT_EQ(accepted.GetSettings(), expected);
    EXPECT_EQ(accepted.Result().typeParam.type, DataType::Fresp);
    // Nothing edited: the settings come back whole, the list of directions included.
    ZevDialog untouched;
    untouched.Init(cell, settings, false);
    script.At(5, [this] { Key(plat::VK_LEFT); });
    EXPECT_TRUE(untouched.DoModal());
    EXPECT_EQ(untouched.GetSettings(), settings);
}

// Opening alone brings a stored scale into 0..1, even though Open leaves with Escape. 3.0 becomes
// 1, -2.0 becomes 0 and not-a-number becomes 0, while 0.5 stays as it is.
TEST_F(ZevDialogTest, ScaleOutsideItsRangeOrNotANumberOpensInRange) {
    struct Case {
        double stored, opened;
    };
    const Case cases[] = {{3.0, 1.0}, {-2.0, 0.0}, {std::nan(""), 0.0}, {0.5, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        zev::Settings s = custom_settings();
        s.vibrationScale = c.stored;
        ZevDialog dlg;
        dlg.Init(zev_cell_of(DataType::Aps), s, false);
        Open(dlg);
        EXPECT_DOUBLE_EQ(dlg.GetSettings().vibrationScale, c.opened);
    }
}

} // namespace
