#pragma once
// The program started in-process as its main() starts it (the application
// object on a working folder, headless), driven by steps on a short timer of
// its window thread, so the steps go on while a dialog's own modal loop waits:
// each step runs on every tick until it reports that it is done. The tick
// comes only when no message waits in the program's queue, so a step sees
// what the steps before it set going in the window thread already handled.
// After the last step (or a failed one) the program's window is closed, with
// whatever dialog is open over its screens; what the program
// installed for its screens and engine is put back afterwards for the other
// tests of this binary.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ScreenLauncher.h"
#include "app/screens/ScreenModul.h"
#include "app/shell/ShellScreen.h"
#include "app/shell/MainDialog.h"
#include "app/shell/QR7App.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/stethoscope/SoundOutput.h"
#include "platform/audio/AudioPlayback.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Image.h"
#include "processing/processors/RecordWriter.h"
#include "settings/instrument/PlayedRecording.h"
#include "settings/paths/AppPaths.h"
#include "settings/startup/ExitActions.h"
#include "settings/store/IniFile.h"
#include "system/process/Process.h"
#include "tests/support/ExitRequests.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"
#include "ui/dialogs/MenuDialog.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/MyDialog.h"

namespace programtest {

class StepDriver : public plat::Window {
public:
    using Step = std::function<bool()>;
    static constexpr std::uintptr_t kTimer = 71;

    StepDriver(plat::Desktop& d, CQR7Dlg& main) : desktop(d), dialog(main) {}

    void Start(std::deque<Step> steps) {
        steps_ = std::move(steps);
        Create(nullptr, {0, 0, 1, 1}, 0);
        SetTimer(kTimer, 20);
    }

    // ---- step makers ----
    Step Key(int vk) {
        return [this, vk] { return Press(vk); };
    }
    Step Do(std::function<void()> action) {
        return [action] {
            action();
            return true;
        };
    }
    // The program's clock passes by ms, with look called on every tick: only
    // for the program's own count of time (a time-out, a run that goes on)
    // or a short look that nothing more comes.
    Step Wait(std::uint64_t ms, std::function<void()> look = {}) {
        return [this, ms, look] {
            if (look) look();
            return desktop.Now() - stepStart_ >= ms;
        };
    }
    // The module's tile on the home screen, walked to by the arrows and
    // entered; without a tile, the module message opens it.
    Step OpenTile(unsigned module) {
        auto presses = std::make_shared<int>(0);
        return [this, module, presses] {
            auto* home = dynamic_cast<ScreenLauncher*>(dialog.HomeScreen());
            int target = -1;
            if (home)
                for (size_t i = 0; i < home->Icons().size(); ++i)
                    if (home->Icons()[i]->GetId() == int(module)) target = int(i);
            if (target < 0) {
                desktop.Post(dialog.GetHandle(), shell::kOpenModuleMessage, 0, plat::LParam(module));
                return true;
            }
            const int vk = home->FocusedIndex() == target ? plat::VK_RETURN
                           : home->FocusedIndex() < target ? plat::VK_RIGHT
                                                           : plat::VK_LEFT;
            if (!Press(vk)) return false;
            return vk == plat::VK_RETURN || ++*presses > 60;
        };
    }
    // The item's cell of the open MENU dialog, walked to by the arrows (down
    // a column, across when that no longer moves) and entered.
    Step MenuCell(int id) {
        struct Walk {
            bool across = false;
            unsigned last = kNoCell;
        };
        auto walk = std::make_shared<Walk>();
        return Until([this, id, walk] {
            MenuDialog* menu = Modal<MenuDialog>();
            if (!menu) return false;
            MyCellBox& cells = menu->cellBox;
            int at = -1;
            for (unsigned i = 0; i < cells.GetCount(); ++i)
                if (cells.GetCell(i) && cells.GetCell(i)->id == id) at = static_cast<int>(i);
            if (at < 0) return false;
            const unsigned cur = cells.GetCurIndex();
            if (cur == static_cast<unsigned>(at)) return Press(plat::VK_RETURN);
            walk->across = cur == walk->last ? !walk->across : walk->across;
            walk->last = cur;
            const bool forward = cur == kNoCell || cur < static_cast<unsigned>(at);
            if (!Press(walk->across ? (forward ? plat::VK_RIGHT : plat::VK_LEFT) : (forward ? plat::VK_DOWN : plat::VK_UP)))
                walk->last = kNoCell;
            return false;
        }, "no menu cell " + std::to_string(id));
    }
    // The screen as it stands into the folder K2200_RIG_SNAPSHOTS names, to
    // be looked at (nothing without it).
    Step Shot(std::string name) {
        return [this, name] {
            if (const char* keep = std::getenv("K2200_RIG_SNAPSHOTS")) {
                desktop.Compose();
                plat::save_png(desktop.ScreenFrame(), std::string(keep) + "/" + name);
            }
            return true;
        };
    }
    // Done when the condition holds; at the suite's bound (only a program
    // that hangs reaches it) the failure is noted and the rest of the steps
    // is left out.
    Step Until(std::function<bool()> done, std::string what) {
        return [this, done, what] {
            if (done()) return true;
            if (std::chrono::steady_clock::now() - stepBegan_ < testsupport::WaitBound()) return false;
            failures.push_back(what);
            if (!failureShot.empty()) {
                desktop.Compose();
                plat::save_png(desktop.ScreenFrame(), failureShot);
            }
            steps_.clear();
            return true;
        };
    }

    // The dialog of that kind that runs its modal loop in the focus chain.
    template <class Dialog>
    Dialog* Modal() const {
        for (plat::Window* w = desktop.GetFocus(); w; w = w->GetParent())
            if (auto* d = dynamic_cast<Dialog*>(w); d && d->IsInModalLoop()) return d;
        return nullptr;
    }

    plat::Desktop& desktop;
    CQR7Dlg& dialog;
    std::vector<std::string> failures;
    // Where the screen is pictured when a step fails (none when empty).
    std::string failureShot;

protected:
    void OnTimer(std::uintptr_t id) override {
        if (id != kTimer || inTick_) return;
        inTick_ = true;
        if (!stepStarted_) {
            stepStart_ = desktop.Now();
            stepBegan_ = std::chrono::steady_clock::now();
            stepStarted_ = true;
        }
        if (!steps_.empty()) {
            Step step = steps_.front();
            if (step()) {
                if (!steps_.empty()) steps_.pop_front();
                stepStarted_ = false;
            }
        } else if (!closing_) {
            // The window's close ends whatever dialog the steps left open.
            closing_ = true;
            closed_ = std::chrono::steady_clock::now();
            desktop.InjectClose();
        } else if (++closingTicks_ % 10 == 0) {
            // A run goes on through the close: Escape stops it, then the
            // close is asked again. A program that has not ended by the
            // suite's bound does not end: a failure.
            if (std::chrono::steady_clock::now() - closed_ >= testsupport::WaitBound()) {
                if (!gaveUp_) failures.push_back("the program did not end after its window's close");
                gaveUp_ = true;
                desktop.EndAllModalLoops();
            } else if (dialog.ModuleScreen() && dialog.ModuleScreen()->IsMeasuring()) {
                Press(plat::VK_ESCAPE);
            } else if (closingTicks_ % 50 == 0) {
                desktop.InjectClose();
            }
        }
        inTick_ = false;
    }

private:
    // A key pressed now, unless a busy window's pump is taking input away
    // (the key would be lost): false then, and the step tries again.
    bool Press(int vk) {
        if (desktop.DropsInput()) return false;
        desktop.InjectKey(vk, true);
        desktop.InjectKey(vk, false);
        return true;
    }

    std::deque<Step> steps_;
    std::uint64_t stepStart_ = 0;
    std::chrono::steady_clock::time_point stepBegan_{};
    std::chrono::steady_clock::time_point closed_{};
    bool stepStarted_ = false;
    bool inTick_ = false;
    bool closing_ = false;
    int closingTicks_ = 0;
    bool gaveUp_ = false;
};

// One arrow key a tick along the list until the row with the id is the
// current one.
template <class List>
StepDriver::Step walk_to(StepDriver& d, std::function<List*()> list, int id, std::string what) {
    return d.Until(
        [&d, list, id] {
            List* l = list();
            if (!l) return false;
            int at = -1;
            for (unsigned i = 0; i < l->GetCount(); ++i)
                if (l->GetCellId(i) == id) at = static_cast<int>(i);
            if (at < 0) return false;
            if (l->GetCurIndex() == unsigned(at)) return true;
            d.Key(l->GetCurIndex() < unsigned(at) ? plat::VK_DOWN : plat::VK_UP)();
            return false;
        },
        std::move(what));
}

// The engine's recording and sound services as they were, back when it goes
// (the program's start installs its own).
class KeptEngineServices {
public:
    KeptEngineServices()
        : driver_(plat::audio_playback_driver()), mixer_(plat::audio_mixer()),
          writers_(SignalAnalysis::GetRecordWriterFactory()) {}
    ~KeptEngineServices() {
        SetSoundOutputFactory(nullptr);
        SetRecordingFactory(nullptr);
        SetRecordWavOpener(nullptr);
        SignalAnalysis::SetRecordWriterFactory(writers_);
        plat::set_audio_playback_driver(driver_);
        plat::set_audio_mixer(mixer_);
    }

private:
    decltype(plat::audio_playback_driver()) driver_;
    decltype(plat::audio_mixer()) mixer_;
    decltype(SignalAnalysis::GetRecordWriterFactory()) writers_;
};

// A working folder with the first start's default configuration, as the
// program installs it beside itself; the path of its settings file.
inline std::string DefaultWorkFolder(const std::string& work) {
    AppPaths::Init(work, {});
    std::filesystem::create_directories(AppPaths::DataDir());
    CQR7App::InstallDefaultConfiguration(AppPaths::ProgramDir() + "/default", AppPaths::DataDir());
    return AppPaths::MainCfg();
}

// The first start's configuration (the large display) with the demo's flat
// project "Demo" (a spectrum and an overall value) and its tone: the
// analyser opens on the project and measures the demo source. The
// configuration file, or empty when the demo tool failed.
inline std::string DemoAnalyserWorkFolder(const std::string& work) {
    const std::string cfg = DefaultWorkFolder(work);
    utils::ChildProcess demo;
    if (demo.Spawn({K2200_DEMO_PROJECT, "workdir:" + work}) != 0) return {};
    if (demo.Wait(testsupport::WaitBoundMs()) != utils::ChildProcess::WaitResult::Exited || demo.ExitCode() != 0)
        return {};
    WriteProfileNarrow("globals", "open", "analyzer/Demo", cfg);
    WriteProfileInt("SIGNAL SOURCE 0", "type", 2, cfg);
    WriteProfileNarrow("SIGNAL SOURCE 0", "name", "demo.txt", cfg);
    return cfg;
}

// Every log file of the working folder, joined.
inline std::string LogText(const std::string& work) {
    std::string text;
    const std::filesystem::path logs = std::filesystem::path(work) / "data/QR7log";
    if (std::filesystem::is_directory(logs))
        for (const auto& e : std::filesystem::directory_iterator(logs))
            if (e.is_regular_file()) text += testsupport::ReadFile(e.path().string());
    return text;
}

// The bytes of the files directly in a folder (a project's data files).
inline uint64_t StoredBytes(const std::filesystem::path& folder) {
    uint64_t stored = 0;
    if (std::filesystem::is_directory(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.is_regular_file()) stored += e.file_size();
    return stored;
}

// Runs the program on the working folder (headless) until its main dialog
// closes; makeSteps gives the steps once the dialog is open. The failures of
// the steps.
inline std::vector<std::string> RunProgram(const std::string& work,
                                           const std::function<std::deque<StepDriver::Step>(StepDriver&)>& makeSteps,
                                           bool safeAnswers = true, const std::string& lockFolder = {}) {
    const ModuleScreenServices services = ModuleServices();
    const KeptEngineServices kept;
    // One instance per computer: this run's lock is its own, so that other
    // tests' programs run beside it.
    const char* lockDir = std::getenv("K2200_LOCK_DIR");
    const std::optional<std::string> savedLockDir = lockDir ? std::optional<std::string>(lockDir) : std::nullopt;
    // In the working folder unless given (a working folder that is no folder).
    const std::string lock = lockFolder.empty() ? work + "/lock" : lockFolder;
    std::filesystem::create_directories(lock);
    ::setenv("K2200_LOCK_DIR", lock.c_str(), 1);
    std::unique_ptr<StepDriver> steps;
    shell::RecordingLauncher launcher;
    CQR7App::Options options;
    options.launcher = &launcher;
    options.mainDialogOpened = [&](plat::Desktop& desktop, CQR7Dlg& dialog) {
        CMsgDlg::SetSafeAnswers(safeAnswers);
        steps = std::make_unique<StepDriver>(desktop, dialog);
        steps->Start(makeSteps(*steps));
    };
    std::vector<std::string> failures;
    {
        CQR7App app(std::move(options));
        const std::string workdir = "-workdir:" + work;
        const char* argv[] = {"tandril", "-headless", workdir.c_str()};
        app.InitInstance(3, argv);
        failures = steps ? steps->failures : std::vector<std::string>{"the program did not open its main dialog"};
        steps.reset();
    }
    ModuleServices() = services;
    ClearExitRequests();
    if (savedLockDir)
        ::setenv("K2200_LOCK_DIR", savedLockDir->c_str(), 1);
    else
        ::unsetenv("K2200_LOCK_DIR");
    return failures;
}

} // namespace programtest
