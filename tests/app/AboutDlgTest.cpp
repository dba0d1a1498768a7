// The about dialog: rows shown and hidden (a PNG probe), battery texts from
// the desktop's power state, the unlock sequence with a wrong key, the access
// codes of the repair prompt, the log export and the boards' identification.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/dialogs/AboutDlg.h"
#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/text/Format.h"
#include "core/texts/AboutDlgSection.h"
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/ServiceState.h"
#include "settings/paths/AppPaths.h"
#include "tests/app/ScreenRig.h"
#include "tests/app/ServicesSupport.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/DialogFixture.h"
#include "platform/Time.h"
#include "system/utils/FilesAndPaths.h"
#include "ui/dialogs/NotifyWnd.h"
#include "ui/text/DateTexts.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/GuiResources.h"

namespace {

// Steps at clock times while the dialog's loop runs.
class AboutScript : public dialogtest::Script {
public:
    AboutScript() { Create(nullptr, {0, 0, 1, 1}, 0); }
    ~AboutScript() override { Destroy(); }
};

class TestAbout : public AboutDlg {
public:
    TestAbout() { codes = {}; }
    std::vector<std::string> asked;
    std::deque<bool> answers;
    std::deque<std::string> entered;

protected:
    bool Ask(const std::string& caption, const std::string&) override {
        asked.push_back(caption);
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    bool EnterCode(std::string& code) override {
        if (entered.empty()) return false;
        code = entered.front();
        entered.pop_front();
        return true;
    }
};

class AboutDialog : public ::testing::Test {
protected:
    void SetUp() override { testFunctionUnlocked = false; }
    void TearDown() override {
        AboutDlg::CalibrationDates() = nullptr;
        Instrument::Global().cpuName = savedCpu;
        Instrument::Global().interfaceBoard = false;
        Instrument::Global().hwVersionText.clear();
        BoardTable::Global().Clear();
        k2200::set_instrument_disc_folder({});
        testFunctionUnlocked = false;
    }
    void Key(apptest::ScreenRig& rig, int vk) {
        rig.Desktop().InjectKey(vk, true);
        rig.Desktop().InjectKey(vk, false);
    }
    servicestest::ScriptedPrompt prompt;
    std::string savedCpu = Instrument::Global().cpuName;
};

TEST(AboutBattery, TextsOfThePowerState) {
    EXPECT_EQ(AboutDlg::BatteryText(57, true), k2200::texts::AboutDlg.charging);
    EXPECT_EQ(AboutDlg::BatteryText(100, true), "100%");
    EXPECT_EQ(AboutDlg::BatteryText(57, false), "57%");
    EXPECT_EQ(AboutDlg::BatteryText(255, true), "100%");   // unknown
    EXPECT_EQ(AboutDlg::BatteryText(-1, false), "100%");
}

TEST_F(AboutDialog, RowsShownAndHiddenAndTheBatteryRefreshed) {
    apptest::ScreenRig rig(2);
    Instrument::Global().cpuName = "";
    AboutDlg::CalibrationDates() = [] { return std::make_pair(std::string("2026-03-01"), std::string()); };
    rig.Desktop().SetPowerStatus({false, 57, false, true, -1, -1});
    TestAbout dialog;
    AboutScript script;
    plat::Rect area;
    std::string battery, disc, capacity;
    plat::Color inside{}, outside{};
    int inked = 0;
    script.At(50, [&] {
        area = dialog.ClientToScreen(dialog.GetClientRect());
        rig.Snapshot("about_dialog.png");
        const plat::Bitmap& frame = rig.Frame();
        inside = frame.GetPixel(area.left + 3, area.bottom - 3);
        outside = frame.GetPixel(area.left - 3, area.bottom + 3);
        // Ink of the label texts in the first row.
        for (int x = area.left + 10; x < area.left + 60; ++x)
            for (int y = area.top + 10; y < area.top + 22; ++y)
                if (frame.GetPixel(x, y) != inside) ++inked;
        battery = dialog.Value(7).GetText();
        disc = dialog.Label(6).GetWindowText();
        capacity = dialog.Value(3).GetWindowText();
        // Version, times, drive, disc, battery and the calibration date shown;
        // no processor text and no expiry: those rows hidden.
        for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 9}) EXPECT_TRUE(dialog.Label(row).IsWindowVisible()) << row;
        EXPECT_FALSE(dialog.Label(8).IsWindowVisible());
        EXPECT_FALSE(dialog.Label(10).IsWindowVisible());
        // Nine rows of text and the margins.
        const int rowHeight = dialog.Label(0).GetWindowRect().Height() + 2;
        EXPECT_EQ(area.Height(), 10 + 9 * rowHeight + 10);
        rig.Desktop().SetPowerStatus({false, 57, true, true, -1, -1});
    });
    script.At(1200, [&] {
        EXPECT_EQ(dialog.Value(7).GetText(), k2200::texts::AboutDlg.charging);
        Key(rig, plat::VK_ESCAPE);
    });
    EXPECT_EQ(dialog.DoModal(), MyDialog::kCancelled);
    EXPECT_EQ(battery, "57%");
    // The data disc is named as in the program's other disc texts.
    EXPECT_EQ(disc, "QR8_DISC Free Space:");
    // The working folder's volume in GiB, as the file system gives it.
    const double gib = static_cast<double>(std::filesystem::space(AppPaths::WorkDir()).capacity) / 1073741824.0;
    EXPECT_EQ(capacity, k2200::format("%.1fGB", gib));
    // The dialog is drawn on the dialog background, text in its rows.
    EXPECT_EQ(inside, GuiResources::Global().lookColor[34]);
    EXPECT_NE(outside, inside);
    EXPECT_GT(inked, 20);
}

// Without a disc plugged in, the program's own folder stands for the data
// disc: its free space is shown and its marker file opens the window
// position key, as every export and import finds the disc.
TEST_F(AboutDialog, TheFolderStandingForTheDataDiscIsTheDisc) {
    apptest::ScreenRig rig(0);
    const std::string disc = k2200::get_data_disc_path();
    ASSERT_FALSE(disc.empty());
    ASSERT_TRUE(k2200::find_instrument_disc().empty());
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        if (marker) k2200::write_file_safe(k2200::path_join(disc, "kontrola.flg"), "");
        TestAbout dialog;
        AboutScript script;
        std::string free;
        script.At(50, [&] {
            free = dialog.Value(6).GetWindowText();
            Key(rig, plat::VK_ESCAPE);
        });
        dialog.DoModal();
        EXPECT_EQ(dialog.windowPosAllowed, marker);
        ASSERT_FALSE(free.empty());
        EXPECT_NE(free, "-");
        EXPECT_EQ(free.back(), '%') << free;
    }
}

TEST_F(AboutDialog, UnlockSequenceRestartsAfterAWrongKeyAndAsksOnce) {
    apptest::ScreenRig rig(0);
    TestAbout dialog;
    dialog.codes.softSequence = {'K', 'L', 'M', 'N'};
    dialog.answers = {true};
    AboutScript script;
    script.At(20, [&] {
        for (int vk : {'K', 'L', 'X', 'M', 'N'}) Key(rig, vk);   // wrong key in the middle
    });
    script.At(60, [&] {
        EXPECT_TRUE(dialog.asked.empty());
        EXPECT_EQ(dialog.sequencePos, 0);
        for (int vk : {'K', 'L', 'M', 'N'}) Key(rig, vk);
    });
    script.At(100, [&] {
        EXPECT_EQ(dialog.asked, (std::vector<std::string>{"Unlock Test function?"}));
        EXPECT_TRUE(testFunctionUnlocked);
        for (int vk : {'K', 'L', 'M', 'N'}) Key(rig, vk);
    });
    script.At(140, [&] {
        EXPECT_EQ(dialog.asked.size(), 1u);
        Key(rig, plat::VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), MyDialog::kConfirmed);
}

TEST_F(AboutDialog, NoSequenceConfiguredNothingUnlocks) {
    apptest::ScreenRig rig(0);
    TestAbout dialog;
    dialog.answers = {true};
    AboutScript script;
    script.At(20, [&] {
        for (int vk : {'K', 'L', 'M', 'N'}) Key(rig, vk);
    });
    script.At(60, [&] { Key(rig, plat::VK_ESCAPE); });
    dialog.DoModal();
    EXPECT_TRUE(dialog.asked.empty());
    EXPECT_FALSE(testFunctionUnlocked);
}

TEST_F(AboutDialog, RepairPromptTakesOnlyAConfiguredCode) {
    apptest::ScreenRig rig(2);
    Instrument::Global().interfaceBoard = true;
    testsupport::AppLogCapture log;
    TestAbout dialog;
    dialog.codes.updateCode = "1234";
    dialog.codes.testCode = "5678";
    dialog.answers = {true, true};
    dialog.entered = {"0000", "5678"};
    AboutScript script;
    script.At(20, [&] { Key(rig, plat::VK_F4); });
    script.At(60, [&] {
        // A wrong code changes nothing and the dialog stays.
        EXPECT_TRUE(dialog.IsInModalLoop());
        EXPECT_FALSE(dialog.extifUpdateRequested || dialog.extifTestRequested);
        Key(rig, plat::VK_F4);
    });
    script.At(5000, [&] { Key(rig, plat::VK_ESCAPE); });
    EXPECT_EQ(dialog.DoModal(), MyDialog::kConfirmed);
    EXPECT_TRUE(dialog.extifTestRequested);
    EXPECT_FALSE(dialog.extifUpdateRequested);
    EXPECT_EQ(dialog.asked, (std::vector<std::string>{"Update extif board?", "Update extif board?"}));
    // Neither the codes nor the entered text reach the log.
    EXPECT_FALSE(log.Contains("5678"));
    EXPECT_FALSE(log.Contains("0000"));
}

TEST_F(AboutDialog, EmptyCodesNeverMatch) {
    EXPECT_FALSE(ServiceCodes::Matches("", ""));
    EXPECT_FALSE(ServiceCodes::Matches("1234", "12345"));
    EXPECT_TRUE(ServiceCodes::Matches("1234", "1234"));
}

TEST_F(AboutDialog, LogsExportedIntoAFreshLogFolderOfTheDisc) {
    apptest::ScreenRig rig(0);
    const std::string disc = rig.Dir().File("disc");
    k2200::make_dirs(k2200::path_join(disc, "Log"));
    k2200::write_file_safe(k2200::path_join3(disc, "Log", "stale.txt"), "s");
    k2200::set_instrument_disc_folder(disc);
    k2200::make_dirs(AppPaths::LogDir());
    k2200::write_file_safe(k2200::path_join(AppPaths::LogDir(), "0000000001_a.log"), "a");
    k2200::write_file_safe(k2200::path_join(AppPaths::LogDir(), "0000000002_b.log"), "b");
    testsupport::AppLogCapture log;
    TestAbout dialog;
    dialog.ExportLogs();
    std::vector<k2200::DirEntry> out;
    k2200::list_dir(out, k2200::path_join(disc, "Log"), "*");
    k2200::sort_dir_entries(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "0000000001_a.log");
    EXPECT_EQ(out[1].name, "0000000002_b.log");
    EXPECT_TRUE(log.Contains("Exporting logs..."));
    EXPECT_TRUE(log.Contains("Logs exported"));
}

// The online cells' logs in "_meas" of the log folder go into "_meas" of the
// export, folders within it likewise, and the log folder keeps all it had.
TEST_F(AboutDialog, LogsOfTheOnlineCellsExportedIntoTheirOwnFolder) {
    apptest::ScreenRig rig(0);
    const std::string disc = rig.Dir().File("disc");
    k2200::make_dirs(disc);
    k2200::set_instrument_disc_folder(disc);
    const std::string meas = k2200::path_join(AppPaths::LogDir(), "_meas");
    k2200::make_dirs(k2200::path_join(meas, "earlier"));
    const std::vector<std::pair<std::string, std::string>> logs = {
        {"0000000001_a.log", "a"},
        {"_meas/set_id=00001_cellid=00011.log", "cell 11"},
        {"_meas/set_id=00002_cellid=00012.log", "cell 12"},
        {"_meas/earlier/set_id=00001_cellid=00011.log", "cell 11 before"},
    };
    for (const auto& [name, text] : logs) k2200::write_file_safe(k2200::path_join(AppPaths::LogDir(), name), text);
    TestAbout dialog;
    dialog.ExportLogs();
    for (const auto& [name, text] : logs) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testsupport::ReadFile(k2200::path_join(AppPaths::LogDir(), name)), text);
        EXPECT_EQ(testsupport::ReadFile(k2200::path_join3(disc, "Log", name)), text);
    }
    std::vector<k2200::DirEntry> exported;
    k2200::list_dir(exported, k2200::path_join3(disc, "Log", "_meas"), "*");
    EXPECT_EQ(exported.size(), 3u);   // two logs and the folder
}

// The busy window over the main window, or null.
CNotifyWnd* busy_window(plat::Window& w) {
    for (plat::Window* child : w.Children()) {
        if (auto* n = dynamic_cast<CNotifyWnd*>(child)) return n->IsWindowVisible() ? n : nullptr;
        if (CNotifyWnd* inner = busy_window(*child)) return inner;
    }
    return nullptr;
}

// The export key of each key mode: the busy window stays a moment on the
// desktop's clock after the copies are done, then goes, and the dialog takes
// its keys again.
TEST_F(AboutDialog, ExportKeyLeavesTheBusyWindowUpAMomentAfterTheCopies) {
    struct Case {
        int hwKeys;
        int key;
    };
    for (const Case c : {Case{0, plat::VK_F3}, Case{2, plat::VK_F2}}) {
        SCOPED_TRACE(c.hwKeys);
        apptest::ScreenRig rig(c.hwKeys);
        const std::string disc = rig.Dir().File("disc");
        k2200::make_dirs(disc);
        k2200::set_instrument_disc_folder(disc);
        k2200::make_dirs(AppPaths::LogDir());
        k2200::write_file_safe(k2200::path_join(AppPaths::LogDir(), "0000000001_a.log"), "a");
        testsupport::AppLogCapture log;
        TestAbout dialog;
        plat::Window* main = utils::GetMainWindow();
        ASSERT_NE(main, nullptr);
        std::string shownAfterCopies;
        bool goneAfterTheWait = false;
        AboutScript script;
        script.At(20, [&] { Key(rig, c.key); });
        script.At(400, [&] {
            EXPECT_TRUE(log.Contains("Logs exported"));
            if (CNotifyWnd* busy = busy_window(*main)) shownAfterCopies = busy->Text();
        });
        script.At(600, [&] {
            goneAfterTheWait = busy_window(*main) == nullptr;
            Key(rig, plat::VK_ESCAPE);
        });
        // The keys are the dialog's again once the busy window is gone.
        script.At(2000, [&] {
            if (!dialog.IsInModalLoop()) return;
            ADD_FAILURE() << "Escape after the export did not reach the dialog";
            dialog.EndModalLoop(MyDialog::kCancelled);
        });
        EXPECT_EQ(dialog.DoModal(), MyDialog::kCancelled);
        // The disc by the name the instrument gives it, as the dialog's rows say.
        EXPECT_EQ(shownAfterCopies, utils::ToNextGenerationName("Exporting to QR7_DISC..."));
        EXPECT_EQ(shownAfterCopies.find("QR7"), std::string::npos) << shownAfterCopies;
        EXPECT_TRUE(goneAfterTheWait);
        EXPECT_TRUE(std::filesystem::exists(k2200::path_join3(disc, "Log", "0000000001_a.log")));
        k2200::set_instrument_disc_folder({});
    }
}

TEST_F(AboutDialog, HardwareInfoFromTheBoardsAndTheExtraText) {
    EXPECT_EQ(AboutDlg::HwInfoText(), "");
    BoardTable::Global().Register(0, "AB");
    BoardTable::Global().Register(2, std::string(31, 'z'));
    Instrument::Global().hwVersionText = "extra";
    const std::string z30 = [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += i ? "-7a" : "7a";
        return s;
    }();
    EXPECT_EQ(AboutDlg::HwInfoText(), "41-42\n\n" + z30 + "\n7a\n\nextra");
}

// The build time is the program file's last write, the install time the time
// it was put in place: its birth, but never before its last write (a file
// linked where it stands is born before the linker has finished writing it).
TEST_F(AboutDialog, InstallTimeIsNeverBeforeTheBuildTime) {
    apptest::ScreenRig rig(2);
    const std::string program = AppPaths::ModulePath();
    std::filesystem::create_directories(std::filesystem::path(program).parent_path());
    struct Case {
        int64_t written;  // seconds since 1970, set as the file's last write
        bool installedIsWritten;
    } cases[] = {
        {2051222400, true},   // 2035-01-01: written after the file was born
        {978307200, false},   // 2001-01-01: copied keeping its build time
    };
    for (const Case& c : cases) {
        testsupport::WriteFile(program, "program");
        const timespec times[2] = {{c.written, 0}, {c.written, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, program.c_str(), times, 0), 0);
        struct statx st {};
        ASSERT_EQ(statx(AT_FDCWD, program.c_str(), 0, STATX_BTIME | STATX_CTIME, &st), 0);
        const statx_timestamp& born = (st.stx_mask & STATX_BTIME) ? st.stx_btime : st.stx_ctime;
        const std::string built = ui::FileTimeToText(plat::unix_to_filetime(c.written));
        const std::string installed =
            c.installedIsWritten ? built : ui::FileTimeToText(plat::unix_to_filetime(born.tv_sec, born.tv_nsec));
        TestAbout dialog;
        AboutScript script;
        std::string shownBuilt, shownInstalled;
        script.At(50, [&] {
            shownBuilt = dialog.Value(1).GetWindowText();
            shownInstalled = dialog.Value(2).GetWindowText();
            rig.Snapshot("about_times_" + std::to_string(c.written) + ".png");
            Key(rig, plat::VK_ESCAPE);
        });
        EXPECT_EQ(dialog.DoModal(), MyDialog::kCancelled);
        EXPECT_EQ(shownBuilt, built) << c.written;
        EXPECT_EQ(shownInstalled, installed) << c.written;
    }
}

} // namespace
