#include "ui/paramdlg/ModuleSettingsDlgs.h"

#include <string>
#include <vector>

#include "core/units/UnitTable.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/SettingsStore.h"
#include "tests/ui/paramdlg/ParamDlgFixture.h"
#include "tests/ui/text/GlobalsScope.h"

namespace {

class ModuleSettingsDlgsTest : public paramdlgtest::ParamDlgTest {
protected:
    uitest::GlobalsScope keep;
    paramdlgtest::OneBoardScope board;
};

TEST_F(ModuleSettingsDlgsTest, RunupRowsFollowTheTimeUnit) {
    StartDialogs();
    RunupGlobals r;
    RunupGlobalsDlg dlg;
    dlg.Load(r);
    paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.labels, (std::vector<std::string>{"Max Memory Size [MB]", "Time Unit", "Length[days]",
                                                     "Trend Time Axis", "Trend Length [minutes]", "Save"}));
    EXPECT_EQ(rows.values, (std::vector<std::string>{"1000", "days", "undef", "relative", "auto", ""}));
    std::vector<std::string> shown;
    EXPECT_TRUE(ChooseIn(dlg, 1, 1, [&] { shown = RowsOf(dlg).labels; }));  // hours
    EXPECT_EQ(shown[2], "Length[hours]") << "the caption follows at once";
    EXPECT_EQ(dlg.GetResult().timeUnit, 1);
    EXPECT_EQ(ChoicesOf(dlg, 2), (std::vector<std::string>{"undef", "user"}));
}

TEST_F(ModuleSettingsDlgsTest, RunupTypedValues) {
    StartDialogs();
    struct Typed {
        int row;
        const char* text;
        int32_t stored;
        const char* box;
    };
    const Typed cases[] = {
        {RunupGlobalsDlg::kMemory, "0", 1, nullptr},
        {RunupGlobalsDlg::kMemory, "10000", 10000, nullptr},
        {RunupGlobalsDlg::kMemory, "10001", 10000, "Error|Max Memory Size [MB]: must be less or equal to 10000"},
        {RunupGlobalsDlg::kMemory, "-5", 10000, "Error|Max Memory Size [MB]: must be less or equal to 10000"},
        {RunupGlobalsDlg::kTrendLength, "-30", 30, nullptr},
        {RunupGlobalsDlg::kLength, "-7", -7, nullptr},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        RunupGlobalsDlg dlg;
        dlg.Load(RunupGlobals());
        TypeInto(dlg, c.row, c.text);
        EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        const RunupGlobals& r = dlg.GetResult();
        EXPECT_EQ(c.row == RunupGlobalsDlg::kMemory ? r.maxMemorySize
                  : c.row == RunupGlobalsDlg::kLength ? r.length : r.onlineTrendMinutes,
                  c.stored);
    }
    RunupGlobalsDlg trend;
    trend.Load(RunupGlobals());
    TypeInto(trend, RunupGlobalsDlg::kTrendLength, "-30");
    EXPECT_EQ(RowsAtOpen(trend).values[4], "30");
}

TEST_F(ModuleSettingsDlgsTest, SpeedCheckRowsAndSpeedInTheSpeedUnit) {
    StartDialogs();
    InstrumentGlobals::Global().speedUnit = k2200::kUnitRpm;
    SpeedCheckParamDlg dlg;
    dlg.Load(k2200::SpeedCheckSettings());
    const paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.labels, (std::vector<std::string>{"Use", "Channel", "Expected Speed [RPM]", "Tolerance [%]", "Save"}));
    EXPECT_EQ(rows.values, (std::vector<std::string>{"no", "1", "3000", "5", ""}));
    EXPECT_EQ(ChoicesOf(dlg, 1), (std::vector<std::string>{"1", "2", "3", "4"}));
    TypeInto(dlg, SpeedCheckParamDlg::kExpected, "-1500");
    EXPECT_DOUBLE_EQ(dlg.GetResult().expectedSpeed, 25.0);
    TypeInto(dlg, SpeedCheckParamDlg::kTolerance, "-12");
    EXPECT_EQ(dlg.GetResult().tolerancePercent, 12u);
}

TEST_F(ModuleSettingsDlgsTest, StethoscopePlaybackRowOnlyWithOtherSources) {
    StartDialogs();
    StethoscopeDialog boards;
    boards.Load(StethoscopeSettings());
    EXPECT_EQ(RowsAtOpen(boards).labels, (std::vector<std::string>{"Stereo", "Save"}));

    Instrument::Global().InitCnt(1, 2);
    Instrument::Global().GetSlot(1)->kind = SourceSlot::kRecording;
    StethoscopeDialog dlg;
    dlg.Load(StethoscopeSettings());
    const paramdlgtest::Rows rows = RowsAtOpen(dlg);
    EXPECT_EQ(rows.labels, (std::vector<std::string>{"Playback speed", "Stereo", "Save"}));
    EXPECT_EQ(rows.values[0], "1x");
    EXPECT_EQ(ChoicesOf(dlg, 0),
              (std::vector<std::string>{"0.1x", "0.25x", "0.5x", "1x", "2x", "5x", "10x", "user"}));
    struct Typed {
        const char* text;
        double stored;
    };
    for (const Typed& c : {Typed{"20", 10.0}, Typed{"0", 1.0}, Typed{"-2", 1.0}, Typed{"1.5", 1.5}}) {
        SCOPED_TRACE(c.text);
        StethoscopeDialog typed;
        typed.Load(StethoscopeSettings());
        TypeInto(typed, StethoscopeDialog::kPlaybackSpeed, c.text);
        EXPECT_DOUBLE_EQ(typed.GetResult().playbackSpeed, c.stored);
    }
}

TEST_F(ModuleSettingsDlgsTest, UltrasoundAndLubriRows) {
    StartDialogs();
    UltrasoundDlg us;
    us.Load(UltrasoundSettings());
    EXPECT_EQ(RowsAtOpen(us).labels, (std::vector<std::string>{"Scale - minimum", "Scale - maximum", "Save"}));
    TypeInto(us, UltrasoundDlg::kScaleMin, "130");
    EXPECT_EQ(us.GetResult().dbMin, 130) << "a minimum above the maximum is taken as typed";
    EXPECT_EQ(us.GetResult().dbMax, 120);

    // One row: its list opens at once; channel 3 is two steps down.
    LubriSettings copy;
    script.At(20, [this] {
        Key(plat::VK_DOWN);
        Key(plat::VK_DOWN);
        Key(plat::VK_RETURN);
    });
    Keys(60, {plat::VK_LEFT});
    EXPECT_EQ(RunLubriDialog(copy), 1);
    EXPECT_EQ(copy.channel, 2);
    script.At(20, [this] {
        Key(plat::VK_DOWN);
        Key(plat::VK_RETURN);
    });
    Keys(60, {plat::VK_ESCAPE});
    EXPECT_EQ(RunLubriDialog(copy), 0);
    EXPECT_EQ(copy.channel, 2) << "cancel hands nothing back";
}

// The screens' sequence for the run-up and speed-check commands: each section
// changes only on OK.
TEST_F(ModuleSettingsDlgsTest, OpenersSaveTheirSectionsOnlyOnOk) {
    StartDialogs();
    SettingsStore store;
    const std::string file = dir.File("work/settings.cfg");
    store.Open(file, dir.File("work/profiles"));
    ModuleSettings& m = ModuleSettings::Global();
    const ModuleSettings saved = m;
    m.runup = RunupGlobals();
    m.speedCheck = k2200::SpeedCheckSettings();
    const auto runup = [&] {
        RunupGlobals copy = m.runup;
        if (RunRunupGlobalsDialog(copy) != 1) return;
        m.runup = copy;
        store.SaveRunupGlobals();
    };
    const auto speed = [&] {
        k2200::SpeedCheckSettings copy = m.speedCheck;
        if (RunSpeedCheckDialog(copy) != 1) return;
        m.speedCheck = copy;
        store.SaveSpeedCheck();
    };
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Keys(5, {plat::VK_DOWN, plat::VK_RIGHT});  // Time Unit: days -> hours
        Keys(50, {plat::VK_DOWN, plat::VK_RETURN});
        Keys(100, {ok ? plat::VK_LEFT : plat::VK_ESCAPE});
        runup();
        Keys(5, {plat::VK_RIGHT});  // Use: no -> yes
        Keys(50, {plat::VK_UP, plat::VK_RETURN});
        Keys(100, {ok ? plat::VK_LEFT : plat::VK_ESCAPE});
        speed();
        SettingsStore reread;
        reread.Open(file, dir.File("work/profiles"));
        EXPECT_EQ(m.runup.timeUnit, ok ? 1 : 0);
        EXPECT_EQ(reread.ReadInt("RUNUP GLOBALS", "time unit", -1), ok ? 1 : -1);
        EXPECT_EQ(m.speedCheck.on, ok ? 1 : 0);
        EXPECT_EQ(reread.ReadBool("SPEED CHECK", "use", false), ok);
    }
    m = saved;
}

} // namespace
