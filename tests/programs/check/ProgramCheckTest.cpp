// Tandril as its own start-up leaves it, in each look, on the default
// configuration of a fresh working folder: every service slot, hook and
// factory that its screens and engine reach is filled by the program, and
// every global item and every entry of every module's menus, chosen with the
// keys, runs without a "Not available" box or "not available" log line.
// The test runs from the program's own folder (skin, coefficients, default
// configuration beside it) on the virtual clock of the headless screen.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/dialogs/AboutDlg.h"
#include "app/screens/BasicMeasListFile.h"
#include "app/screens/ProjectSensors.h"
#include "app/screens/Screen.h"
#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenModul.h"
#include "app/screens/ScreenServices.h"
#include "app/shell/DiscImports.h"
#include "app/shell/MainDialog.h"
#include "app/shell/QR7App.h"
#include "app/shell/ShellScreen.h"
#include "app/shell/ShellServices.h"
#include "core/log/LogLineSink.h"
#include "core/text/StringUtils.h"
#include "core/texts/ButtonsSection.h"
#include "core/log/Logger.h"
#include "engine/devices/Resetator.h"
#include "graphs/base/Graph.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/recordings/StoredRecording.h"
#include "engine/stethoscope/SoundOutput.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "processing/processors/RecordWriter.h"
#include "settings/instrument/BearingDatabaseSource.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/instrument/WendlePool.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/IniFile.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/devices/DeviceControl.h"
#include "system/process/SystemClock.h"
#include "system/process/SystemPower.h"
#include "system/utils/UserPrompt.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialog.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/keys/KeyPanel.h"
#include "ui/lists/ListBox.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Lines the test machine itself causes: it has no sound card.
const std::set<std::string> kMachineLines = {"Speaker mute not available"};

// One slot as the program left it.
struct Slot {
    std::string name;
    bool filled;
};

// Every slot the program's screens and engine reach and no default covers.
// Left out on purpose: the slots that only tests fill (LauncherServices'
// exportSettings, ModuleScreenServices' countDown, resetUserSpeeds and
// detectionSourceModes, ScreenServices' notAvailable), those with a default
// behind them (LauncherServices' openModule posts to the main window,
// ModuleScreenServices' engineInstrument is the global instrument, the engine
// module factory is the hardware module, the signal source maker and the flash
// source maker make the hardware source) and the unit's own ones (kolvane).
std::vector<Slot> InstalledSlots() {
    const screens::ScreenServices& s = screens::Services();
    std::vector<Slot> out = {
        {"ScreenServices.globalSettings", bool(s.globalSettings)},
        {"ScreenServices.display", bool(s.display)},
        {"ScreenServices.keyboard", bool(s.keyboard)},
        {"ScreenServices.language", bool(s.language)},
        {"ScreenServices.dateTime", bool(s.dateTime)},
        {"ScreenServices.appearance", bool(s.appearance)},
        {"ScreenServices.runup", bool(s.runup)},
        {"ScreenServices.graphProperties", bool(s.graphProperties)},
        {"ScreenServices.speedCheck", bool(s.speedCheck)},
        {"ScreenServices.triggerSettings", bool(s.triggerSettings)},
        {"ScreenServices.shortcuts", bool(s.shortcuts)},
        {"ScreenServices.acPoint", bool(s.acPoint)},
        {"ScreenServices.acPointAll", bool(s.acPointAll)},
        {"ScreenServices.dcSensor", bool(s.dcSensor)},
        {"ScreenServices.tachoSensor", bool(s.tachoSensor)},
        {"ScreenServices.fillProfileList", bool(s.fillProfileList)},
        {"ScreenServices.saveProfileAsNew", bool(s.saveProfileAsNew)},
        {"ScreenServices.applyLoadedSettings", bool(s.applyLoadedSettings)},
        {"ScreenServices.userNotices", bool(s.userNotices)},
        {"ScreenServices.about", bool(s.about)},
        {"ScreenServices.powerOff", bool(s.powerOff)},
        {"ScreenServices.updateList", bool(s.updateList)},
        {"ScreenServices.calculatorMenu", bool(s.calculatorMenu)},
        {"ScreenServices.exportAll", bool(s.exportAll)},
        {"ScreenServices.stethoscope", bool(s.stethoscope)},
    };
    const screens::LauncherServices& l = screens::LauncherServicesOf();
    out.push_back({"LauncherServices.blockShutdown", bool(l.blockShutdown)});
    out.push_back({"LauncherServices.runRemote", bool(l.runRemote)});
    out.push_back({"LauncherServices.remoteAvailable", bool(l.remoteAvailable)});
    out.push_back({"LauncherServices.runButtonFiles", bool(l.runButtonFiles)});
    out.push_back({"LauncherServices.toggleCursor", bool(l.toggleCursor)});
    const ModuleScreenServices& m = ModuleServices();
    out.push_back({"ModuleScreenServices.speedDetector", bool(m.speedDetector)});
    out.push_back({"ModuleScreenServices.previewStrip", bool(m.previewStrip)});
    out.push_back({"ModuleScreenServices.previewHeight", bool(m.previewHeight)});
    out.push_back({"AboutDlg.CalibrationDates", bool(AboutDlg::CalibrationDates())});
    out.push_back({"AboutDlg.KeyboardTest", bool(AboutDlg::KeyboardTest())});
    out.push_back({"AboutDlg.WindowPosition", bool(AboutDlg::WindowPosition())});
    out.push_back({"screens.BoardChannelsHook", bool(screens::BoardChannelsHook())});
    out.push_back({"shell.DataDiscSlot", shell::DataDiscSlot().Get() != nullptr});
    out.push_back({"shell.CalibrationCheckSlot", shell::CalibrationCheckSlot().Get() != nullptr});
    out.push_back({"shell.ConditionScriptSlot", shell::ConditionScriptSlot().Get() != nullptr});
    out.push_back({"shell.BearingImportSlot", shell::BearingImportSlot().Get() != nullptr});
    out.push_back({"BasicMeasListSlot", BasicMeasListSlot().Get() != nullptr});
    out.push_back({"bearing_database_source", bearing_database_source().Get() != nullptr});
    out.push_back({"speed_spectrum_maker", speed_spectrum_maker().Get() != nullptr});
    out.push_back({"resetator_factory", resetator_factory().Get() != nullptr});
    out.push_back({"utils.SystemClockSlot", utils::SystemClockSlot().Get() != nullptr});
    out.push_back({"utils.SystemPower", utils::GetSystemPower() != nullptr});
    out.push_back({"utils.DeviceControl", utils::GetDeviceControl() != nullptr});
    // These three make a stand-in without their factory: the real kinds are checked.
    const auto writers = SignalAnalysis::GetRecordWriterFactory();
    out.push_back({"RecordWriterFactory", writers && dynamic_cast<RecordProcessor*>(writers().get()) != nullptr});
    out.push_back({"RecordingFactory", dynamic_cast<StoredRecording*>(CreateRecording().get()) != nullptr});
    out.push_back({"SoundOutputFactory", dynamic_cast<AudioPlayer*>(MakeSoundOutput().get()) != nullptr});
    out.push_back({"WendlePoolFactory", bool(GetWendlePoolFactory())});
    out.push_back({"GraphPropertiesRunner", k2200::GetGraphPropertiesRunner() != nullptr});
    out.push_back({"utils.UserPrompt (the dialogs')", dynamic_cast<DialogUserPrompt*>(&utils::GetUserPrompt()) != nullptr});
    return out;
}

// A slot added to these records must be added to the list above too.
constexpr size_t kFunctionSize = sizeof(std::function<void()>);
static_assert(sizeof(screens::ScreenServices) == 26 * kFunctionSize, "a new screen service: list it");
static_assert(sizeof(screens::LauncherServices) == 7 * kFunctionSize, "a new home screen service: list it");
static_assert(sizeof(ModuleScreenServices) == 7 * kFunctionSize, "a new module screen service: list it");

// The application log's lines while the program runs.
class LogLines : public k2200::LogLineSink {
public:
    LogLines() { k2200::set_log_line_sink(this); }
    ~LogLines() override { k2200::set_log_line_sink(nullptr); }
    void Add(const std::string&, const std::string& line, const std::string&) override {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(line);
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> out;
        out.swap(lines_);
        return out;
    }

private:
    std::mutex lock_;
    std::vector<std::string> lines_;
};

bool SaysNotAvailable(const std::string& text) {
    return k2200::ascii_to_lower(text).find("not available") != std::string::npos;
}

bool MachineLine(const std::string& line) {
    for (const std::string& text : kMachineLines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Settings items that end the program (power off, log off): their slot is
// checked, the item is not chosen.
const std::set<int> kEndingItems = {26, 29};

// Drives the running program from the main dialog's own loop: a short timer
// starts the walk, and every dialog that a key opens is answered on the same
// timer (message boxes with their safe answer and recorded, other dialogs
// left with Escape, or cancelled when Escape does not close them).
class Walker : public plat::Window {
public:
    Walker(plat::Desktop& desktop, CQR7Dlg& dialog, LogLines& log) : desktop_(desktop), dialog_(dialog), log_(log) {}

    void Start() {
        Create(nullptr, {0, 0, 1, 1}, 0);
        SetTimer(kStartTimer, 100);
        SetTimer(kModalTimer, 5);
    }

    std::vector<Slot> slots;
    // What went wrong, one line each: "<where>: <what>".
    std::vector<std::string> notAvailable;
    // Where the walk went, with the wall time for a slow step (K2200_CHECK_TRACE=1 prints it).
    std::vector<std::string> visited;
    int chosen = 0;

protected:
    void OnTimer(std::uintptr_t id) override {
        if (id == kModalTimer) {
            AnswerModal();
            return;
        }
        if (id != kStartTimer) return;
        KillTimer(kStartTimer);
        Walk();
        dialog_.PostMessage(plat::WM_CLOSE);
    }

private:
    static constexpr std::uintptr_t kStartTimer = 1;
    static constexpr std::uintptr_t kModalTimer = 2;

    void Press(int vk) {
        desktop_.InjectKey(vk, true);
        desktop_.InjectKey(vk, false);
        Settle();
    }
    // Lets the screen draw and its timers run (virtual time).
    void Settle(int rounds = 30) {
        auto& backend = static_cast<plat::HeadlessBackend&>(desktop_.GetBackend());
        for (int i = 0; i < rounds; ++i) {
            desktop_.PumpMessages();
            backend.AdvanceClock(10);
        }
        desktop_.PumpMessages();
        Collect();
    }
    void Collect() {
        for (const std::string& line : log_.Take())
            if (SaysNotAvailable(line) && !MachineLine(line)) notAvailable.push_back(where_ + ": log \"" + Trim(line) + "\"");
    }
    // The line without its time stamp and line end.
    static std::string Trim(std::string s) {
        if (const size_t stamp = s.find(';'); stamp != std::string::npos) s.erase(0, stamp + 1);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }

    // The focused dialog in its modal loop, if any.
    MyDialog* RunningDialog() const {
        for (plat::Window* w = desktop_.GetFocus(); w; w = w->GetParent())
            if (auto* d = dynamic_cast<MyDialog*>(w); d && d->IsInModalLoop()) return d;
        return nullptr;
    }
    void AnswerModal() {
        MyDialog* d = RunningDialog();
        if (!d) {
            // A modal screen or list without a dialog of its own: Escape.
            if (desktop_.ModalDepth() > 1 && ++strayTicks_ % 20 == 0) Inject(plat::VK_ESCAPE);
            return;
        }
        if (auto* box = dynamic_cast<CMsgDlg*>(d)) {
            const std::string text = box->TitleStatic().GetWindowText() + " / " + box->TextStatic().GetWindowText();
            Visit("  box \"" + text + "\"");
            if (SaysNotAvailable(text)) notAvailable.push_back(where_ + ": box \"" + text + "\"");
            box->EndModalLoop(box->SafeAnswer());
            return;
        }
        if (chooser_ && chooser_(*d)) return;
        int& ticks = ticks_[d];
        ++ticks;
        if (ticks % 10 == 0 && ticks <= 60) Inject(plat::VK_ESCAPE);
        if (ticks > 60) d->EndModalLoop(MyDialog::kCancelled);
    }
    void Inject(int vk) {
        desktop_.InjectKey(vk, true);
        desktop_.InjectKey(vk, false);
    }

    Screen* Active() const { return screens::ActiveScreen(); }
    bool Busy() const {
        const Screen* s = Active();
        return desktop_.ModalDepth() > 1 || MyDialog::RunningCount() > 0 ||
               (s && (s->MenuBox() || s->List2() || s->IsModal()));
    }
    // Escape until nothing is open over the screen.
    void Clean() {
        for (int i = 0; i < 8 && Busy(); ++i) Press(plat::VK_ESCAPE);
        if (Screen* s = Active(); s && Busy()) s->CloseAll();
        Settle();
    }

    bool LargeLook() const { return screens::LargeDisplayMode(); }
    // The key of the settings menu: MENU of the large look's key strip, F8 (menu 4) of the classic one.
    int SettingsKey() const { return LargeLook() ? KeyPanel::kKeyCodes[9] : 0x77; }

    // The settings items the key offers, by id (menu or MENU dialog).
    std::vector<int> SettingsItems() {
        std::vector<int> ids;
        if (LargeLook()) {
            chooser_ = [&ids](MyDialog& d) {
                auto* menu = dynamic_cast<MenuDialog*>(&d);
                if (!menu) return false;
                for (unsigned i = 0; i < menu->cellBox.GetCount(); ++i)
                    if (const MyCell* cell = menu->cellBox.GetCell(i); cell && cell->selectable) ids.push_back(cell->id);
                menu->EndModalLoop(MyDialog::kCancelled);
                return true;
            };
            Press(SettingsKey());
            chooser_ = nullptr;
        } else {
            Press(SettingsKey());
            if (Screen* s = Active(); s && s->MenuBox())
                for (unsigned i = 0; i < s->MenuBox()->GetCount(); ++i)
                    if (s->MenuBox()->GetRow(i)->selectable) ids.push_back(s->MenuBox()->GetCellId(i));
        }
        Clean();
        return ids;
    }
    // Chooses the settings item by its key, the arrows and Enter.
    // (clean false: what the item opened stays open.)
    void ChooseSettingsItem(int id, bool clean = true) {
        ++chosen;
        if (LargeLook()) {
            bool entered = false;
            int moves = 0;
            chooser_ = [this, id, &entered, &moves](MyDialog& d) {
                auto* menu = dynamic_cast<MenuDialog*>(&d);
                if (!menu || entered) return false;
                MyCellBox& cells = menu->cellBox;
                const MyCell* cur = cells.GetCurIndex() == kNoCell ? nullptr : cells.GetCell(cells.GetCurIndex());
                if (cur && cur->id == id) {
                    entered = true;
                    Inject(plat::VK_RETURN);
                } else if (++moves > 200) {
                    notAvailable.push_back(where_ + ": not reached in the MENU dialog");
                    menu->EndModalLoop(MyDialog::kCancelled);
                } else {
                    // Down the columns, then across.
                    Inject(moves % 12 == 0 ? plat::VK_RIGHT : plat::VK_DOWN);
                }
                return true;
            };
            Press(SettingsKey());
            chooser_ = nullptr;
            if (clean) Clean();
            return;
        }
        ChooseMenuEntry(SettingsKey(), id);
    }
    // The selectable entries of the menu that open() opens, by id.
    std::vector<int> MenuIds(const std::function<void()>& open) {
        std::vector<int> ids;
        open();
        if (Screen* s = Active(); s && s->MenuBox())
            for (unsigned i = 0; i < s->MenuBox()->GetCount(); ++i)
                if (s->MenuBox()->GetRow(i)->selectable) ids.push_back(s->MenuBox()->GetCellId(i));
        Clean();
        return ids;
    }
    // Opens the menu, moves to the entry and presses Enter.
    bool ChooseMenuEntry(const std::function<void()>& open, int id) {
        open();
        Screen* s = Active();
        MyListBox* menu = s ? s->MenuBox() : nullptr;
        if (!menu) {
            Clean();
            return false;
        }
        int at = -1;
        for (unsigned i = 0; i < menu->GetCount(); ++i)
            if (menu->GetCellId(i) == id && menu->GetRow(i)->selectable) at = static_cast<int>(i);
        if (at < 0) {
            Clean();
            return false;
        }
        for (int step = 0; step < 60 && s->MenuBox() && s->MenuBox()->GetCurIndex() != unsigned(at); ++step)
            Press(s->MenuBox()->GetCurIndex() < unsigned(at) ? plat::VK_DOWN : plat::VK_UP);
        Press(plat::VK_RETURN);
        Settle(60);
        Clean();
        return true;
    }
    bool ChooseMenuEntry(int vk, int id) {
        return ChooseMenuEntry([this, vk] { Press(vk); }, id);
    }

    void GoHome() {
        Clean();
        for (int i = 0; i < 4 && dialog_.ModuleScreen(); ++i) {
            Press(plat::VK_ESCAPE);
            Clean();
        }
        if (dialog_.ModuleScreen()) {
            desktop_.Post(dialog_.GetHandle(), shell::kOpenModuleMessage, 0, 0);
            Settle();
        }
        Clean();
    }
    // Opens the module from its tile (arrows, Enter), else by the module message.
    bool OpenModule(unsigned module) {
        GoHome();
        auto* home = dynamic_cast<ScreenLauncher*>(dialog_.HomeScreen());
        int target = -1;
        if (home)
            for (size_t i = 0; i < home->Icons().size(); ++i)
                if (home->Icons()[i]->GetId() == static_cast<int>(module)) target = static_cast<int>(i);
        if (target < 0) {
            desktop_.Post(dialog_.GetHandle(), shell::kOpenModuleMessage, 0, static_cast<plat::LParam>(module));
        } else {
            for (int i = 0; i < 60 && home->FocusedIndex() != target; ++i)
                Press(home->FocusedIndex() < target ? plat::VK_RIGHT : plat::VK_LEFT);
            Press(plat::VK_RETURN);
        }
        Settle(100);
        Clean();
        return dialog_.ModuleScreen() != nullptr;
    }

    // The keys of a module screen that open a menu, and each menu's entries.
    std::map<int, std::vector<int>> ModuleMenus(unsigned module) {
        std::map<int, std::vector<int>> menus;
        std::vector<int> keys;
        if (LargeLook()) {
            // A run is no menu: START and STOP are left to the modules' own tests.
            const KeyPanel& panel = KeyPanel::Global();
            for (int i = 0; i < KeyPanel::kFunctionKeys; ++i) {
                const std::string caption = panel.GetKeyCaption(i);
                if (panel.IsKeyIndexEnabled(i) && !caption.empty() && caption != k2200::texts::Buttons.Start &&
                    caption != k2200::texts::Buttons.Stop)
                    keys.push_back(KeyPanel::kKeyCodes[static_cast<size_t>(i)]);
            }
        } else {
            keys = {0x74, 0x75, 0x76, 0x77};
        }
        // The service test pages keep their own buttons and no key bar in either
        // look (their screen leaves the key bar alone); Enter and Escape run them.
        constexpr unsigned kServiceTests = 13;
        if (keys.empty() && module != kServiceTests)
            notAvailable.push_back("module " + std::to_string(module) + ": no key offered");
        for (int vk : keys) {
            if (!dialog_.ModuleScreen() && !OpenModule(module)) break;
            Visit("module " + std::to_string(module) + " key F" + std::to_string(vk - 0x70 + 1) + " \"" +
                  (LargeLook() ? KeyPanel::Global().GetKeyCaption(KeyPanel::FindKey(vk)) : std::string()) + "\"");
            if (LargeLook() && vk == SettingsKey()) {
                menus[vk] = SettingsItems();
                continue;
            }
            Press(vk);
            Screen* s = Active();
            if (MyListBox* menu = s ? s->MenuBox() : nullptr) {
                std::vector<int>& ids = menus[vk];
                for (unsigned i = 0; i < menu->GetCount(); ++i)
                    if (menu->GetRow(i)->selectable) ids.push_back(menu->GetCellId(i));
            }
            Clean();
        }
        return menus;
    }

    // Wall time in ms since the walk began, for the trace only.
    long Trace() const {
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin_).count());
    }
    std::chrono::steady_clock::time_point begin_ = std::chrono::steady_clock::now();

    void Visit(const std::string& what) { visited.push_back(what + " at " + std::to_string(Trace())); }

    void Walk() {
        Settle(200);
        Clean();
        where_ = "start-up";
        slots = InstalledSlots();
        // The settings items from the home screen, then the shortcuts.
        for (int item : SettingsItems()) {
            if (kEndingItems.count(item)) continue;
            where_ = "home: settings item " + std::to_string(item);
            Visit(where_);
            ChooseSettingsItem(item);
        }
        if (LargeLook()) {
            const auto& table = InstrumentGlobals::Global().shortcuts;
            for (size_t k = 0; k < table.size() && k < 9; ++k) {
                if (table[k] <= 0 || kEndingItems.count(table[k])) continue;
                where_ = "home: shortcut " + std::to_string(k + 1) + " (item " + std::to_string(table[k]) + ")";
                Visit(where_);
                GoHome();
                ++chosen;
                Press(KeyPanel::kKeyCodes[k]);
                Settle(60);
                Clean();
            }
        }
        // The home screen's sensors menu: menu 2, in the large look item 16 of MENU.
        const std::function<void()> openSensors = [this] {
            if (LargeLook())
                ChooseSettingsItem(16, false);
            else
                Press(0x75);
        };
        for (int id : MenuIds(openSensors)) {
            where_ = "home: sensors entry " + std::to_string(id);
            Visit(where_);
            ++chosen;
            ChooseMenuEntry(openSensors, id);
        }
        // A tile without its module's screen opens the placeholder that says "Not available".
        if (auto* home = dynamic_cast<ScreenLauncher*>(dialog_.HomeScreen()))
            for (const auto& icon : home->Icons())
                if (!shell::FindModuleScreen(static_cast<unsigned>(icon->GetId())))
                    notAvailable.push_back("home: tile of module " + std::to_string(icon->GetId()) +
                                           " opens the placeholder");
        // Every module's menus, entry by entry.
        for (unsigned module = 1; module <= 20; ++module) {
            if (!shell::FindModuleScreen(module)) continue;
            where_ = "module " + std::to_string(module);
            if (!OpenModule(module)) {
                Visit(where_ + " did not open");
                continue;
            }
            const std::map<int, std::vector<int>> menus = ModuleMenus(module);
            for (const auto& [vk, ids] : menus)
                for (int id : ids) {
                    if (vk == SettingsKey() && kEndingItems.count(id)) continue;
                    where_ = "module " + std::to_string(module) + ": F" + std::to_string(vk - 0x70 + 1) +
                             (vk == SettingsKey() ? " settings item " : " entry ") + std::to_string(id);
                    Visit(where_);
                    if (!dialog_.ModuleScreen() && !OpenModule(module)) break;
                    ++chosen;
                    if (LargeLook() && vk == SettingsKey()) {
                        ChooseSettingsItem(id);
                        continue;
                    }
                    ChooseMenuEntry(vk, id);
                }
        }
        where_ = "end";
        GoHome();
    }

    plat::Desktop& desktop_;
    CQR7Dlg& dialog_;
    LogLines& log_;
    std::string where_ = "start";
    std::function<bool(MyDialog&)> chooser_;
    std::map<MyDialog*, int> ticks_;
    int strayTicks_ = 0;
};

struct Look {
    const char* name;
    // The display mode written over the default configuration; -1 keeps it.
    int facelift;
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

class ProgramCheck : public ::testing::TestWithParam<Look> {};

TEST_P(ProgramCheck, EverySlotIsFilledAndEveryItemRuns) {
    testsupport::TempDir dir;
    const std::string work = dir.File("work");
    ::setenv("K2200_LOCK_DIR", dir.Path().c_str(), 1);
    if (GetParam().facelift >= 0) {
        // The first start's configuration, then the look over it.
        AppPaths::Init(work, {});
        fs::create_directories(AppPaths::DataDir());
        CQR7App::InstallDefaultConfiguration((fs::path(AppPaths::ProgramDir()) / "default").string(),
                                             AppPaths::DataDir());
        ASSERT_TRUE(fs::exists(AppPaths::MainCfg())) << "the default configuration beside the program";
        WriteProfileInt("globals", "facelift", GetParam().facelift, AppPaths::MainCfg());
    }
    LogLines log;
    std::unique_ptr<Walker> walker;
    CQR7App::Options options;
    options.mainDialogOpened = [&](plat::Desktop& desktop, CQR7Dlg& dialog) {
        // The walk chooses nothing that reaches the machine; its questions stay on the screen.
        utils::SetSystemPower(std::make_shared<utils::RecordingPower>());
        CMsgDlg::SetSafeAnswers(false);
        static_cast<plat::HeadlessBackend&>(desktop.GetBackend()).SetRealTime(false);
        // Every line reaches the log, the detail lines of items that are not available too.
        k2200::app_log().SetThreshold(10);
        walker = std::make_unique<Walker>(desktop, dialog, log);
        walker->Start();
    };
    {
        CQR7App app(std::move(options));
        const std::string workSwitch = "-workdir:" + work;
        const char* args[] = {"tandril", "-headless", workSwitch.c_str()};
        app.InitInstance(3, args);
        ASSERT_NE(walker, nullptr) << "the main dialog did not open";
        for (const Slot& slot : walker->slots)
            EXPECT_TRUE(slot.filled) << slot.name << " is left empty by the program's start-up";
        EXPECT_FALSE(walker->slots.empty());
        if (std::getenv("K2200_CHECK_TRACE"))
            for (const std::string& v : walker->visited) std::fprintf(stderr, "visited: %s\n", v.c_str());
        EXPECT_GT(walker->chosen, 20) << "the walk chose too little";
        for (const std::string& gap : walker->notAvailable) ADD_FAILURE() << gap;
        walker.reset();
    }
    ::unsetenv("K2200_LOCK_DIR");
}

INSTANTIATE_TEST_SUITE_P(Looks, ProgramCheck,
                         ::testing::Values(Look{"LargeDisplay", -1}, Look{"Classic", 0}),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

} // namespace
