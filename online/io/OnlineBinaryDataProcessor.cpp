/*
 * Turns one bit of the board's input word into stored readings and marks in each one's status
 * whether something held it back. Init has to succeed first, as samples do nothing without a
 * buffer; Register then creates the cell, and without a cell readings are still stored but no
 * result is passed on. One header is kept between samples, and its last status decides the next
 * start flag. Button bits and their end share buttonLock_ and the single request is atomic, so
 * commands can arrive while a sample is processed.
 */
#include "online/io/OnlineBinaryDataProcessor.h"

#include <cfloat>
#include <cstdio>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "online/OnlineCell.h"
#include "online/OnlineInterface.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/TimeText.h"

namespace k2200 {

namespace {

// Fields of a binary reading: the speed unit word, one value of one byte.
constexpr uint32_t kBinarySpeedUnit = 13;
constexpr MeasStatus kControlButtonBlocked = MS_RESERVED_CONDITION;
constexpr MeasStatus kNotStarted = MS_CONDITION_NOT_MET | MS_SPEED_CONDITION_NOT_MET;

} // namespace

double OnlineBinaryDataProcessor::ResultOf(uint8_t state) { return state != 0 ? DBL_MAX : 0.0; }

bool OnlineBinaryDataProcessor::Init(DataBuffer* buffer, int32_t& errorCode,
                                     std::shared_ptr<ParamsConditions> conditions) {
    if (!buffer) return false;
    const DataCellTypeParam& params = buffer->CellParams();
    // The check comes before Clear, so refused parameters leave the buffer's contents and the
    // processor's binding as they were.
    if (conditions && !params.CheckParams(conditions, nullptr)) {
        errorCode = kParamsRefused;
        return false;
    }
    buffer->Clear();
    buffer_ = buffer;
    uint8_t input = 0;
    params.GetChannel1(input);
    // Input 5 gives the mask 32, which is bit 5 of the input word.
    inputMask_ = 1u << (input % 32);
    header_ = MeasHeader();
    header_.recordWord127 = 0;
    header_.itemId = buffer->ItemId();
    header_.speed = 0.0;
    header_.speedUnit = kBinarySpeedUnit;
    header_.valueCount = 1;
    header_.dataSize = 1;
    // Starting from a not-met status makes the first sample that no condition blocks carry start
    // flag 1.
    header_.status = MS_CONDITION_NOT_MET;
    header_.startFlag = 1;
    controlButton_ = buffer->Item().Cell().controlButtons;
    errorCode = 0;
    return true;
}

void OnlineBinaryDataProcessor::Register(OnlineInterface& online, const std::string& setName) {
    if (!buffer_ || buffer_->HasCondition()) return;
    {
        std::lock_guard guard(buffer_->Mutex());
        buffer_->complexValues.assign(1, {0.0, 0.0});
    }
    cell_ = online.CreateCell(buffer_, this, setName);
    log_ = cell_ ? cell_->GetDetailLog() : nullptr;
}

void OnlineBinaryDataProcessor::WriteLog(const char* line) const {
    if (log_) log_->Log(3, line);
}

void OnlineBinaryDataProcessor::ProcessSample(uint16_t inputWord, plat::FileTime localTime, int32_t bias) {
    if (!buffer_) return;
    // The flag marks the first reading after a condition held readings back. It looks at the
    // previous status here and is taken back below if this sample is blocked as well: for blocked,
    // free, free the flags are 0, 1, 0.
    header_.startFlag = (header_.status & kNotStarted) != 0 ? 1 : 0;
    MeasStatus status = 0;
    const std::string when = log_ ? utils::FileTimeToText(localTime) : std::string();
    char line[160];
    const ::InstrumentGlobals& globals = ::InstrumentGlobals::Global();
    const bool ignoreIcp = globals.GetSaveIcpValues();
    const bool ignoreOverload = globals.GetSaveOverloadValues();
    const char* note = nullptr;
    if (buffer_->IsBlockedByEndCondition(ignoreIcp, ignoreOverload, status)) {
        note = "blocked by condition";
    } else if (buffer_->HasThresholdStatus(ignoreIcp, ignoreOverload, status)) {
        note = "blocked by treshold id";
    } else if (controlButton_ != 0) {
        // The button matters only when neither a condition nor a threshold blocks. A pending
        // single request passes without a look at the button bits; otherwise one common bit is
        // enough, so bits 6 pass button 2 but not button 1.
        if (!oneReadingRequested_.load() && (OnAllReadingsButtonTimeout() & controlButton_) == 0) {
            status |= kControlButtonBlocked;
            note = "blocked by control button";
        }
    } else {
        note = "started";
    }
    if (note && log_) {
        std::snprintf(line, sizeof line, "%s; %s", when.c_str(), note);
        WriteLog(line);
    }
    const uint8_t value = (inputWord & inputMask_) != 0 ? 1 : 0;
    // The single request lasts for one sample and is used up even when a condition blocked that
    // sample.
    oneReadingRequested_ = false;
    header_.status = status;
    header_.startTime = localTime;
    header_.timeStamp = localTime;
    header_.hwWord = static_cast<uint32_t>(bias);
    if ((status & kNotStarted) != 0) header_.startFlag = 0;
    {
        // State, record and result change under one lock, so a reader holding the mutex sees them
        // from the same sample. Blocked samples are stored too, with the reason in their status.
        std::lock_guard guard(buffer_->Mutex());
        if (auto* binary = dynamic_cast<DataBufferBinary*>(buffer_)) binary->state = value;
        buffer_->StoreRecord(header_, true, false);
        if (cell_) buffer_->complexValues.assign(1, {ResultOf(value), 0.0});
    }
    if (cell_) {
        cell_->SaveReadingResult();
        lastState_ = value;
    }
}

void OnlineBinaryDataProcessor::OnOneReadingButton() {
    WriteLog("one reading button");
    oneReadingRequested_ = true;
}

void OnlineBinaryDataProcessor::OnAllReadingsButton(uint32_t bits, plat::FileTime until) {
    if (controlButton_ == 0) return;
    {
        std::lock_guard guard(buttonLock_);
        buttonBits_ = bits;
        until_ = until;
    }
    if (!log_) return;
    char line[160];
    if (bits != 0)
        std::snprintf(line, sizeof line, "all readings button %u (until %s)", bits,
                      utils::FileTimeToText(until).c_str());
    else
        std::snprintf(line, sizeof line, "all readings button %u", bits);
    WriteLog(line);
}

uint32_t OnlineBinaryDataProcessor::OnAllReadingsButtonTimeout() {
    bool timedOut = false;
    uint32_t bits;
    {
        std::lock_guard guard(buttonLock_);
        // The end time is tested only when the bits are asked for; there is no timer. Bits of 0
        // have nothing to expire, so the timeout is logged once.
        if (buttonBits_ != 0 && ButtonTimePassed(LocalNow(), until_)) {
            buttonBits_ = 0;
            timedOut = true;
        }
        bits = buttonBits_;
    }
    if (timedOut) WriteLog("all readings button timeout");
    return bits;
}

} // namespace k2200
