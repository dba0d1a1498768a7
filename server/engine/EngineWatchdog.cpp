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

void EngineWatchdog::NewEngine(bool launched) {
    if (stalled_ && parts_.dataServer) {
        std::lock_guard lock(parts_.dataServer->mutex);
        if (parts_.dataServer->server) parts_.dataServer->server->EngineAnswers();
    }
    stalled_ = false;
    HoldEngineLink(false);
    // Its own absence is marked anew, also within the waits after its start.
    engineAway_ = false;
    beatSinceStart_ = false;
    if (launched) {
        lastChange_ = parts_.clock->NowMs();
        changeSeen_ = true;
    }
}

void EngineWatchdog::EnsureDataServer() {
    if (!parts_.dataServer) return;
    DataServerSlot& slot = *parts_.dataServer;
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
    if (slot.server || !slot.maker) return;
    make_data_server(slot);
    // Made for an engine whose heartbeat already stands: it reads nothing of it.
    if (stalled_ && slot.server) slot.server->EngineStalled();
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

bool EngineWatchdog::WaitWatching(uint32_t ms, const std::atomic<bool>& stop) {
    WatchdogClock& clock = *parts_.clock;
    const uint32_t begun = clock.NowMs();
    for (;;) {
        const uint32_t passed = clock.NowMs() - begun;
        if (passed >= ms) return true;
        const uint32_t left = ms - passed;
        if (!clock.Sleep(timings_.pollMs > 0 ? std::min(timings_.pollMs, left) : left, stop)) return false;
        if (!parts_.engine->Present()) continue;
        if (!parts_.engine->IsAlive()) {
            // Gone within the waits: its values are marked now, not once the
            // waits are over, and nothing it left is read.
            HoldEngineLink(false);
            EngineAway();
            continue;
        }
        WatchHeartbeat();
        RefreshStatus(false);
    }
}

EngineWatchdog::Beat EngineWatchdog::WatchHeartbeat() {
    uint64_t value = 0;
    if (!parts_.signals->ReadHeartbeat(value)) return Beat::Unread;
    const uint32_t now = parts_.clock->NowMs();
    Beat beat = Beat::Standing;
    if (value != lastHeartbeat_) {
        lastHeartbeat_ = value;
        beatSinceStart_ = true;
        // A mark begun but not completed (a command held the lock) ends
        // with the beat; a completed one ends in MarkAnswering below.
        if (!stalled_) HoldEngineLink(false);
        lastChange_ = now;
        changeSeen_ = true;
        beat = Beat::Moving;
    } else if (!changeSeen_) {
        lastChange_ = now;
        changeSeen_ = true;
    } else if (now - lastChange_ >= timings_.hungMs) {
        beat = Beat::Hung;
    } else if (!stalled_ && beatSinceStart_ && timings_.stalledMs > 0 && now - lastChange_ >= timings_.stalledMs) {
        MarkStalled(now - lastChange_);
    }
    if (stalled_ && lastHeartbeat_ != stalledHeartbeat_) MarkAnswering();
    return beat;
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
        if (engine.Attach()) {
            WriteLog("WD : Kolvane.exe attached...");
            NewEngine(false);
            EnsureDataServer();
        } else if (!parts_.programPresent()) {
            WriteLog("WD : File Kolvane.exe (%s) was not found !!!!!!", parts_.programPath.c_str());
        } else if (parts_.programExecutable && !parts_.programExecutable()) {
            WriteLog("WD : File Kolvane.exe (%s) is not executable !!!!!!", parts_.programPath.c_str());
        } else {
            WriteLog("WD : Running Kolvane.exe (%s) ...", parts_.programPath.c_str());
            // A killed engine leaves its blocks valid, and the next one that
            // joins a block keeps that record until it writes its own: each is
            // emptied first, whatever led to this start, unless a process we
            // did not recognise holds the engine's lock and writes them still.
            if (parts_.emptyStatusBlocks && engine.LockFree()) parts_.emptyStatusBlocks();
            if (parts_.dataServer) {
                // Told before the start: no reading of the new engine is older.
                std::lock_guard lock(parts_.dataServer->mutex);
                if (parts_.dataServer->server) parts_.dataServer->server->EngineStarting();
            }
            if (engine.Launch()) {
                WriteLog("WD : Kolvane.exe started...");
                lastSeen_ = clock.NowMs();
                NewEngine(true);
                if (!WaitWatching(timings_.startPauseMs, stop)) return State::Stopping;
                // The hang is counted from the start pause's end, unless it has beaten already.
                if (!beatSinceStart_) lastChange_ = clock.NowMs();
                // A data server made for an engine that has ended would read what it left.
                if (engine.IsAlive()) EnsureDataServer();
            } else {
                WriteLog("WD : Failed to start Kolvane.exe? LastError:%d", engine.LaunchError());
            }
        }
        // An engine that runs is watched meanwhile; one that did not start
        // left nothing to watch.
        const bool waited = engine.Present() ? WaitWatching(timings_.launchWaitMs, stop)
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
    const uint32_t lastChange = lastChange_;
    const Beat beat = WatchHeartbeat();
    if (beat == Beat::Moving && clock.NowMs() - lastTest_ >= timings_.runningTestMs) {
        WriteLog("Test : Kolvane.exe is running...");
        lastTest_ = clock.NowMs();
    } else if (beat == Beat::Hung) {
        WriteLog("WD : Kolvane.exe not responding (%d s)?", int((clock.NowMs() - lastChange) / 1000));
        lastChange_ = clock.NowMs();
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
    } else if (beat == Beat::Unread && clock.NowMs() - lastTest_ >= timings_.heartbeatTestMs) {
        WriteLog("Test : wdsig not working..");
        lastTest_ = clock.NowMs();
    }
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
