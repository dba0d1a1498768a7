#include "settings/instrument/InstrumentStatus.h"

#include <algorithm>

#include "core/log/Logger.h"
#include "core/time/FileTime.h"
#include "platform/ByteOrder.h"
#include "system/sysinfo/CpuUsage.h"
#include "system/utils/ServiceSlot.h"

namespace {

utils::ServiceSlot<StatusBlockSinkFactory>& sink_factory() {
    static utils::ServiceSlot<StatusBlockSinkFactory> slot;
    return slot;
}

} // namespace

void SetStatusBlockSinkFactory(StatusBlockSinkFactory factory) {
    sink_factory().Set(factory ? std::make_shared<StatusBlockSinkFactory>(std::move(factory)) : nullptr);
}

StatusBlockSink::Block StatusBlock::ToBytes() const {
    StatusBlockSink::Block bytes{};
    uint8_t* p = bytes.data();
    plat::store_le(p + 0, length);
    plat::store_le(p + 4, time);
    plat::store_le(p + 12, errorCode);
    std::copy(icpError.begin(), icpError.end(), p + 16);
    plat::store_le(p + 20, flags);
    std::copy(acOverload.begin(), acOverload.end(), p + 24);
    std::copy(dcOverload.begin(), dcOverload.end(), p + 28);
    p[32] = nonRealTime;
    return bytes;
}

void InstrumentStatus::Init(bool isBoard, int32_t cardNumber, const std::string& name, const std::string& id) {
    const auto factory = sink_factory().Get();
    // The new sink is made before the lock is taken; making it may open shared memory.
    std::shared_ptr<StatusBlockSink> sink = factory && *factory ? (*factory)(cardNumber) : nullptr;
    bool publish = false;
    {
        Guard guard(lock_);
        trigger_ = nullptr;
        retrigger_ = nullptr;
        triggerSensor_ = nullptr;
        isBoard_ = isBoard;
        cardNumber_ = cardNumber;
        name_ = name;
        id_ = id;
        sink_ = std::move(sink);
        changed_ = true;
        errorFlag_ = false;
        setupStarted_ = false;
        status_ = StatusBlock();
        waitingRunupSpeed_ = false;
        waitingRetrigger_ = false;
        endOfData_ = false;
        storeFailed_ = false;
        negativeAveraging_ = false;
        terminated_ = false;
        busy_ = false;
        stopRequested_ = false;
        batteryLevel_ = -1;
        readingsCount_ = 0;
        phase_ = kRunning;
        bufferLeft_ = 0;
        bufferStart_ = 0;
        active_ = true;
        publish = sink_ != nullptr;
    }
    if (publish) Publish();
}

void InstrumentStatus::SetError(int32_t code, bool flag, const std::string& text) {
    {
        Guard guard(lock_);
        if (status_.errorCode != 0) return;
        errorFlag_ = flag;
        errorText_ = text;
        status_.errorCode = code;
        k2200::app_log().Logf(0, "%s: error (%d)", id_.c_str(), code);
        changed_ = true;
    }
    Publish();
}

void InstrumentStatus::ClearError() {
    std::shared_ptr<StatusBlockSink> sink;
    StatusBlockSink::Block bytes;
    {
        Guard guard(lock_);
        if (status_.errorCode != 0) {
            status_.errorCode = 0;
            k2200::app_log().Logf(0, "%s: ok", id_.c_str());
            changed_ = true;
        }
        // Published also without an error: each processed block stamps the
        // block again, so its reader sees a card that stands still.
        if (!StampLocked(sink, bytes)) return;
    }
    sink->Write(bytes);
}

bool InstrumentStatus::SetChannelFlag(std::array<uint8_t, 4>& flags, int channel, bool on, const char* onText,
                                      const char* offText) {
    if (channel < 0 || channel > 3) return false;
    Guard guard(lock_);
    const uint8_t value = on ? 1 : 0;
    if (flags[static_cast<size_t>(channel)] == value) return false;
    flags[static_cast<size_t>(channel)] = value;
    k2200::app_log().Log(0, id_ + (on ? onText : offText) + std::to_string(channel));
    changed_ = true;
    return true;
}

void InstrumentStatus::SetIcpError(int channel, bool on) {
    SetChannelFlag(status_.icpError, channel, on, ": icp err ", ": icp ok ");
}

void InstrumentStatus::SetAcOverload(int channel, bool on) {
    SetChannelFlag(status_.acOverload, channel, on, ": overload ac ", ": overload ac ok ");
}

void InstrumentStatus::SetDcOverload(int channel, bool on) {
    SetChannelFlag(status_.dcOverload, channel, on, ": overload dc ", ": overload dc ok ");
}

bool InstrumentStatus::AnyIcpError() const {
    Guard guard(lock_);
    return std::any_of(status_.icpError.begin(), status_.icpError.end(), [](uint8_t b) { return b != 0; });
}

void InstrumentStatus::SetNonRealTime(bool on) {
    Guard guard(lock_);
    const uint8_t value = on ? 1 : 0;
    if (status_.nonRealTime == value) return;
    status_.nonRealTime = value;
    if (on) {
        k2200::app_log().Logf(0, "%s: error nonRT", id_.c_str());
        CpuUsageReporter::Global().RequestReport();
    } else {
        k2200::app_log().Logf(0, "%s: RT", id_.c_str());
    }
    changed_ = true;
}

void InstrumentStatus::SetWaitingForTrigger(bool on) {
    Guard guard(lock_);
    const uint32_t flags = on ? status_.flags | StatusBlock::kWaitingForTrigger
                              : status_.flags & ~StatusBlock::kWaitingForTrigger;
    if (flags == status_.flags) return;
    status_.flags = flags;
    changed_ = true;
}

namespace {
template <class T>
void store_flag(T& field, T value, bool& changed) {
    if (field == value) return;
    field = value;
    changed = true;
}
} // namespace

void InstrumentStatus::SetWaitingForRunupSpeed(bool on) {
    Guard guard(lock_);
    store_flag(waitingRunupSpeed_, on, changed_);
}

// no program calls this: the engine has no negative averaging step that sets it
void InstrumentStatus::SetNegativeAveraging(bool on) {
    Guard guard(lock_);
    store_flag(negativeAveraging_, on, changed_);
}

void InstrumentStatus::SetStoreFailed(bool on) {
    Guard guard(lock_);
    store_flag(storeFailed_, on, changed_);
}

void InstrumentStatus::SetEndOfData(bool on) {
    Guard guard(lock_);
    store_flag(endOfData_, on, changed_);
}

void InstrumentStatus::SetWaitingForRetrigger(bool on, int64_t time) {
    Guard guard(lock_);
    store_flag(waitingRetrigger_, on, changed_);
    if (on) store_flag(retriggerTime_, time, changed_);
}

void InstrumentStatus::SetBatteryLevel(int32_t percent) {
    Guard guard(lock_);
    store_flag(batteryLevel_, percent, changed_);
}

void InstrumentStatus::SetReadingsCount(int32_t count) {
    Guard guard(lock_);
    readingsCount_ = count;
}

void InstrumentStatus::SetDeviceStatus(int32_t code) {
    Guard guard(lock_);
    store_flag(phase_, code, changed_);
}

void InstrumentStatus::BeginSetup() {
    Guard guard(lock_);
    terminated_ = false;
    if (phase_ == kSetup) return;
    setupStarted_ = true;
    phase_ = kSetup;
    changed_ = true;
}

void InstrumentStatus::BeginInitialisation(int64_t time) {
    Guard guard(lock_);
    if (terminated_) return;
    if (phase_ == kInitialising) return;
    phase_ = kInitialising;
    initTimeLeft_ = time;
    changed_ = true;
}

void InstrumentStatus::ElapseInitialisation(int64_t delta) {
    Guard guard(lock_);
    if (terminated_) return;
    if (phase_ == kStopping) return;
    phase_ = kInitialising;
    initTimeLeft_ = initTimeLeft_ > delta ? initTimeLeft_ - delta : 0;
    changed_ = true;
}

void InstrumentStatus::SetWaitingForSpeed() {
    Guard guard(lock_);
    if (terminated_) return;
    if (phase_ == kStopping || phase_ == kWaitingForSpeed) return;
    phase_ = kWaitingForSpeed;
    changed_ = true;
}

void InstrumentStatus::SetRunning() {
    Guard guard(lock_);
    if (terminated_) return;
    if (phase_ == kRunning || phase_ == kStopping) return;
    phase_ = kRunning;
    changed_ = true;
}

void InstrumentStatus::SetReadingBuffer(uint32_t left) {
    Guard guard(lock_);
    if (terminated_) return;
    if (phase_ != kReadingBuffer) {
        phase_ = kReadingBuffer;
        bufferStart_ = left;
        bufferLeft_ = left;
    } else {
        bufferLeft_ = std::min(left, bufferStart_);
    }
    changed_ = true;
}

void InstrumentStatus::SetStopping() {
    Guard guard(lock_);
    if (terminated_) return;
    if (phase_ == kStopping) return;
    phase_ = kStopping;
    changed_ = true;
}

// no program calls this: the hardware module's stop shows the stopping phase
void InstrumentStatus::SetFinishingAveraging() {
    Guard guard(lock_);
    if (terminated_) return;
    if (phase_ == kFinishingAveraging) return;
    phase_ = kFinishingAveraging;
    changed_ = true;
}

void InstrumentStatus::SetTerminated() {
    Guard guard(lock_);
    if (terminated_) return;
    terminated_ = true;
    changed_ = true;
    k2200::app_log().Logf(0, "%s: user terminated", id_.c_str());
}

void InstrumentStatus::SetBusy(bool on) {
    Guard guard(lock_);
    store_flag(busy_, on, changed_);
}

void InstrumentStatus::SetStopRequested(bool on) {
    Guard guard(lock_);
    store_flag(stopRequested_, on, changed_);
}

bool InstrumentStatus::TakeChanged() {
    Guard guard(lock_);
    const bool was = changed_;
    changed_ = false;
    return was;
}

void InstrumentStatus::GetState(int32_t& phase, uint32_t& bufferLeft, uint32_t& bufferStart,
                                int64_t& initTimeLeft) const {
    Guard guard(lock_);
    phase = phase_;
    bufferLeft = bufferLeft_;
    bufferStart = bufferStart_;
    initTimeLeft = initTimeLeft_;
}

std::string InstrumentStatus::GetId() const { Guard g(lock_); return id_; }
std::string InstrumentStatus::GetName() const { Guard g(lock_); return name_; }
bool InstrumentStatus::IsBoard() const { Guard g(lock_); return isBoard_; }
bool InstrumentStatus::IsActive() const { Guard g(lock_); return active_; }
int32_t InstrumentStatus::GetErrorCode() const { Guard g(lock_); return status_.errorCode; }
bool InstrumentStatus::GetErrorFlag() const { Guard g(lock_); return errorFlag_; }
std::string InstrumentStatus::GetErrorText() const { Guard g(lock_); return errorText_; }
int32_t InstrumentStatus::GetBatteryLevel() const { Guard g(lock_); return batteryLevel_; }
int32_t InstrumentStatus::GetReadingsCount() const { Guard g(lock_); return readingsCount_; }
int64_t InstrumentStatus::GetRetriggerTime() const { Guard g(lock_); return retriggerTime_; }
bool InstrumentStatus::IsWaitingForRunupSpeed() const { Guard g(lock_); return waitingRunupSpeed_; }
bool InstrumentStatus::IsWaitingForRetrigger() const { Guard g(lock_); return waitingRetrigger_; }
bool InstrumentStatus::IsEndOfData() const { Guard g(lock_); return endOfData_; }
bool InstrumentStatus::IsStoreFailed() const { Guard g(lock_); return storeFailed_; }
bool InstrumentStatus::IsNegativeAveraging() const { Guard g(lock_); return negativeAveraging_; }
bool InstrumentStatus::IsTerminated() const { Guard g(lock_); return terminated_; }
bool InstrumentStatus::IsBusy() const { Guard g(lock_); return busy_; }
bool InstrumentStatus::IsStopRequested() const { Guard g(lock_); return stopRequested_; }
bool InstrumentStatus::IsSetupStarted() const { Guard g(lock_); return setupStarted_; }
StatusBlock InstrumentStatus::GetBlock() const { Guard g(lock_); return status_; }

bool InstrumentStatus::StampLocked(std::shared_ptr<StatusBlockSink>& sink, StatusBlockSink::Block& bytes) {
    if (!sink_) return false;
    k2200::FileTime now = 0;
    k2200::get_local_filetime(now);
    status_.time = now;
    bytes = status_.ToBytes();
    sink = sink_;
    return true;
}

void InstrumentStatus::Publish() {
    std::shared_ptr<StatusBlockSink> sink;
    StatusBlockSink::Block bytes;
    {
        Guard guard(lock_);
        if (!StampLocked(sink, bytes)) return;
    }
    sink->Write(bytes);
}

void InstrumentStatus::SetTriggerReferences(const k2200::PlaceOptions* trigger, const int32_t* retrigger,
                                            const k2200::Sensor* sensor) {
    Guard guard(lock_);
    trigger_ = trigger;
    retrigger_ = retrigger;
    triggerSensor_ = sensor;
}

const k2200::PlaceOptions* InstrumentStatus::GetTrigger() const { Guard g(lock_); return trigger_; }
const int32_t* InstrumentStatus::GetRetrigger() const { Guard g(lock_); return retrigger_; }
const k2200::Sensor* InstrumentStatus::GetTriggerSensor() const { Guard g(lock_); return triggerSensor_; }
