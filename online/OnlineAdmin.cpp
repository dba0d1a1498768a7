/*
 * Runs the engine's supervision on one thread: Run starts the measurement, then MeasLoop repeats a
 * round of heartbeat, queue state, stop poll and board handshake until a positive stop request
 * arrives. A measurement that fails to start does not end the loop, so heartbeats and stop polling
 * go on without it. Shared blocks carry state out to other processes, and the stop block carries
 * the request in. The request kept in stopRequest_ later decides in the destructor whether the
 * board's watchdog is disarmed. Only the alive log runs on a second thread.
 */
#include "online/OnlineAdmin.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "engine/devices/Resetator.h"
#include "online/AliveProgram.h"
#include "online/queue/OnlineQueue.h"
#include "settings/paths/AppPaths.h"
#include "platform/ByteOrder.h"
#include "system/threads/FreezingDetector.h"
#include "system/threads/WorkerThread.h"

namespace k2200 {

namespace {

constexpr int kStopWaitSteps = 50;
constexpr int kStopWaitStepMs = 100;

} // namespace

// The log folder default must be filled in before alive_ is built, because the pid file path is
// joined from it. boardUsed_ can be true only with a non-null resetator_, which is why later code
// tests the flag alone before using the pointer.
OnlineAdmin::OnlineAdmin(std::unique_ptr<Measurement> measurement, Settings settings)
    : measurement_(std::move(measurement)),
      settings_(std::move(settings)),
      watchdog_(kWatchdogBlock),
      stop_(kStopBlock),
      global_(kGlobalBlock),
      queue_(OnlineQueueState::kBlock) {
    const std::string program = settings_.aliveProgram.empty()
                                    ? path_join(AppPaths::ProgramDir(), AliveProgram::kProgramName)
                                    : settings_.aliveProgram;
    if (settings_.logFolder.empty()) settings_.logFolder = AppPaths::LogDir();
    alive_ = std::make_unique<AliveProgram>(program, path_join(settings_.logFolder, "tovrand.pid"),
                                            settings_.procRoot);
    if (auto factory = resetator_factory().Get()) resetator_ = factory->Create("Resetator (main loop)");
    boardUsed_ = resetator_ && resetator_->IsUsed();
    watchdog_.Create(8);
}

OnlineAdmin::~OnlineAdmin() {
    if (measurement_ && measurement_->IsRunning()) measurement_->Stop();
    // Request 1 disarms the board; any other request, 2 for example, leaves its watchdog armed
    // unless the setting overrides. A board given up in ReadySection is not touched here.
    if (boardUsed_ && (stopRequest_ == 1 || settings_.alwaysDisableWatchdog)) resetator_->DisableWatchdog();
    watchdog_.Release();
}

// A block already open for writing is used as it is. One that is closed or read-only is closed and
// reopened, first for reading and writing, then for writing alone.
bool OnlineAdmin::WriteBlock(SharedMemBlock& block, const void* data, int32_t length) {
    if (block.GetMode() == SharedMemBlock::kModeRead || block.GetMode() == SharedMemBlock::kModeClosed) {
        block.Close();
        if (!block.Open(SharedMemBlock::kModeReadWrite, false) && !block.Open(SharedMemBlock::kModeWrite, false))
            return false;  // skipped this time
    }
    return block.Write(data, length);
}

void OnlineAdmin::WriteHeartbeat() {
    heartbeat_ = plat::filetime_now();
    uint8_t bytes[8];
    plat::store_le<uint64_t>(bytes, static_cast<uint64_t>(heartbeat_));
    WriteBlock(watchdog_, bytes, 8);
}

void OnlineAdmin::WriteQueueState() {
    OnlineQueueState state;
    const auto queue = CurrentOnlineQueue().Get();
    // A queue busy storing is asked again at the next round.
    if (queue && !queue->TryState(state)) return;
    // Before its queue is made, zeros would read as an empty queue however
    // many readings its files hold.
    if (!queue && !measuring_) {
        WriteBlock(queue_, nullptr, 0);
        return;
    }
    const auto bytes = state.ToBytes();
    WriteBlock(queue_, bytes.data(), static_cast<int32_t>(bytes.size()));
}

void OnlineAdmin::Run() {
    // The result is ignored on purpose of the flow: MeasLoop has to run either way, since it is
    // what sees the stop request.
    StartMeas();
    std::unique_ptr<WorkerThread> aliveThread;
    if (settings_.logAlive) {
        aliveThread = std::make_unique<WorkerThread>();
        WorkerThread* worker = aliveThread.get();
        aliveThread->Start([this, worker] { AliveLoop(*worker); });
    }
    MeasLoop();
    global_.Close();
    global_.Release();
    queue_.Close();
    queue_.Release();
    if (aliveThread) aliveThread->Stop(5000);
}

void OnlineAdmin::StartAliveProgram() { alive_->Apply(settings_.logAlive); }

void OnlineAdmin::AliveLoop(WorkerThread& worker) {
    app_log().Log(0, "AliveLoop started");
    {
        // The inner scope destroys the log before the finishing line goes to the application log.
        Logger aliveLog;
        aliveLog.Open(path_join(settings_.logFolder, "alive.log"), 100000, 2, false);
        while (worker.ShouldRun()) {
            aliveLog.Write(".");
            worker.WaitStop(settings_.aliveLineMs);
        }
    }
    app_log().Log(0, "AliveLoop finished");
}

bool OnlineAdmin::StartMeas() {
    StartAliveProgram();
    // The first heartbeat is written before the board is armed and before Prepare and Start, which
    // run ahead of the loop's regular heartbeats.
    WriteHeartbeat();
    if (boardUsed_) resetator_->ArmWatchdog();
    global_.Create(kGlobalRecordSize);
    // Empty until the queue is made: a record an earlier engine left is not
    // this one's.
    measuring_ = false;
    queue_.Create(OnlineQueueState::kSize);
    WriteQueueState();
    app_log().Log(0, "Starting meas...");
    if (!measurement_) return false;
    std::vector<std::string> errors;
    auto report = [&errors] {
        if (errors.empty()) return;
        std::string text;
        for (const std::string& e : errors) text += e + "\n";
        app_log().Logf(0, "Meas loop not started. %s", text.c_str());
    };
    // Without buffers the global block stays valid with zeros.
    if (!measurement_->Prepare(errors)) {
        report();
        return false;
    }
    // Two little-endian 32-bit values, the record's own size and then the card count: 3 cards give
    // 08 00 00 00 03 00 00 00.
    uint8_t record[kGlobalRecordSize];
    plat::store_le<int32_t>(record, kGlobalRecordSize);
    plat::store_le<int32_t>(record + 4, measurement_->CardCount());
    WriteBlock(global_, record, kGlobalRecordSize);
    if (!measurement_->Start(errors)) {
        report();
        return false;
    }
    measuring_ = true;
    // Published at once rather than at the first round; measuring_ must already be true, or a run
    // without a queue would still write the empty block.
    WriteQueueState();
    return true;
}

int32_t OnlineAdmin::WaitStopRequest(uint32_t ms) {
    // 3000 ms becomes three steps of 1000 ms, while 400 ms becomes a single step of 400. A request
    // is therefore noticed only after the step in progress has been slept.
    uint32_t steps = ms / 1000;
    uint32_t stepMs = 1000;
    if (steps == 0) {
        steps = 1;
        stepMs = ms;
    }
    for (uint32_t i = 0; i < steps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
        // The in-process request is looked at first, so it wins over the stop block and works even
        // when that block can't be opened.
        if (const int32_t local = localStop_.load(); local > 0) {
            app_log().Logf(0, "Stop request %d", local);
            return local;
        }
        if (!stop_.ReopenForRead()) continue;
        uint8_t bytes[4];
        int32_t length = 4;
        if (!stop_.Read(bytes, length)) {
            // Closing after a failed read makes the next step open the block afresh.
            stop_.Close();
            continue;
        }
        if (length < 4) continue;
        const int32_t request = plat::load_le<int32_t>(bytes);
        if (request > 0) {
            app_log().Logf(0, "Stop request %d", request);
            return request;
        }
    }
    return 0;
}

void OnlineAdmin::ReadySection(Logger& readyLog) {
    CpuTimes now;
    // Sampled on every call, ahead of the spacing check below, so the report carries the highest
    // load seen since the previous report and not just the current one.
    if (read_cpu_times(now, settings_.procRoot)) {
        double load = 0.0;
        if (cpu_load_percent(lastCpu_, now, load) && load > highestLoad_) highestLoad_ = load;
        lastCpu_ = now;
    }
    const uint32_t tick = plat::tick_count();
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to 0x00000100 gives
    // 512 ms. Zero in lastReportTick_ means no report yet, so a real tick of 0 is stored as 1.
    if (static_cast<uint32_t>(tick - lastReportTick_) < settings_.reportSpacingMs && lastReportTick_ != 0) return;
    lastReportTick_ = tick == 0 ? 1 : tick;
    char report[96];
    int32_t memory = 0;
    if (read_memory_load(memory, settings_.procRoot))
        std::snprintf(report, sizeof report, "total memory load: %d%%;", memory);
    else
        std::snprintf(report, sizeof report, "total memory load: NA (err %d);", errno);
    char cpu[32];
    std::snprintf(cpu, sizeof cpu, "cpu usage: %d%%;", static_cast<int>(highestLoad_));
    highestLoad_ = 0.0;
    const std::string text = std::string(report) + cpu;
    if (resetator_->SendReady(readyFailed_)) {
        readyLog.Log(0, resetator_->GetLastAnswer() + text);
        // Starting from -1 allows one more failure after a success: the counter goes 0, 1, 2 and
        // the board is given up at the third in a row. With no success yet it starts at 0 and the
        // second failure is enough.
        readyFailures_ = -1;
        readyFailed_ = false;
        return;
    }
    readyFailed_ = true;
    if (resetator_->GetLineState() == Resetator::kLineUnexpectedAnswer)
        readyLog.Log(0, resetator_->GetLastAnswer() + text);
    else
        readyLog.Log(0, "COM ERROR" + text);
    if (++readyFailures_ >= 2) boardUsed_ = false;
}

void OnlineAdmin::MeasLoop() {
    std::unique_ptr<Logger> readyLog;
    if (boardUsed_) {
        readyLog = std::make_unique<Logger>();
        readyLog->Open(path_join(settings_.logFolder, "rdy.log"), 100000, 2, true, "R");
    }
    FreezingDetector detector("OnlineAdmin::MeasLoop", 0);
    for (;;) {
        detector.Begin("OnlineAdmin::MeasLoop: UpdateWatchdog", 2000);
        WriteHeartbeat();
        WriteQueueState();
        detector.Finish();
        detector.Begin("OnlineAdmin::MeasLoop: SleepWhileRunning", 3000);
        // Kept in the member, not a local, because the destructor reads it after the loop has
        // ended.
        stopRequest_ = WaitStopRequest(settings_.roundMs);
        detector.Finish();
        if (stopRequest_ > 0) {
            app_log().Log(0, "Meas engine stopping...");
            if (measurement_) {
                measurement_->Stop();
                int waited = 0;
                // Waits at most 50 steps of 100 ms, about 5 seconds, then logs the timeout and
                // returns anyway.
                while (measurement_->IsRunning() && waited < kStopWaitSteps) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(kStopWaitStepMs));
                    ++waited;
                }
                if (measurement_->IsRunning()) app_log().Log(0, "Meas engine stopping: timeout error");
            }
            app_log().Log(0, "Meas loop stopped");
            return;
        }
        // Once ReadySection clears boardUsed_, the handshake is skipped for the rest of the loop
        // while the other steps of the round continue.
        if (boardUsed_ && readyLog) {
            detector.Begin("OnlineAdmin::MeasLoop: Resetator Rdy", 18000);
            ReadySection(*readyLog);
            detector.Finish();
        }
    }
}

} // namespace k2200
