#include "engine/sources/SignalSource.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/time/FileTime.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"
#include "system/power/PowerUpTimeMark.h"
#include "system/threads/WorkerThread.h"
#include "system/utils/PathText.h"

namespace {

class RealSourceClock final : public SourceClock {
public:
    uint32_t TickCount() override { return plat::tick_count(); }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    plat::WaitResult Wait(plat::Event& event, uint32_t ms) override { return event.Wait(ms); }
};

} // namespace

std::shared_ptr<SourceClock> SourceClock::Real() {
    static const auto clock = std::make_shared<RealSourceClock>();
    return clock;
}

SignalSource::SignalSource() : clock(SourceClock::Real()), thread(std::make_unique<WorkerThread>()) {}

SignalSource::~SignalSource() {
    // Kinds stop their own reading in their destructors, while their
    // ReadBlock still exists; this one only catches what they left.
    StopReading();
    thread.reset();
    rawFile.Close();
}

void SignalSource::SetClock(std::shared_ptr<SourceClock> sourceClock) {
    clock = sourceClock ? std::move(sourceClock) : SourceClock::Real();
}

// ---- base answers ----

std::pair<bool, uint32_t> SignalSource::GetDeviceKey() const { return {false, 0}; }
bool SignalSource::IsDevice() const { return false; }
bool SignalSource::IsBoard() const { return false; }
bool SignalSource::IsWireless() const { return false; }
bool SignalSource::IsOffline() const { return true; }
bool SignalSource::NeedsCodecSettling() const { return false; }
bool SignalSource::IsHeadFirst() const { return false; }

bool SignalSource::SupportsLinearization() const { return false; }

bool SignalSource::HasDcChannels() const { return false; }

bool SignalSource::NeedsDcCanceller(uint32_t) const { return false; }
std::string SignalSource::GetKind() const { return "LIVE"; }
std::string SignalSource::GetName() const { return GetKind(); }
std::string SignalSource::GetId() const { return GetKind(); }

void SignalSource::GetTimes(plat::FileTime& blockTime, int32_t& blockBias, plat::FileTime& measTime,
                            int32_t& measBias) {
    k2200::get_local_filetime_and_bias(blockTime, blockBias);
    measTime = blockTime;
    measBias = blockBias;
}

bool SignalSource::IsDeviceChannel(uint32_t) const { return false; }
bool SignalSource::IsAcChannelAvailable(uint32_t) const { return true; }
bool SignalSource::IsDcChannelAvailable(uint32_t) const { return true; }
bool SignalSource::IsTachoAvailable(uint32_t) const { return true; }
bool SignalSource::IsSampleRateSupported(int32_t) const { return true; }
bool SignalSource::IsBlockLenSupported(uint32_t length) const {
    return length == 32768 || length == 65536 || length == 196608;
}
uint32_t SignalSource::GetBlockLen() const { return 32768; }

bool SignalSource::Init(SourceSlot* sourceSlot) {
    icpSettling = 0;
    if (!sourceSlot) return false;
    slot = sourceSlot;
    return true;
}

bool SignalSource::WaitsForDevice() const { return false; }
uint32_t SignalSource::GetQueuedBytes() const { return 0; }

bool SignalSource::CheckRecordSettings(const k2200::SignalSourceSettings& record) const {
    if (!IsSampleRateSupported(record.fs)) return false;
    for (uint32_t i = 0; i < 4; ++i)
        if (record.acEnabled[i] && !IsAcChannelAvailable(i)) return false;
    for (uint32_t i = 0; i < 4; ++i)
        if (record.dcEnabled[i] && !IsDcChannelAvailable(i)) return false;
    if (record.tachoEnabled && !IsTachoAvailable(0)) return false;
    return true;
}

uint32_t SignalSource::WaitForPowerUp() {
    const uint32_t left = utils::PowerUpTimeMark::WaitLeft(clock->TickCount());
    if (left) clock->Sleep(left);
    return left;
}

// ---- the ring ----

void SignalSource::AllocBlocks(uint32_t blockBytes, uint32_t ringBytes, uint32_t rtMinBytes, uint32_t rtMaxBytes) {
    // A block of 0 bytes (a damaged setup) gets the spare blocks only, never a
    // division by zero.
    const uint32_t count = (blockBytes ? ringBytes / blockBytes : 0) + 3;
    rtMin = rtMinBytes;
    rtMax = rtMaxBytes ? rtMaxBytes : static_cast<uint32_t>((uint64_t{count} + 1) * blockBytes);
    if (blockBytes != blockLen || count != blockCount) {
        blocks.assign(count, std::vector<uint8_t>(blockBytes, 0));
        blockLen = blockBytes;
        blockCount = count;
    }
    lagging = false;
    {
        std::lock_guard guard(ringLock);
        filled = 0;
    }
    queuedBytes = 0;
    fullLevel = static_cast<int32_t>(count) - 1;
    writeIndex = 0;
    readIndex = 0;
    k2200::app_log().Logf(-1, "%s: alloc (blocklen = %d, blockcnt = %d, rtmin = %d, rtmax = %d)", name.c_str(),
                          static_cast<int>(blockBytes), static_cast<int>(count), static_cast<int>(rtMin),
                          static_cast<int>(rtMax));
}

int32_t SignalSource::GetFilled() const {
    std::lock_guard guard(ringLock);
    return filled;
}

bool SignalSource::IsRingFull() {
    std::lock_guard guard(ringLock);
    return filled == fullLevel;
}

std::string SignalSource::RawDumpName(const std::string& sourceName, const plat::SystemTime& t) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04u_%02u_%02u_%02u_%02u_%02u", unsigned{t.year}, unsigned{t.month},
                  unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
    // Two sources started in the same second must not share a file, so the
    // source's name goes into it; it is made a plain file name first.
    std::string source = sourceName.empty() ? std::string("source") : sourceName;
    k2200::make_valid_file_name(source);
    for (char& c : source)
        if (c == ' ' || c == '.') c = '_';
    return "Data_" + source + "_" + stamp + ".bin";
}

bool SignalSource::StartReading() {
    StopReading();
    k2200::app_log().Logf(-1, "%s: start reading...", name.c_str());
    stopped = false;
    threadAlive = true;
    running = true;
    finished = false;
    readError = false;
    if (thread->Start([this] { ThreadProcedure(); })) return true;
    k2200::app_log().Logf(0, "%s: start reading ERROR (begin thread", name.c_str());
    threadAlive = false;
    running = false;
    if (status) status->SetError(kErrorThreadStart, false, std::string());
    return false;
}

void SignalSource::ThreadProcedure() {
    if (rawOpen) rawFile.Close();
    rawOpen = false;
    rawPath.clear();
    if (ModuleSettings::Global().log.logData) {
        const std::string path = utils::CombinePath(AppPaths::LogDir(), RawDumpName(name, plat::local_now()));
        if (rawFile.Create(path)) {
            rawOpen = true;
            rawPath = path;
        }
    }
    if (OnReadingStart()) {
        ReadingLoop();
        OnReadingStop();
    }
    if (rawOpen) rawFile.Close();
    rawOpen = false;
    running = false;
    // Last: the consumer drains the ring once this is clear.
    threadAlive = false;
    dataReady.Set();
}

void SignalSource::CommitBlock(const uint8_t* block) {
    if (rawOpen) rawFile.Write(block, blockLen);  // a write error only leaves the copy short
    {
        std::lock_guard guard(ringLock);
        ++filled;
    }
    dataReady.Set();
}

void SignalSource::HandOverBlock(const uint8_t* block) {
    CommitBlock(block);
    if (++writeIndex >= blockCount) writeIndex = 0;
    while (IsRingFull()) {
        if (!running) return;
        if (OnInputBufferFull()) {
            clock->Wait(spaceFree, kFullRingWaitMs);
        } else {
            running = false;
            return;
        }
    }
}

void SignalSource::ReadingLoop() {
    while (running) {
        uint8_t* block = blocks[writeIndex].data();
        if (!ReadBlock(block, blockLen)) {
            running = false;
            break;
        }
        HandOverBlock(block);
    }
}

bool SignalSource::TakeBlock(uint8_t*& data, uint32_t& length) {
    if (stopped) return false;
    int32_t count;
    {
        std::lock_guard guard(ringLock);
        count = filled;
    }
    if (count == 0) {
        // An empty ring means the consumer has caught up.
        lagging = false;
        if (status) status->SetNonRealTime(false);
        for (;;) {
            // The thread's end is read before the fill count, so that a block
            // counted just before the thread ended is still found.
            const bool ended = !threadAlive;
            {
                std::lock_guard guard(ringLock);
                count = filled;
            }
            if (count != 0) break;
            if (stopped) return false;
            if (ended) {
                if (!readError && finished && status) status->SetEndOfData(true);
                return false;
            }
            clock->Wait(dataReady, kConsumerWaitMs);
        }
    }
    if (stopped) return false;
    int32_t left;
    {
        std::lock_guard guard(ringLock);
        left = --filled;
    }
    spaceFree.Set();
    queuedBytes = static_cast<uint32_t>(left) * blockLen;
    if (lagging && queuedBytes < rtMin) {
        lagging = false;
        if (status) status->SetNonRealTime(false);
    } else if (!lagging && queuedBytes > rtMax) {
        lagging = true;
        if (status) status->SetNonRealTime(true);
    }
    data = blocks[readIndex].data();
    length = blockLen;
    if (++readIndex >= blockCount) readIndex = 0;
    return true;
}

void SignalSource::StopReading() {
    if (threadAlive) {
        k2200::app_log().Logf(-1, "%s: stop reading...", name.c_str());
        stopped = true;
        running = false;
        while (threadAlive) {
            running = false;
            spaceFree.Set();
            clock->Sleep(kStopPollMs);
        }
        dataReady.Set();
        k2200::app_log().Logf(-1, "%s: stop reading OK", name.c_str());
    }
    stopped = true;
    running = false;
    dataReady.Set();
    spaceFree.Set();
    // The body has returned (or never ran): release the thread.
    thread->Stop(plat::kInfinite);
}
