#pragma once
// The program's main dialog on a headless desktop with the virtual clock: a
// temporary working folder with its settings file, the sample skin beside a
// stand-in program file, the program's screen makers, injected keys and pumping until a condition holds.
// Screen tests build on it: a signal source chosen by the settings (a
// generator file with one known tone, or the demo source), a module opened
// with a start parameter, waits while the real engine's threads run (to the
// suite's one bound), the soft-button captions and status panes as shown, message
// boxes recorded and answered by button bit, and PNG snapshots.
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/screens/Screen.h"
#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenMakers.h"
#include "app/shell/MainDialog.h"
#include "core/log/Logger.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "tests/support/WaitBound.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/lists/ListBox.h"
#include "ui/lists/SelectList.h"
#include "ui/widgets/SoftButtons.h"

#include <gtest/gtest.h>

namespace apptest {

// A message box the rig saw while it ran, and the bit it answered with.
struct SeenBox {
    std::string caption;
    std::string text;
    int mask = 0;
    int answer = 0;
};

// Watches on a short timer (timers run inside modal loops too) for a dialog
// of that kind that runs its modal loop in the focus chain, and hands it on.
template <class Dialog>
class ModalWatcher : public plat::Window {
public:
    static constexpr std::uintptr_t kTimer = 77;
    void Start() {
        Create(nullptr, {0, 0, 1, 1}, 0);
        SetTimer(kTimer, 5);
    }

protected:
    virtual void OnModal(Dialog& dialog) = 0;
    void OnTimer(std::uintptr_t id) override {
        if (id != kTimer) return;
        plat::Desktop* desktop = plat::Desktop::Current();
        if (!desktop) return;
        for (plat::Window* w = desktop->GetFocus(); w; w = w->GetParent()) {
            auto* dialog = dynamic_cast<Dialog*>(w);
            if (!dialog || !dialog->IsInModalLoop()) continue;
            OnModal(*dialog);
            return;
        }
    }
};

// Answers each running message box: the next planned bit, else its safe answer.
class BoxAnswerer : public ModalWatcher<CMsgDlg> {
public:
    // The bits for the next boxes, in order.
    std::deque<int> planned;
    // Decides a box's answer when set (0: the planned or safe answer).
    std::function<int(const SeenBox&)> decide;
    // Keys pressed in the running boxes instead of an answer, one a look (the
    // box answers them itself; the seen entry's answer stays 0); a 0 leaves
    // its box to the planned answer.
    std::deque<int> keys;
    std::vector<SeenBox> seen;

    bool Saw(const std::string& caption) const {
        for (const SeenBox& b : seen)
            if (b.caption == caption) return true;
        return false;
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const SeenBox& b : seen) out.push_back(b.caption);
        return out;
    }

protected:
    void OnModal(CMsgDlg& box) override {
        SeenBox b{box.TitleStatic().GetWindowText(), box.TextStatic().GetWindowText(), box.AnswerMask(), 0};
        if (!keys.empty()) {
            const int vk = keys.front();
            keys.pop_front();
            if (vk != 0) {
                seen.push_back(b);
                plat::Desktop::Current()->InjectKey(vk, true);
                plat::Desktop::Current()->InjectKey(vk, false);
                return;
            }
        }
        if (decide) b.answer = decide(b);
        if (!b.answer && !planned.empty()) {
            b.answer = planned.front();
            planned.pop_front();
        }
        if (!b.answer) b.answer = box.SafeAnswer();
        seen.push_back(b);
        box.EndModalLoop(b.answer);
    }
};

// The program's prompt (questions as message boxes), with the text entry
// answered from a queue: each entry answers one dialog (nullopt: Escape);
// an empty queue cancels. The titles asked are kept.
class RigPrompt : public DialogUserPrompt {
public:
    std::deque<std::optional<std::string>> typed;
    std::vector<std::string> asked;
    // The text each dialog proposed, its length limit and refused characters.
    std::vector<std::string> proposed;
    std::vector<int> limits;
    std::vector<std::string> refusedSets;
    // The texts of the busy windows shown, in order.
    std::vector<std::string> busy;
    void BeginBusy(const std::string& text) override {
        busy.push_back(text);
        DialogUserPrompt::BeginBusy(text);
    }
    bool EditText(const std::string& title, std::string& text, int maxLength, const std::string& refused,
                  const std::string& hint) override {
        (void)hint;
        asked.push_back(title);
        proposed.push_back(text);
        limits.push_back(maxLength);
        refusedSets.push_back(refused);
        if (typed.empty()) return false;
        const std::optional<std::string> t = typed.front();
        typed.pop_front();
        if (!t) return false;
        text = *t;
        return true;
    }
};

// The prompt of a program without a data disc: every retry is declined
// (and counted).
struct NoDiscPrompt : RigPrompt {
    int retries = 0;
    bool RetryDataDisc(int pass) override {
        (void)pass;
        ++retries;
        return false;
    }
};

class AppRig {
public:
    // settings: the text of the settings file ("[globals]" lines and more).
    // prepare runs once the work folder's paths are fixed, before the dialog
    // exists (files the settings name: generator files, projects).
    explicit AppRig(const std::string& settings = "[globals]\r\nfacelift=0\r\n",
                    const std::function<void()>& prepare = {}) {
        widgettest::ResetWidgetGlobals();
        namespace fs = std::filesystem;
        const fs::path program = dir.Path() / "program";
        fs::create_directories(program);
        fs::create_directory_symlink(testsupport::TestDataPath("ui/skin/Bmp"), program / "Bmp");
#ifdef K2200_SOURCE_DIR
        // The engine's filters read the repository's coefficient files.
        fs::create_directory_symlink(std::string(K2200_SOURCE_DIR) + "/data/coefficients", program / "QR7coef");
#endif
        AppPaths::Init(dir.File("work"), (program / "tandril").string());
        fs::create_directories(AppPaths::DataDir());
        testsupport::WriteFile(AppPaths::MainCfg(), settings);
        // No first-start notice.
        testsupport::WriteFile(AppPaths::DataDir() + "/first", "");
        if (prepare) prepare();
        SettingsStore::Global().Open(AppPaths::MainCfg(), AppPaths::ProfilesDir());
        InstrumentGlobals::Global().open.clear();
        CMsgDlg::SetSafeAnswers(true);
        utils::SetUserPrompt(&prompt);
        // The program's own screens, as at start-up.
        screens::InstallScreenMakers(screens::InstrumentModules);
        screens::LastModule() = 0;
        auto b = std::make_unique<plat::HeadlessBackend>(plat::Size{1280, 1024});
        backend = b.get();
        desktop = std::make_unique<plat::Desktop>(std::move(b));
        dialog = std::make_unique<CQR7Dlg>();
    }
    ~AppRig() {
        if (answerer_) answerer_->Destroy();
        answerer_.reset();
        dialog.reset();
        desktop.reset();
        CMsgDlg::SetSafeAnswers(false);
        utils::SetUserPrompt(nullptr);
        widgettest::ResetWidgetGlobals();
        InstrumentGlobals::Global().open.clear();
        Instrument::Global().currentModule = 0;
    }

    // ---- settings texts ----
    // The settings of a program whose source slot 0 plays the generator file
    // name (WriteTone) or the demo file name (WriteDemo); more lines may follow.
    static std::string GeneratorSettings(const std::string& name, const std::string& globals = {}) {
        return "[globals]\r\nfacelift=0\r\n" + globals + "[SIGNAL SOURCE 0]\r\ntype=3\r\nname=" + name + "\r\n";
    }
    static std::string DemoSettings(const std::string& name, const std::string& globals = {}) {
        return "[globals]\r\nfacelift=0\r\n" + globals + "[SIGNAL SOURCE 0]\r\ntype=2\r\nname=" + name + "\r\n";
    }
    // A generator file with one sine on AC channel 1 (amplitude in mV, as the
    // generator file counts it); call from prepare.
    static void WriteTone(const std::string& name, double hz, double amplitude) {
        std::filesystem::create_directories(AppPaths::GeneratorDir());
        testsupport::WriteFile(AppPaths::GeneratorDir() + "/" + name,
                               "{\"AC1\": {\"type\":\"sine\",\"ampl\":" + std::to_string(amplitude) +
                                   ",\"freq\":" + std::to_string(hz) + "}}");
    }
    // A demo profile file (its lines as the demo source reads them).
    static void WriteDemo(const std::string& name, const std::string& lines) {
        std::filesystem::create_directories(AppPaths::DemoDir());
        testsupport::WriteFile(AppPaths::DemoDir() + "/" + name, lines);
    }

    // The program's pictures folder is a link to the test skin, which no test
    // may write into: this makes its sub-folder sub (e.g. "balancer") a
    // folder of the test's own, holding links to what the skin has there,
    // the other entries staying links. Its path.
    static std::string OwnPictureFolder(const std::string& sub) {
        namespace fs = std::filesystem;
        const fs::path bmp = AppPaths::BmpDir();
        if (fs::is_symlink(bmp)) {
            const fs::path skin = fs::read_symlink(bmp);
            fs::remove(bmp);
            fs::create_directory(bmp);
            for (const fs::directory_entry& e : fs::directory_iterator(skin))
                if (e.path().filename() != sub) fs::create_symlink(e.path(), bmp / e.path().filename());
            fs::create_directory(bmp / sub);
            if (fs::is_directory(skin / sub))
                for (const fs::directory_entry& e : fs::directory_iterator(skin / sub))
                    fs::create_symlink(e.path(), bmp / sub / e.path().filename());
        }
        return (bmp / sub).string();
    }

    // ---- the program ----
    bool Open() {
        if (!dialog->Open()) return false;
        Pump();
        return true;
    }
    // Message boxes are answered by the rig (planned bits, else the safe
    // answer) instead of at once; call after Open.
    BoxAnswerer& Boxes() {
        if (!answerer_) {
            CMsgDlg::SetSafeAnswers(false);
            answerer_ = std::make_unique<BoxAnswerer>();
            answerer_->Start();
        }
        return *answerer_;
    }
    // The module screen of that number with a start parameter, as the main
    // dialog opens it from the "open" setting.
    void OpenModule(unsigned number, const std::string& parameter = {}) {
        dialog->OpenModule(number, parameter);
        Pump();
    }
    template <class T>
    T* ModuleAs() const {
        return dynamic_cast<T*>(dialog->ModuleScreen());
    }

    void Pump() { desktop->PumpMessages(); }
    // Pumps (moving the virtual clock on by steps) until the condition holds;
    // false after the limit. Only for what the message loop and the virtual
    // clock bring about alone: a count of rounds is then no matter of load.
    // Anything a real thread brings (the engine's measurement, a worker, a
    // file) is waited for with WaitUntil.
    bool PumpUntil(const std::function<bool()>& done, int steps = 100) {
        for (int i = 0; i < steps; ++i) {
            Pump();
            if (done()) return true;
            backend->AdvanceClock(10);
        }
        return done();
    }
    // Pumps while real time passes for the engine's threads (the virtual clock
    // moves on by 5 ms each round) until the condition holds; false only at
    // the suite's bound.
    bool WaitUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + testsupport::WaitBound();
        for (;;) {
            Pump();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            backend->AdvanceClock(5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void Key(int vk) {
        desktop->InjectKey(vk, true);
        desktop->InjectKey(vk, false);
        Pump();
    }
    void Type(const std::string& text) {
        for (unsigned char c : text) desktop->InjectChar(c);
        Pump();
    }

    // ---- what the screen shows ----
    // Soft button i of the screen set: its caption ("" when hidden) and state.
    static std::string Caption(int button) {
        const BtnEntry& e = ScreenBtnPanel.Entry(button, ScreenBtnPanel.CurrentPage());
        return e.EffectiveCaption();
    }
    static bool Enabled(int button) {
        return ScreenBtnPanel.Entry(button, ScreenBtnPanel.CurrentPage()).enabled != 0;
    }
    // A text of the active screen's top bar (kind CMyStatusBar::kLeft, kRight, kCentre).
    static std::string Pane(int pane, int kind = CMyStatusBar::kLeft) {
        Screen* screen = screens::ActiveScreen();
        if (!screen || pane >= screen->TopBar().PaneCount()) return {};
        const StatusPane& p = screen->TopBar().Pane(pane);
        return kind == CMyStatusBar::kRight ? p.rightText : kind == CMyStatusBar::kCentre ? p.centreText : p.leftText;
    }
    // All texts of the top bar in one line (for messages of failed checks).
    static std::string AllPanes() {
        Screen* screen = screens::ActiveScreen();
        std::string out;
        if (!screen) return out;
        for (int i = 0; i < screen->TopBar().PaneCount(); ++i) {
            const StatusPane& p = screen->TopBar().Pane(i);
            out += "[" + p.leftText + "|" + p.centreText + "|" + p.rightText + "]";
        }
        return out;
    }

    const plat::Bitmap& Frame() {
        desktop->Compose();
        return desktop->ScreenFrame();
    }
    // The pixels of the composed frame inside r (screen coordinates) nearer
    // the ink colour than the background: text edges are blended.
    int Ink(const plat::Rect& r, plat::Color ink, plat::Color background) {
        const plat::Bitmap& frame = Frame();
        auto distance = [](plat::Color a, plat::Color b) {
            return std::abs(int(plat::GetRValue(a)) - int(plat::GetRValue(b))) +
                   std::abs(int(plat::GetGValue(a)) - int(plat::GetGValue(b))) +
                   std::abs(int(plat::GetBValue(a)) - int(plat::GetBValue(b)));
        };
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const plat::Color p = frame.GetPixel(x, y);
                n += distance(p, ink) < distance(p, background);
            }
        return n;
    }
    // The pixels of the composed frame inside r that are not the background.
    int NotBackground(const plat::Rect& r, plat::Color background) {
        const plat::Bitmap& frame = Frame();
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += (frame.GetPixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
        return n;
    }
    // A PNG of the composed frame in the work folder (also in the folder
    // K2200_RIG_SNAPSHOTS names, when set); its path.
    std::string Snapshot(const std::string& name) {
        Frame();
        const std::string path = dir.File(name);
        backend->SaveSnapshot(path);
        if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) backend->SaveSnapshot(std::string(keep) + "/" + name);
        return path;
    }

    // Boxes on a full disc: each gives the room back first (its picture is a
    // file too); the one with the caption is kept as that picture.
    void SnapshotBoxOnFullDisc(testsupport::FileSizeLimit& full, const std::string& caption,
                               const std::string& picture) {
        Boxes().decide = [this, &full, caption, picture](const SeenBox& box) {
            full.Lift();
            if (box.caption == caption) Snapshot(picture);
            return 0;
        };
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
    RigPrompt prompt;
    plat::HeadlessBackend* backend = nullptr;
    std::unique_ptr<plat::Desktop> desktop;
    std::unique_ptr<CQR7Dlg> dialog;

    // Opens the screen's menu of that key, moves to the entry with that id
    // and presses Enter; false when the entry is missing or cannot be chosen.
    bool ChooseMenuEntry(Screen& screen, int key, int id) {
        Key(key);
        MyListBox* menu = screen.MenuBox();
        if (!menu) return false;
        int at = -1;
        for (unsigned i = 0; i < menu->GetCount(); ++i)
            if (menu->GetCellId(i) == id && menu->GetRow(i)->selectable) at = static_cast<int>(i);
        if (at < 0) {
            Key(plat::VK_ESCAPE);
            return false;
        }
        for (int step = 0; step < 40 && screen.MenuBox() && screen.MenuBox()->GetCurIndex() != unsigned(at); ++step)
            Key(screen.MenuBox()->GetCurIndex() < unsigned(at) ? plat::VK_DOWN : plat::VK_UP);
        Key(plat::VK_RETURN);
        return true;
    }
    // Selects the row of that text in the screen's first list.
    static void SelectRow(Screen& screen, const std::string& text) {
        ASSERT_NE(screen.List1(), nullptr);
        ASSERT_TRUE(screen.List1()->SelectCellByTextOnly(text)) << text;
    }
    // That row selected, then Right (one level down in a tree list).
    void RowRight(Screen& screen, const std::string& text) {
        SelectRow(screen, text);
        Key(plat::VK_RIGHT);
    }

private:
    std::unique_ptr<BoxAnswerer> answerer_;
};

} // namespace apptest
