#include "app/shell/QR7App.h"

#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/screens/AnalyserPresets.h"
#include "app/screens/ScreenMakers.h"
#include "app/screens/ScreenServices.h"
#include "app/shell/DataDiscServicesImpl.h"
#include "settings/startup/ExitActions.h"
#include "settings/startup/LogFolder.h"
#include "app/shell/MainDialog.h"
#include "app/shell/OnlineProjects.h"
#include "app/screens/ScreenLauncher.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/LanguageFile.h"
#include "core/texts/MessagesSection.h"
#include "engine/devices/Resetator.h"
#include "engine/meas/RunnerBindings.h"
#include "engine/status/EngineTexts.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/recordings/RecordProcessor.h"
#include "engine/recordings/StoredRecording.h"
#include "engine/sources/SignalSourceHw.h"
#include "engine/sources/wendle/WendleSettings.h"
#include "graphs/kinds/SpeedFftMaker.h"
#include "graphs/properties/GraphPropertiesInstall.h"
#include "ui/text/UnitTexts.h"
#include "online/SerialResetator.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/HeadlessBackend.h"
#include "platform/gui/Image.h"
#include "platform/gui/SdlBackend.h"
#include "settings/instrument/FrontPanel.h"
#include "settings/instrument/Instrument.h"
#include "app/screens/PreviewStripLayer.h"
#include "app/screens/SpeedDetectorEntry.h"
#include "settings/paths/AppPaths.h"
#include "settings/startup/ProgramStartup.h"
#include "settings/startup/SignalWatch.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/SettingsStore.h"
#include "system/power/SystemPowerManagement.h"
#include "system/process/SystemClock.h"
#include "system/process/SingleInstance.h"
#include "system/process/SystemPower.h"
#include "system/usbserial/FtdiLibrary.h"
#include "system/utils/FolderHelpers.h"
#include "system/utils/FilesAndPaths.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/TextEditDlg.h"
#include "ui/widgets/DisplaySettings.h"

namespace {

k2200::Logger& app_log_ref() { return k2200::app_log(); }

// A full-screen window's size until the display tells its own; a frame without
// a main-window size.
constexpr plat::Size kScreen{1280, 1024};

// The end of the session as the window layer knows it: SIGTERM and SIGHUP,
// blocked in every thread, are posted to the main dialog as WM_ENDSESSION
// (wParam 1).
constexpr std::initializer_list<int> kSessionEndSignals = {SIGTERM, SIGHUP};

// The keys of the keys: switch, pressed on a headless screen as their times
// come (real time from the start of the window layer, so that they also answer
// the questions of the main window's start-up): a program without a display can
// still be walked through its screens. A key is pressed only while the program
// takes input (a busy window's pump takes waiting keys away, so a key due then
// waits for its end) and only once the keys before it were handled (the timer
// comes when the queue is empty): a slow start or a slow screen loses no key.
// Until the screen has settled after the last key a question waits for the
// keys; then the done step runs (the keyed screenshot).
class KeyScript : public plat::Window {
public:
    static constexpr std::uint64_t kSettleMs = 500;

    KeyScript(std::vector<TimedKey> keys, std::function<void()> done) : keys_(std::move(keys)), done_(std::move(done)) {}
    ~KeyScript() override { CMsgDlg::SetQuestionsWaitForKeys(false); }
    void Start() {
        if (keys_.empty() || !Create(nullptr, {0, 0, 1, 1}, 0)) return;
        if (plat::Desktop* desktop = plat::Desktop::Current()) startMs_ = desktop->Now();
        CMsgDlg::SetQuestionsWaitForKeys(true);
        SetTimer(kTimer, 20);
    }

protected:
    void OnTimer(std::uintptr_t id) override {
        plat::Desktop* desktop = plat::Desktop::Current();
        if (id != kTimer || !desktop || desktop->DropsInput()) return;
        if (next_ == keys_.size()) {
            if (desktop->Now() < lastMs_ + kSettleMs) return;
            KillTimer(kTimer);
            CMsgDlg::SetQuestionsWaitForKeys(false);
            if (done_) done_();
            return;
        }
        // One key a tick: the next one waits until this one was taken.
        if (desktop->Now() < startMs_ + keys_[next_].atMs) return;
        app_log_ref().Logf(0, "Key %d pressed by the key list", keys_[next_].vk);
        desktop->InjectKey(keys_[next_].vk, true);
        desktop->InjectKey(keys_[next_].vk, false);
        if (++next_ == keys_.size()) lastMs_ = desktop->Now();
    }

private:
    static constexpr std::uintptr_t kTimer = 1;
    std::vector<TimedKey> keys_;
    std::function<void()> done_;
    size_t next_ = 0;
    std::uint64_t startMs_ = 0;
    std::uint64_t lastMs_ = 0;
};

// The frame as the screen shows it, into a PNG file (logged either way).
void write_screenshot(plat::Desktop& desktop, const std::string& png) {
    desktop.Compose();
    if (plat::save_png(desktop.ScreenFrame(), png) != 0)
        app_log_ref().Logf(0, "Screenshot not written: %s", png.c_str());
    else
        app_log_ref().Logf(0, "Screenshot written: %s", png.c_str());
}

void remove_empty_log_folders(const std::string& logDir) {
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, logDir, "*");
    for (const k2200::DirEntry& e : entries) {
        if (!k2200::is_dir_entry(e)) continue;
        const std::string path = k2200::path_join(logDir, e.name);
        uint64_t size = 0;
        k2200::dir_size(size, path);
        if (size == 0) k2200::remove_dir(path, nullptr);
    }
}

// The utility layer's text entry as the text entry dialog.
bool edit_text(const std::string& title, std::string& text, int maxLength, const std::string& refused,
               const std::string& hint) {
    CTextEditDlg dialog(title, text, maxLength, refused.c_str(), 0, hint);
    if (dialog.DoModal() != 1) return false;
    text = dialog.GetText();
    return true;
}

// The main window's own size for its display mode (layout settings included).
plat::Size main_window_size() {
    SetFrontPanel(DisplaySettings::GlobalPtr());
    SettingsStore::Global().ApplyScreenLayout();
    const DisplaySettings& display = DisplaySettings::Global();
    return display.width > 0 && display.height > 0 ? plat::Size{display.width, display.height} : kScreen;
}

// With "virtual use window" the program is a window of the main window's own
// size; without it the program is the instrument and covers the whole display.
std::unique_ptr<plat::SdlBackend> open_window() {
    const bool fullScreen = !InstrumentGlobals::Global().virtualUseWindow;
    return std::make_unique<plat::SdlBackend>(fullScreen ? kScreen : main_window_size(), "Tandril", fullScreen);
}

std::unique_ptr<plat::Desktop> make_desktop(bool headless) {
    if (!headless) {
        auto sdl = open_window();
        if (sdl->IsOpen()) return std::make_unique<plat::Desktop>(std::move(sdl));
        app_log_ref().Logf(0, "No display (%s): running headless", sdl->Error().c_str());
    }
    // Without a display the frame is the main window itself, so a screenshot
    // holds the instrument and nothing around it.
    auto backend = std::make_unique<plat::HeadlessBackend>(main_window_size());
    backend->SetRealTime(true);
    return std::make_unique<plat::Desktop>(std::move(backend));
}

} // namespace

int CQR7App::Run(int argc, const char* const* argv) {
    // Before any thread starts, so that every thread inherits the mask.
    startup::SignalWatch::Block(kSessionEndSignals);
    // A write beyond a file-size limit fails (EFBIG) and is reported as any
    // write error, instead of ending the program with its readings unsaved.
    ::signal(SIGXFSZ, SIG_IGN);
    CQR7App app(Options{});
    app.InitInstance(argc, argv);
    return app.ExitInstance();
}

CQR7App::CQR7App(Options options) : options_(std::move(options)) {}

std::string CQR7App::DefaultWorkdir() { return startup::DefaultWorkdir("tandril"); }

void CQR7App::InstallDefaultConfiguration(const std::string& defaultsDir, const std::string& dataDir) {
    if (!k2200::is_dir(defaultsDir)) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(defaultsDir, dataDir, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (ec) app_log_ref().Logf(0, "Default configuration not copied: %s", ec.message().c_str());
}

void CQR7App::LoadSettingsFile(const std::string& path, bool deleteAfter) {
    startup::LoadSettingsFile(path, deleteAfter);
}

void CQR7App::InitInstance(int argc, const char* const* argv) {
    QR7CCommandLineInfo cmd;
    cmd.ParseArgs(argc, argv);
    if (!cmd.badArgument.empty()) {
        // Before any folder is made: a mistyped start leaves nothing behind.
        std::fprintf(stderr, "%s\n", cmd.badArgument.c_str());
        exitCode_ = kExitBadArgument;
        return;
    }
    AppPaths::Init(cmd.workdir, {}, DefaultWorkdir());
    LoadProgramVersionText();

    startup::MakeProgramFolders();
    // Said at once: without a folder that takes files there is no log either.
    workFolderError_ = startup::DataFolderWriteError();
    if (!workFolderError_.empty())
        std::fprintf(stderr, "%s\n", WorkFolderErrorLine(k2200::texts::Messages.NothingWillBeSaved).c_str());
    const bool firstStart = !k2200::path_exists(AppPaths::MainCfg());
    AppPaths::WriteVersionMarker(AppPaths::DataDir());
    remove_empty_log_folders(AppPaths::LogDir());
    if (firstStart) InstallDefaultConfiguration(k2200::path_join(AppPaths::ProgramDir(), "default"), AppPaths::DataDir());

    startup::OpenSettingsAndLog();
    SettingsStore& store = SettingsStore::Global();
    app_log_ref().Log(0, "Signal Analyser started...");
    app_log_ref().Logf(0, "Version: %s", ProgramVersionText().c_str());
    if (firstStart) app_log_ref().Log(0, "First start: default configuration installed");
    if (!workFolderError_.empty()) app_log_ref().Log(0, WorkFolderErrorLine(k2200::texts::Messages.NothingWillBeSaved));

    shell::ExecLauncher execLauncher;
    shell::ExitLauncher& launcher = options_.launcher ? *options_.launcher : execLauncher;
    shell::ExitContext context{AppPaths::ModulePath(), AppPaths::ProgramDir(), {}, false, false};
    if (!cmd.workdir.empty()) context.restartArgs.push_back("-workdir:" + cmd.workdir);
    if (cmd.headless) context.restartArgs.push_back("-headless");

    if (ListUsbDevices(options_.sysRoot)) {
        // A boot loader: the program only flashes the firmware.
        UpdatePackage = AppPaths::OriginalExtifFile();
        shell::RunUpdateOrPowerOff(context, launcher);
        return;
    }
    CleanLogFolder(AppPaths::LogDir(), kLogKeepCount, kLogMaxCount, kLogKeepBytes, kLogMaxBytes, kLogMaxAge);

    Instrument& instrument = Instrument::Global();
    instrument.LoadBrand();
    k2200::language_file().RegisterSections();
    engine_texts::BindToSections();

    // The data disc's configuration replaces the settings file.
    const std::string disc = AppPaths::DiscDir();
    startup::ImportDiscConfiguration(disc);
    startup::DetectBoards();
    store.LoadAll(true);
    store.LoadBatteryLevels();
    if (!disc.empty()) LoadSettingsFile(k2200::path_join(disc, "qr7ex.cfg"), true);
    LoadSettingsFile(k2200::path_join(AppPaths::RootDir(), "hw.ini"), false);
    // The boards' USB ids are settings: the driver is loaded once they are read.
    SignalSourceHw::LoadDriver(AppPaths::MainCfg());
    // The serial ports' reservations, the device control that restarts a hung
    // port and the reset board live until the run ends. Nothing here sends the
    // board's "ready" while the program runs, so its watchdog is switched off.
    const startup::SerialPortServices serialPorts(options_.sysRoot);
    k2200::register_reset_board();
    std::unique_ptr<Resetator> resetator;
    if (const auto factory = resetator_factory().Get()) resetator = factory->Create("Resetator");
    if (resetator && resetator->IsUsed()) resetator->DisableWatchdog();
    cmd.LogArguments(QR7CCommandLineInfo::RawCommandLine(argc, argv));

    if (!cmd.project.empty()) {
        store.SaveAll();
        // After the save: the run replays as fast as it can on the channels it
        // needs, and the user's own replay settings stay in the file.
        InstrumentGlobals::Global().PrepareForProjectRun();
        exitCode_ = SignalAnalysis::RunRecordIntoProject(cmd.record, cmd.project, cmd.id);
        return;
    }
    InstrumentGlobals::Global().commandLineRecord = cmd.record;

    utils::SingleInstance instance;
    if (!instance.Acquire("tandril")) {
        // Said on the terminal as well: a start that does nothing must say why.
        const std::string why = startup::InstanceRefusal(instance);
        app_log_ref().Log(0, why);
        std::fprintf(stderr, "%s\n", why.c_str());
        exitCode_ = instance.HeldElsewhere() ? kExitAnotherInstance : kExitLockNotOpened;
        return;
    }
    context.virtualPowerOff = InstrumentGlobals::Global().virtualPowerOff;
    context.logOffAllowed = InstrumentGlobals::Global().logOffOption;
    RunWindow(cmd);
    ReportUnsaved();

    utils::FtdiLibrary::Unload();
    utils::DeletePath(k2200::path_join(AppPaths::RecorderDir(), "tmp"));
    utils::RemoveTemporaryRecordings(AppPaths::RecorderDir());
    app_log_ref().Log(0, "App Endpoint");
    if (shell::RunRestartOrLogOff(context, launcher)) return;
    instance.Release();
    shell::RunUpdateOrPowerOff(context, launcher);
    instrument.ReleaseSlots();
}

std::string CQR7App::WorkFolderErrorLine(const std::string& consequence) const {
    return k2200::texts::Messages.WorkFolderNotWritable + ": " + AppPaths::WorkDir() + " (" + workFolderError_ +
           "). " + consequence;
}

void CQR7App::ReportUnsaved() {
    for (const std::string& project : UnsavedProjects) {
        const std::string line =
            k2200::FormatText(k2200::texts::Messages, k2200::texts::Messages.DataNotSaved, project);
        app_log_ref().Log(0, line);
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Still not writable: nothing of this run was kept.
    if (!workFolderError_.empty()) {
        workFolderError_ = startup::DataFolderWriteError();
        if (!workFolderError_.empty()) {
            const std::string line = WorkFolderErrorLine(k2200::texts::Messages.SettingsNotSaved);
            app_log_ref().Log(0, line);
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    if (!UnsavedProjects.empty() || !workFolderError_.empty()) exitCode_ = kExitNotSaved;
}

void CQR7App::InstallEngineServices() {
    InstallPlayedRecordings();
    InstallRecordWriter();
    InstallAudioPlayer();
}

void CQR7App::RunWindow(const QR7CCommandLineInfo& cmd) {
    // The services the interface offers to the layers below it.
    DialogUserPrompt prompt;
    prompt.SetTextEntry(&edit_text);
    utils::SetUserPrompt(&prompt);
    utils::InstallProgramPower();
    shell::DataDiscSlot().Set(std::make_shared<shell::DataDiscServicesImpl>());
    screens::InstallCalibrationCheck();
    shell::ConditionScriptSlot().Set(std::make_shared<shell::OnlineProjectsImport>());
    // The home screen's remote control: the disc's script that the main
    // window found at start.
    screens::LauncherServices& home = screens::LauncherServicesOf();
    home.runRemote = [] { screens::RunRemoteControl(); };
    home.remoteAvailable = [] { return Instrument::Global().remoteScript; };
    InstallAnalyserPresets();
    InstallEngineServices();
    // Parameter captions and values follow the frequency unit of the settings.
    ui::InstallUnitNames();
    utils::GetPowerManagement().SetBackend(std::make_shared<utils::LinuxPowerBackend>());
    utils::SystemClockSlot().Set(std::make_shared<utils::TimedatectlClock>());
    k2200::wendle::ApplyWendleSettings(AppPaths::SensorsDir());
    CMsgDlg::SetSafeAnswers(cmd.headless || !cmd.screenshot.empty());
    screens::InstallScreenMakers(screens::InstrumentModules);
    k2200::InstallSpeedSpectrumMaker();
    k2200::InstallGraphPropertiesDialog();
    InstallSpeedDetectorEntry(ModuleServices());
    InstallPreviewStripLayer(ModuleServices());

    std::unique_ptr<plat::Desktop> desktop = make_desktop(cmd.headless);
    {
        CQR7Dlg dialog;
        plat::Desktop& screen = *desktop;
        // With a key list the screenshot shows where the keys led; then the
        // session ends, closing whatever dialog the keys left open.
        const bool keyedShot = cmd.headless && !cmd.keys.empty() && !cmd.screenshot.empty();
        std::function<void()> keysDone;
        if (keyedShot)
            keysDone = [&screen, &dialog, &cmd] {
                write_screenshot(screen, cmd.screenshot);
                screen.Post(dialog.GetHandle(), plat::WM_ENDSESSION, 1, 0);
            };
        KeyScript keys(cmd.headless ? cmd.keys : std::vector<TimedKey>{}, keysDone);
        keys.Start();
        // Watched from the window's creation on, so that the session's end
        // also ends the questions and notices of the start-up.
        startup::SignalWatch sessionEnd;
        const auto watchSessionEnd = [&screen, &dialog, &sessionEnd] {
            const plat::Handle mainDialog = dialog.GetHandle();
            sessionEnd.Start(kSessionEndSignals, [&screen, mainDialog](int signal) {
                app_log_ref().Logf(0, "Signal %d: end of session", signal);
                screen.Post(mainDialog, plat::WM_ENDSESSION, 1, 0);
            });
        };
        if (!dialog.Open(watchSessionEnd)) {
            app_log_ref().Log(0, "The main window could not be created");
        } else {
            if (!cmd.screenshot.empty() && !keyedShot) {
                desktop->PumpMessages();
                write_screenshot(*desktop, cmd.screenshot);
                dialog.PostMessage(plat::WM_CLOSE);
            }
            if (options_.mainDialogOpened) options_.mainDialogOpened(*desktop, dialog);
            if (!workFolderError_.empty())
                MsgBox(k2200::texts::Messages.WorkFolderNotWritable,
                       AppPaths::WorkDir() + "\n" + workFolderError_ + "\n" + k2200::texts::Messages.NothingWillBeSaved);
            dialog.DoModal();
        }
    }
    CMsgDlg::SetSafeAnswers(false);
    utils::SetUserPrompt(nullptr);
}
