// Running and stopping a set: the engine thread starts the modules of one
// group after the other and waits for their measurement threads.
#include <algorithm>
#include <chrono>
#include <thread>

#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "core/time/FileTime.h"
#include "engine/boards/TemperatureBoard.h"
#include "engine/meas/MeasEngine.h"
#include "processing/processors/ModuleInterfaces.h"

namespace SignalAnalysis {

namespace {

k2200::Logger& log() { return k2200::app_log(); }

void sleep_step() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

} // namespace

// The thread body clears the id once MeasLoop has returned, and an empty id equals no running
// thread, so between runs this is false for every caller.
bool MeasEngine::OnEngineThread() const { return engineThreadId_.load() == std::this_thread::get_id(); }

bool MeasEngine::StartMeasuring() {
    bool wireless = false;
    for (const auto& module : modules_) {
        // One module that is fed from a source and has a non-zero key number is enough; the pool
        // is then started once, before the engine thread can start a module.
        const ModuleKey key = module->Key();
        if (key.fromSource && key.number != 0) wireless = true;
    }
    if (wireless) instrument_.StartWendlePool();
    // An earlier run must have ended before the flags are set again. Clearing the flag stops no
    // module, so a loop waiting in WaitGroupThreads leaves it only when those module threads end;
    // call Stop first to hasten that.
    runRequested_ = false;
    while (threadRunning_) sleep_step();
    if (temperatureBoard_) temperatureBoard_->Start();
    // Both flags are set before the thread exists: a caller polling IsThreadRunning straight after
    // the return sees true, and a Stop that arrives early is not overwritten by the body.
    threadRunning_ = true;
    runRequested_ = true;
    const bool started = thread_.Start([this] {
        engineThreadId_ = std::this_thread::get_id();
        threadRunning_ = true;
        MeasLoop();
        engineThreadId_ = std::thread::id{};
        threadRunning_ = false;
    });
    // Without a thread nobody else would reset threadRunning_, and Close would wait for it for
    // ever.
    if (!started) {
        threadRunning_ = false;
        runRequested_ = false;
    }
    return started;
}

// The first group is started ahead of the loop, so each pass waits for the running group, finishes
// it and starts the next. A set that is not multiplexed makes one pass. Board threads are started
// once and run across all groups.
void MeasEngine::MeasLoop() {
    groupIndex_ = 0;
    if (modules_.empty() && ioBoards_.empty()) runRequested_ = false;
    k2200::FileTime now = 0;
    int32_t bias = 0;
    k2200::get_local_filetime_and_bias(now, bias);
    SetReferenceTimeAll(now, bias);
    if (runRequested_) {
        StartGroup();
        if (runRequested_) {
            ioThreads_.clear();
            for (auto& board : ioBoards_)
                if (board && board->StartThread()) ioThreads_.push_back(board.get());
        }
    }
    while (runRequested_) {
        WaitGroupThreads();
        for (auto& module : modules_) module->FinishMeas();
        if (!instrument_.IsMultiplexed()) {
            WaitIoThreads();
            runRequested_ = false;
            break;
        }
        // When no other group has work left, Stop clears runRequested_; the StartGroup below then
        // starts no module and the loop ends.
        bool wrapped = false;
        if (!NextGroup(wrapped)) {
            Stop(false, false);
        } else if (wrapped) {
            for (auto& board : ioBoards_)
                if (board) board->CycleDone();
        }
        StartGroup();
    }
    // NextGroup sets the level to 999 once the groups wrap round; this takes it back.
    log().SetDefaultLevel(0);
    // A Stop from another thread can fall between the flag check in StartGroup and StartMeas, and
    // so miss the module just started. This second pass reaches it before FinishGroup waits for
    // its thread.
    Stop(false, false);
    FinishGroup();
    WaitIoThreads();
}

bool MeasEngine::AnyRunMode() const {
    return std::any_of(modules_.begin(), modules_.end(), [](const auto& m) { return m->RunMode() != 0; });
}

// A module without a slot belongs to no group and is never counted here.
bool MeasEngine::GroupHasUnfinished(int32_t group) const {
    for (const auto& module : modules_) {
        const SlotView* slot = module->Slot();
        if (slot && static_cast<int32_t>(slot->SourceIndex()) == group && !module->HasFinished()) return true;
    }
    return false;
}

void MeasEngine::StartGroup() {
    groupThreads_.clear();
    const int32_t index = groupIndex_;
    // groupIndex_ is a position in moduleIds_, not an id: with ids {0, 3}, position 1 gives g = 3.
    const int32_t g = moduleIds_.empty() ? 0 : moduleIds_[static_cast<size_t>(index) % moduleIds_.size()];
    if (multiplexer_ && !moduleIds_.empty()) {
        std::array<uint8_t, 4> icp{};
        const int32_t n = static_cast<int32_t>(instrument_.BoardsPerSource());
        if (n == 1) {
            for (const auto& module : modules_) {
                if (module->Slot() && static_cast<int32_t>(module->Slot()->SourceIndex()) == g) {
                    icp = instrument_.IcpFlags(module->Slot());
                    break;
                }
            }
        }
        // The group's modules must not start on the wrong inputs, so a failed switch is tried
        // again every 5 s (50 steps of 100 ms) with the error shown; a stop is noticed within one
        // step.
        while (runRequested_) {
            if (multiplexer_->Switch(g, n, icp.data())) break;
            instrument_.SetMultiplexerError(true);
            for (int step = 0; step < 50 && runRequested_; ++step) sleep_step();
        }
        instrument_.SetMultiplexerError(false);
    }
    const bool runModes = AnyRunMode();
    const bool inputsOnly = firstInputBoard_ && modules_.empty();
    bool othersPending = false;
    // With a run mode, finished groups get their turn again, so the number of groups counts.
    // Otherwise only groups with work left do: of three groups with two finished, one remains and
    // othersPending is false.
    if (runModes || inputsOnly) {
        othersPending = moduleIds_.size() >= 2;
    } else {
        int unfinishedGroups = 0;
        for (int32_t id : moduleIds_)
            if (GroupHasUnfinished(id)) ++unfinishedGroups;
        othersPending = unfinishedGroups >= 2;
    }
    const bool skipFinished = !runModes && (!firstInputBoard_ || !modules_.empty());
    for (auto& module : modules_) {
        if (skipFinished && module->HasFinished()) continue;
        if (!runRequested_) break;
        module->SetRestartPermitted(moduleIds_.size() < 2);
        const SlotView* slot = module->Slot();
        if (slot && static_cast<int32_t>(slot->SourceIndex()) == g) {
            module->SetMultiplexed(othersPending);
            if (module->StartMeas()) groupThreads_.push_back(module.get());
        }
    }
}

// Picks the next position and reports a pass over the end in wrapped. With three groups and start
// 1 it tries 2, then 0 (wrapped), and gives up on reaching 1 again. With a run mode it simply
// advances and never gives up.
bool MeasEngine::NextGroup(bool& wrapped) {
    const int32_t count = static_cast<int32_t>(std::max<size_t>(moduleIds_.size(), 1));
    auto advance = [&](int32_t i) {
        i = (i + 1) % count;
        if (i == 0) {
            wrapped = true;
            log().SetDefaultLevel(999);
        }
        return i;
    };
    int32_t index = groupIndex_;
    if (AnyRunMode() || (firstInputBoard_ && modules_.empty())) {
        groupIndex_ = advance(index);
        return true;
    }
    const int32_t start = index;
    for (;;) {
        index = advance(index);
        if (index == start) {
            groupIndex_ = start;
            return false;
        }
        if (!moduleIds_.empty() && GroupHasUnfinished(moduleIds_[static_cast<size_t>(index)])) {
            groupIndex_ = index;
            return true;
        }
    }
}

// Waits without teardownLock_, so that a Stop from another thread can get in and end the very
// modules waited for here.
void MeasEngine::WaitGroupThreads() {
    for (EngineModule* module : groupThreads_) module->WaitMeas();
    groupThreads_.clear();
}

void MeasEngine::WaitIoThreads() {
    for (OnlineIoBoard* board : ioThreads_) board->WaitThread();
    ioThreads_.clear();
}

void MeasEngine::FinishGroup() {
    WaitGroupThreads();
    for (auto& module : modules_) module->FinishMeas();
}

// Only asks for the end; the joining is done by the engine thread and Close. The flag falls before
// the lock is taken, so MeasLoop sees it even while another thread holds the lock.
void MeasEngine::Stop(bool keepSource, bool waitForReadings) {
    runRequested_ = false;
    std::lock_guard guard(teardownLock_);
    for (auto& module : modules_) module->Stop(keepSource, waitForReadings);
    for (auto& board : ioBoards_)
        if (board) board->Stop();
    if (suspended_ && !instrument_.HasHardwareSource()) {
        suspended_ = false;
        for (auto& module : modules_) module->Resume();
    }
}

void MeasEngine::SuspendMeas() {
    if (instrument_.HasHardwareSource()) return;
    suspended_ = true;
    for (auto& module : modules_) module->Pause();
}

void MeasEngine::ResumeMeas() {
    if (instrument_.HasHardwareSource()) return;
    suspended_ = false;
    for (auto& module : modules_) module->Resume();
}

bool MeasEngine::Close() {
    if (OnEngineThread()) {
        // Close waits for the engine thread to end; on that thread it would
        // wait for itself.
        log().Log(0, "MeasEngine::Close: refused on the engine thread");
        return false;
    }
    log().Log(0, "MeasEngine close begin");
    Stop(false, false);
    while (threadRunning_) sleep_step();
    // The body has returned; reap the thread so that none outlives Close.
    while (!thread_.Stop(100)) {
    }
    // Taken only now: the mutex is not recursive, and both the Stop above and the one at the end
    // of MeasLoop need it, so holding it during the waits would deadlock.
    std::lock_guard guard(teardownLock_);
    // The buffers are the caller's and live on, so their threshold links are cut here.
    for (k2200::DataBuffer* buffer : measurements_)
        if (buffer) buffer->SetThresholdBuffer(nullptr);
    processors_.clear();
    measurements_.clear();
    // Each module's thread must have ended before the list destroys the module.
    for (auto& module : modules_) {
        module->Clear();
        module->WaitMeas();
    }
    modules_.clear();
    groupThreads_.clear();
    ioThreads_.clear();
    DeleteIoBoards();
    ioBoards_.clear();
    multiplexer_.reset();
    instrument_.SetMultiplexerError(false);
    instrument_.SetMultiplexed(false);
    online_.reset();
    moduleIds_.clear();
    if (temperatureBoard_) TemperatureBoard::Stop(temperatureBoard_.get());
    log().Log(0, "MeasEngine close end");
    return true;
}

// UnlockAll walks the same lists, so modules and boards must not be added or removed between the
// two calls.
void MeasEngine::LockAll() {
    for (auto& module : modules_) module->ProcessingLock().lock();
    for (auto& board : ioBoards_)
        if (board) board->Lock().lock();
}

void MeasEngine::UnlockAll() {
    for (auto& module : modules_) module->ProcessingLock().unlock();
    for (auto& board : ioBoards_)
        if (board) board->Lock().unlock();
}

void MeasEngine::SignalIntervalAll() {
    for (auto& module : modules_) module->SignalInterval();
    for (auto& board : ioBoards_)
        if (board) board->CycleDone();
}

void MeasEngine::SetReferenceTimeAll(plat::FileTime time, int32_t bias) {
    for (auto& module : modules_) module->SetReferenceTime(time, bias);
    for (auto& board : ioBoards_)
        if (board) board->SetReferenceTime(time, bias);
}

} // namespace SignalAnalysis
