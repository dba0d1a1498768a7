#pragma once
// The online state of one measurement: a private copy of its latest reading,
// the processor as its button listener, the regulator that stores readings
// into the current queue, and the cell's own log files in "_meas" of the
// log folder ("%s_id=%05d_cellid=%05d.log" and "..._summary.csv").
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/records/MeasHeader.h"
#include "processing/processors/ModuleInterfaces.h"

namespace k2200 {

class DataBuffer;
class Logger;
class OnlineRegulator;

// Where cell logs go (their level and length are the cell's regulator
// group's "log" and "log lines": 0 none, 1 the summary, 2 and above the cell
// log too).
struct OnlineCellConfig {
    // Empty: the program's log folder.
    std::string logFolder;
};
OnlineCellConfig& online_cell_config();

// The latest reading of a measurement, copied under its own lock.
class OnlineData {
public:
    // Throws std::runtime_error "OnlineData: null buf" without a buffer.
    explicit OnlineData(DataBuffer* buffer);

    // Copies the source buffer's current reading: its header and data bytes.
    bool TakeReading();

    DataBuffer* Source() const { return source_; }
    // The item's OPC name (its automatic name with the id prefix), at most
    // 127 bytes, cut on a character.
    const std::string& Name() const { return name_; }
    std::mutex& Lock() { return lock_; }
    // Valid under Lock().
    const MeasHeader& Header() const { return header_; }
    const std::vector<uint8_t>& Data() const { return data_; }
    const std::vector<uint8_t>& ParamBlock() const { return params_; }

    static constexpr size_t kMaxNameBytes = 127;
    // The name's field in stored and sent records, NUL-padded.
    static constexpr size_t kNameField = 128;

    // Why the regulator kept the latest reading: its reason letter, 'X' when
    // it did not.
    void SetSaveReason(char reason) { saveReason_.store(reason); }
    char SaveReason() const { return saveReason_.load(); }

private:
    DataBuffer* source_;
    std::string name_;
    std::mutex lock_;
    MeasHeader header_;
    std::vector<uint8_t> data_;
    std::vector<uint8_t> params_;
    std::atomic<char> saveReason_{'X'};
};

class OnlineCell : public SignalAnalysis::OnlineCell {
public:
    // Throws std::runtime_error "OnlineCell: null buf" without a buffer.
    OnlineCell(DataBuffer* buffer, SignalAnalysis::IOnlineCellCmdListener* listener, const std::string& setName);
    ~OnlineCell() override;

    // The reading is complete: copied and handed to the regulator.
    void SaveReading() override { SaveReadingResult(); }
    uint8_t SaveReadingResult();
    SignalAnalysis::CellLog* GetLog() override;

    void OneReading();
    void OneReadingButton();
    void AllReadings(bool on, plat::FileTime until);
    bool IsAllReadingsOn();
    void Button(uint32_t bits, plat::FileTime until);
    uint32_t GetButton();
    // The cell log when its level is above 3.
    Logger* GetDetailLog() const;

    uint32_t ItemId() const;
    bool HasTakenReading() const { return (flags_.load() & 1) != 0; }
    OnlineData& Data() { return *data_; }
    bool HasRegulator() const { return regulator_ != nullptr; }

private:
    class LogAdapter;
    uint32_t ControlButton() const;

    std::atomic<int32_t> flags_{0};
    std::unique_ptr<OnlineData> data_;
    SignalAnalysis::IOnlineCellCmdListener* listener_;
    std::unique_ptr<Logger> cellLog_;
    std::unique_ptr<Logger> summaryLog_;
    std::unique_ptr<OnlineRegulator> regulator_;
    std::unique_ptr<LogAdapter> logAdapter_;
    uint32_t logLevel_ = 0;
};

// Raises the open-file limit to at least 8192 (when the hard limit allows);
// logs "_setmaxstdio OK" or why not. For cells whose logs keep files open.
bool raise_open_file_limit();

} // namespace k2200
