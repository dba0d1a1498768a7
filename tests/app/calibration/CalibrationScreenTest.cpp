// The calibration screen in the program's main dialog: the report line, the
// keys and the connection states, a local run on the generator, a bench run
// over a pseudo-terminal with the simulated bench, and the report read back
// by an independent script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/calibration/CalibReport.h"
#include "app/calibration/ScreenModulCalib.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/CalibSection.h"
#include "modules/calibration/KpWnd.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/KpConfig.h"
#include "tests/app/AppRig.h"
#include "tests/peers/SimulatedBench.h"
#include "tests/support/TestData.h"

namespace {

using apptest::AppRig;
using calibration::CalibReportLine;
using calibration::MedianOf;
namespace texts = k2200::texts;

constexpr double kBenchToneHz = 128.0;
constexpr double kBenchToneLevel = 100.0;

TEST(CalibReport, MedianAndLines) {
    struct Case {
        std::vector<double> values;
        double median;
    } cases[] = {
        {{}, 0.0}, {{5}, 5.0}, {{3, 1, 2}, 2.0}, {{4, 1, 3, 2}, 2.5}, {{-1, 7}, 3.0}, {{2, 2, 2, 9}, 2.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(MedianOf(c.values), c.median);

    struct Line {
        int mode;
        std::vector<double> levels, frequencies;
        const char* text;
    } lines[] = {
        {1, {70.7}, {128, 128.5}, "128;128.5;"},
        {1, {70.7}, {}, ""},
        {0, {70.7107, 70.71}, {128.2, 127.8, 128}, "128;70.7107;70.71;"},
        {0, {}, {}, "0;"},
        {4, {1.5}, {10, 20}, "15;1.5;"},
    };
    for (const Line& l : lines) EXPECT_EQ(CalibReportLine(l.mode, l.levels, l.frequencies), l.text) << l.mode;
}

TEST(CalibReport, AppendsAndReportsFailures) {
    testsupport::TempDir dir;
    const std::string path = dir.File("r.csv");
    EXPECT_TRUE(calibration::AppendCalibReport(path, "1;2;"));
    EXPECT_TRUE(calibration::AppendCalibReport(path, "3;"));
    EXPECT_EQ(testsupport::ReadFile(path), "1;2;\n3;\n");
    EXPECT_FALSE(calibration::AppendCalibReport(dir.File("missing/r.csv"), "1;"));
}

// The program on the generator tone with a calib.cfg whose link is the
// bench's terminal and whose report goes to the temp folder.
class CalibrationScreen : public ::testing::Test {
protected:
    void SetUp() override {
        savedDialog = ScreenModulCalib::SettingsDialogSlot();
        ScreenModulCalib::SettingsDialogSlot() = [this](k2200::KpConfig& copy) {
            ++dialogs;
            if (edit) edit(copy);
            return edit ? 1 : 0;
        };
    }
    void TearDown() override {
        rig.reset();
        ScreenModulCalib::SettingsDialogSlot() = savedDialog;
    }

    // Writes calib.cfg from the configuration and opens module 10.
    ScreenModulCalib* Open(int view, bool report, const std::string& descriptor) {
        rig = std::make_unique<AppRig>(AppRig::GeneratorSettings("tone.json"), [&] {
            AppRig::WriteTone("tone.json", kBenchToneHz, kBenchToneLevel);
            k2200::KpConnection connection;
            connection.descriptor = descriptor;
            k2200::KpConfig config;
            config.meas.proc.settlingLen = 4096;
            config.meas.proc.measLen = 8192;
            config.meas.proc.measCnt = 3;
            config.qr7.view = view;
            config.qr7.exportCsv = report;
            reportPath = AppPaths::DataDir() + "/report.csv";
            config.qr7.csvPath = reportPath;
            EXPECT_TRUE(k2200::WriteCalibCfg(AppPaths::CalibCfg(), connection, config));
        });
        EXPECT_TRUE(rig->Open());
        rig->OpenModule(10);
        // The screen puts the boards back in every slot; the tests have none.
        EXPECT_EQ(Instrument::Global().GetSourceSlot(0)->kind, SourceSlot::kBoard);
        Instrument::Global().SetGeneratorAll("tone.json");
        return rig->ModuleAs<ScreenModulCalib>();
    }
    std::string LogText() const {
        std::string out;
        for (const std::string& line : rig->log.Lines()) out += line + "\n";
        return out;
    }
    std::string Report() const { return testsupport::ReadFile(reportPath); }

    ScreenModulCalib::SettingsDialog savedDialog;
    int dialogs = 0;
    std::function<void(k2200::KpConfig&)> edit;
    std::unique_ptr<AppRig> rig;
    std::string reportPath;
};

TEST_F(CalibrationScreen, OpensWithSettingsResultWindowAndIcpOff) {
    ScreenModulCalib* screen = Open(0, false, "/dev/null-none");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(dialogs, 1) << "the settings dialog opens with the screen";
    EXPECT_NE(screen->ResultWindow(), nullptr);
    EXPECT_EQ(screen->Connection().descriptor, "/dev/null-none");
    EXPECT_EQ(screen->Settings().meas.proc.measCnt, 3u);
    const Instrument& instrument = Instrument::Global();
    for (uint32_t c = 0; c < instrument.GetAcChannelTotal(); ++c) {
        EXPECT_FALSE(instrument.GetAcChannel(c)->IsIcpOn()) << c;
        EXPECT_FLOAT_EQ(instrument.GetStoredAcChannel(c)->sensitivity, 1.0f) << c;
    }
    struct Button {
        int index;
        std::string caption;
        bool enabled;
    } buttons[] = {
        {0, texts::Calib.Connect, true}, {1, "ICP\noff", false}, {7, texts::Calib.Settings, true},
        {12, texts::Buttons.Start, true}, {6, "", false},
    };
    for (const Button& b : buttons) {
        if (!b.caption.empty()) {
            EXPECT_EQ(AppRig::Caption(b.index), b.caption) << b.index;
        }
        EXPECT_EQ(AppRig::Enabled(b.index), b.enabled) << b.index;
    }
    // F7 opens the settings again; an accepted edit renews the window.
    edit = [](k2200::KpConfig& copy) { copy.meas.board.channel = 1; };
    rig->Key(plat::VK_F7);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(screen->Settings().meas.board.channel, 1);
    EXPECT_NE(screen->ResultWindow(), nullptr);
    k2200::KpConnection connection;
    k2200::KpConfig saved;
    ASSERT_TRUE(k2200::ReadCalibCfg(AppPaths::CalibCfg(), connection, saved));
    EXPECT_EQ(saved.meas.board.channel, 1) << "saved on OK";
    EXPECT_EQ(connection.descriptor, "/dev/null-none");
}

TEST_F(CalibrationScreen, ConnectionKeyStates) {
    ScreenModulCalib* screen = Open(0, false, "/nonexistent/tty");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ConnectionState(), ScreenModulCalib::kNotConnected);
    rig->Key(plat::VK_F10);
    EXPECT_EQ(screen->ConnectionState(), ScreenModulCalib::kConnecting);
    EXPECT_EQ(AppRig::Caption(0), "Stop\nConnect");
    // The channel as the settings dialog shows it (the first), the state in words.
    EXPECT_EQ(AppRig::Pane(0), "Calibration (AC 1)") << AppRig::AllPanes();
    EXPECT_EQ(AppRig::Pane(0, CMyStatusBar::kRight), "Connecting") << AppRig::AllPanes();
    EXPECT_TRUE(rig->log.Contains("shift kdown: start connecting"));
    // A link that does not open is tried again on every tick.
    for (int i = 0; i < 3; ++i) rig->PumpUntil([] { return false; }, 210);
    EXPECT_EQ(screen->ConnectionState(), ScreenModulCalib::kConnecting);
    EXPECT_FALSE(screen->HasBenchThread());
    EXPECT_GE(rig->log.Count("Calibration: Error open"), 2u);
    rig->Key(plat::VK_F10);
    EXPECT_EQ(screen->ConnectionState(), ScreenModulCalib::kNotConnected);
    EXPECT_EQ(AppRig::Caption(0), texts::Calib.Connect);
    EXPECT_TRUE(rig->log.Contains("shift kdown: stop connecting"));

    // While a local run measures the key only logs.
    rig->Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    rig->Key(plat::VK_F10);
    EXPECT_EQ(screen->ConnectionState(), ScreenModulCalib::kNotConnected);
    EXPECT_EQ(rig->log.Count("shift kdown: start connecting"), 2u);
    rig->Key(plat::VK_RETURN);
    EXPECT_TRUE(rig->WaitUntil([&] { return !screen->IsMeasuring(); }));
}

TEST_F(CalibrationScreen, LocalRunShowsResultsAndReportsOnce) {
    ScreenModulCalib* screen = Open(0, true, "/nonexistent/tty");
    ASSERT_NE(screen, nullptr);
    rig->Key(plat::VK_RETURN);
    ASSERT_TRUE(screen->IsMeasuring());
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Stop);
    EXPECT_FALSE(AppRig::Enabled(7));
    ASSERT_TRUE(rig->WaitUntil([&] { return screen->Results().levels.size() == 3; })) << LogText();
    rig->Key(plat::VK_RETURN);
    ASSERT_TRUE(rig->WaitUntil([&] { return !screen->IsMeasuring(); }));
    EXPECT_EQ(AppRig::Caption(12), texts::Buttons.Start);
    for (double level : screen->Results().levels) EXPECT_NEAR(level, kBenchToneLevel / std::sqrt(2.0), 0.1);
    for (double f : screen->Results().frequencies) EXPECT_NEAR(f, kBenchToneHz, 0.1);
    // A second end of the same run changes nothing.
    screen->OnMeasStopped();
    rig->Pump();
    EXPECT_EQ(rig->log.Count("Meas stopped"), 1u);
    std::istringstream lines(Report());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) ++count;
    EXPECT_EQ(count, 1) << Report();
    EXPECT_NEAR(std::stod(Report()), kBenchToneHz, 0.1) << "the frequencies' median first";

    const std::string png = rig->Snapshot("calibration.png");
    const plat::Bitmap& frame = rig->Frame();
    const plat::Rect r = screen->ResultWindow()->GetWindowRect();
    // The result window covers the work area: its graphs are drawn.
    const plat::Color corner = frame.GetPixel(r.left + 2, r.bottom - 3);
    int differing = 0;
    for (int x = r.left; x < r.right; x += 4)
        if (frame.GetPixel(x, (r.top + r.bottom) * 3 / 4) != corner) ++differing;
    EXPECT_GT(differing, 5) << png;
}

// The bench connects over the terminal, configures, starts, reads values and
// stops; the report written after the run is read back by pandas.
TEST_F(CalibrationScreen, BenchRunOverTerminalAndReport) {
    benchtest::SimulatedBench bench;
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        ScreenModulCalib* screen = Open(view, true, bench.Terminal());
        ASSERT_NE(screen, nullptr);
        rig->Key(plat::VK_F10);
        ASSERT_TRUE(rig->WaitUntil([&] { return screen->ConnectionState() == ScreenModulCalib::kConnected; }));
        EXPECT_TRUE(screen->HasBenchThread());
        EXPECT_TRUE(screen->IsMeasuring());
        EXPECT_EQ(AppRig::Caption(0), "Disconnect");
        EXPECT_EQ(AppRig::Pane(0, CMyStatusBar::kRight), texts::Calib.Connected) << AppRig::AllPanes();
        EXPECT_EQ(bench.Command("v;"), "1:3;");
        const std::string set = benchtest::SetConfigurationCommand(
            {{"meas.proc.settlingLen", "4096"}, {"meas.proc.measLen", "8192"}, {"meas.proc.measCnt", "3"},
             {"qr7.view", std::to_string(view)}, {"qr7.exportCsv", "1"}, {"qr7.csvPath", "report.csv"}});
        EXPECT_EQ(bench.Command(set), "1;");
        EXPECT_EQ(bench.Command("X;"), "1;");
        // The bench asks for the values until the run has all three.
        std::vector<double> levels, frequencies;
        ASSERT_TRUE(rig->WaitUntil([&] {
            benchtest::BenchReply reply;
            const std::string text = bench.Command("g;");
            return benchtest::ParseReply(text, reply) && !reply.payload.empty() &&
                   benchtest::ParseValueLists(reply.payload, levels, frequencies) && levels.size() == 3;
        }));
        for (double f : frequencies) EXPECT_NEAR(f, kBenchToneHz, 0.1);
        ASSERT_TRUE(rig->WaitUntil([&] { return screen->Results().levels.size() == 3; }));
        EXPECT_EQ(bench.Command("x;"), "1;");
        ASSERT_TRUE(rig->WaitUntil([&] { return !screen->IsMeasuring(); }));
        EXPECT_EQ(screen->ConnectionState(), ScreenModulCalib::kNotConnected);
        EXPECT_FALSE(screen->HasBenchThread());
        EXPECT_EQ(AppRig::Caption(0), texts::Calib.Connect);
        EXPECT_EQ(rig->log.Count("Meas stopped"), 1u);

        const std::string csv = AppPaths::DataDir() + "/report.csv";
        const std::string script = testsupport::TestDataPath("app/calibration/read_calib_report.py");
        const std::string command = "/usr/bin/python3 " + script + " " + csv + " " + std::to_string(view) + " " +
                                    std::to_string(kBenchToneHz) + " " + std::to_string(kBenchToneLevel / std::sqrt(2.0)) +
                                    " 3";
        EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << testsupport::ReadFile(csv);
        rig.reset();
    }
}

// Leaving while the bench thread runs stops and joins it before the link and
// the engine go.
TEST_F(CalibrationScreen, CloseWhileConnected) {
    benchtest::SimulatedBench bench;
    ScreenModulCalib* screen = Open(0, false, bench.Terminal());
    ASSERT_NE(screen, nullptr);
    rig->Key(plat::VK_F10);
    ASSERT_TRUE(rig->WaitUntil([&] { return screen->HasBenchThread(); }));
    EXPECT_EQ(bench.Command("X;"), "1;");
    screen->Close(true);
    EXPECT_FALSE(screen->HasBenchThread());
    EXPECT_FALSE(screen->IsMeasuring());
    rig.reset();
}

} // namespace
