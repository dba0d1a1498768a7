/*
 * Runs one signal source through repeated passes on a single measurement thread: connect, set up,
 * settle, start the transfer, then decode frames until an end, an error or a stop. Frames go
 * through dcLogger_, and completed blocks reach the subclass through its hooks. Control from other
 * threads comes through atomic flags, with running_ ending the loops and restart_ and
 * stopRequested_ deciding whether another pass follows. sourceLock_ keeps the source alive while
 * another thread stops its transfer. A source with DC channels also gets a watchdog thread, which
 * has to be fed before each connection attempt and fetch and is started and stopped by the pass.
 */
#include "engine/devices/QR7Device.h"

#include <algorithm>
#include <new>

#include "core/log/Logger.h"
#include "core/policy/EngineBuildPolicy.h"
#include "core/time/FileTime.h"
#include "core/text/Format.h"
#include "engine/boards/MultiplexerBoard.h"
#include "engine/sources/SignalSource.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "core/texts/BufferErrorSection.h"
#include "engine/devices/Resetator.h"
#include "engine/devices/SettlingTaper.h"
#include "engine/devices/SourceFactory.h"
#include "system/utils/UtilsError.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;

} // namespace

// Resets a board that delivers nothing for the time-out: the device feeds it
// before every connection attempt and every block it fetches.
class QR7Device::Watchdog {
public:
    // Without an installed factory, or when it makes nothing, resetator_ stays null: time-outs are
    // then only logged and Delivered returns at once.
    Watchdog(int32_t board, uint32_t timeoutMs) : board_(board), timeoutMs_(timeoutMs) {
        if (auto factory = resetator_factory().Get()) {
            char name[48];
            std::snprintf(name, sizeof name, "Resetator (board %d)", static_cast<int>(board));
            resetator_ = factory->Create(name);
        }
        recovering_ = resetator_ != nullptr;
    }
    ~Watchdog() { Stop(); }

    // At every pass of the device. Steady delivery goes on adding up: a
    // multiplexed unit measures its boards in short runs, none of them as
    // long as the span, and only a break seen here (ResetBoard) ends it.
    void Start() {
        Stop();
        thread_.Start([this] { Run(); });
    }
    // The order matters. The stop request comes first, so that Run, woken by feed_, sees it and
    // leaves instead of waiting out the time-out. The event is cleared only after the thread has
    // ended, because a signal left over would count as a feed in the next run.
    void Stop() {
        thread_.RequestStop();
        feed_.Set();
        thread_.Stop(plat::kInfinite);
        feed_.Reset();
    }
    void Feed() { feed_.Set(); }
    // From the measurement thread at each complete block of `ticks` (100 ns)
    // of data. A board is back only when it has delivered without a break for
    // several of its time-outs, over as many of the device's runs as that
    // takes: one that gives a block or two after each power cycle and stalls
    // again stays lost, and its resets keep counting.
    void Delivered(int64_t ticks) {
        // With no reset outstanding there is nothing to count, so the normal case costs one atomic
        // read and no lock.
        if (!recovering_.load(std::memory_order_relaxed)) return;
        // With the default 60000 ms this is 60000 * 10000 * 5 = 3,000,000,000 ticks, or 300 s of
        // data. The cast comes first so that longer time-outs do not overflow 32 bits.
        const int64_t span = static_cast<int64_t>(timeoutMs_) * 10000 * kBoardBackTimeouts;
        // fetch_add returns the old sum, so the ticks are added once more to compare the new one.
        if (steadyTicks_.fetch_add(ticks) + ticks < span) return;
        std::lock_guard lock(resetLock_);
        // A reset meanwhile started the span again.
        if (steadyTicks_.load() >= span && recovering_.exchange(false)) resetator_->BoardBack(board_);
    }

    // From the watchdog's thread and the device's threads after failures.
    void ResetBoard() {
        if (!resetator_) {
            k2200::app_log().Logf(0, "Board Watchdog %d: no reset board, the board cannot be reset", board_);
            return;
        }
        bool reset = false;
        uint32_t hold = 0;
        {
            // Held over the whole reset so that the watchdog's thread and the measurement thread
            // do not work the reset board at once, and so that BoardBack cannot fall into the
            // middle of a reset. It is released before the hold time is waited out.
            std::lock_guard lock(resetLock_);
            // The board stalled or failed: it is not delivering steadily.
            steadyTicks_ = 0;
            if (!resetator_->MayReset(board_)) return;
            // Set before the board is opened, so an attempt that fails to open also has to be
            // ended by steady delivery.
            recovering_ = true;
            if (resetator_->OpenToReset(board_)) {
                reset = resetator_->ResetBoard(board_);
                resetator_->Close();
                hold = resetator_->GetHoldTime();
            } else {
                resetator_->MarkReset(board_);
            }
        }
        // The board powers up again meanwhile; a stop ends the wait.
        if (reset) thread_.WaitStop(hold);
    }

private:
    // Each feed starts a full new time-out. After a reset the loop waits again, so a board that
    // stays silent is tried once more after another time-out.
    void Run() {
        while (thread_.ShouldRun()) {
            const plat::WaitResult result = feed_.Wait(timeoutMs_);
            // Checked before the result, because Stop signals the same event as Feed.
            if (!thread_.ShouldRun()) break;
            if (result == plat::WaitResult::Signalled) continue;
            k2200::app_log().SetDefaultLevel(0);
            k2200::app_log().Logf(0, "Board Watchdog %d: watchdog timeout", board_);
            ResetBoard();
        }
    }

    int32_t board_;
    uint32_t timeoutMs_;
    std::unique_ptr<Resetator> resetator_;
    std::mutex resetLock_;
    // A reset was tried since the board last counted as back. Set from the
    // start when there is a reset board: an earlier watchdog of the same
    // board (a device made anew) may have left resets that only this one's
    // steady delivery ends.
    std::atomic<bool> recovering_{false};
    // Data delivered since the last break, in 100 ns ticks, over the runs of
    // the device (a stall, a failed connection or set-up is a break).
    std::atomic<int64_t> steadyTicks_{0};
    plat::Event feed_{plat::Event::Mode::AutoReset};
    WorkerThread thread_;
};

namespace {
// Shared by all devices of the process and atomic, since a measurement thread reads it at each
// pass while another thread may set it.
std::atomic<double> g_measurementDelay{0.0};
}

// Example with blocks of 2,500,000 ticks (0.25 s) and 4 filter blocks: 1 s. A delay of 2 s raises
// it to 8 blocks, 3 s of prolonging make it 5 s or 20 blocks, and a settling time of 4 s is
// already covered. With 10 s of ICP and the codec, extra is 10, so the total is 15 s while blocks
// stays 20.
QR7Device::InitInterval QR7Device::ComputeInitInterval(const InitIntervalInput& in, const std::string& name,
                                                      std::vector<std::string>* lines) {
    auto log = [&](const char* what, int64_t total) {
        if (!lines) return;
        char line[160];
        std::snprintf(line, sizeof line, "%s: init interval (%s) %d sec", name.c_str(), what,
                      static_cast<int>(total / kTicksPerSecond));
        lines->push_back(line);
    };
    InitInterval out;
    out.blocks = in.blocks;
    const int64_t d = in.blockDuration;
    int64_t total = d * in.blocks;
    log("filters", total);
    // A block duration of 0 means the data path has no sampling rate yet. The d > 0 tests keep it
    // out of the divisions, and the block count then stays as given.
    if (in.delaySeconds > 0 && d > 0) {
        total = std::max(total, static_cast<int64_t>(in.delaySeconds * kTicksPerSecond));
        out.blocks = static_cast<uint32_t>(total / d);
        total = d * out.blocks;
        log("meas delay", total);
    }
    if (in.prolongSeconds != 0 && d > 0) {
        total += static_cast<int64_t>(in.prolongSeconds) * kTicksPerSecond;
        out.blocks = static_cast<uint32_t>(total / d);
        total = d * out.blocks;
        log("settling prolong", total);
    }
    const int64_t settle = static_cast<int64_t>(in.settlingSeconds) * kTicksPerSecond;
    if (settle > total && d > 0) {
        total = settle;
        out.blocks = static_cast<uint32_t>(total / d);
        log("dc calceler + linearization", total);
    }
    // These seconds pass before the transfer starts, so they enter the total but not the block
    // count. ICP and codec settle during the same wait, hence the larger of the two and not their
    // sum: 2 s of ICP with the codec gives 4.
    uint32_t extra = 0;
    if (in.icp) {
        if (lines) lines->push_back(name + ": init icp");
        extra = in.icpSeconds;
    }
    if (in.codec) {
        if (lines) lines->push_back(name + ": init codec calceler");
        extra = std::max<uint32_t>(extra, 4);
    }
    total += static_cast<int64_t>(extra) * kTicksPerSecond;
    log("extra time", total);
    out.total = total;
    out.extraSeconds = extra;
    return out;
}

void QR7Device::SetMeasurementDelay(double seconds) { g_measurementDelay = seconds; }
double QR7Device::GetMeasurementDelay() { return g_measurementDelay; }

QR7Device::QR7Device() : status_(std::make_shared<InstrumentStatus>()) {
    const plat::FileTime now = plat::filetime_now();
    blockTime_ = secondTime_ = referenceTime_ = now;
}

// The loop has to end first, as it uses the watchdog and the source without a lock. The subclass
// part is already destroyed here, so a subclass whose hooks touch its own members must stop the
// loop in its own destructor.
QR7Device::~QR7Device() {
    StopMeasLoop();
    watchdog_.reset();
    source_.reset();
}

std::string QR7Device::Name() const { return status_->GetName(); }

// Use it only between passes: slot_ and watchdog_ change without a lock while a pass reads them.
// The old source goes before the new one is tried, so a failure leaves the device without a
// source. initBlockCount and icpSeconds are cleared too and have to be filled again afterwards.
bool QR7Device::CreateSignalSource(SourceSlot* slot, bool wireless, uint32_t wirelessId, bool boardFlag,
                                   int* errorCode, std::vector<std::string>& errors) {
    boardFlag_ = false;
    initBlockCount = 0;
    icpSeconds = 0;
    watchdog_.reset();
    ReplaceSource(nullptr);
    slot_ = slot;
    auto fail = [&](int code) {
        ReplaceSource(nullptr);
        slot_ = nullptr;
        if (errorCode) *errorCode = code;
        errors.push_back(k2200::texts::BufferError.ForCode(code));
        return false;
    };
    if (!slot) return fail(kErrorSignalSource);
    // The range test depends on the order of the enumerators from kRecording to kMath. These kinds
    // skip the wireless key check and never get the board flag.
    const bool fixedKind = (slot->kind >= SourceSlot::kRecording && slot->kind <= SourceSlot::kMath) ||
                           slot->kind == SourceSlot::kPulsora;
    // A wireless key without a device number names no device: no source at all.
    if (!fixedKind && wireless && wirelessId == 0) {
        // Unlike fail, this path keeps the slot, so the device still knows which one it belongs
        // to.
        if (errorCode) *errorCode = kErrorSensorSerial;
        errors.push_back(k2200::texts::BufferError.ForCode(kErrorSensorSerial));
        slot_ = slot;
        return false;
    }
    std::unique_ptr<SignalSource> source;
    // An installed maker takes precedence over the built-in function.
    if (auto maker = signal_source_maker().Get())
        source = maker->Make(*slot, wireless, wirelessId);
    else
        source = make_signal_source(*slot, wireless, wirelessId);
    // Init has to succeed before the source is taken over, because SetSignalSource reads its
    // channels, name and id at once.
    if (!source || !source->Init(slot)) return fail(kErrorSignalSource);
    SetSignalSource(std::move(source), slot, !fixedKind && !wireless && boardFlag);
    return true;
}

void QR7Device::ReplaceSource(std::unique_ptr<SignalSource> source) {
    {
        // The swap leaves the old source in the parameter, which is destroyed after this scope. A
        // slow teardown therefore does not hold up a stop waiting for the lock.
        std::lock_guard lock(sourceLock_);
        source_.swap(source);
    }
}

// The watchdog takes its time-out when it is made here, so a SetWatchdogTimeout that comes later
// acts only from the next source on. Without DC channels watchdog_ stays empty, and feeding,
// delivery and resets do nothing.
void QR7Device::SetSignalSource(std::unique_ptr<SignalSource> source, SourceSlot* slot, bool boardFlag) {
    ReplaceSource(std::move(source));
    slot_ = slot;
    boardFlag_ = source_ && boardFlag;
    watchdog_.reset();
    if (!source_) return;
    status_->Init(source_->HasDcChannels(), slot ? static_cast<int32_t>(slot->index) : 0, source_->GetName(),
                  source_->GetId());
    // The source gets a plain pointer. status_ belongs to the device, which destroys the source
    // first.
    source_->SetStatus(status_.get());
    if (source_->HasDcChannels())
        watchdog_ = std::make_unique<Watchdog>(slot ? static_cast<int32_t>(slot->boardNumber) : 0, watchdogTimeoutMs_);
}

bool QR7Device::StartMeasLoop() {
    // A loop still running is ended and joined first, so two threads never share the source and
    // data path.
    StopMeasLoop();
    tickForTrigger = false;
    tickForModule = true;
    // The flags are set before the thread exists: the loop must find running_ set, and a
    // WaitMeasLoopEnd straight after this call must find a live loop to wait for.
    threadAlive_ = true;
    stopRequested_ = false;
    running_ = true;
    finishing_ = false;
    if (!thread_.Start([this] {
            // Set by the thread itself before any hook can run, so a StopMeasLoop called from a
            // hook is recognised. It is cleared at the end because the system may give the same id
            // to a later thread.
            loopThread_ = std::this_thread::get_id();
            MeasLoop();
            loopThread_ = std::thread::id();
            MarkLoopEnded();
        })) {
        // Without this, WaitMeasLoopEnd would wait for a thread that never started.
        MarkLoopEnded();
        running_ = false;
        k2200::app_log().Logf(0, "StartMeasLoop ERROR Thread");
        return false;
    }
    return true;
}

void QR7Device::StopMeasLoop() {
    // First, before the thread object is touched: the thread would wait for itself.
    if (loopThread_.load() == std::this_thread::get_id()) {
        k2200::app_log().Logf(0, "%s: StopMeasLoop refused on the measurement thread", Name().c_str());
        return;
    }
    // The loop has already ended by itself, so only the finished thread is left to join.
    if (!thread_.IsThreadAlive() && !threadAlive_) {
        thread_.Stop(plat::kInfinite);
        return;
    }
    k2200::app_log().Logf(0, "%s: StopMeasLoop Begin", Name().c_str());
    // Set before running_ is cleared: Pass may write running_ once more at its end and looks at
    // stopRequested_ after that write.
    stopRequested_ = true;
    restart_ = false;
    running_ = false;
    thread_.RequestStop();
    // A fetch waiting for a silent source returns only when its transfer stops
    // (as a user termination stops it), so no thread outlives the stop.
    {
        std::lock_guard lock(sourceLock_);
        if (source_) source_->StopTransfer();
    }
    thread_.Stop(plat::kInfinite);
    MarkLoopEnded();
    k2200::app_log().Logf(0, "%s: StopMeasLoop End", Name().c_str());
}

// The value has to change before the notification, since an atomic wait goes back to sleep while
// it still sees the old one.
void QR7Device::MarkLoopEnded() {
    threadAlive_ = false;
    threadAlive_.notify_all();
}

void QR7Device::WaitMeasLoopEnd() const {
    while (threadAlive_.load()) threadAlive_.wait(true);
}

// Only asks for the end and does not wait for the thread, unlike StopMeasLoop. The caller must not
// hold sourceLock_, which is not recursive.
bool QR7Device::UserTermination(bool keepSource) {
    std::lock_guard lock(sourceLock_);
    // Between two sources (a device preparing its next one) the loop still
    // has to end.
    if (!source_) {
        stopRequested_ = true;
        restart_ = false;
        running_ = false;
        return true;
    }
    k2200::app_log().Logf(-1, "%s: user termination", Name().c_str());
    restart_ = false;
    int32_t phase = 0;
    uint32_t left = 0, start = 0;
    int64_t init = 0;
    status_->GetState(phase, left, start, init);
    // The queued data is kept only while measuring and only when the source lags behind. running_
    // then stays set, and DataProcessing ends when the source has no more blocks to give.
    if (keepSource && phase == InstrumentStatus::kRunning && status_->GetBlock().nonRealTime) {
        // The source is behind real time: the loops go on and process what it
        // has queued, counting down.
        finishing_ = true;
        // finishing_ is set before the transfer stops; otherwise the loop could meet the failing
        // fetch first and report it as an error.
        source_->StopTransfer();
        return true;
    }
    status_->SetTerminated();
    stopRequested_ = true;
    running_ = false;
    source_->StopTransfer();
    return true;
}

// The ticks are flags, not counters: two intervals before the next block give one trigger.
void QR7Device::SignalInterval() {
    tickForTrigger = true;
    tickForModule = true;
}

void QR7Device::SetReferenceTime(plat::FileTime time, int32_t bias) {
    std::lock_guard lock(deviceLock_);
    referenceTime_ = time;
    referenceBias_ = bias;
}

// Multiplying first keeps the precision: 200 samples at 1000 Hz give 200 * 10,000,000 / 1000 =
// 2,000,000 ticks, or 0.2 s. Callers take 0 as unknown and must not divide by it.
int64_t QR7Device::ComputeBlockDuration() const {
    const int64_t fs = dcLogger_.SamplingFrequency();
    const int64_t samples = dcLogger_.SamplesPerBlock();
    return fs > 0 ? samples * kTicksPerSecond / fs : 0;
}

// Part blocks are dropped: 0.9 s in blocks of 0.2 s is 4.5, so 4. The negated comparison also
// turns NaN into 0, and the upper limit is needed because converting a double too large for 32
// bits is undefined.
uint32_t QR7Device::SecondsToBlocks(double seconds) const {
    const int64_t duration = ComputeBlockDuration();
    if (duration <= 0 || !(seconds > 0)) return 0;
    const double blocks = seconds * kTicksPerSecond / static_cast<double>(duration);
    return blocks >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(blocks);
}

// running_ is read between the steps because UserTermination clears it without signalling the
// thread.
void QR7Device::WaitSteps(uint32_t steps) {
    for (uint32_t i = 0; i < steps && running_; ++i) thread_.WaitStop(kStepMs);
}

void QR7Device::FeedWatchdog() {
    if (watchdog_) watchdog_->Feed();
}

void QR7Device::ResetBoard() {
    if (watchdog_) watchdog_->ResetBoard();
}

void QR7Device::BoardDelivered() {
    if (watchdog_) watchdog_->Delivered(blockDuration_);
}

// Runs once per loop, not per pass. It holds the loop back until the switch succeeds or running_
// clears, with 5000 steps of 100 ms, or 500 s, between tries. muxSwitching is raised only after a
// first failure and lowered on either way out. A channel without a sensor counts as ICP off.
void QR7Device::SwitchMultiplexer() {
    if (!boardFlag_ || !MultiplexerBoard::IsFitted()) return;
    auto board = MultiplexerBoard::Create();
    if (!board) return;
    uint8_t icp[4] = {};
    for (unsigned c = 0; c < 4; ++c) {
        const k2200::Sensor* sensor = slot_ ? slot_->GetAcChannel(c) : nullptr;
        icp[c] = sensor && sensor->IsIcpOn() ? 1 : 0;
    }
    const int32_t code = slot_ ? static_cast<int32_t>(slot_->muxPosition) : 0;
    const int32_t boards = static_cast<int32_t>(Instrument::Global().boardCount);
    while (running_) {
        if (board->Switch(code, boards, icp)) break;
        Instrument::Global().muxSwitching = true;
        WaitSteps(kMultiplexerRetrySteps);
    }
    Instrument::Global().muxSwitching = false;
}

void QR7Device::MeasLoop() {
    SwitchMultiplexer();
    // From the first transfer start on this stays true for the rest of the loop, so later passes
    // ask the source to skip nothing.
    transferStarted_ = false;
    while (running_ && thread_.ShouldRun()) {
        OnLoopRound();
        // Tested after OnLoopRound, since that hook may have exchanged or removed the source.
        if (!source_) {
            k2200::app_log().Logf(0, "%s: MeasLoop error null dev", Name().c_str());
            running_ = false;
            break;
        }
        Pass();
    }
    // Called on the measurement thread before threadAlive_ falls, so whoever waits for the end
    // finds the hook's work done.
    OnMeasLoopEnd();
    k2200::app_log().Logf(-1, "%s: MeasLoop END", Name().c_str());
}

void QR7Device::Pass() {
    k2200::app_log().Logf(-1, "%s: MeasLoop BEGIN (%s)", Name().c_str(), source_->GetKind().c_str());
    // By default only offline sources measure again; a live one does so only while remeasuring is
    // on. UserTermination, IcpStop and errors clear the flag during the pass.
    restart_ = restartPermitted && (source_->IsOffline() || InstrumentGlobals::Global().remeasuring);
    restartRequest_ = false;
    restartPass_ = false;
    finishing_ = false;
    status_->BeginSetup();
    // Started before Connect, so that a connection attempt that hangs is covered too.
    if (watchdog_) watchdog_->Start();
    bool measured = false;
    errorReported_ = false;
    // Exceptions from the stages and the subclass's hooks become status errors here, so that the
    // clean-up below still runs and nothing escapes the thread.
    try {
        if (Connect() && running_ && Setup()) {
            status_->ClearError();
            blockDuration_ = ComputeBlockDuration();
            InitIntervalInput in;
            in.blockDuration = blockDuration_;
            in.blocks = initBlockCount;
            in.delaySeconds = GetMeasurementDelay();
            in.prolongSeconds = slot_ ? slot_->settings.word1 : 0;
            in.settlingSeconds = dcLogger_.GetSettlingSeconds();
            in.icp = source_->icpSettling != 0;
            in.icpSeconds = icpSeconds;
            in.codec = source_->NeedsCodecSettling();
            std::vector<std::string> lines;
            const InitInterval interval = ComputeInitInterval(in, Name(), &lines);
            for (const auto& line : lines) k2200::app_log().Logf(-1, "%s", line.c_str());
            // StartTransfer and InitLoop take their count from here. The next pass also reads it
            // as the filters' blocks unless a hook sets it anew.
            initBlockCount = interval.blocks;
            // The hold is one second in blocks: 5 for blocks of 0.2 s, and 1 when a block is
            // longer than a second or its duration is unknown.
            dcLogger_.SetOverloadHold(
                blockDuration_ > 0 ? std::max<int>(1, static_cast<int>(kTicksPerSecond / blockDuration_)) : 1);
            status_->BeginInitialisation(interval.total);
            // The sensors' supply and the codec settle before the transfer.
            for (uint32_t second = 0; second < interval.extraSeconds && running_; ++second) {
                WaitSteps(10);
                status_->ElapseInitialisation(kTicksPerSecond);
            }
            if (StartTransfer()) {
                // A new transfer may start at any frame number, so the one reached earlier must
                // not be expected.
                frameKnown_ = false;
                transferStarted_ = true;
                blockDuration_ = ComputeBlockDuration();
                source_->GetTimes(blockTime_, blockBias_, secondTime_, secondBias_);
                OnTransferStarted();
                if (InitLoop()) {
                    status_->SetRunning();
                    // The init loop has moved blockTime_ on by its blocks, so the times are read
                    // afresh for the measurement. OnTransferStarted thus runs twice in a pass that
                    // gets this far, and subclasses have to allow for that.
                    source_->GetTimes(blockTime_, blockBias_, secondTime_, secondBias_);
                    OnTransferStarted();
                    OnMeasuringStarted();
                    DataProcessing();
                    measured = true;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        status_->SetError(kErrorMemory, true, "");
        restart_ = false;
    } catch (const SignalSourceError& error) {
        status_->SetError(error.Code(), true, "");
        restart_ = false;
    } catch (const utils::UtilsError& error) {
        status_->SetError(kErrorUtility, true, error.GetFirstMessage() + "\n");
        restart_ = false;
    } catch (...) {
        status_->SetError(kErrorOther, true, "");
        restart_ = false;
    }
    // An exception inside DataProcessing also leaves measured false and is reported here, unless
    // that loop had already done so.
    if (!measured && !errorReported_) ErrorTail();
    // A source that could not be set up or started fails the same way on the
    // next pass: measuring again would only spin and fill the log.
    if (!measured && status_->GetErrorCode() != 0) restart_ = false;
    dcLogger_.Clear();
    Disconnect();
    // A file or synthetic source measures again unless it reached its end;
    // a stop request always ends the loop. A requested restart leaves the
    // running flag as it is, so a stop meanwhile still ends the loop.
    if (!runFinal && !restartPass_)
        running_ = restart_.load() && !stopRequested_ && !status_->IsEndOfData() && thread_.ShouldRun();
    // Repeated because a stop may come between the test above and its write: the stop clears
    // running_, the write sets it again, and this line clears it for good.
    if (stopRequested_) running_ = false;
    if (watchdog_) watchdog_->Stop();
}

void QR7Device::ErrorTail() {
    // The end of a file is told like an error, so that a reading in progress
    // ends as the end of the record.
    if (status_->GetErrorCode() != 0 || status_->IsEndOfData()) {
        // Once per pass: a failed loop reports before the pass's own tail.
        errorReported_ = true;
        dcLogger_.ResetListeners();
        OnError(status_->IsEndOfData());
    }
}

// Failures are handled in three ways. A source waiting for its device is asked again every second
// without counting. The stop-connecting error gives up. Anything else resets the board and waits 5
// s; from the fifth failure on the error is reported as well, but the attempts go on until a stop.
bool QR7Device::Connect() {
    k2200::app_log().Logf(-1, "%s: connect begin", Name().c_str());
    int failures = 0;
    while (running_) {
        FeedWatchdog();
        if (source_->Connect()) return running_;
        if (source_->WaitsForDevice()) {
            WaitSteps(10);
            continue;
        }
        if (status_->GetErrorCode() == kErrorStopConnecting) {
            dcLogger_.ResetListeners();
            OnError(status_->IsEndOfData());
            return false;
        }
        if (++failures >= 5) {
            status_->SetError(kErrorNoConnection, false, "");
            ErrorTail();
        }
        k2200::app_log().SetDefaultLevel(0);
        ResetBoard();
        WaitSteps(50);
    }
    return false;
}

bool QR7Device::Setup() {
    k2200::app_log().Logf(-1, "%s: setup begin", Name().c_str());
    if (source_->Setup()) {
        // The data path is set up before the hook, so OnSetupDone can already use its sampling
        // rate and block size.
        dcLogger_.Setup(*source_, triggerOptions, places);
        OnSetupDone();
        k2200::app_log().Logf(-1, "%s: setup OK", Name().c_str());
        return running_;
    }
    k2200::app_log().Logf(0, "%s: setup ERROR (device setup)", Name().c_str());
    k2200::app_log().SetDefaultLevel(0);
    // There is no retry here. The reset and the 5 s pause give the board time before the pass
    // ends.
    ResetBoard();
    WaitSteps(50);
    return false;
}

bool QR7Device::StartTransfer() {
    dcLogger_.Restart();
    if (!running_) return false;
    k2200::app_log().Logf(-1, "%s: start transfer begin", Name().c_str());
    // The source's skip count is in units of this multiple: 12 blocks with a multiple of 4 give 3.
    // The lower limit of 1 keeps the division valid.
    const uint32_t factor = std::max<uint32_t>(1, dcLogger_.Decoder().GetBlockMultiple());
    const uint32_t skip = transferStarted_ ? 0 : initBlockCount / factor;
    // running_ is read again, so a stop that came during the start counts as a failed start.
    if (source_->StartTransfer(skip) && running_) {
        k2200::app_log().Logf(-1, "%s: start transfer OK", Name().c_str());
        return true;
    }
    k2200::app_log().Logf(0, "%s: start transfer ERROR", Name().c_str());
    return false;
}

bool QR7Device::CheckFrameHead() {
    const int result = dcLogger_.CheckFrameHead(framesNumbered, expectedFrame_, frameKnown_);
    const uint8_t* head = dcLogger_.FrameHead();
    constexpr size_t kHeadBytes = 16;
    k2200::Logger& log = k2200::app_log();
    if (result == 0) {
        if (ModuleSettings::Global().log.logDataHeads) log.LogHex(0, head, kHeadBytes, "%s: HEAD OK ", Name().c_str());
        return true;
    }
    const std::string name = Name();
    if (result == 1) {
        log.LogHex(0, head, kHeadBytes, "%s: HEAD ERROR SIGN ", name.c_str());
    } else if (result == 2) {
        // The check byte is the XOR of the first 15 bytes: with 01, 02 and 04 and the rest zero,
        // byte 15 has to be 07.
        uint8_t x = 0;
        for (int i = 0; i < 15; ++i) x ^= head[i];
        log.LogHex(0, head, kHeadBytes, "%s",
                   k2200::format("%s: HEAD ERROR CHSUM (%02X calculated, %02X obtained) ", name.c_str(), x, head[15])
                       .c_str());
    } else {
        // The last number is obtained minus expected: 05 expected and 07 obtained shows 02. A
        // number that went back shows as a large unsigned value, FFFFFFFE for the reverse case.
        log.LogHex(0, head, kHeadBytes, "%s",
                   k2200::format("%s: HEAD ERROR NR (%02X expected, %02X obtained, %02X) ", name.c_str(),
                                 expectedFrame_, head[3],
                                 static_cast<unsigned>(static_cast<int32_t>(head[3]) - expectedFrame_))
                       .c_str());
    }
    status_->SetError(kErrorHead, false, "");
    return false;
}

// Blocks are decoded and given to ProcessInitBlock, not ProcessBlock. With a count of 0 and no
// tacho to wait for, it returns without fetching anything. A failed fetch or frame head ends it
// with a report and a board reset, while a stop ends it without either.
bool QR7Device::InitLoop() {
    k2200::app_log().Logf(-1, "%s: init loop running", Name().c_str());
    uint32_t done = 0;
    const uint32_t count = initBlockCount;
    // Two seconds beyond the interval: with a count of 5 and blocks of 2,000,000 ticks the limit
    // is 5 + 10 = 15. Only from then on does the status say that it is waiting for speed.
    const int64_t limit = count + (blockDuration_ > 0 ? 20000000 / blockDuration_ : 0);
    const uint64_t taper = static_cast<uint64_t>(dcLogger_.SamplesPerBlock()) * count;
    // The rising half of a Hann window over the interval's first samples.
    const std::shared_ptr<const std::vector<double>> weights = SettlingTaper::Table(taper);
    uint64_t n = 0;
    bool failed = false;
    while (running_) {
        if (done >= count && !dcLogger_.IsWaitingForTacho()) break;
        FeedWatchdog();
        uint8_t* block = nullptr;
        uint32_t length = 0;
        if (!source_->GetNextBlock(block, length)) {
            failed = true;
            break;
        }
        const uint8_t* data = block;
        // One fetched block may complete several frames, and several frames may be needed for one
        // decoded block, so both are tested separately.
        while (running_ && dcLogger_.AppendBytes(data, length)) {
            if (!CheckFrameHead()) {
                failed = true;
                break;
            }
            dcLogger_.ProcessFrame();
            if (IcpStop()) break;
            if (!dcLogger_.Decoder().IsBlockComplete()) continue;
            BoardDelivered();
            // n counts the samples already weighted. With 200 samples per block and a count of 5
            // the taper has 1000, and the third block takes weights 400 to 599. Blocks after that,
            // fetched while waiting for the tacho, pass unchanged.
            if (n < taper) {
                const auto k = static_cast<int32_t>(
                    std::min<uint64_t>(static_cast<uint64_t>(std::max(0, dcLogger_.SamplesPerBlock())), taper - n));
                const double* w = weights ? weights->data() + n : nullptr;
                if (!w) {
                    taperScratch_.resize(static_cast<size_t>(k));
                    for (int32_t i = 0; i < k; ++i) taperScratch_[i] = SettlingTaper::Weight(n + i, taper);
                    w = taperScratch_.data();
                }
                // The channels are scaled in place, so this has to come before ProcessInitBlock
                // reads them. Channels without data give null and are skipped.
                for (uint32_t c = 0; c < 4; ++c)
                    if (double* x = dcLogger_.MutableChannel(c))
                        for (int32_t i = 0; i < k; ++i) x[i] *= w[i];
                n += static_cast<uint64_t>(k);
            }
            ProcessInitBlock();
            ++done;
            if (done <= count)
                status_->ElapseInitialisation(blockDuration_);
            else if (dcLogger_.IsWaitingForTacho() && done >= limit)
                status_->SetWaitingForSpeed();
            blockTime_ += blockDuration_;
        }
        if (failed) break;
    }
    if (failed) {
        // Reported before the reset, which may wait out the board's hold time.
        ErrorTail();
        k2200::app_log().SetDefaultLevel(0);
        ResetBoard();
        WaitSteps(50);
        running_ = false;
    }
    k2200::app_log().Logf(-1, "%s: init loop stopped", Name().c_str());
    return running_;
}

void QR7Device::DataProcessing() {
    k2200::app_log().Logf(-1, "%s: data processing running", Name().c_str());
    while (running_) {
        FeedWatchdog();
        uint8_t* block = nullptr;
        uint32_t length = 0;
        if (!source_->GetNextBlock(block, length)) {
            // After a termination that keeps the queued data, a failing fetch is the expected end
            // and no error.
            if (!finishing_) ErrorTail();
            running_ = false;
            break;
        }
        const uint8_t* data = block;
        while (dcLogger_.AppendBytes(data, length)) {
            if (!CheckFrameHead()) {
                ErrorTail();
                running_ = false;
                break;
            }
            dcLogger_.ProcessFrame();
            if (IcpStop()) break;
            if (dcLogger_.Decoder().IsBlockComplete()) {
                BoardDelivered();
                // The tick is used up only when triggers are requested. The mark is set before
                // ProcessBlock so that it applies to this block.
                if (triggerOptions.requestTrigger && tickForTrigger.exchange(false)) dcLogger_.MarkTrigger();
                // The engine stamps each block with the wall clock when it is
                // complete, so every reading carries the time it was taken.
                const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy();
                const bool wallClock = policy && policy->wallClockBlockTimes;
                if (wallClock) {
                    if (wallClock_)
                        wallClock_(blockTime_, blockBias_);
                    else
                        k2200::get_local_filetime_and_bias(blockTime_, blockBias_);
                }
                ProcessBlock();
                // Without the wall clock the time moves on only after processing, so ProcessBlock
                // sees the time at which its block began.
                if (!wallClock) blockTime_ += blockDuration_;
                // Taking the request clears it for the next pass. Frames left in the fetched block
                // are dropped, and running_ stays set so that MeasLoop goes round again.
                if (restartRequest_.exchange(false)) {
                    k2200::app_log().Logf(-1, "%s: restart requested", Name().c_str());
                    restartPass_ = true;
                    break;
                }
            }
            // Shows how much the source still has queued while a terminated measurement is worked
            // off.
            if (finishing_) status_->SetReadingBuffer(static_cast<uint32_t>(std::max(0, source_->GetFilled())));
            if (!running_) break;
        }
        if (restartPass_) break;
    }
    k2200::app_log().Logf(-1, "%s: data processing stopped", Name().c_str());
}

// With no policy installed the user's setting alone decides. Clearing restart_ as well keeps Pass
// from setting running_ again.
bool QR7Device::IcpStop() {
    const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy();
    if (policy && !policy->stopOnIcpError) return false;
    if (!InstrumentGlobals::Global().stopIfIcpError || !status_->AnyIcpError()) return false;
    k2200::app_log().Logf(0, "%s: stop if icp error", Name().c_str());
    running_ = false;
    restart_ = false;
    return true;
}

// Also runs after a pass whose Connect or Setup failed, so a source has to accept StopTransfer and
// Close without a transfer under way.
void QR7Device::Disconnect() {
    if (!source_) return;
    k2200::app_log().Logf(-1, "%s: Disconnect Begin", Name().c_str());
    source_->StopTransfer();
    source_->Close();
    k2200::app_log().Logf(-1, "%s: Disconnect End", Name().c_str());
}
