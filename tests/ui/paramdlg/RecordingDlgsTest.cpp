#include "ui/paramdlg/RecordingDlgs.h"

#include <string>
#include <vector>

#include "settings/store/SettingsStore.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"

namespace {

class RecordingDlgsTest : public paramdlgtest::ParamDlgTest {
protected:
    uitest::GlobalsScope keep;
};

RecordingProperties Recorded() {
    RecordingProperties p;
    p.fs = 65536;
    p.acOn = {true, false, false, false};
    p.speedOn = true;
    p.start = plat::unix_to_filetime(1700000000);
    return p;
}

TEST_F(RecordingDlgsTest, PropertiesRowsAreViewOnly) {
    StartDialogs();
    RecPropertiesDlg empty;
    empty.SetData(nullptr, 0, false);
    paramdlgtest::Rows rows = RowsAtOpen(empty);
    EXPECT_EQ(rows.labels, (std::vector<std::string>{"No Data"})) << "one row and no \"Save\"";

    const RecordingProperties p = Recorded();
    RecPropertiesDlg dlg;
    dlg.SetData(&p, 3725, true);
    rows = RowsAtOpen(dlg);
    ASSERT_EQ(rows.labels.size(), 14u);
    EXPECT_EQ(rows.labels[0], "Sampling Freq [Hz]");
    EXPECT_EQ(rows.values[0], "65536");
    EXPECT_EQ(rows.units[0], "Frequency Range=25600Hz");
    EXPECT_EQ(rows.labels[1], "Date");
    EXPECT_EQ(rows.labels[3], "Length");
    EXPECT_EQ(rows.values[3], "01:02:05");
    EXPECT_EQ(rows.labels[4], "AC1");
    EXPECT_EQ(rows.values[4].rfind("on/", 0), 0u);
    EXPECT_EQ(rows.values[5], "off");
    EXPECT_EQ(rows.labels[8], "DC1");
    EXPECT_EQ(rows.labels[12], "Speed");
    EXPECT_EQ(rows.values[12], "on");
    EXPECT_EQ(rows.labels[13], "Trigs lost");
    for (int id : rows.ids) EXPECT_EQ(id, RecPropertiesDlg::kRowId);

    RecordingProperties unstamped = p;
    unstamped.start = 0;
    RecPropertiesDlg noTime;
    noTime.SetData(&unstamped, 10, false);
    rows = RowsAtOpen(noTime);
    EXPECT_EQ(rows.labels.size(), 11u) << "no date, no time, no lost triggers";
    EXPECT_EQ(rows.labels[1], "Length");

    // Enter closes a view-only dialog with Cancel.
    RecPropertiesDlg closing;
    closing.SetData(&p, 10, false);
    Keys(5, {plat::VK_RETURN});
    EXPECT_FALSE(closing.DoModal());
}

TEST_F(RecordingDlgsTest, WavExportRowsChoicesAndRangeLimits) {
    StartDialogs();
    WavExportSettings s;
    s.ac = {1.0, 0.0, 2.5};
    WavExportDlg dlg;
    dlg.Load(s);
    paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.ids, (std::vector<int>{4, 5, 6, 3, 2, 1, 0}));
    EXPECT_EQ(rows.labels, (std::vector<std::string>{"AC1", "AC2", "AC3", "Tacho / External", "Mixer", "Range [V]", "Save"}));
    EXPECT_EQ(rows.values, (std::vector<std::string>{"1", "0", "2.5", "off", "off", "max", ""}));
    EXPECT_EQ(ChoicesOf(dlg, 5), (std::vector<std::string>{"1.5", "max", "auto", "user"}));
    EXPECT_EQ(ChoicesOf(dlg, 0), (std::vector<std::string>{"1", "0", "user"}));

    struct Typed {
        const char* text;
        int32_t type;
        double volts;
        const char* box;
    };
    const Typed cases[] = {
        {"12", 0, 12.0, nullptr},
        {"12.5", 1, 1.5, "Error|Range [V]: must be less or equal to 12"},
        {"0.05", 1, 1.5, "Error|Range [V]: must be greater or equal to 0.1"},
        {"abc", 1, 1.5, "Error|Range [V]: must be greater or equal to 0.1"},
        {"0.1", 0, 0.1, nullptr},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        WavExportDlg typed;
        typed.Load(WavExportSettings());
        TypeInto(typed, WavExportDlg::kRange, c.text);
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        EXPECT_EQ(typed.GetResult().rangeType, c.type);
        EXPECT_DOUBLE_EQ(typed.GetResult().rangeValue, c.volts);
    }
    WavExportDlg factor;
    factor.Load(s);
    TypeInto(factor, WavExportDlg::kFirstAc + 1, "-3");
    EXPECT_TRUE(boxes.empty());
    EXPECT_DOUBLE_EQ(factor.GetResult().ac[1], 3.0);
}

TEST_F(RecordingDlgsTest, WavExportOpenerChangesAndSavesOnlyOnOk) {
    StartDialogs();
    SettingsStore store;
    store.Open(dir.File("work/settings.cfg"), dir.File("work/profiles"));
    WavExportSettings& global = ModuleSettings::Global().wavExport;
    const WavExportSettings saved = global;
    global = WavExportSettings();
    const auto menu = [&] {
        WavExportSettings copy = global;
        if (RunWavExportDialog(copy) != 1) return false;
        global = copy;
        store.SaveWavExport();
        return true;
    };
    // Mixer (after four AC rows and the tacho row): off -> on; the range: max -> auto.
    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
    Keys(80, {plat::VK_UP, plat::VK_RETURN});
    Keys(120, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(160, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(200, {plat::VK_ESCAPE});
    EXPECT_FALSE(menu());
    EXPECT_FALSE(global.mixer);
    EXPECT_EQ(global.rangeType, 1);
    EXPECT_FALSE(store.ReadBool("Wav Export", "mixer", false));

    Keys(5, {plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_DOWN, plat::VK_RIGHT});
    Keys(80, {plat::VK_UP, plat::VK_RETURN});
    Keys(120, {plat::VK_DOWN, plat::VK_RIGHT});
    Keys(160, {plat::VK_DOWN, plat::VK_RETURN});
    Keys(200, {plat::VK_LEFT});
    EXPECT_TRUE(menu());
    EXPECT_TRUE(global.mixer);
    EXPECT_FALSE(global.tacho);
    EXPECT_EQ(global.rangeType, 2);
    SettingsStore reread;
    reread.Open(dir.File("work/settings.cfg"), dir.File("work/profiles"));
    EXPECT_TRUE(reread.ReadBool("Wav Export", "mixer", false));
    EXPECT_EQ(reread.ReadInt("Wav Export", "range.type", -1), 2);
    global = saved;
}

} // namespace
