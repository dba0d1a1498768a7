#include "system/power/SystemPowerManagement.h"

#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/log/Logger.h"
#include "core/text/Format.h"

namespace fs = std::filesystem;

namespace utils {

namespace {

constexpr uint32_t kCommandTimeoutMs = 30'000;
// The watcher's looks at a request (whose answer comes in milliseconds, so
// the first look is soon; they grow apart while the bus keeps it waiting) and
// at a lock held for the session (which ends only when something is amiss).
constexpr uint32_t kFirstRequestLookMs = 10;
constexpr uint32_t kHoldLookMs = 500;

bool ReadNumber(const fs::path& path, long long& value) {
    std::ifstream in(path);
    return static_cast<bool>(in >> value);
}

} // namespace

LinuxPowerBackend::LinuxPowerBackend(std::string sysRoot)
    : LinuxPowerBackend(
          std::move(sysRoot), [](const std::vector<std::string>& argv) { return RunProcess(argv, kCommandTimeoutMs); },
          [](const std::vector<std::string>& argv, ChildProcess& process) {
              return StartProcessKeepingErrors(argv, process);
          }) {}

LinuxPowerBackend::LinuxPowerBackend(std::string sysRoot, Runner runner, Starter starter, uint32_t answerBoundMs)
    : root_(std::move(sysRoot)), runner_(std::move(runner)), starter_(std::move(starter)),
      answerBoundMs_(answerBoundMs) {}

LinuxPowerBackend::~LinuxPowerBackend() { watcher_.Stop(WorkerThread::kDestructorWaitMs); }

std::string LinuxPowerBackend::Backlight() const {
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ + "/class/backlight", ec))
        names.push_back(entry.path().string());
    if (names.empty()) return {};
    std::sort(names.begin(), names.end());
    return names.front();
}

bool LinuxPowerBackend::HasBacklight() { return !Backlight().empty(); }

std::optional<uint32_t> LinuxPowerBackend::ReadBrightness() {
    const fs::path folder = Backlight();
    long long value = 0;
    long long max = 0;
    if (folder.empty() || !ReadNumber(folder / "brightness", value) || !ReadNumber(folder / "max_brightness", max) ||
        max <= 0 || value < 0)
        return std::nullopt;
    return static_cast<uint32_t>(std::lround(static_cast<double>(std::min(value, max)) * 100.0 / max));
}

bool LinuxPowerBackend::WriteBrightness(uint32_t percent) {
    const fs::path folder = Backlight();
    long long max = 0;
    if (folder.empty() || !ReadNumber(folder / "max_brightness", max) || max <= 0) return false;
    const long long raw = std::lround(static_cast<double>(std::min(percent, 100u)) * max / 100.0);
    {
        std::ofstream out(folder / "brightness");
        if (out && (out << raw << '\n') && out.flush()) return true;
    }
    // Not ours to write: the login manager sets it for the session's user.
    return runner_({"busctl", "call", "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                    "org.freedesktop.login1.Session", "SetBrightness", "ssu", "backlight", folder.filename().string(),
                    std::to_string(raw)});
}

namespace {

// systemd-inhibit with its options and the command it holds the lock for.
std::vector<std::string> InhibitorCommand(const std::vector<std::string>& command) {
    std::vector<std::string> argv = {"systemd-inhibit", "--what=idle:sleep", "--who=Tandril",
                                     "--why=Measurement running", "--mode=block"};
    argv.insert(argv.end(), command.begin(), command.end());
    return argv;
}

} // namespace

void LinuxPowerBackend::NoteRefusal(ChildProcess& ended) {
    std::string errors = ended.ErrorOutput();
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
    const int code = ended.ExitCode().value_or(-1);
    if (inhibitRefused_.exchange(true)) return;
    k2200::app_log().Logf(0, "Power management: no inhibitor lock (code %d): %s", code, errors.c_str());
}

LinuxPowerBackend::Answer LinuxPowerBackend::AwaitAnswer(ChildProcess& request) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerBoundMs_);
    for (uint32_t step = kFirstRequestLookMs;; step = std::min(2 * step, kHoldLookMs)) {
        if (request.Pid() <= 0) return Answer::Unknown;
        if (!request.IsRunning()) {
            if (!request.ExitCode()) return Answer::Unknown;
            return *request.ExitCode() == 0 ? Answer::Granted : Answer::Refused;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Answer::None;
        const auto look = std::min<long long>(left.count(), step);
        if (watcher_.WaitStop(static_cast<uint32_t>(look)) == plat::WaitResult::Signalled) return Answer::Stopped;
    }
}

void LinuxPowerBackend::Watch(ChildProcess& request) {
    bool toldNoAnswer = false;
    for (bool answered = false; !answered;) {
        switch (AwaitAnswer(request)) {
        case Answer::Stopped:
            request.Kill();
            return;
        case Answer::Refused:
            NoteRefusal(request);
            return;
        case Answer::None:
            // Not a refusal: the login manager may be busy or restarting.
            request.Kill();
            if (!toldNoAnswer)
                k2200::app_log().Logf(0, "Power management: no answer to the inhibitor lock within %u ms: asked again",
                                      answerBoundMs_);
            toldNoAnswer = true;
            if (!starter_(InhibitorCommand({"true"}), request)) return;
            break;
        case Answer::Granted:
        case Answer::Unknown:
            // Unknown: no answer to read; the lasting lock tries, and its end is noticed.
            answered = true;
            break;
        }
    }
    ChildProcess lock;
    if (!starter_(InhibitorCommand({"sleep", "infinity"}), lock)) return;
    while (watcher_.WaitStop(kHoldLookMs) != plat::WaitResult::Signalled) {
        if (lock.Pid() > 0 && !lock.IsRunning()) {
            NoteRefusal(lock);
            return;
        }
    }
    // Ended by us: not a refusal.
    lock.Kill();
}

bool LinuxPowerBackend::KeepAwake(bool on) {
    std::lock_guard lock(inhibitLock_);
    if (!on) {
        // The watcher ends its request or its lock, killed and reaped, as it returns.
        watcher_.Stop(WorkerThread::kDestructorWaitMs);
        return true;
    }
    if (inhibitRefused_) return false;
    // Asked already, or held.
    if (watcher_.IsThreadAlive()) return true;
    // The lock is taken by the inhibitor after it has started, so its start
    // says nothing of the lock (without a system bus it ends at once): a first
    // inhibitor around a command that ends at once gives the login manager's
    // answer, which the watcher awaits. Started here, so that a program that
    // cannot be started fails the hold at once.
    auto request = std::make_shared<ChildProcess>();
    if (!starter_(InhibitorCommand({"true"}), *request)) return false;
    // The body keeps no process of its own once it has returned.
    if (watcher_.Start([this, request] {
            Watch(*request);
            *request = ChildProcess{};
        }))
        return true;
    request->Kill();
    return false;
}

void SystemPowerManagement::SetBackend(std::shared_ptr<PowerBackend> backend) {
    std::lock_guard lock(lock_);
    backend_ = std::move(backend);
    bound_ = false;
}

std::shared_ptr<PowerBackend> SystemPowerManagement::Backend() const {
    std::lock_guard lock(lock_);
    return bound_ ? backend_ : nullptr;
}

bool SystemPowerManagement::Initialize() {
    Release();
    k2200::app_log().Log(0, "Initializing power management");
    utsname name{};
    int major = 0;
    int minor = 0;
    if (uname(&name) == 0) std::sscanf(name.release, "%d.%d", &major, &minor);
    k2200::app_log().Logf(0, "Kernel version: %d.%d", major, minor);
    std::shared_ptr<PowerBackend> backend;
    {
        std::lock_guard lock(lock_);
        backend = backend_;
    }
    const bool backlight = backend && backend->HasBacklight();
    if (!backlight) k2200::app_log().Log(0, "Power management: no display backlight to control");
    std::lock_guard lock(lock_);
    bound_ = backlight && backend == backend_;
    return true;
}

void SystemPowerManagement::Release() {
    std::lock_guard lock(lock_);
    bound_ = false;
}

void SystemPowerManagement::GetBrightness(uint32_t& percent) {
    percent = 100;
    const auto backend = Backend();
    if (!backend) return;
    if (const auto value = backend->ReadBrightness())
        percent = *value;
    else
        k2200::app_log().Log(0, "GetBrightness read ERROR");
}

void SystemPowerManagement::Step(uint32_t& percent, int delta) {
    uint32_t current = 100;
    GetBrightness(current);
    const int target = static_cast<int>(std::min(current, 100u) / 10 * 10) + delta;
    SetBrightness(static_cast<uint32_t>(std::clamp(target, 0, 100)));
    GetBrightness(percent);
}

void SystemPowerManagement::BrightnessDown(uint32_t& percent) { Step(percent, -10); }

void SystemPowerManagement::BrightnessUp(uint32_t& percent) { Step(percent, 10); }

void SystemPowerManagement::SetBrightness(uint32_t percent) {
    const auto backend = Backend();
    if (!backend) return;
    k2200::app_log().Logf(0, "SystemPowerManagement::SetBrightness: index = %d", static_cast<int>(percent));
    // The backlight takes the value at once; there is no scheme to activate again.
    if (!backend->WriteBrightness(percent)) k2200::app_log().Log(0, "SetBrightness write ERROR");
}

bool SystemPowerManagement::IsSupported() const {
    std::shared_ptr<PowerBackend> backend;
    {
        std::lock_guard lock(lock_);
        backend = backend_;
    }
    return backend && backend->ReadDisplayTurnoffSeconds().has_value();
}

uint32_t SystemPowerManagement::GetDisplayTurnoffMinutes() {
    std::shared_ptr<PowerBackend> backend;
    {
        std::lock_guard lock(lock_);
        backend = backend_;
    }
    if (const auto seconds = backend ? backend->ReadDisplayTurnoffSeconds() : std::nullopt) return *seconds / 60;
    k2200::app_log().Log(0, "SystemPowerManagement::GetDisplayTurnoffMinutes: not available on this system");
    return 0;
}

void SystemPowerManagement::SetDisplayTurnoffMinutes(uint32_t minutes) {
    k2200::app_log().Logf(0, "SystemPowerManagement::SetDisplayTurnoffMinutes: value = %d", static_cast<int>(minutes));
    std::shared_ptr<PowerBackend> backend;
    {
        std::lock_guard lock(lock_);
        backend = backend_;
    }
    // Whole minutes of seconds; a value too large for the seconds is capped.
    const uint32_t seconds = minutes > UINT32_MAX / 60 ? UINT32_MAX / 60 * 60 : minutes * 60;
    if (!backend || !backend->ReadDisplayTurnoffSeconds())
        k2200::app_log().Log(0, "SystemPowerManagement::SetDisplayTurnoffMinutes: not available on this system");
    else if (!backend->WriteDisplayTurnoffSeconds(seconds))
        k2200::app_log().Log(0, "SystemPowerManagement::SetDisplayTurnoffMinutes: write ERROR");
}

// The backend is asked under the holders' lock: a release and a new hold on
// two threads reach it in the order of the count, so it is never left told
// the opposite of what the holders want.
void SystemPowerManagement::KeepDisplayOn() {
    std::lock_guard hold(holdLock_);
    if (holds_++ > 0) return;
    std::shared_ptr<PowerBackend> backend;
    {
        std::lock_guard lock(lock_);
        backend = backend_;
    }
    if (!backend || !backend->KeepAwake(true)) k2200::app_log().Log(0, "KeepDisplayOn ERROR");
}

void SystemPowerManagement::AllowDisplayOff() {
    std::lock_guard hold(holdLock_);
    // A release without a hold gives back nothing, least of all another's.
    if (holds_ == 0 || --holds_ > 0) return;
    std::shared_ptr<PowerBackend> backend;
    {
        std::lock_guard lock(lock_);
        backend = backend_;
    }
    if (!backend || !backend->KeepAwake(false)) k2200::app_log().Log(0, "AllowDisplayOff ERROR");
}

SystemPowerManagement& GetPowerManagement() {
    static SystemPowerManagement instance;
    return instance;
}

} // namespace utils
