/*
 * Brings the service up, keeps it running and takes it down again. Run takes the two instance
 * locks, opens the logs, loads the settings and then wires a watchdog factory, a data server maker
 * and the command handlers into one ServiceThreads object before starting it. That object doubles
 * as the running state: Run, Stop and the destructor all test whether threads_ is set. Stop goes
 * back through the same stages and gives up the locks last. The free functions for host addresses
 * and default files need no host object.
 */
#include "server/host/ServiceHost.h"

#include "engine-build/EngineDefaults.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/files/SafeFiles.h"
#include "online/MeasScript.h"
#include "online/SharedMemBlock.h"
#include "platform/SharedMemory.h"
#include "server/data/DataServer.h"
#include "server/data/UnitStatus.h"
#include "server/host/FileUtils.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaLogins.h"
#include "system/process/CrashHandler.h"
#include "system/process/SystemClock.h"
#include "system/process/SingleInstance.h"
#include "system/process/SystemPower.h"

namespace k2200::service {
namespace {

// Milliseconds the external watchdog program gets to end after SIGTERM before StopExternalWatchdog
// ends it by force.
constexpr uint32_t kExternalWatchdogStopMs = 5000;
// One service a lock folder: the lock beside the engine's, in the same folder.
constexpr const char* kInstanceLockName = "pellion";
// One service a unit folder: Data/Pellion.lock, whatever the lock folder is
// (the command port never writes or removes it).
constexpr const char* kUnitLockName = "Pellion";
// The engine's one-instance lock, in the lock folder.
constexpr const char* kEngineLockName = "kolvane";

} // namespace

// Resolves the machine's own host name and joins its IPv4 and IPv6 addresses in the order the
// resolver gives them. A failed lookup gives an empty text, so the log line that uses it simply
// ends after "IP:".
std::string GetHostAddresses() {
    // Zero-filled and passed one byte short, so the name stays terminated even when gethostname
    // cuts it and writes no NUL.
    char host[128] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // With one socket type asked for, getaddrinfo does not repeat each address for stream,
    // datagram and raw sockets.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* results = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &results) != 0) return {};
    std::string text;
    for (addrinfo* r = results; r; r = r->ai_next) {
        char buffer[INET6_ADDRSTRLEN] = {};
        const void* address = nullptr;
        if (r->ai_family == AF_INET) address = &reinterpret_cast<sockaddr_in*>(r->ai_addr)->sin_addr;
        else if (r->ai_family == AF_INET6) address = &reinterpret_cast<sockaddr_in6*>(r->ai_addr)->sin6_addr;
        // Other address families leave the pointer null and are skipped, as is an address that
        // cannot be turned into text; the separator is added only after this test, so no skipped
        // entry leaves a stray one.
        if (!address || !::inet_ntop(r->ai_family, address, buffer, sizeof buffer)) continue;
        if (!text.empty()) text += " // ";
        text += buffer;
    }
    ::freeaddrinfo(results);
    return text;
}

ServiceHost::ServiceHost(Options options) : options_(std::move(options)) {}

// Covers a host that goes out of scope while still running. After Stop or a failed Run threads_ is
// null and nothing happens here.
ServiceHost::~ServiceHost() {
    if (threads_) Stop(false);
}

// Does more than log: it also installs the crash handler, and it reads the login file to count its
// entries. It needs paths_ and settings_ filled and the log open, which is why Run calls it only
// after those steps.
void ServiceHost::LogConfiguration() {
    ServiceSettings& s = *settings_;
    WriteLog("===============");
    const BuildStamp built = ServiceBuildStamp();
    if (const auto version = GetFileVersion("/proc/self/exe"))
        WriteLog("Service v %d.%d.%d.%d build(%s - %s)  is running...", version->major, version->minor, version->build,
                 version->revision, built.date, built.time);
    else
        WriteLog("Service is running...");
    WriteLog("IP:%s", GetHostAddresses().c_str());
    char host[128] = {};
    ::gethostname(host, sizeof host - 1);
    WriteLog("HostName:%s", host);
    WriteLog("Cfg:%s - %d", s.Path().c_str(), s.FileExists() ? 1 : 0);
    s.LogUnreadLines();
    WriteLog("Cfg UA Port:%d", s.GetUaPort());
    WriteLog("Cfg UA Float:%d", s.GetUaFloat() ? 1 : 0);
    WriteLog("Cfg UA Allow transfer:%d", s.GetUaAllowTransferSubscriptions() ? 1 : 0);
    WriteLog("Cfg UA Old behaviour:%d", s.GetUaOldBehaviour() ? 1 : 0);
    WriteLog("Cfg UA ScalarValuesRank:%d", s.GetUaScalarRank());
    WriteLog("Cfg UA RemoveIdAlterNames:%d", s.GetUaRemoveIdAlterNames() ? 1 : 0);
    WriteLog("Cfg UA Update rate:%d", s.GetUaUpdateRateMS());
    WriteLog("Cfg UA Prefix:%s", s.GetUaGlobPrefix().c_str());
    WriteLog("Cfg UA Bind:%s", s.GetUaBind().c_str());
    WriteLog("Cfg UA Channel timeout:%d s", s.GetUaChannelTimeoutSec());
    WriteLog("Cfg UA Max connections per peer:%d", s.GetUaMaxConnectionsPerPeer());
    WriteLog("Cfg UA Max monitored items:%d, per session:%d", s.GetUaMaxMonitoredItems(),
             s.GetUaMaxMonitoredItemsPerSession());
    WriteLog("Cfg UA Login delay at most:%d ms", s.GetUaLoginDelayMaxMs());
    WriteLog("Cfg Log files roll over at:%d KB", s.GetLogFileMaxKB());
    // Only their count: names and hashes never go into a log.
    WriteLog("Cfg UA Users:%d", int(LoadUaLogins(paths_.uaLoginsFile).size()));
    if (s.IsRestartEnabled()) WriteLog("Restart : enabled - %d minutes", s.GetRestartMin());
    else WriteLog("Restart : not enabled");
    utils::InstallCrashHandler(paths_.logFolder);
    // No minidump here: the handler writes the crashing thread's backtrace.
    WriteLog("CrashDump enabled... a crash writes its backtrace to %s", utils::CrashDumpPath().c_str());
    if (s.GetRestartOnConfig()) WriteLog("RestartOnCfg enabled...");
    WriteLog("MinimalTimeDiffMSec to settime : %d", s.GetMinimalTimeDiffMSec());
    WriteLog("Cmd listen address:%s", s.GetListenAddress().c_str());
    WriteLog("Cmd port:%d", s.GetCommandPort());
    WriteLog("Cfg Engine ports:%d,%d", s.GetEngineCommandPort(), s.GetEngineDataPort());
    std::string users;
    // The comma goes before every name but the first, so two names read "a,b". An empty list is
    // logged as the service's own user.
    for (const std::string& name : s.GetAllowedUsers()) users += (users.empty() ? "" : ",") + name;
    WriteLog("Cmd allowed users:%s", users.empty() ? "(the service's own)" : users.c_str());
}

// A second call while running changes nothing and reports success. The order matters: locks before
// logs, logs before settings, handlers before the command server. Each refusal gives back what was
// taken so far, so a failed Run leaves threads_ null and both locks free.
bool ServiceHost::Run() {
    if (threads_) return true;
    paths_ = ServicePaths::ForRoot(options_.root);
    std::error_code error;
    std::filesystem::create_directories(paths_.logFolder, error);
    // Before the logs open: the OPC log of a running service starts afresh
    // at each open. The unit folder's own lock first: another lock folder, or
    // another name for the same folder, finds it held all the same.
    if (!unitInstance_.Acquire(kUnitLockName, paths_.dataFolder))
        return Refuse(unitInstance_, kUnitLockName, paths_.dataFolder);
    if (!instance_.Acquire(kInstanceLockName)) {
        // The unit lock was taken just above; giving it back here keeps a refused process from
        // blocking the unit folder for another service.
        unitInstance_.Release();
        return Refuse(instance_, kInstanceLockName, utils::SingleInstance::LockDir());
    }
    // The log first: the settings log the values they refuse as they read them.
    ServiceLog::Instance().Open(paths_.serviceLog, paths_.opcLog);
    settings_ = std::make_unique<ServiceSettings>(paths_.settingsFile);
    // Until here the writers use the limit they were opened with. The value is widened before the
    // multiplication: 2097152 KB gives 2147483648 bytes, one more than a 32-bit int can hold.
    ServiceLog::Instance().SetRotateBytes(uint64_t(settings_->GetLogFileMaxKB()) * 1024);
    LogConfiguration();
    // The prefix is process-wide and must be set before any thread opens a shared block; the
    // engine gets the same one through its -shm argument. An empty setting leaves the current
    // prefix as it is.
    if (const std::string prefix = settings_->GetSharedMemoryPrefix(); !prefix.empty())
        plat::shared_memory_settings().namePrefix = prefix;

    clock_ = options_.clock ? options_.clock : std::make_shared<utils::RealtimeClock>();
    // The lambdas below keep this raw pointer. It stays valid because settings_ is declared before
    // threads_, so it is destroyed after it, and Run replaces it only when no threads exist.
    ServiceSettings* settings = settings_.get();
    const ServicePaths paths = paths_;
    const WatchdogTimings timings = options_.timings;
    // Each call builds a complete set: engine process, signals, clock and the watchdog over them.
    // Paths and timings are copied into the lambda, while the settings are read at the time of the
    // call, so a new run picks up the values held then.
    auto factory = [paths, settings, timings](DataServerSlot& slot, const std::atomic<bool>& powerOff) {
        ServiceThreads::WatchdogRun run;
        // The engine listens on the ports the data server's link uses.
        std::vector<std::string> arguments{"--root", paths.root,
                                           "-ports:" + std::to_string(settings->GetEngineCommandPort()) + "," +
                                               std::to_string(settings->GetEngineDataPort())};
        // And meets the service in the same shared blocks.
        if (const std::string& prefix = plat::shared_memory_settings().namePrefix; !prefix.empty())
            arguments.push_back("-shm:" + prefix);
        // An engine that takes its lock after this service was killed ends
        // itself: the next service would not know it.
        arguments.push_back("-service:" + std::to_string(::getpid()));
        run.engine = std::make_unique<LocalEngineProcess>(paths.engineProgram, std::move(arguments), kEngineLockName,
                                                          utils::SingleInstance::LockDir());
        run.signals = std::make_unique<SharedEngineSignals>();
        run.clock = std::make_unique<TickClock>();
        // The parts hold plain pointers to objects that run owns. Returning run moves only its
        // unique_ptrs, not the objects, so the pointers remain good; the owners must live as long
        // as the watchdog does.
        EngineWatchdog::Parts parts;
        parts.engine = run.engine.get();
        parts.signals = run.signals.get();
        parts.clock = run.clock.get();
        parts.dataServer = &slot;
        // Either script is enough; only when both are missing does this report false.
        parts.scriptsPresent = [paths] { return FileExists(paths.engineScript) || FileExists(paths.vexelScript); };
        // Existence and execute permission are asked separately, so that a missing engine program
        // can be told from one that lacks its execute bit.
        parts.programPresent = [paths] { return ::access(paths.engineProgram.c_str(), F_OK) == 0; };
        parts.programExecutable = [paths] { return ::access(paths.engineProgram.c_str(), X_OK) == 0; };
        parts.emptyStatusBlocks = empty_unit_status_blocks;
        parts.programPath = paths.engineProgram;
        // A callable, so the restart interval is read from the settings at each use, unlike the
        // stall limit below, which is fixed when the watchdog is built.
        parts.restartMinutes = [settings] { return settings->GetRestartMin(); };
        parts.power = utils::GetSystemPower();
        parts.powerOff = &powerOff;
        WatchdogTimings adjusted = timings;
        // The setting replaces whatever stall time the options carried; the other timings pass
        // through. A setting of 30 seconds becomes 30000 ms.
        adjusted.stalledMs = uint32_t(settings->GetEngineStalledSec()) * 1000;
        run.watchdog = std::make_unique<EngineWatchdog>(std::move(parts), adjusted);
        return run;
    };
    // From here Running() is true and Stop would act, although no thread has been started yet.
    threads_ = std::make_unique<ServiceThreads>(table_, factory);
    threads_->SetRebootNotice(options_.rebootAsked);
    // The maker is stored in the very slot it points to, so the captured pointer cannot outlast
    // its target. It serves to hand the slot's stall flag to the data server's link.
    DataServerSlot* slot = &threads_->DataServer();
    slot->maker = options_.dataServerMaker ? options_.dataServerMaker : [paths, settings, slot] {
        CK58DataServer::Options o;
        o.dataFolder = paths.dataFolder;
        o.limitsFile = paths.limitsFile;
        o.opcNamesFile = paths.opcNamesFile;
        o.vexelFile = paths.vexelScript;
        // Bad binary data gets a folder, the log folder, only when the setting asks for it;
        // otherwise the option keeps its default.
        if (settings->GetLogBadBinary()) o.badBinaryFolder = paths.logFolder;
        o.link.commandPort = uint16_t(settings->GetEngineCommandPort());
        o.link.dataPort = uint16_t(settings->GetEngineDataPort());
        o.link.logComm = settings->GetLogComm();
        o.link.engineStalled = &slot->engineStalled;
        o.removeIdAlterNames = settings->GetUaRemoveIdAlterNames();
        o.oldBehaviour = settings->GetUaOldBehaviour();
        CK58DataServer::Options::Ua ua;
        ua.host = UaHostOptions(*settings, paths.uaLoginsFile);
        ua.naming.useFloat = settings->GetUaFloat();
        ua.naming.scalarRank = settings->GetUaScalarRank();
        ua.naming.globPrefix = settings->GetUaGlobPrefix();
        ua.naming.oldBehaviour = settings->GetUaOldBehaviour();
        ua.logSpeed = settings->GetLogUaSpeed();
        ua.additInfo = settings->GetVexelAdditInfo();
        o.ua = std::move(ua);
        // The unit's state from the engine's blocks, published through the
        // data server's status variables when it has them.
        o.statusMaker = UnitStatusFactory{};
        return std::unique_ptr<EngineDataServer>(std::make_unique<CK58DataServer>(std::move(o)));
    };

    // The context refers to this host's paths, settings and clock, and its watchdog calls go to
    // threads_. Whatever uses it must therefore not run once threads_ is gone.
    CommandContext context;
    context.paths = &paths_;
    context.settings = settings_.get();
    context.clock = clock_.get();
    ServiceThreads* threads = threads_.get();
    context.startWatchdog = [threads] { return threads->StartWatchdog(); };
    context.stopWatchdog = [threads] { threads->StopWatchdog(); };
    context.watchdogRunning = [threads] { return threads->WatchdogRunning(); };
    context.dataServer = &threads_->DataServer();
    // All four groups are registered before the command server starts, so the first client already
    // finds the full table.
    RegisterUnitCommands(table_, context);
    RegisterEngineDataCommands(table_, context);
    RegisterConfigCommands(table_, context);
    RegisterFileCommands(table_, context);

    CommandServer::Options server;
    server.address = settings_->GetListenAddress();
    // The option wins whenever it is present, even when its value is 0; the setting counts only
    // when no option was given.
    server.port = options_.commandPort ? *options_.commandPort : uint16_t(settings_->GetCommandPort());
    server.maxBlockBytes = settings_->GetMaxBlockBytes();
    server.maxClients = settings_->GetMaxClients();
    server.maxClientsPerPeer = settings_->GetMaxClientsPerPeer();
    server.requestTimeoutSec = uint32_t(settings_->GetRequestTimeoutSec());
    server.requestTimeoutMsOverride = uint32_t(settings_->GetRequestTimeoutMs());
    server.allowedPeers = settings_->GetAllowedPeers();
    std::vector<std::string> unknownUsers;
    server.localUsers.AddNames(settings_->GetAllowedUsers(), &unknownUsers);
    // A configured name without a matching user is reported, and the start goes on.
    for (const std::string& name : unknownUsers) WriteLog("Cfg Socket/AllowedUsers: no user '%s'", name.c_str());
    const int32_t idle = settings_->GetSocketIdleTimeoutSec();
    // Zero and negative settings do not switch the idle limit off, they select one hour: 0 and -5
    // both give 3600, while 120 stays 120.
    server.idleTimeoutSec = idle > 0 ? uint32_t(idle) : 3600u;
    threads_->Start(server);
    if (!threads_->Server().IsListening()) {
        // Nothing was started: without its command port the unit cannot be
        // run, and the engine is never started without it.
        const int error = threads_->Server().LastError();
        const std::string port = server.address + ":" + std::to_string(server.port);
        const std::string why = (error == EADDRINUSE ? "The command port " + port + " is held by another program ("
                                                     : "The command port " + port + " cannot be opened (") +
                                std::to_string(error) + ", " + std::strerror(error) + "): the service is not started";
        WriteLog("%s", why.c_str());
        std::fprintf(stderr, "pellion: %s\n", why.c_str());
        // Undone in reverse order. With threads_ null, Running() is false and the destructor will
        // not try to stop anything.
        threads_.reset();
        ServiceLog::Instance().Close();
        instance_.Release();
        unitInstance_.Release();
        return false;
    }
    // Comes last, once the command port is open, so that no outside program watches a service that
    // failed to start. Its failure does not change the result of Run.
    StartExternalWatchdog();
    return true;
}

// Names the holder's pid when the lock file gives one, and otherwise tells a held lock from one
// that could not be taken. It uses a writer of its own because ServiceLog::Open would delete the
// OPC log of the running service. The result is false so that Run can return it directly.
bool ServiceHost::Refuse(const utils::SingleInstance& lock, const std::string& name, const std::string& folder) {
    const auto holder = utils::SingleInstance::Holder(name, folder);
    const std::string why =
        holder ? "Another instance of the service is already running (pid " + std::to_string(*holder) +
                     "): this one is not started"
               : "The service's lock file in " + folder + (lock.HeldElsewhere() ? " is held" : " cannot be taken") +
                     ": the service is not started";
    // One line appended to the running one's log, which is never rotated
    // from here; its other files stay as they are.
    LogFileWriter log(std::numeric_limits<uint64_t>::max());
    log.Open(paths_.serviceLog, false);
    log.Write(FormatLogLine(why));
    std::fprintf(stderr, "pellion: %s\n", why.c_str());
    return false;
}

// Ends in one of three ways: an already running program is adopted through foundWatchdog_, a
// missing one is skipped, or a new child is started in externalWatchdog_. StopExternalWatchdog
// tells the cases apart by those two members.
void ServiceHost::StartExternalWatchdog() {
    WriteLog("Testing WD");
    // One that a killed service left running watches on: a second would
    // watch, and restart, the same service too.
    if (foundWatchdog_.Find(paths_.watchdogProgram)) {
        WriteLog("WD was already found. Server Crashed?");
        return;
    }
    if (!FileExists(paths_.watchdogProgram)) {
        // An optional program: the unit runs without it.
        WriteLog("WD program is not installed (%s): not started", paths_.watchdogProgram.c_str());
        return;
    }
    WriteLog("Running WD");
    if (utils::StartProcess({paths_.watchdogProgram}, externalWatchdog_, paths_.root)) WriteLog("WD started");
    else WriteLog("Err starting WD? (LastError:%d)", errno);
}

// An adopted program is handled first, since it is not a child of this process and has its own
// signal and wait calls. Both branches ask with SIGTERM, wait up to kExternalWatchdogStopMs and
// then use force.
void ServiceHost::StopExternalWatchdog() {
    if (foundWatchdog_.Held()) {
        WriteLog("stopping wd");
        foundWatchdog_.Signal(SIGTERM);
        if (!foundWatchdog_.WaitEnded(kExternalWatchdogStopMs)) foundWatchdog_.Signal(SIGKILL);
        foundWatchdog_.Forget();
        return;
    }
    // No child was started, for example because the program is not installed or its start failed.
    if (externalWatchdog_.Pid() <= 0) {
        WriteLog("wd was not runnig?");
        return;
    }
    WriteLog("stopping wd");
    externalWatchdog_.Signal(SIGTERM);
    if (externalWatchdog_.Wait(kExternalWatchdogStopMs) != utils::ChildProcess::WaitResult::Exited)
        externalWatchdog_.Kill();
}

// Does nothing unless the service is running, so a repeated call, or the destructor after it, has
// no effect.
void ServiceHost::Stop(bool powerOff) {
    if (!threads_) return;
    WriteLog(powerOff ? "Service stop rq - power off..." : "Service stop rq - soft stop...");
    // Must go before the threads: while it still watches, it could restart the service that is
    // being stopped.
    StopExternalWatchdog();
    // Set before the threads are stopped, so that the watchdog, which holds a pointer to this
    // flag, can see during its own stop whether the system is going down.
    threads_->SetPowerOff(powerOff);
    threads_->Stop();
    WriteLog("threads stopped....");
    threads_.reset();
    // The watchdog has ended the engine: nothing uses the unit's shared blocks
    // any more, and they would stay until the machine restarts. Every one of
    // the unit's prefix goes, whoever made it (the engine's, the service's own).
    if (!utils::SingleInstance::Holder(kEngineLockName, utils::SingleInstance::LockDir()))
        WriteLog("Shared blocks removed : %d", SharedMemBlock::RemoveAll());
    WriteLog("Service stop");
    WriteLog("===============");
    // The log files are closed before the locks are freed, so a service that starts the moment it
    // gets the locks does not share them with this one.
    ServiceLog::Instance().Close();
    instance_.Release();
    unitInstance_.Release();
}

// Works on the folders alone, without a host or a running service. The result is 0 on success, 11
// when the folders cannot be made, or the code of the writer that failed.
int WriteDefaults(const std::string& root) {
    const ServicePaths paths = ServicePaths::ForRoot(root);
    std::error_code error;
    std::filesystem::create_directories(paths.dataFolder, error);
    std::filesystem::create_directories(paths.queueFolder, error);
    std::filesystem::create_directories(paths.regulatorFolder, error);
    if (error) return 11;
    // The engine's own default work: the same writer as its first start.
    if (const ResultCode r = write_engine_defaults({paths.dataFolder + "QR7.cfg", paths.dataFolder}); r != 0) return r;
    if (!FileExists(paths.settingsFile)) {
        // The default listens on the loopback address only, so other machines cannot reach the
        // command port until the setting is changed.
        static const char kSettings[] =
            "[General]\r\nRestartMin=0\r\n[Socket]\r\nListenAddress=127.0.0.1\r\n[Exec]\r\n[Files]\r\n"
            "DeletableFolders=Regulator;Data/queue\r\n";
        if (const ResultCode r = write_file_safe(paths.dataFolder + "Pellion.ini", kSettings); r != 0) return r;
    }
    return 0;
}

} // namespace k2200::service
