#include "system/power/SystemPowerManagement.h"

#include <sys/utsname.h>

#include <algorithm>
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

LinuxPowerBackend::LinuxPowerBackend(std::string sysRoot, Runner runner, Starter starter)
    : root_(std::move(sysRoot)), runner_(std::move(runner)), starter_(std::move(starter)) {}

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
    if (inhibitRefused_) return;
    inhibitRefused_ = true;
    k2200::app_log().Logf(0, "Power management: no inhibitor lock (code %d): %s", code, errors.c_str());
}

void LinuxPowerBackend::NoteEndedInhibitor() {
    if (inhibitor_.Pid() <= 0 || inhibitor_.IsRunning()) return;
    NoteRefusal(inhibitor_);
    inhibitor_ = ChildProcess{};
}

bool LinuxPowerBackend::InhibitorAnswers() {
    ChildProcess trial;
    if (!starter_(InhibitorCommand({"true"}), trial)) return false;
    switch (trial.Wait(kCommandTimeoutMs)) {
    case ChildProcess::WaitResult::Exited:
        if (trial.ExitCode() == 0) return true;
        NoteRefusal(trial);
        return false;
    case ChildProcess::WaitResult::Timeout:
        trial.Kill();
        NoteRefusal(trial);
        return false;
    case ChildProcess::WaitResult::Failed:
        // No answer to read: the lasting hold tries, and its end is noticed.
        return true;
    }
    return true;
}

bool LinuxPowerBackend::KeepAwake(bool on) {
    std::lock_guard lock(inhibitLock_);
    NoteEndedInhibitor();
    if (!on) {
        // Ended by us: not a refusal.
        if (inhibitor_.IsRunning()) inhibitor_.Kill();
        inhibitor_ = ChildProcess{};
        return true;
    }
    if (inhibitor_.IsRunning()) return true;
    if (inhibitRefused_) return false;
    // The lock is taken by the inhibitor after it has started, so its start
    // says nothing of the lock (without a system bus it ends at once, and
    // nobody would know until the next request): a first inhibitor around a
    // command that ends at once gives the login manager's answer now.
    if (!InhibitorAnswers()) return false;
    return starter_(InhibitorCommand({"sleep", "infinity"}), inhibitor_);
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
