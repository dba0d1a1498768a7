// Typed numbers in the measurement dialog's rows, through its keys: an
// integer row takes a text that names an integer of its type whole and
// exactly ("1e3" is 1000), and refuses any other with its own message,
// keeping what it held; a real row beyond its type says its bound as a number.
// A text no row can read says "invalid value", as the other dialogs' rows do.
#include <string>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "ui/paramdlg/ParamsDlg.h"

namespace {

using k2200::DataType;

class MeasParamsTypedTest : public paramdlgtest::ParamDlgTest {
protected:
    void SetUp() override {
        paramdlgtest::ParamDlgTest::SetUp();
        StartDialogs();
    }
    // The cell as the dialog gives it back after the text was typed into
    // the row through its keys.
    k2200::DataCellTypeParam Entered(const k2200::DataCellTypeParam& cell, const char* row, const char* typed) {
        MeasParamsDlg dlg;
        dlg.SetCell(cell, false, false, false);
        EXPECT_TRUE(TypeByKeys(dlg, row, typed));
        k2200::DataCellTypeParam back;
        bool all = false;
        dlg.GetCell(back, all);
        return back;
    }
    paramdlgtest::OneBoardScope board;
};

TEST_F(MeasParamsTypedTest, AveragesTakeWholeIntegersAndRefuseTheRest) {
    const struct {
        const char* typed;
        uint32_t stored;
        std::string box;  // "" when none
    } cases[] = {
        {"1e3", 1000, ""},
        {"2.5e1", 25, ""},
        {" 12 ", 12, ""},
        {"1e999", 4, "Error|Avg: must be less than 10000000"},
        {"99999999999", 4, "Error|Avg: must be less than 10000000"},
        {"2.5", 4, "Error|Avg: invalid value"},
        {"1e-3", 4, "Error|Avg: invalid value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
        cell.SetType(DataType::Spec, 0, true);
        ASSERT_NE(cell.GetAvgNum(), nullptr);
        *cell.GetAvgNum() = 4;
        k2200::DataCellTypeParam back = Entered(cell, "Avg", c.typed);
        EXPECT_EQ(*back.GetAvgNum(), c.stored);
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
}

// A duration is hours, minutes and seconds, each read whole: a fourth part or
// a tail after the seconds is refused, never cut off.
TEST_F(MeasParamsTypedTest, DurationTakesThreePartsWholeAndRefusesTheRest) {
    const struct {
        const char* typed;
        uint32_t stored;
        std::string box;  // "" when none
    } cases[] = {
        {"1:30", 5400, ""},
        {"01:30:15", 5415, ""},
        {"01:30:00:99", 3600, "Error|Duration [hh:mm]: invalid value"},
        {"1:2:3:4", 3600, "Error|Duration [hh:mm]: invalid value"},
        {"1:2:3:", 3600, "Error|Duration [hh:mm]: invalid value"},
        {"1.5", 3600, "Error|Duration [hh:mm]: invalid value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
        cell.SetType(DataType::Density, 0, true);
        const uint32_t hour = 3600;
        ASSERT_TRUE(cell.SetDuration(&hour));
        k2200::DataCellTypeParam back = Entered(cell, "Duration", c.typed);
        ASSERT_NE(back.GetDensityDuration(), nullptr);
        EXPECT_EQ(*back.GetDensityDuration(), c.stored);
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
}

} // namespace
