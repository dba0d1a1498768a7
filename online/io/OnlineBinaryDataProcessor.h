#pragma once
// The processor of one binary input of the I/O board: each poll of the board
// becomes one reading of the input's binary buffer (1 when the input's bit is
// set in the board's input word), handed to the input's online cell. It is
// that cell's button listener too, so a control button can hold readings
// back until a button command lets them through.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/records/MeasHeader.h"
#include "processing/processors/ModuleInterfaces.h"

namespace k2200 {

class DataBuffer;
class Logger;
class OnlineCell;
class OnlineInterface;
struct ParamsConditions;

class OnlineBinaryDataProcessor : public SignalAnalysis::IOnlineCellCmdListener {
public:
    // Error code of parameters the instrument refuses.
    static constexpr int32_t kParamsRefused = 2;
    static constexpr plat::FileTime kNoEnd = ~plat::FileTime(0);

    OnlineBinaryDataProcessor() = default;
    OnlineBinaryDataProcessor(const OnlineBinaryDataProcessor&) = delete;
    OnlineBinaryDataProcessor& operator=(const OnlineBinaryDataProcessor&) = delete;

    // Prepares the processor of buffer's input; conditions (null skips the
    // check) are the instrument's parameter conditions. False for no buffer,
    // and with errorCode kParamsRefused for refused parameters.
    bool Init(DataBuffer* buffer, int32_t& errorCode, std::shared_ptr<ParamsConditions> conditions = nullptr);
    // Creates the input's cell; an input that is itself a condition gets none.
    void Register(OnlineInterface& online, const std::string& setName);
    // Stores one reading from the board's input word taken at localTime
    // (time-zone bias in minutes).
    void ProcessSample(uint16_t inputWord, plat::FileTime localTime, int32_t bias);

    // ---- button listener ----
    void OnOneReadingButton() override;
    void OnAllReadingsButton(uint32_t bits, plat::FileTime until) override;
    uint32_t OnAllReadingsButtonTimeout() override;

    DataBuffer* Buffer() const { return buffer_; }
    OnlineCell* Cell() const { return cell_; }
    uint32_t InputMask() const { return inputMask_; }
    // 0 or 1; 2 before the first reading with a cell.
    uint8_t LastState() const { return lastState_.load(); }
    const MeasHeader& HeaderTemplate() const { return header_; }

    // The result value of an active input: the largest finite double, which
    // readers also take as "no value".
    static double ResultOf(uint8_t state);

private:
    void WriteLog(const char* line) const;

    DataBuffer* buffer_ = nullptr;
    OnlineCell* cell_ = nullptr;
    std::atomic<uint8_t> lastState_{2};
    uint32_t controlButton_ = 0;
    std::atomic<bool> oneReadingRequested_{false};
    // The button bits and their end are read and written together.
    std::mutex buttonLock_;
    uint32_t buttonBits_ = 0;
    plat::FileTime until_ = kNoEnd;
    Logger* log_ = nullptr;
    uint32_t inputMask_ = 1;
    MeasHeader header_;
};

} // namespace k2200
