// The global items as the started program carries them out: its own start-up
// (first start on the default configuration) in each look, the items chosen
// by keys from the settings menu, the large display's MENU dialog and a
// shortcut key. Graph Properties opens the graph defaults' dialog, Stethoscope
// runs the stethoscope over the home screen, Help shows the look's help page;
// About names the free space of the data disc every export writes to; none
// says "not available".
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs/AboutDlg.h"
#include "app/screens/Screen.h"
#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenServices.h"
#include "app/shell/MainDialog.h"
#include "app/shell/QR7App.h"
#include "app/stethoscope/ScreenModulStethoscope.h"
#include "core/files/Disks.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Image.h"
#include "settings/paths/AppPaths.h"
#include "settings/startup/ExitActions.h"
#include "tests/support/ExitRequests.h"
#include "settings/store/IniFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"
#include "ui/dialogs/HtmlDlg.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"
#include "ui/paramdlg/ParamsDlg.h"

namespace {

namespace fs = std::filesystem;

enum class Shown { kNothing, kGraphDefaults, kStethoscope, kHelp, kAbout };

const char* Name(Shown s) {
    switch (s) {
    case Shown::kGraphDefaults: return "graph defaults dialog";
    case Shown::kStethoscope: return "stethoscope";
    case Shown::kHelp: return "help";
    case Shown::kAbout: return "about dialog";
    default: return "nothing";
    }
}

// How an item is chosen: a menu key and the item's entry, or a shortcut key.
struct Choice {
    int item = 0;
    int key = 0;
    bool shortcut = false;
};

struct Result {
    Shown shown = Shown::kNothing;
    std::string helpPage;
    int paramRows = 0;
    // About: the data disc's row, and the disc's free percent from the file
    // system when the dialog showed it.
    std::string discLabel, discFree;
    double discFreePercent = -1.0;
};

constexpr std::uintptr_t kTick = 1;
// The leaving key again after this much of the program's clock while the
// home screen is not back.
constexpr std::uint64_t kPressMs = 300;

// Walks the choices on the running program from a short timer (timers run in
// the dialogs' modal loops too, and a tick comes only when no message waits),
// then closes the program. A step that waits fails at the suite's bound: the
// rest is left out and the program closed.
class Walker : public plat::Window {
public:
    Walker(plat::Desktop& desktop, CQR7Dlg& dialog, std::vector<Choice> choices, std::string pngPrefix)
        : desktop_(desktop), dialog_(dialog), choices_(std::move(choices)), pngPrefix_(std::move(pngPrefix)) {}

    void Start() {
        Create(nullptr, {0, 0, 1, 1}, 0);
        for (size_t i = 0; i < choices_.size(); ++i) {
            Add([this] { return AtHome(); });
            Add([this, i] { return Open(choices_[i]); });
            Add([this, i] { return See(i); });
            Add([this, i] { return Leave(i); });
        }
        Add([this] { return AtHome(); });
        Add([this] {
            dialog_.PostMessage(plat::WM_CLOSE);
            return true;
        });
        SetTimer(kTick, 20);
    }

    std::vector<Result> results;
    // The step that did not end, if one did not.
    std::string stalled;

protected:
    void OnTimer(std::uintptr_t id) override {
        if (id != kTick || busy_ || steps_.empty()) return;
        busy_ = true;
        if (!started_) {
            stepStart_ = desktop_.Now();
            stepBegan_ = std::chrono::steady_clock::now();
            started_ = true;
        }
        if (std::chrono::steady_clock::now() - stepBegan_ > testsupport::WaitBound()) {
            stalled = "step " + std::to_string(done_) + " waited to the bound";
            steps_.clear();
            dialog_.PostMessage(plat::WM_CLOSE);
        } else if (steps_.front()()) {
            steps_.pop_front();
            ++done_;
            started_ = false;
        }
        busy_ = false;
    }

private:
    using Step = std::function<bool()>;
    void Add(Step s) { steps_.push_back(std::move(s)); }
    std::uint64_t Elapsed() const { return desktop_.Now() - stepStart_; }
    void Press(int vk) {
        desktop_.InjectKey(vk, true);
        desktop_.InjectKey(vk, false);
    }
    template <class T>
    T* InFocus() const {
        for (plat::Window* w = desktop_.GetFocus(); w; w = w->GetParent())
            if (auto* t = dynamic_cast<T*>(w)) return t;
        return nullptr;
    }
    bool AtHome() const {
        return dynamic_cast<ScreenLauncher*>(screens::ActiveScreen()) && !InFocus<MyDialog>() &&
               !InFocus<ModalParamDlg>() && desktop_.ModalDepth() <= 1;
    }

    // The menu key opens the menu, the entry of the item is made current
    // (rows of the settings menu, cells of the MENU dialog), then Enter.
    bool Open(const Choice& c) {
        if (c.shortcut || !opened_) {
            Press(c.key);
            opened_ = !c.shortcut;
            return c.shortcut;
        }
        if (auto* menu = InFocus<MenuDialog>()) {
            MyCellBox& cells = menu->cellBox;
            int at = -1;
            for (unsigned i = 0; i < cells.GetCount(); ++i)
                if (cells.GetCell(i) && cells.GetCell(i)->id == c.item) at = static_cast<int>(i);
            if (at < 0) return (opened_ = false, true);
            const unsigned cur = cells.GetCurIndex();
            if (cur == static_cast<unsigned>(at)) return (Press(plat::VK_RETURN), opened_ = false, true);
            // Down within a column, across when that no longer moves.
            across_ = cur == lastCell_ ? !across_ : across_;
            lastCell_ = cur;
            const bool forward = cur == kNoCell || cur < static_cast<unsigned>(at);
            Press(across_ ? (forward ? plat::VK_RIGHT : plat::VK_LEFT) : (forward ? plat::VK_DOWN : plat::VK_UP));
            return false;
        }
        Screen* screen = screens::ActiveScreen();
        MyListBox* menu = screen ? screen->MenuBox() : nullptr;
        if (!menu) return false;
        int row = -1;
        for (unsigned i = 0; i < menu->GetCount(); ++i)
            if (menu->GetCellId(i) == c.item) row = static_cast<int>(i);
        if (row < 0) return (opened_ = false, true);
        const unsigned cur = menu->GetCurIndex();
        if (cur == static_cast<unsigned>(row)) return (Press(plat::VK_RETURN), opened_ = false, true);
        Press(cur < static_cast<unsigned>(row) ? plat::VK_DOWN : plat::VK_UP);
        return false;
    }

    bool See(size_t index) {
        Result r;
        if (auto* params = InFocus<ParamsNewDlg>()) {
            r.shown = Shown::kGraphDefaults;
            r.paramRows = static_cast<int>(params->GetCount());
        } else if (auto* help = InFocus<HtmlDlg>()) {
            r.shown = Shown::kHelp;
            r.helpPage = help->url;
        } else if (auto* s = dynamic_cast<ScreenModulStethoscope*>(screens::ActiveScreen()); s && s->IsModal()) {
            r.shown = Shown::kStethoscope;
        } else if (auto* about = InFocus<AboutDlg>()) {
            r.shown = Shown::kAbout;
            r.discLabel = about->Label(6).GetWindowText();
            r.discFree = about->Value(6).GetWindowText();
            const fs::space_info space = fs::space(k2200::get_data_disc_path());
            r.discFreePercent = static_cast<double>(space.available) / static_cast<double>(space.capacity) * 100.0;
        }
        if (r.shown == Shown::kNothing) return false;
        desktop_.Compose();
        const std::string name = pngPrefix_ + "-" + std::to_string(index + 1) + "-item" +
                                 std::to_string(choices_[index].item) + ".png";
        plat::save_png(desktop_.ScreenFrame(), name);
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS"))
            plat::save_png(desktop_.ScreenFrame(), std::string(keep) + "/" + fs::path(name).filename().string());
        results.push_back(r);
        return true;
    }

    // Escape ends a dialog; the stethoscope leaves by its close key (F9 on the
    // classic look, the instrument's Escape key on the large display).
    bool Leave(size_t index) {
        if (AtHome()) return (presses_ = 0, true);
        if (Elapsed() < kPressMs * static_cast<std::uint64_t>(presses_)) return false;
        const bool stethoscope = results.size() > index && results[index].shown == Shown::kStethoscope;
        Press(stethoscope && !HardwareKeyMode ? 0x78 : plat::VK_ESCAPE);
        ++presses_;
        return false;
    }

    plat::Desktop& desktop_;
    CQR7Dlg& dialog_;
    std::vector<Choice> choices_;
    std::string pngPrefix_;
    std::deque<Step> steps_;
    std::uint64_t stepStart_ = 0;
    std::chrono::steady_clock::time_point stepBegan_{};
    bool started_ = false, busy_ = false, opened_ = false, across_ = false;
    unsigned lastCell_ = kNoCell;
    int presses_ = 0;
    int done_ = 0;
};

class GlobalItemsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.Path() / "lock");
        fs::create_directories(dir.Path() / "sys");
        ::setenv("K2200_LOCK_DIR", dir.File("lock").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("K2200_LOCK_DIR");
        screens::Services() = screens::ScreenServices();
        ClearExitRequests();
    }

    // A first start in a fresh working folder with the look's display mode and
    // the shortcut keys' items; the choices walked once the main dialog is open.
    std::vector<Result> Walk(int facelift, const std::vector<int>& shortcuts, std::vector<Choice> choices) {
        const std::string work = dir.File("work" + std::to_string(facelift));
        AppPaths::Init(work, {});
        CQR7App::InstallDefaultConfiguration((fs::path(AppPaths::ProgramDir()) / "default").string(),
                                             AppPaths::DataDir());
        WriteProfileInt("globals", "facelift", facelift, AppPaths::MainCfg());
        for (size_t i = 0; i < shortcuts.size(); ++i)
            WriteProfileInt("SHORTCUTS", std::to_string(i + 1), shortcuts[i], AppPaths::MainCfg());
        // Watches only: an item whose slot is empty reports here.
        screens::Services().notAvailable = [this](int item) { notAvailable.push_back(item); };

        std::unique_ptr<Walker> walker;
        shell::RecordingLauncher launcher;
        CQR7App::Options options{&launcher, dir.File("sys"), {}};
        const std::string png = dir.File("look" + std::to_string(facelift));
        options.mainDialogOpened = [&](plat::Desktop& desktop, CQR7Dlg& dialog) {
            walker = std::make_unique<Walker>(desktop, dialog, choices, png);
            walker->Start();
        };
        {
            CQR7App app(std::move(options));
            const std::string workSwitch = "-workdir:" + work;
            const char* argv[] = {"tandril", "-headless", workSwitch.c_str()};
            app.InitInstance(3, argv);
        }
        if (!walker) return {};
        EXPECT_TRUE(walker->stalled.empty()) << walker->stalled;
        return walker->results;
    }

    testsupport::TempDir dir;
    std::vector<int> notAvailable;
};

constexpr int kF2 = 0x71, kF8 = 0x77, kF11 = 0x7A;

TEST_F(GlobalItemsProgram, ItemsOpenTheirDialogModuleAndHelpInEachLook) {
    struct Case {
        int facelift;
        std::vector<Choice> choices;
        std::vector<Shown> expected;
        std::string helpFolder;
    };
    const Case cases[] = {
        // The classic look: the settings menu (F8); the stethoscope is not one of its entries.
        {0, {{14, kF8}, {22, kF8}}, {Shown::kGraphDefaults, Shown::kHelp}, "help"},
        // The large display: the MENU dialog (F11) and the first two shortcut keys (F2, F3).
        {2,
         {{14, kF11}, {30, kF11}, {22, kF11}, {30, kF2, true}, {14, 0x72, true}, {24, kF11}},
         {Shown::kGraphDefaults, Shown::kStethoscope, Shown::kHelp, Shown::kStethoscope, Shown::kGraphDefaults,
          Shown::kAbout},
         "help2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("display mode " + std::to_string(c.facelift));
        notAvailable.clear();
        const std::vector<Result> results = Walk(c.facelift, {30, 14}, c.choices);
        ASSERT_EQ(results.size(), c.expected.size());
        for (size_t i = 0; i < results.size(); ++i) {
            SCOPED_TRACE("item " + std::to_string(c.choices[i].item));
            EXPECT_STREQ(Name(results[i].shown), Name(c.expected[i]));
            if (results[i].shown == Shown::kGraphDefaults) {
                EXPECT_EQ(results[i].paramRows, 9) << "one row per field of the graph defaults, and Save";
            }
            if (results[i].shown == Shown::kHelp) {
                const fs::path page(results[i].helpPage);
                EXPECT_EQ(page.filename(), "help.htm");
                EXPECT_EQ(page.parent_path().filename(), "ENG");
                EXPECT_EQ(page.parent_path().parent_path().filename(), c.helpFolder);
                EXPECT_TRUE(fs::is_regular_file(page));
            }
            if (results[i].shown == Shown::kAbout) {
                // No disc is plugged in: the program's own folder stands for
                // it, and that is where the exports go.
                EXPECT_EQ(results[i].discLabel, "QR8_DISC Free Space:");
                ASSERT_NE(results[i].discFree, "-");
                ASSERT_FALSE(results[i].discFree.empty());
                EXPECT_EQ(results[i].discFree.back(), '%') << results[i].discFree;
                // The volume's free share moves with the other programs' files.
                EXPECT_NEAR(std::stod(results[i].discFree), results[i].discFreePercent, 0.5) << results[i].discFree;
            }
        }
        EXPECT_TRUE(notAvailable.empty()) << "first: " << (notAvailable.empty() ? 0 : notAvailable[0]);
    }
}

} // namespace
