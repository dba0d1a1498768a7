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
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "system/process/Process.h"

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
class LinuxPowerBackend : public PowerBackend {
public:
    // Runs a command to its end; true when it succeeded.
    using Runner = std::function<bool(const std::vector<std::string>& argv)>;
    // Starts a command that keeps running in the given owner.
    using Starter = std::function<bool(const std::vector<std::string>& argv, ChildProcess& process)>;

    explicit LinuxPowerBackend(std::string sysRoot = "/sys");
    LinuxPowerBackend(std::string sysRoot, Runner runner, Starter starter);

    bool HasBacklight() override;
    std::optional<uint32_t> ReadBrightness() override;
    bool WriteBrightness(uint32_t percent) override;
    bool KeepAwake(bool on) override;

private:
    // The backlight's folder; empty when there is none.
    std::string Backlight() const;
    // An inhibitor that ended by itself could not take the lock (no login
    // manager, no bus): said once in the log, and not asked again.
    void NoteEndedInhibitor();
    void NoteRefusal(ChildProcess& ended);
    // Whether the login manager grants the lock: an inhibitor around a command
    // that ends at once, waited for (a refusal is noted).
    bool InhibitorAnswers();

    std::string root_;
    Runner runner_;
    Starter starter_;
    std::mutex inhibitLock_;
    ChildProcess inhibitor_;
    bool inhibitRefused_ = false;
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
