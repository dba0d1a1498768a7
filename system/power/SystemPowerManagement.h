#pragma once
// The display's brightness, the display turn-off time and the keep-the-display-on
// requests of the measurement screens. The machine is reached through a
// PowerBackend: the program sets the Linux one at start, tests set the
// recording one. Without a backend, or without a display backlight, brightness
// reads give 100 and steps change nothing.
//
// The display turn-off time belongs to the desktop session on this system, not
// to a system setting: the Linux backend does not offer it, IsSupported answers
// false and callers leave it alone. A backend that offers it (a test's) is
// asked through the same calls.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "system/process/Process.h"
#include "system/threads/WorkerThread.h"

namespace utils {

class PowerBackend {
public:
    virtual ~PowerBackend() = default;
    // Whether the display has a backlight whose brightness can be read and set.
    virtual bool HasBacklight() = 0;
    // The brightness in percent; nothing when it cannot be read.
    virtual std::optional<uint32_t> ReadBrightness() = 0;
    virtual bool WriteBrightness(uint32_t percent) = 0;
    // On: keeps the display and the system awake until asked off again.
    virtual bool KeepAwake(bool on) = 0;
    // The display turn-off time in seconds (0 never); nothing when the system
    // has no such setting.
    virtual std::optional<uint32_t> ReadDisplayTurnoffSeconds() { return std::nullopt; }
    virtual bool WriteDisplayTurnoffSeconds(uint32_t seconds) { return (void)seconds, false; }
};

// The first backlight of <root>/class/backlight, set directly or, where this
// program may not write it, through systemd-logind's SetBrightness; a
// systemd-logind inhibitor lock (systemd-inhibit, held by a child process)
// keeps the display and the system awake.
//
// The login manager's answer to a hold is awaited on a watcher thread of the
// backend's own, never on the caller's: a system bus that never answers (a
// busy or restarting login manager) holds up no window. The watcher first
// asks with an inhibitor around a command that ends at once (its end is the
// answer), then holds the lock with one that lasts until the hold is let go.
// A refusal is logged when it comes and kept: no later hold asks again. No
// answer within the answer bound is no refusal: that request is ended and the
// login manager asked again while the hold is wanted. Every process of a
// hold is ended and reaped when the hold is let go and when the backend goes.
class LinuxPowerBackend : public PowerBackend {
public:
    // Runs a command to its end; true when it succeeded.
    using Runner = std::function<bool(const std::vector<std::string>& argv)>;
    // Starts a command that keeps running in the given owner. Called on the
    // caller's thread for the first request of a hold, else on the watcher's,
    // never on both at once.
    using Starter = std::function<bool(const std::vector<std::string>& argv, ChildProcess& process)>;

    // How long the login manager may take to answer a request for the lock
    // before that request is ended and made again (systemd-inhibit itself
    // gives up on a bus that does not answer only after 90 s).
    static constexpr uint32_t kAnswerBoundMs = 30'000;

    explicit LinuxPowerBackend(std::string sysRoot = "/sys");
    LinuxPowerBackend(std::string sysRoot, Runner runner, Starter starter, uint32_t answerBoundMs = kAnswerBoundMs);
    // Lets go of a hold still held.
    ~LinuxPowerBackend() override;
    LinuxPowerBackend(const LinuxPowerBackend&) = delete;
    LinuxPowerBackend& operator=(const LinuxPowerBackend&) = delete;

    bool HasBacklight() override;
    std::optional<uint32_t> ReadBrightness() override;
    bool WriteBrightness(uint32_t percent) override;
    // On: starts the request and returns at once, true when the request runs
    // or the lock is held; false when the lock was refused before or
    // systemd-inhibit cannot be started. Off: ends the request or the lock;
    // its processes have ended when it returns. Any thread.
    bool KeepAwake(bool on) override;

private:
    enum class Answer { Granted, Refused, None, Unknown, Stopped };

    // The backlight's folder; empty when there is none.
    std::string Backlight() const;
    // The body of the watcher: the answer to the first request (started by
    // KeepAwake), then the lasting lock until the stop.
    void Watch(ChildProcess& request);
    // The request's end within the answer bound: exit code 0 Granted, another
    // Refused; None at the bound, Stopped when the hold is let go first,
    // Unknown when there is no end to read (no process, or reaped elsewhere).
    Answer AwaitAnswer(ChildProcess& request);
    // An inhibitor that ended by itself could not take the lock (no login
    // manager, no bus): said once in the log, and not asked again.
    void NoteRefusal(ChildProcess& ended);

    std::string root_;
    Runner runner_;
    Starter starter_;
    uint32_t answerBoundMs_;
    // Serialises the holds' requests.
    std::mutex inhibitLock_;
    std::atomic<bool> inhibitRefused_{false};
    // Last: it ends, with its processes, before the members its body uses.
    WorkerThread watcher_;
};

// Records the requests and keeps a brightness of its own.
class RecordingPowerBackend : public PowerBackend {
public:
    bool HasBacklight() override { return hasBacklight; }
    std::optional<uint32_t> ReadBrightness() override {
        if (!readable) return std::nullopt;
        return brightness;
    }
    bool WriteBrightness(uint32_t percent) override {
        requests.push_back("brightness " + std::to_string(percent));
        if (writable) brightness = percent;
        return writable;
    }
    bool KeepAwake(bool on) override {
        requests.push_back(on ? "keep awake" : "allow sleep");
        return true;
    }
    std::optional<uint32_t> ReadDisplayTurnoffSeconds() override {
        if (!turnoffSupported) return std::nullopt;
        return turnoffSeconds;
    }
    bool WriteDisplayTurnoffSeconds(uint32_t seconds) override {
        if (!turnoffSupported) return false;
        requests.push_back("turn off " + std::to_string(seconds));
        turnoffSeconds = seconds;
        return true;
    }

    bool hasBacklight = true;
    bool turnoffSupported = false;
    uint32_t turnoffSeconds = 300;
    bool readable = true;
    bool writable = true;
    uint32_t brightness = 100;
    std::vector<std::string> requests;
};

class SystemPowerManagement {
public:
    SystemPowerManagement() = default;
    explicit SystemPowerManagement(std::shared_ptr<PowerBackend> backend) : backend_(std::move(backend)) {}
    SystemPowerManagement(const SystemPowerManagement&) = delete;
    SystemPowerManagement& operator=(const SystemPowerManagement&) = delete;

    void SetBackend(std::shared_ptr<PowerBackend> backend);

    // Logs "Initializing power management" and the kernel version, and binds
    // the backlight when there is one. True in every case.
    bool Initialize();
    // Whether the backend offers the display turn-off time (the Linux one does not).
    bool IsSupported() const;
    // A backlight is bound: the brightness can be read and set.
    bool HasActiveScheme() const { return Backend() != nullptr; }
    // Unbinds the backlight.
    void Release();

    // 100 unless a bound backlight tells otherwise.
    void GetBrightness(uint32_t& percent);
    // To the multiple of 10 below the current brightness, then 10 down or up
    // (kept within 0..100), then reads it again.
    void BrightnessDown(uint32_t& percent);
    void BrightnessUp(uint32_t& percent);
    // Nothing without a bound backlight.
    void SetBrightness(uint32_t percent);

    // Through the backend in whole minutes; without the setting: logged, 0 and
    // nothing written.
    uint32_t GetDisplayTurnoffMinutes();
    void SetDisplayTurnoffMinutes(uint32_t minutes);

    // One hold each: the main window for the program's run, a measuring
    // screen's status display while it exists. The system is asked to stay
    // awake at the first hold and let go at the last release; a release
    // without a hold does nothing. Any thread.
    void KeepDisplayOn();
    void AllowDisplayOff();

private:
    void Step(uint32_t& percent, int delta);
    std::shared_ptr<PowerBackend> Backend() const;

    mutable std::mutex lock_;
    std::shared_ptr<PowerBackend> backend_;
    bool bound_ = false;
    // Taken before lock_, never after it.
    std::mutex holdLock_;
    uint32_t holds_ = 0;
};

// The program's one instance.
SystemPowerManagement& GetPowerManagement();

} // namespace utils
