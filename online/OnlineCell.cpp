/*
 * Keeps a private copy of one measurement's latest reading and hands each completed reading to a
 * regulator. On the main path, SaveReadingResult has TakeReading copy header and bytes out of the
 * source buffer under two locks, then returns what the regulator answers. The constructor settles
 * the log level, opens the log files that level calls for and asks the installed maker for a
 * regulator, which is given the same data and logs. Reading commands go to the regulator and
 * button presses also to the listener; either may be absent.
 */
#include "online/OnlineCell.h"

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "core/buffers/DataBuffer.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/streams/StreamMem.h"
#include "online/OnlineRegulator.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "platform/Encoding.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/TimeText.h"

namespace k2200 {

namespace {

constexpr MeasStatus kNotAvailable = 0x2000;
constexpr rlim_t kOpenFiles = 8192;

// Picks the types whose failed readings TakeReading strips down to the header. Static types,
// binary inputs and the three types named here are left out, so their bytes stay even when the
// status reports an error.
bool is_multi_value_type(const DataCellTypeParam& params) {
    const DataType type = params.type;
    return !params.IsStaticType() && !params.IsBinaryInput() && type != DataType::Korim && type != DataType::Mcsa &&
           type != DataType::VexelPoint;
}

} // namespace

OnlineCellConfig& online_cell_config() {
    static OnlineCellConfig config;
    return config;
}

utils::ServiceSlot<OnlineRegulatorMaker>& online_regulator_maker() {
    static utils::ServiceSlot<OnlineRegulatorMaker> slot;
    return slot;
}

// True only when the soft limit ends at 8192 or more. From soft 1024 with an unlimited hard limit
// it asks for 8192; with a hard limit of 4096 it raises the soft limit to 4096, logs "hard limit
// too low" and still returns false.
bool raise_open_file_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        app_log().Logf(0, "_setmaxstdio ret = %d, %s", -1, std::strerror(errno));
        return false;
    }
    if (limit.rlim_cur >= kOpenFiles) return true;
    // setrlimit refuses a soft limit above the hard one, so the request is capped at rlim_max.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kOpenFiles ? kOpenFiles : limit.rlim_max;
    const int result = ::setrlimit(RLIMIT_NOFILE, &limit);
    if (result == 0 && limit.rlim_cur >= kOpenFiles) {
        app_log().Log(0, "_setmaxstdio OK");
        return true;
    }
    app_log().Logf(0, "_setmaxstdio ret = %d, %s", result, result == 0 ? "hard limit too low" : std::strerror(errno));
    return false;
}

// ---- OnlineData ----

OnlineData::OnlineData(DataBuffer* buffer) : source_(buffer) {
    if (!buffer) throw std::runtime_error("OnlineData: null buf");
    header_.itemId = buffer->ItemId();
    // Until the first TakeReading replaces the header, readers see this status and not a
    // successful empty reading.
    header_.status |= kNotAvailable;
    // Records and answers carry the cell's OPC name, which the service
    // matches against its own measurement names; never cut inside a character.
    const std::string name = buffer->Item().GetAutoName();
    name_ = name.substr(0, plat::utf8_prefix_length(name, kMaxNameBytes));
    // The parameters are serialized once, here; TakeReading does not refresh them, so ParamBlock()
    // keeps the state from construction.
    DataCellTypeParam params = buffer->CellParams();
    StreamMem out;
    if (!out.OpenVector(&params_)) throw std::runtime_error("OnlineData: open stream memory");
    if (!params.Write(out)) throw std::runtime_error("OnlineData: write param");
    app_log().Logf(0, "OnlineData: id = %d, opcname = %s", static_cast<int>(header_.itemId), name_.c_str());
}

// The lock order is this object's lock first, then the source's mutex; code that needs both must
// keep it. The inner lock covers just the copy, so header and bytes belong to the same reading and
// the buffer is released before the copy is adjusted.
bool OnlineData::TakeReading() {
    std::lock_guard guard(lock_);
    {
        std::lock_guard bufferGuard(source_->Mutex());
        header_ = source_->CurrentHeader();
        data_.clear();
        StreamMem out;
        if (out.OpenVector(&data_)) source_->WriteData(out);
    }
    // Taken from the bytes really copied, so the size is 0 when the stream did not open.
    header_.dataSize = static_cast<uint32_t>(data_.size());
    // With an error status, avgCount 0 and 4000 bytes copied, the bytes are dropped and both
    // counts become 0 while the status stays. With avgCount 3 the same reading keeps its data.
    if (is_multi_value_type(source_->CellParams()) &&
        has_meas_error(!InstrumentGlobals::Global().saveIcpValues, false, false, header_.status) && header_.avgCount == 0) {
        // A failed reading keeps only its header.
        header_.valueCount = 0;
        header_.dataSize = 0;
        data_.clear();
    }
    // Status 0 without data would pass for a good reading; an error status already present is
    // kept.
    if (header_.dataSize == 0 && header_.status == 0) header_.status = kNotAvailable;
    return true;
}

// ---- OnlineCell ----

class OnlineCell::LogAdapter : public SignalAnalysis::CellLog {
public:
    explicit LogAdapter(Logger& log) : log_(log) {}
    void Write(std::string_view line) override { log_.Log(3, line); }

private:
    Logger& log_;
};

OnlineCell::OnlineCell(DataBuffer* buffer, SignalAnalysis::IOnlineCellCmdListener* listener,
                       const std::string& setName)
    : listener_(listener) {
    if (!buffer) throw std::runtime_error("OnlineCell: null buf");
    data_ = std::make_unique<OnlineData>(buffer);
    const k2200_item& item = buffer->Item();
    const OnlineCellConfig& config = online_cell_config();
    // The cell's regulator group: its cell id, or its measurement id without one.
    const uint32_t key = item.cellId != 0 ? item.cellId : item.id;
    const RegulatorParams& params = online_queue_cfg().FindParams(static_cast<int32_t>(key));
    logLevel_ = params.log;
    // The higher level wins: group 1 with item 4 gives 4, group 3 with item 2 gives 3.
    if (item.Cell().hasOptions && item.Cell().options.logLevel > logLevel_) logLevel_ = item.Cell().options.logLevel;
    // Capped before the cast, so 3000000000 becomes 2147483647 and not a negative count.
    const int32_t linesPerFile = static_cast<int32_t>(std::min<uint32_t>(params.logLines, INT32_MAX));
    if (logLevel_ > 0) {
        const std::string folder = path_join(config.logFolder.empty() ? AppPaths::LogDir() : config.logFolder, "_meas");
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        char base[256];
        std::snprintf(base, sizeof base, "%s_id=%05u_cellid=%05u", setName.c_str(), item.id, item.cellId);
        if (logLevel_ > 1) {
            cellLog_ = std::make_unique<Logger>();
            cellLog_->Open(path_join(folder, std::string(base) + ".log"), linesPerFile, 2, false);
            cellLog_->SetThreshold(static_cast<int32_t>(logLevel_));
            cellLog_->WriteUnstamped("***************************************************");
            cellLog_->Write("");
            cellLog_->WriteUnstamped(data_->Name());
            logAdapter_ = std::make_unique<LogAdapter>(*cellLog_);
        }
        summaryLog_ = std::make_unique<Logger>();
        summaryLog_->SetNoMilliseconds();
        summaryLog_->Open(path_join(folder, std::string(base) + "_summary.csv"), linesPerFile, 2, false);
        summaryLog_->SetThreshold(static_cast<int32_t>(logLevel_));
        raise_open_file_limit();
    }
    // The logs are opened before this because Create gets their bare pointers: at level 0 both are
    // null, at level 1 just the cell log is. Without a current queue or item options the cell has
    // no regulator.
    if (CurrentOnlineQueue().Get() && item.Cell().hasOptions)
        if (auto maker = online_regulator_maker().Get())
            regulator_ = maker->Create(*data_, cellLog_.get(), summaryLog_.get());
}

OnlineCell::~OnlineCell() {
    // The regulator first: it writes to the logs and reads the data.
    regulator_.reset();
    logAdapter_.reset();
    summaryLog_.reset();
    cellLog_.reset();
}

uint32_t OnlineCell::ItemId() const { return data_->Source()->ItemId(); }

uint32_t OnlineCell::ControlButton() const { return data_->Source()->Item().Cell().controlButtons; }

Logger* OnlineCell::GetDetailLog() const { return logLevel_ > 3 ? cellLog_.get() : nullptr; }

SignalAnalysis::CellLog* OnlineCell::GetLog() { return logLevel_ > 3 ? logAdapter_.get() : nullptr; }

uint8_t OnlineCell::SaveReadingResult() {
    data_->TakeReading();
    if (cellLog_ && logLevel_ >= 4) {
        std::lock_guard guard(data_->Lock());
        cellLog_->Logf(3, "%s; status: 0x%08x; buflen: %d; saving",
                       utils::FileTimeToText(data_->Header().startTime).c_str(), data_->Header().status,
                       static_cast<int>(data_->Header().dataSize));
    }
    // HasTakenReading tests this bit; it is set after the copy, so a true answer means a reading
    // has been taken.
    flags_.fetch_or(1);
    return regulator_ ? regulator_->OnReading() : 0;
}

void OnlineCell::OneReading() {
    if (regulator_) regulator_->OneReading();
}

void OnlineCell::OneReadingButton() {
    if (ControlButton() == 0) return;
    OneReading();
    if (listener_) listener_->OnOneReadingButton();
}

void OnlineCell::AllReadings(bool on, plat::FileTime until) {
    if (regulator_) regulator_->AllReadings(on, until);
}

bool OnlineCell::IsAllReadingsOn() { return regulator_ && regulator_->IsAllReadingsOn(); }

// A cell with no control bits ignores buttons. With control 0x4, bits 0x6 trigger a reading and
// bits 0x2 do not, but in both cases the listener gets the unmasked bits.
void OnlineCell::Button(uint32_t bits, plat::FileTime until) {
    const uint32_t control = ControlButton();
    if (control == 0) return;
    if ((bits & control) != 0) OneReading();
    if (listener_) listener_->OnAllReadingsButton(bits, until);
}

uint32_t OnlineCell::GetButton() { return listener_ ? listener_->OnAllReadingsButtonTimeout() : 0; }

} // namespace k2200
