#include "server/engine/EngineWatchdog.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "online/SharedMemBlock.h"
#include "platform/ByteOrder.h"
#include "platform/Memory.h"
#include "platform/Time.h"
#include "server/host/ServiceLog.h"
#include "system/process/SystemPower.h"

namespace k2200::service {

uint32_t TickClock::NowMs() { return plat::tick_count(); }

bool TickClock::Sleep(uint32_t ms, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(mutex_);
    woken_.wait_for(lock, std::chrono::milliseconds(ms), [&stop] { return stop.load(); });
    return !stop.load();
}

void TickClock::Wake() {
    // Taking the lock orders the caller's stop flag before a sleeper's check of it.
    { std::lock_guard<std::mutex> lock(mutex_); }
    woken_.notify_all();
}

SharedEngineSignals::SharedEngineSignals()
    : heartbeat_(std::make_unique<SharedMemBlock>("K5800_WATCHDOG")),
      stop_(std::make_unique<SharedMemBlock>("K5800_STOP_RQ")) {}

SharedEngineSignals::~SharedEngineSignals() = default;

bool SharedEngineSignals::ReadHeartbeat(uint64_t& value) {
    if (!heartbeat_->ReopenForRead()) {
        heartbeat_->Close();
        return false;
    }
    uint8_t bytes[8] = {};
    int32_t length = sizeof bytes;
    if (!heartbeat_->Read(bytes, length) || length != int32_t(sizeof bytes)) {
        heartbeat_->Close();
        return false;
    }
    std::memcpy(&value, bytes, sizeof value);
    return true;
}

bool SharedEngineSignals::WriteStopRequest(int32_t value) {
    if (stop_->GetMode() == SharedMemBlock::kModeClosed && !stop_->Create(4)) return false;
    if (!stop_->ReopenForWrite()) return false;
    uint8_t bytes[4];
    plat::store_le<int32_t>(bytes, value);
    return stop_->Write(bytes, 4);
}

void SharedEngineSignals::ReleaseStopRequest() {
    stop_->Release();
}

EngineWatchdog::EngineWatchdog(Parts parts, WatchdogTimings timings)
    : parts_(std::move(parts)), timings_(timings) {}

void EngineWatchdog::Begin() {
    // No stop request is pending while the watchdog runs.
    parts_.signals->WriteStopRequest(0);
    parts_.signals->ReleaseStopRequest();
    lastSeen_ = parts_.clock->NowMs();
    scriptMessageLogged_ = false;
    changeSeen_ = false;
    lastHeartbeat_ = 0;
    stalled_ = false;
    HoldEngineLink(false);
    beatSinceStart_ = false;
}

bool EngineWatchdog::Run(const std::atomic<bool>& stop) {
    Begin();
    for (;;) {
        const State state = Pass(stop);
        if (state == State::Reboot) return true;
        if (state == State::Stopping) break;
    }
    StopSequence();
    return false;
}

namespace {

// Building a data server reads its projects into many small blocks that are
// freed at its end, and a dropped one frees its whole model: both go back to
// the system, not only to the allocator.
void make_data_server(DataServerSlot& slot) {
    slot.server = slot.maker();
    plat::release_free_memory();
}

} // namespace

void EngineWatchdog::EnsureDataServer() {
    if (!parts_.dataServer) return;
    DataServerSlot& slot = *parts_.dataServer;
    engineAway_ = false;
    bool changed = false;
    {
        std::lock_guard lock(slot.mutex);
        changed = slot.server && slot.server->ConfigurationChanged();
    }
    if (changed) {
        WriteLog("WD : configuration changed");
        DropDataServer(true);
    }
    std::lock_guard lock(slot.mutex);
    if (!slot.server && slot.maker) make_data_server(slot);
    // A new engine: whatever the last one's heartbeat did is over.
    if (stalled_ && slot.server) slot.server->EngineAnswers();
    stalled_ = false;
    HoldEngineLink(false);
}

void EngineWatchdog::HoldEngineLink(bool stalled) {
    if (parts_.dataServer) parts_.dataServer->engineStalled = stalled;
}

void EngineWatchdog::MarkStalled(uint32_t standingMs) {
    // From now on the link asks the engine nothing: a command that waits on
    // it under the lock ends within a wait step.
    HoldEngineLink(true);
    if (parts_.dataServer) {
        // A command may still hold the lock: the mark then comes on a later
        // pass, once that command has let go.
        std::unique_lock lock(parts_.dataServer->mutex, std::try_to_lock);
        if (!lock.owns_lock()) return;
        if (parts_.dataServer->server) parts_.dataServer->server->EngineStalled();
    }
    stalled_ = true;
    stalledHeartbeat_ = lastHeartbeat_;
    WriteLog("WD : Kolvane.exe heartbeat unchanged for %u ms - engine values without communication",
             unsigned(standingMs));
}

void EngineWatchdog::MarkAnswering() {
    HoldEngineLink(false);
    if (parts_.dataServer) {
        std::unique_lock lock(parts_.dataServer->mutex, std::try_to_lock);
        if (!lock.owns_lock()) return;
        if (parts_.dataServer->server) parts_.dataServer->server->EngineAnswers();
    }
    stalled_ = false;
    WriteLog("WD : Kolvane.exe heartbeat moves again");
}

void EngineWatchdog::EngineAway() {
    if (engineAway_ || !parts_.dataServer) return;
    engineAway_ = true;
    std::lock_guard lock(parts_.dataServer->mutex);
    if (!parts_.dataServer->server) return;
    WriteLog("WD : data server kept, engine values without communication");
    parts_.dataServer->server->EngineAway();
}

void EngineWatchdog::DropDataServer(bool logIt) {
    if (!parts_.dataServer) return;
    std::lock_guard lock(parts_.dataServer->mutex);
    if (!parts_.dataServer->server) return;
    if (logIt) WriteLog("WD : stopping data server..");
    parts_.dataServer->server->Stop();
    parts_.dataServer->server.reset();
    plat::release_free_memory();
    if (logIt) WriteLog("WD : data stopped..");
}

void EngineWatchdog::RefreshStatus(bool make) {
    if (!parts_.dataServer) return;
    // A command holds the data-server lock while it waits on the engine (up
    // to the link's time-outs, for a stopped engine pass after pass): the
    // status waits for a later look, the heartbeat is checked now.
    DataServerSlot& slot = *parts_.dataServer;
    std::unique_lock lock(slot.mutex, std::try_to_lock);
    if (!lock.owns_lock()) return;
    if (make && !slot.server && slot.maker) make_data_server(slot);
    if (slot.server) slot.server->RefreshStatus();
}

bool EngineWatchdog::WaitReadingStatus(uint32_t ms, const std::atomic<bool>& stop) {
    WatchdogClock& clock = *parts_.clock;
    const uint32_t begun = clock.NowMs();
    for (;;) {
        const uint32_t passed = clock.NowMs() - begun;
        if (passed >= ms) return true;
        const uint32_t left = ms - passed;
        if (!clock.Sleep(timings_.pollMs > 0 ? std::min(timings_.pollMs, left) : left, stop)) return false;
        // What an engine that ended meanwhile left is not read.
        if (parts_.engine->IsAlive()) RefreshStatus(false);
    }
}

EngineWatchdog::State EngineWatchdog::Pass(const std::atomic<bool>& stop) {
    WatchdogClock& clock = *parts_.clock;
    EngineProcess& engine = *parts_.engine;
    if (stop.load()) return State::Stopping;

    if (!engine.Present()) {
        if (!parts_.scriptsPresent()) {
            const uint32_t now = clock.NowMs();
            if (!scriptMessageLogged_ || now - scriptMessageTime_ > timings_.scriptMessageRepeatMs) {
                WriteLog("WD : ERR Running Kolvane.exe suspended - script file was not found...");
                scriptMessageTime_ = now;
                scriptMessageLogged_ = true;
            }
            return clock.Sleep(timings_.suspendedWaitMs, stop) ? State::Suspended : State::Stopping;
        }
        scriptMessageLogged_ = false;
        if (engine.AttachReplaced()) {
            // Left running by an earlier service from a program file since
            // replaced: it holds the lock that our own start needs.
            WriteLog("WD : Kolvane.exe (pid %d) runs a replaced program file - ending it", int(engine.Pid()));
            EndEngine(1);
        }
        beatSinceStart_ = false;
        if (engine.Attach()) {
            WriteLog("WD : Kolvane.exe attached...");
            EnsureDataServer();
        } else if (!parts_.programPresent()) {
            WriteLog("WD : File Kolvane.exe (%s) was not found !!!!!!", parts_.programPath.c_str());
        } else {
            WriteLog("WD : Running Kolvane.exe (%s) ...", parts_.programPath.c_str());
            if (parts_.dataServer) {
                // Told before the start: no reading of the new engine is older.
                std::lock_guard lock(parts_.dataServer->mutex);
                if (parts_.dataServer->server) parts_.dataServer->server->EngineStarting();
            }
            if (engine.Launch()) {
                WriteLog("WD : Kolvane.exe started...");
                lastSeen_ = clock.NowMs();
                if (!WaitReadingStatus(timings_.startPauseMs, stop)) return State::Stopping;
                lastChange_ = clock.NowMs();
                changeSeen_ = true;
                EnsureDataServer();
            } else {
                WriteLog("WD : Failed to start Kolvane.exe? LastError:%d", engine.LaunchError());
            }
        }
        // The status of an engine that runs is read meanwhile; that of one
        // that did not start is what its absence left.
        const bool waited = engine.Present() ? WaitReadingStatus(timings_.launchWaitMs, stop)
                                             : clock.Sleep(timings_.launchWaitMs, stop);
        if (!waited) return State::Stopping;
    }
    if (stop.load()) return State::Stopping;
    if (engine.Present() && engine.IsAlive()) return RunningCheck(stop);
    return DownHandling(stop);
}

EngineWatchdog::State EngineWatchdog::RunningCheck(const std::atomic<bool>& stop) {
    WatchdogClock& clock = *parts_.clock;
    lastSeen_ = clock.NowMs();
    RefreshStatus(true);
    if (stop.load()) return State::Stopping;
    if (!testStarted_) {
        testStarted_ = true;
        lastTest_ = clock.NowMs();
    }
    State state = State::Running;
    uint64_t value = 0;
    if (parts_.signals->ReadHeartbeat(value)) {
        const uint32_t now = clock.NowMs();
        if (value != lastHeartbeat_) {
            lastHeartbeat_ = value;
            beatSinceStart_ = true;
            // A mark begun but not completed (a command held the lock) ends
            // with the beat; a completed one ends in MarkAnswering below.
            if (!stalled_) HoldEngineLink(false);
            lastChange_ = now;
            changeSeen_ = true;
            if (now - lastTest_ >= timings_.runningTestMs) {
                WriteLog("Test : Kolvane.exe is running...");
                lastTest_ = now;
            }
        } else if (!changeSeen_) {
            lastChange_ = now;
            changeSeen_ = true;
        } else if (!stalled_ && beatSinceStart_ && timings_.stalledMs > 0 && now - lastChange_ >= timings_.stalledMs &&
                   now - lastChange_ < timings_.hungMs) {
            MarkStalled(now - lastChange_);
        } else if (now - lastChange_ >= timings_.hungMs) {
            WriteLog("WD : Kolvane.exe not responding (%d s)?", int((now - lastChange_) / 1000));
            lastChange_ = now;
            WriteLog("WD : Terminating K5800 (%d sec)", int(timings_.terminateAttempts));
            EngineProcess& engine = *parts_.engine;
            for (uint32_t attempt = 0;; ++attempt) {
                if (!engine.IsAlive() || attempt >= timings_.terminateAttempts) {
                    WriteLog("WD : K5800 stopped");
                    engine.Forget();
                    // Gone, not stalled: the link finds no engine to connect to.
                    HoldEngineLink(false);
                    EngineAway();
                    break;
                }
                WriteLog("WD : Terminating...");
                engine.Kill();
                clock.Sleep(timings_.terminatePauseMs, stop);
            }
            state = State::Hung;
        }
    } else if (clock.NowMs() - lastTest_ >= timings_.heartbeatTestMs) {
        WriteLog("Test : wdsig not working..");
        lastTest_ = clock.NowMs();
    }
    if (stalled_ && lastHeartbeat_ != stalledHeartbeat_) MarkAnswering();
    if (!clock.Sleep(timings_.pollMs, stop)) return State::Stopping;
    return state;
}

EngineWatchdog::State EngineWatchdog::DownHandling(const std::atomic<bool>& stop) {
    WatchdogClock& clock = *parts_.clock;
    const int32_t inactive = int32_t((clock.NowMs() - lastSeen_) / 1000);
    WriteLog("WD : Kolvane.exe not running... inactive -  %d sec", inactive);
    const int32_t restartMin = parts_.restartMinutes ? parts_.restartMinutes() : 0;
    if (restartMin > 0) WriteLog("WD : time to restart -  %d sec", restartMin * 60 - inactive);
    else if (!clock.Sleep(timings_.downWaitMs, stop)) return State::Stopping;
    if (!clock.Sleep(timings_.downWaitMs, stop)) return State::Stopping;
    parts_.engine->Forget();
    HoldEngineLink(false);
    EngineAway();
    if (restartMin > 0 && inactive > restartMin * 60) {
        WriteLog("WD : Restarting unit....");
        if (parts_.power) parts_.power->Reboot();
        else WriteLog("WD : no power control, the unit is not restarted");
        return State::Reboot;
    }
    return State::Down;
}

void EngineWatchdog::StopSequence() {
    WriteLog("WD : Stop WD");
    DropDataServer(false);
    const bool powerOff = parts_.powerOff && parts_.powerOff->load();
    if (!parts_.engine->Present()) parts_.engine->Attach();
    EndEngine(powerOff ? 2 : 1);
    // Ours may have lost the lock to an engine of our program that took it
    // after the launch looked for one: the unit's engine is that one, and the
    // stop leaves none running.
    if (parts_.engine->Attach()) {
        WriteLog("WD : Kolvane.exe (pid %d) holds the engine's lock - ending it", int(parts_.engine->Pid()));
        EndEngine(powerOff ? 2 : 1);
    }
    WriteLog("WD : Stopped");
}

void EngineWatchdog::EndEngine(int32_t request) {
    WatchdogClock& clock = *parts_.clock;
    EngineProcess& engine = *parts_.engine;
    // Not cut short by the stop flag: its own waits are bounded.
    const std::atomic<bool> never{false};
    parts_.signals->WriteStopRequest(request);
    WriteLog("WD : Sending stop signal");
    WriteLog("WD : Stopping K5800");
    for (uint32_t pass = 1; pass <= timings_.stopGracePasses && engine.Present() && engine.IsAlive(); ++pass) {
        clock.Sleep(timings_.stopGracePassMs, never);
        if (pass >= 2) WriteLog("WD : Stopping K5800 attempt : %d", int(pass));
    }
    WriteLog("WD : Stopping K5800..");
    for (uint32_t pass = 1; pass <= timings_.terminateAttempts && engine.Present() && engine.IsAlive(); ++pass) {
        clock.Sleep(timings_.terminatePauseMs, never);
        WriteLog("WD : Terminating K5800 : %d", int(pass));
        engine.Kill();
    }
    engine.Forget();
    WriteLog("WD : sig = false");
    parts_.signals->WriteStopRequest(0);
    parts_.signals->ReleaseStopRequest();
}

} // namespace k2200::service
