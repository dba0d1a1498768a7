#include "engine-build/KolvaneApp.h"

#include <signal.h>
#include <sys/resource.h>
#include <time.h>

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <memory>
#include <thread>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/policy/EngineBuildPolicy.h"
#include "core/texts/LanguageFile.h"
#include "engine-build/EngineDefaults.h"
#include "engine-build/EngineLog.h"
#include "engine-build/StatusBlockSinks.h"
#include "engine/meas/RunnerBindings.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/sources/SignalSourceHw.h"
#include "engine/status/EngineTexts.h"
#include "online/OnlineAdmin.h"
#include "online/OnlineEngineMeasurement.h"
#include "online/OnlineInterface.h"
#include "platform/SharedMemory.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/startup/ExitActions.h"
#include "settings/startup/LogFolder.h"
#include "settings/startup/ProgramStartup.h"
#include "settings/startup/SignalWatch.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/process/SingleInstance.h"
#include "system/process/SystemPower.h"
#include "system/usbserial/FtdiLibrary.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/FolderHelpers.h"

namespace k2200 {

namespace {

constexpr uint64_t kFreshBootMs = 30000;
constexpr uint32_t kFreshBootSleepMs = 8000;
// Above normal, as far as the user may raise it (root may go further).
constexpr int kEnginePriority = -10;

// SIGTERM and SIGINT become the supervisor's stop request 1, so its cleanup
// runs as for the service's request.
constexpr std::initializer_list<int> kStopSignals = {SIGTERM, SIGINT};

uint64_t boot_uptime_ms() {
    timespec t{};
    if (clock_gettime(CLOCK_BOOTTIME, &t) != 0) return 0;
    return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

} // namespace

void KolvaneCommandLine::ParseParam(const std::string& param, bool isFlag, bool isLast) {
    std::string value;
    if (isFlag && MatchSwitch(param, "lockdir:", value)) lockDir = value;
    else if (isFlag && MatchSwitch(param, "shm:", value)) shmPrefix = value;
    else if (isFlag && MatchSwitch(param, "ports:", value)) {
        const size_t comma = value.find(',');
        firstPort = value.substr(0, comma);
        secondPort = comma == std::string::npos ? std::string() : value.substr(comma + 1);
    } else if (isFlag && MatchSwitch(param, "service:", value)) {
        int32_t pid = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pid);
        servicePid = error == std::errc() && end == value.data() + value.size() && pid > 0 ? pid : 0;
    }
    else QR7CCommandLineInfo::ParseParam(param, isFlag, isLast);
}

void KolvaneCommandLine::ParseArguments(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i] ? argv[i] : "";
        if (arg == "--root" && i + 1 < argc) {
            workdir = argv[++i] ? argv[i] : "";
            continue;
        }
        const bool isFlag = !arg.empty() && (arg[0] == '/' || arg[0] == '-');
        if (isFlag) arg.erase(0, 1);
        ParseParam(arg, isFlag, i == argc - 1);
    }
}

int KolvaneApp::Run(int argc, const char* const* argv) {
    // Before any thread starts, so that every thread inherits the mask.
    startup::SignalWatch::Block(kStopSignals);
    ::signal(SIGPIPE, SIG_IGN);
    KolvaneApp app(Options{});
    return app.Init(argc, argv);
}

uint32_t KolvaneApp::UptimeSleepMs(uint64_t uptimeMs) { return uptimeMs < kFreshBootMs ? kFreshBootSleepMs : 0; }

KolvaneApp::KolvaneApp(Options options) : options_(std::move(options)) {
    if (!options_.uptimeMs) options_.uptimeMs = boot_uptime_ms;
    if (!options_.sleep) options_.sleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

void KolvaneApp::UptimeWait() {
    const uint64_t uptime = options_.uptimeMs();
    const uint32_t sleep = UptimeSleepMs(uptime);
    if (sleep > 0) {
        app_log().Logf(0, "uptime = %u miliseconds - sleep %u miliseconds", unsigned(uptime), unsigned(sleep));
        options_.sleep(sleep);
    } else {
        app_log().Logf(0, "uptime = %llu miliseconds - no sleep", static_cast<unsigned long long>(uptime));
    }
}

int KolvaneApp::Init(int argc, const char* const* argv) {
    KolvaneCommandLine cmd;
    cmd.ParseArguments(argc, argv);
    if (!cmd.shmPrefix.empty()) plat::shared_memory_settings().namePrefix = cmd.shmPrefix;
    if (!cmd.firstPort.empty()) online_run_settings().firstPort = cmd.firstPort;
    if (!cmd.secondPort.empty()) online_run_settings().secondPort = cmd.secondPort;
    AppPaths::Init(cmd.workdir, {}, startup::DefaultWorkdir("kolvane"));
    LoadProgramVersionText();
    startup::MakeProgramFolders();
    AppPaths::WriteVersionMarker(AppPaths::DataDir());

    // The machine's power control: the reset board's restart and the exit
    // actions' power-off go through it.
    // The process's control before the engine's is given back at its end.
    struct PowerEnd {
        std::shared_ptr<utils::SystemPower> before = utils::GetSystemPower();
        ~PowerEnd() { utils::SetSystemPower(std::move(before)); }
    } powerEnd;
    utils::InstallProgramPower(options_.power);
    // The engine's differences hold from here on, for every shared part.
    EngineBuildPolicy policy;
    policy.discAllowed = [] { return InstrumentGlobals::Global().useFlash; };
    install_engine_build_policy(&policy);
    struct PolicyEnd {
        ~PolicyEnd() { install_engine_build_policy(nullptr); }
    } policyEnd;
    // The modules' audio monitors play through the sound card.
    InstallAudioPlayer();
    struct PlayerEnd {
        ~PlayerEnd() { SetSoundOutputFactory(nullptr); }
    } playerEnd;

    // A fresh work folder gets the default work; nothing existing is replaced.
    const bool firstStart = !path_exists(AppPaths::MainCfg());
    const ResultCode defaults = write_engine_defaults({AppPaths::MainCfg(), AppPaths::DataDir()});

    // The engine's logs tell what its peers sent: for the unit's user only, as the service's log.
    Logger::SetOwnerOnlyFiles(true);
    startup::OpenSettingsAndLog();
    app_log().Log(0, "Meas Engine started...");
    app_log().Logf(0, "Version: %s", ProgramVersionText().c_str());
    if (defaults != RC_OK) app_log().Logf(0, "Default work not written: code %d", int(defaults));
    else if (firstStart) app_log().Log(0, "First start: default work written");

    shell::ExecLauncher execLauncher;
    shell::ExitLauncher& launcher = options_.launcher ? *options_.launcher : execLauncher;
    shell::ExitContext context{AppPaths::ModulePath(), AppPaths::ProgramDir(), {}, false, false};
    if (!cmd.workdir.empty()) context.restartArgs.push_back("-workdir:" + cmd.workdir);
    if (!cmd.lockDir.empty()) context.restartArgs.push_back("-lockdir:" + cmd.lockDir);
    if (!cmd.shmPrefix.empty()) context.restartArgs.push_back("-shm:" + cmd.shmPrefix);
    if (!cmd.firstPort.empty()) context.restartArgs.push_back("-ports:" + cmd.firstPort + "," + cmd.secondPort);
    // A restart runs in this process, a child of the same service.
    if (cmd.servicePid > 0) context.restartArgs.push_back("-service:" + std::to_string(cmd.servicePid));

    if (ListUsbDevices(options_.sysRoot)) {
        // A boot loader: the program only flashes the firmware.
        ::UpdatePackage = AppPaths::OriginalExtifFile();
        shell::RunUpdateOrPowerOff(context, launcher);
        return kExitOk;
    }
    CleanLogFolder(AppPaths::LogDir(), kLogKeepCount, kLogMaxCount, kLogKeepBytes, kLogMaxBytes, kLogMaxAge);
    Instrument& instrument = Instrument::Global();
    instrument.LoadBrand();
    UptimeWait();
    language_file().RegisterSections();
    engine_texts::BindToSections();

    const std::string disc = get_data_disc_path();
    startup::ImportDiscConfiguration(disc);
    SettingsStore& store = SettingsStore::Global();
    store.LoadAll(true);
    if (!disc.empty()) startup::LoadSettingsFile(path_join(disc, "qr7ex.cfg"), true);
    startup::LoadSettingsFile(path_join(AppPaths::RootDir(), "hw.ini"), false);
    // The boards' USB ids are settings: the driver is loaded once they are read.
    SignalSourceHw::LoadDriver(AppPaths::MainCfg());
    // One source slot per measurement card ("num hw boards", at least one).
    if (instrument.slots.empty()) {
        const int32_t boards = InstrumentGlobals::Global().numHwBoards;
        instrument.InitCnt(uint32_t(boards > 0 ? boards : 1), uint32_t(boards > 0 ? boards : 1));
    }
    instrument.InitChannelsCnt(4, 4);
    // The device control restarts a hung serial port (the boards' links).
    const startup::SerialPortServices serialPorts(options_.sysRoot);
    // No reset board here: the supervisor owns it.
    cmd.LogArguments(QR7CCommandLineInfo::RawCommandLine(argc, argv));

    int exitCode = kExitOk;
    if (!cmd.project.empty()) {
        store.SaveAll();
        exitCode = SignalAnalysis::RunRecordIntoProject(cmd.record, cmd.project, cmd.id);
        utils::FtdiLibrary::Unload();
        return exitCode;
    }

    utils::SingleInstance instance;
    const std::string lockDir = cmd.lockDir.empty() ? utils::SingleInstance::LockDir() : cmd.lockDir;
    if (!instance.Acquire("kolvane", lockDir)) {
        app_log().Log(0, startup::InstanceRefusal(instance));
        utils::FtdiLibrary::Unload();
        return instance.HeldElsewhere() ? kExitAlreadyRunning : kExitLockNotOpened;
    }
    // A service killed while its engine started knows nothing of it any more,
    // and the next service, finding no lock, starts its own: an engine that
    // finds its service gone ends here, before it measures. Checked with the
    // lock held: a service that goes after this left the lock held before the
    // next one could start, and the next one attaches this engine by it.
    if (cmd.servicePid > 0 && ::getppid() != pid_t(cmd.servicePid)) {
        app_log().Logf(0, "The service that started the engine (pid %d) is gone: the engine ends",
                       int(cmd.servicePid));
        instance.Release();
        utils::FtdiLibrary::Unload();
        return kExitServiceGone;
    }
    if (::setpriority(PRIO_PROCESS, 0, kEnginePriority) == 0) app_log().Log(0, "Set priority ok");
    else app_log().LogWinError("Set priority error");

    {
        register_online_factories();
        install_status_blocks();
        struct BlocksEnd {
            ~BlocksEnd() { uninstall_status_blocks(); }
        } blocksEnd;
        EngineLog engineLog(ModuleSettings::Global().log.useSendingLogs);
        OnlineAdmin::Settings settings;
        settings.alwaysDisableWatchdog = InstrumentGlobals::Global().alwaysDisableWd;
        settings.logAlive = ModuleSettings::Global().log.logAlive;
        settings.logFolder = AppPaths::LogDir();
        OnlineAdmin admin(std::make_unique<OnlineEngineMeasurement>(instrument), settings);
        startup::SignalWatch stopSignals;
        stopSignals.Start(kStopSignals, [&admin](int signal) {
            app_log().Logf(0, "Signal %d: stop request 1", signal);
            admin.RequestStop(1);
        });
        admin.Run();
    }

    utils::FtdiLibrary::Unload();
    utils::DeletePath(path_join(AppPaths::RecorderDir(), "tmp"));
    utils::RemoveTemporaryRecordings(AppPaths::RecorderDir());
    app_log().Log(0, "App Endpoint");
    context.virtualPowerOff = InstrumentGlobals::Global().virtualPowerOff;
    context.logOffAllowed = InstrumentGlobals::Global().logOffOption;
    if (shell::RunRestartOrLogOff(context, launcher)) return exitCode;
    instance.Release();
    shell::RunUpdateOrPowerOff(context, launcher);
    instrument.ReleaseSlots();
    return exitCode;
}

} // namespace k2200
