/*
 * Takes one cell's readings from set-up to storage. Init ties a processor to its buffer, source
 * slot and channels, and Start prepares the dependents before the processor itself. CheckStart
 * then opens a reading, which an input error or a trigger timeout can end early with a status,
 * while AfterBlock closes it once its record time has passed. Both ways lead to
 * StoreReadingUntold, which judges a final reading by threshold, condition and speed before the
 * buffer takes it. The header carries the state between these steps, and the buffer's recursive
 * mutex is held around the stores.
 */
#include "processing/processors/DataProcessor.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <set>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/params/ParamsConditions.h"
#include "core/policy/EngineBuildPolicy.h"
#include "core/time/FileTime.h"
#include "core/texts/MessagesSection.h"
#include "processing/chain/SignalStream.h"
#include "processing/speed/FftProcessorView.h"
#include "processing/speed/SpeedSource.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/TimeText.h"

namespace SignalAnalysis {

using k2200::MeasStatus;

namespace {

// Cells of this type are exempt from CheckOwnInputErrors, so channel flags neither mark nor end
// their readings.
constexpr uint32_t kRecordCellType = 25;

::InstrumentGlobals& globals() { return ::InstrumentGlobals::Global(); }

// A valid angle reduced into (-180, 180].
double reduce_angle(double a) {
    // fmod keeps the sign of its input and gives a result between -360 and 360, so one correction
    // is enough. For example 190 becomes -170, and -180 becomes 180, the end that belongs to the
    // range.
    double r = std::fmod(a, 360.0);
    if (r <= -180.0) r += 360.0;
    if (r > 180.0) r -= 360.0;
    return r;
}

} // namespace

// ---- start groups ----------------------------------------------------------------------

void DataProcessor::Starter::UpdateMayStart() {
    // The group starts as one: a single member that is still measuring, or that has used up its
    // repeats, holds back all the others. CheckStart only reads the result, so this must run again
    // after a member's state changes.
    for (DataProcessor* p : members) {
        if (!p->IsFinished() || p->IsAtRepeatLimit()) {
            mayStart = false;
            return;
        }
        // The direct dependents must be finished too, because CheckStart on a member also starts
        // them.
        for (DataProcessor* d : p->dependents)
            if (!d->IsFinished()) {
                mayStart = false;
                return;
            }
    }
    mayStart = true;
}

// Each processor begins as a group of one, so starter can be used without a null test.
DataProcessor::DataProcessor() : starter(std::make_shared<Starter>()) { starter->members.push_back(this); }

DataProcessor::~DataProcessor() = default;

// Merges the other processor's whole group into this one, not just that processor. Members already
// present are skipped, so none is listed twice, and every member then points to the same Starter.
// The mayStart flag keeps its value until the next UpdateMayStart.
void DataProcessor::JoinStarter(DataProcessor* other) {
    if (!other || other->starter == starter) return;
    auto joined = starter;
    auto old = other->starter;
    for (DataProcessor* p : old->members)
        if (std::find(joined->members.begin(), joined->members.end(), p) == joined->members.end())
            joined->members.push_back(p);
    for (DataProcessor* p : joined->members) p->starter = joined;
}

// Closes the retrigger group for all who share it. The item id is kept so that CheckStart can name
// the blocking reading in its log line.
void DataProcessor::MarkRetrigBlocked() {
    if (!retrig) return;
    retrig->allowed = false;
    retrig->blockingMeas = header.itemId;
}

// ---- control buttons -------------------------------------------------------------------

void DataProcessor::OnOneReadingButton() {
    if (log) log->Write("one reading button");
    oneReadingRequested = true;
}

// The count is later tested as a bit mask against buttonMask. A processor with a zero mask waits
// for no button, so the press is dropped.
void DataProcessor::OnAllReadingsButton(uint32_t count, plat::FileTime until) {
    if (buttonMask == 0) return;
    {
        // Count and deadline change under one lock, so CheckAllReadingsButton cannot pair a new
        // count with an old deadline.
        std::lock_guard<std::mutex> guard(buttonLock);
        allReadingsCount = count;
        allReadingsUntil = until;
    }
    if (!log) return;
    char line[160];
    if (count == 0)
        std::snprintf(line, sizeof line, "all readings button %u", count);
    else
        std::snprintf(line, sizeof line, "all readings button %u (until %s)", count,
                      utils::FileTimeToText(until).c_str());
    log->Write(line);
}

// A press expires here, when it is asked for, and not by a timer: once the deadline has passed the
// count is cleared and 0 is returned. The log line is written after the lock is released.
uint32_t DataProcessor::CheckAllReadingsButton() {
    bool timedOut = false;
    uint32_t count;
    {
        std::lock_guard<std::mutex> guard(buttonLock);
        if (allReadingsCount != 0 && ButtonTimePassed(Now(), allReadingsUntil)) {
            allReadingsCount = 0;
            timedOut = true;
        }
        count = allReadingsCount;
    }
    if (timedOut && log) log->Write("all readings button timeout");
    return count;
}

plat::FileTime DataProcessor::Now() const { return LocalNow(); }

plat::FileTime IOnlineCellCmdListener::LocalNow() {
    const plat::FileTime utc = plat::filetime_now();
    plat::FileTime local = utc;
    // Without a usable local conversion the UTC time is returned, so callers get a time in either
    // case.
    return plat::utc_to_local(utc, local) ? local : utc;
}

// ---- order -----------------------------------------------------------------------------

bool DataProcessor::IsDependentOn(const DataProcessor* other) const {
    // Three links make a dependency: the cell's condition id, its threshold id, and the processor
    // that feeds its speed source. An id of 0 means that the cell has no such link.
    if (!other || !buffer || !other->buffer) return false;
    const k2200::DataCell& cell = buffer->Item().Cell();
    const uint32_t otherId = other->buffer->ItemId();
    char line[96];
    if (cell.conditionCellId != 0 && otherId == cell.conditionCellId) {
        if (log) {
            std::snprintf(line, sizeof line, "Is dependent on %u (condition)", otherId);
            log->Write(line);
        }
        return true;
    }
    if (cell.thresholdCellId != 0 && cell.thresholdCellId == otherId) {
        if (log) {
            std::snprintf(line, sizeof line, "Is dependent on %u (treshold)", otherId);
            log->Write(line);
        }
        return true;
    }
    if (speedSource) {
        const SpectrumProcessorView* feeding = speedSource->GetSourceProcessor();
        // The cast gives null when the other processor is no spectrum processor. The test of
        // feeding before it keeps two null pointers from counting as a match.
        if (feeding && feeding == dynamic_cast<const SpectrumProcessorView*>(other)) {
            if (log) {
                std::snprintf(line, sizeof line, "Is dependent on %u (speed source)", otherId);
                log->Write(line);
            }
            return true;
        }
    }
    return false;
}

bool DataProcessor::UsesAcChannel(uint8_t channel) const {
    return std::find(acChannels.begin(), acChannels.end(), channel) != acChannels.end();
}

bool DataProcessor::UsesDcChannel(uint8_t channel) const {
    return std::find(dcChannels.begin(), dcChannels.end(), channel) != dcChannels.end();
}

// ---- state -----------------------------------------------------------------------------

bool DataProcessor::HasFinishedReading() const {
    // Start clears storeFlag, so a record left from an earlier run does not count as a finished
    // reading.
    if (!finished || !buffer) return false;
    return buffer->recordCount > 0 && buffer->hasData && buffer->storeFlag;
}

bool DataProcessor::IsCompleteOrTransient() const {
    // An item id with all bits set marks a transient item, which counts as complete without any
    // stored record.
    return HasFinishedReading() || (buffer && buffer->ItemId() == uint32_t(-1));
}

bool DataProcessor::IsReadingDone() const {
    if (HasFinishedReading()) return true;
    // Without a stored reading, a timed one counts as done when it has at least minBlocks
    // averages. With a recordDuration of 0 only a stored reading counts.
    return recordDuration > 0 && header.avgCount >= minBlocks;
}

// no program calls this: no module asks for a transient reading's end
bool DataProcessor::IsReadingDoneOrTransient() const {
    return IsReadingDone() || (buffer && buffer->ItemId() == uint32_t(-1));
}

bool DataProcessor::IsWaitingForTrigger() const { return finished || !trigger.IsOpen(); }

double DataProcessor::GetTreshold() const {
    return buffer ? buffer->Item().Cell().thresholdValue : 0.0;
}

bool DataProcessor::ReadingState() const { return buffer && buffer->readingState; }

bool DataProcessor::IsAtRepeatLimit() const {
    // The limit applies only in the module's repeat mode and once storeFlag is set. A
    // readingsPerStart of 0 is treated as 1, so the limit is then reached after one stored
    // reading.
    return buffer && buffer->storeFlag && modul && modul->IsRepeatMode() &&
           storedCount >= int(std::max<uint32_t>(readingsPerStart, 1));
}

// ---- set-up ----------------------------------------------------------------------------

void DataProcessor::AddErrorWithSource(Errors& errors, const std::string& text, const char* file, int line) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s, file: %s, line: %d", text.c_str(), file, line);
    errors.push_back(buf);
}

// Each failure leaves its own code and calls OnInitFailed. The member buffer stays null until
// Prepare has succeeded, so up to there the set-up steps must use the buffer passed to them.
bool DataProcessor::Init(k2200::DataBuffer* buf, int flag, int* errorCode, Errors& errors, Errors* warnings,
                         std::shared_ptr<ProcessorNaming> namingContext) {
    int localCode = 0;
    int* code = errorCode ? errorCode : &localCode;
    naming = std::move(namingContext);
    FreeBuffers();
    buffer = nullptr;
    *code = 13;
    if (!buf) {
        AddErrorWithSource(errors, "null buffer", "DataProcessor", __LINE__);
        OnInitFailed();
        return false;
    }
    buf->Clear();
    const k2200::DataCellTypeParam& cell = buf->CellParams();
    const k2200::DataCell& dataCell = buf->Item().Cell();
    sourceSlot = naming ? naming->FindSlot(cell) : nullptr;
    // A threshold that is not finite becomes 0, which switches the threshold test off, since the
    // test runs only for values above 0.
    treshold = std::isfinite(dataCell.thresholdValue) ? dataCell.thresholdValue : 0.0;
    OnInit(buf);
    if (!sourceSlot) {
        errors.push_back(k2200::texts::Messages.IncorrectChannels);
        *code = 3;
        OnInitFailed();
        return false;
    }
    const SlotView& slot = *sourceSlot;
    useMeasuredSpeed = slot.UsesMeasuredSpeed();
    slotLineFrequency = slot.LineFrequency();
    defaultSpeed = (slot.FixedSpeedForKorimOnly() && !cell.IsKorim()) ? 0.0 : slot.FixedSpeed();

    int failed = 0;
    // Keeps the code of the first failure only. The later checks still run, so the caller gets
    // their messages as well.
    auto note = [&](bool ok, int c) {
        if (!ok && failed == 0) failed = c;
    };
    // naming cannot be null here, because sourceSlot was found through it.
    if (auto conditions = naming->Conditions()) note(cell.CheckParams(conditions, &errors), 2);
    const bool channels = SetupChannels(buf, slot, errors);
    note(channels, 3);
    // These checks build on the channel lists, so they are skipped when the channels could not be
    // set up.
    if (channels) {
        note(SetupConversions(buf, slot, errors), 4);
        note(CheckSensorAngles(buf, slot, errors), 5);
        note(CheckTriggerKind(buf, slot, errors), 6);
    }
    // A zero mask lets CheckStart begin a reading without waiting for a control button.
    buttonMask = 0;
    blocked = false;
    if (failed) {
        *code = failed;
        OnInitFailed();
        return false;
    }

    // A negative length is cut to 0 first; as an unsigned number it would turn into a huge one.
    dataLength = uint32_t(std::max(cell.GetDataLength(), 0));
    header = k2200::MeasHeader{};
    header.itemId = buf->ItemId();
    header.settingsWord = slot.TriggerKind();
    header.speedUnit = 13;
    header.speed = 0.0;
    // Starting from a condition that is not met makes FreshHeader set startFlag on the first
    // reading.
    header.status = k2200::MS_CONDITION_NOT_MET;
    header.valueCount = dataLength;
    header.recordWord127 = 1;
    header.SetPhaseAgainstRotation(globals().IsDeviceModelKnown());
    // Stored as a 4-byte float at byte 104; the fields after it keep their places.
    double metres = 0.0;
    header.convertedSetting = slot.LengthInMetres(metres) ? float(metres) : 0.0f;

    countDownOn = countDownStarted = false;
    {
        std::lock_guard<std::recursive_mutex> guard(buf->Mutex());
        buf->countDownFlag = 0;
        buf->countDownValue = 0;
    }
    sampleRate = cell.GetFs();
    // An index of -1 means that there is no gap channel, and FreshHeader then leaves the auxiliary
    // value alone.
    gapIndex1 = gapIndex2 = -1;

    const k2200::Unit* target = cell.GetUnit();
    if (target && (target->QuantityClass() == k2200::kQuantityLength ||
                   target->QuantityClass() == k2200::kQuantityVoltage) && !acChannels.empty()) {
        bool ok = SetupGapChannel(slot, acChannels[0], *target, &gapIndex1, &gapGain1, &gapOffset1);
        if (ok && acChannels.size() >= 2)
            ok = SetupGapChannel(slot, acChannels[1], *target, &gapIndex2, &gapGain2, &gapOffset2);
        // If either gap channel fails, both are dropped. This costs only a warning, and the set-up
        // goes on without gap values.
        if (!ok) {
            gapIndex1 = gapIndex2 = -1;
            if (warnings) warnings->push_back(k2200::texts::Messages.GapChannelWarning);
        }
    }

    if (sampleRate > 0) {
        expectedSeconds = buf->GetRecordDuration();
        // The countdown is shown only for records that last at least the global minimum.
        if (expectedSeconds >= globals().minimalMeasCountDownGraph) {
            countDownOn = true;
            std::lock_guard<std::recursive_mutex> guard(buf->Mutex());
            buf->countDownFlag = 1;
        }
    }

    // Runs while the member buffer is still null; a failure here leaves the processor without a
    // buffer.
    if (!Prepare(buf, code, errors, warnings)) {
        OnInitFailed();
        return false;
    }
    buffer = buf;
    // A count of 1 is kept as 0. The limit tests raise it to 1 again, and AppendPendingRecord then
    // stops after any appended record.
    readingsPerStart = dataCell.readingsPerStart == 1 ? 0 : dataCell.readingsPerStart;
    *code = 0;
    buffer->Allocate(dataLength);
    buffer->Clear();
    if (!CheckDependencies(flag)) {
        AddErrorWithSource(errors, "invalid dependencies", "DataProcessor", 164);
        *code = 2;
        OnInitFailed();
        return false;
    }
    // The threshold test needs its value pairs even when no online cell is attached.
    if (treshold > 0) values.assign(size_t(std::max(GetValueCount(), 0)), {0.0, 0.0});
    return true;
}

bool DataProcessor::Attach(HwModul* m, int* errorCode, Errors& errors, int flag) {
    modul = m;
    if (!AttachToModul(m, errorCode, errors, flag)) {
        OnInitFailed();
        return false;
    }
    return true;
}

void DataProcessor::SetInvalidContext(k2200::DataBuffer* buf, std::shared_ptr<ProcessorNaming> namingContext) {
    naming = std::move(namingContext);
    HandleInvalidMeas(buf);
}

void DataProcessor::AttachOnlineCell(OnlineInterface* online, int) {
    if (!buffer) return;
    const k2200::DataCell& cell = buffer->Item().Cell();
    // The values serve both the online cell and the threshold test, so either one is reason enough
    // to allocate them. They start again from zero.
    if (online || treshold > 0) {
        valueDetection = cell.hasOptions ? cell.options.valueDetection : 0;
        values.assign(size_t(std::max(GetValueCount(), 0)), {0.0, 0.0});
    }
    if (online) {
        const std::string name = naming ? naming->NameOf(buffer->ItemId()) : std::string();
        onlineCell = online->NewCell(buffer, this, name);
        // Without an online cell for this processor, log can be null, which is why each writer
        // tests it first.
        log = onlineCell ? onlineCell->GetLog() : nullptr;
    }
}

bool DataProcessor::Start(BlockFormat* format, int flag) {
    blockFormat = format;
    if (buffer) {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        // Clearing the flag makes the repeat limit and the finished test start anew, whatever
        // record the buffer still holds.
        buffer->storeFlag = false;
        buffer->ResetSensors();
        if (modul) {
            for (size_t i = 0; i < acChannels.size(); ++i)
                if (const k2200::Sensor* s = modul->GetAcSensor(acChannels[i])) buffer->SetSensor(unsigned(i), *s);
            for (size_t i = 0; i < dcChannels.size(); ++i)
                if (const k2200::ChannelSettings* c = modul->GetDcChannel(dcChannels[i]))
                    buffer->SetChannelRecord(unsigned(i), *c);
        }
        secondSensorAhead = false;
        // Tells whether the second sensor lies ahead of the first by more than 0 and at most 180
        // degrees. With angles 350 and 10 the first reduces to -10, the difference is 20, and the
        // second is ahead. The 1e30 bound leaves out angles that are not usable numbers.
        if (acChannels.size() == 2 && modul && modul->GetAcSensor(acChannels[0]) && modul->GetAcSensor(acChannels[1])) {
            double a1 = buffer->GetSensor(0).angle;
            double a2 = buffer->GetSensor(1).angle;
            if (std::fabs(a1) < 1e30 && std::fabs(a2) < 1e30)
                secondSensorAhead = reduce_angle(reduce_angle(a2) - reduce_angle(a1)) > 0;
        }
    }
    newReading = false;
    bool ok = true;
    // All dependents are started even after one has failed, but this processor begins measuring
    // only when all of them succeeded.
    for (DataProcessor* d : dependents)
        if (!d->Start(format, flag)) ok = false;
    if (!ok) return false;
    return BeginMeasuring(flag);
}

bool DataProcessor::StartAll(const std::vector<DataProcessor*>& processors, BlockFormat* format, int flag) {
    bool ok = true;
    for (DataProcessor* p : processors)
        if (!p->Start(format, flag)) ok = false;
    return ok;
}

// ---- the start of a reading ------------------------------------------------------------

std::string DataProcessor::StartText() const { return utils::FileTimeToText(header.startTime); }

void DataProcessor::WriteLog(const char* event) {
    if (!log) return;
    // The line carries the reading's start time, not the time of writing, so the header must be up
    // to date before an event is logged.
    log->Write(StartText() + "; " + event);
}

// Opens the header of a new reading with the module's block time and number, the gap values and
// the speed. Without a module the old times stay.
void DataProcessor::FreshHeader() {
    if (modul) {
        header.startTime = header.timeStamp = modul->GetBlockTime();
        header.hwWord = modul->GetBlockNumber();
        // A gap value is the raw DC value times the gain plus the offset: 2 with gain 3 and offset
        // 1 gives 7.
        if (gapIndex1 >= 0) header.auxValue1 = float(modul->GetDcValue(unsigned(gapIndex1)) * gapGain1 + gapOffset1);
        if (gapIndex2 >= 0) header.auxValue2 = float(modul->GetDcValue(unsigned(gapIndex2)) * gapGain2 + gapOffset2);
    }
    // This must come before the status is cleared, since it records whether the previous reading
    // failed a condition. In the other order the flag would always be 0.
    header.startFlag = (header.status & (k2200::MS_CONDITION_NOT_MET | k2200::MS_SPEED_CONDITION_NOT_MET)) ? 1 : 0;
    header.status = 0;
    header.avgCountByte = 0;
    header.avgCount = 0;
    header.elapsedSeconds = 0;
    UpdateHeaderSpeed();
    // The slot's fixed speed steps in only when the speed comes out as exactly 0, and speedCoef is
    // not applied to it.
    if (header.speed == 0.0) header.speed = defaultSpeed;
}

// The gates are passed in a fixed order: the start group, the retrigger group, the blocking
// condition, then the buttons. The first two leave the stored data untouched, while the last two
// can store a status reading in place of a measurement.
void DataProcessor::CheckStart(HwModul* m) {
    modul = m;
    if (!starter->mayStart) return;
    if (retrig && !retrig->allowed) {
        if (log) {
            // The block time is put into the header first, because StartText prints it from there.
            if (modul) header.startTime = header.timeStamp = modul->GetBlockTime();
            char line[96];
            std::snprintf(line, sizeof line, "; Blocked by retrig group %d meas %u", retrig->groupId,
                          retrig->blockingMeas.load());
            log->Write(StartText() + line);
        }
        return;
    }
    newReading = finished = errorReading = blocked = false;
    storedCount = 0;
    if (buffer) buffer->readingState = true;
    FreshHeader();
    minBlocks = 1;

    uint32_t status = header.status;
    // The check works on a copy of the status, which goes into the header only if a status reading
    // is really made.
    if (buffer && buffer->IsBlockedByEndCondition(globals().saveIcpValues, globals().GetSaveOverloadValues(), status)) {
        blocked = true;
        bool stored = false;
        if (!IsAtRepeatLimit()) {
            trigger.Reset();
            header.status = status;
            ApplyChannelFlags();
            newReading = finished = errorReading = true;
            storedCount = int(readingsPerStart);
            bool changed = false;
            // The header was filled just above, so this goes straight to StoreStatusLocked. A
            // status equal to the last stored one is then neither stored nor logged again.
            StoreStatusLocked(&changed);
            stored = changed;
        }
        if (stored) WriteLog("blocked by condition on reading's begin");
        return;
    }
    const bool pending = oneReadingRequested.load();
    // The pressed bits must overlap the mask: with mask 2, a press of 3 starts the reading and a
    // press of 1 does not. A pending single reading passes whatever the mask is.
    if (buttonMask == 0 || pending || (CheckAllReadingsButton() & uint32_t(buttonMask)) != 0) {
        // The request is used up here, so one press gives one reading.
        oneReadingRequested = false;
        WriteLog("started");
        // Error marks are latched during a reading. Left standing, those of the last reading would
        // end up in the new header.
        std::fill(icpErrors.begin(), icpErrors.end(), false);
        std::fill(acOverloads.begin(), acOverloads.end(), false);
        std::fill(dcOverloads.begin(), dcOverloads.end(), false);
        for (DataProcessor* d : dependents) d->CheckStart(m);
        // An error already present on a channel can end the reading at once, and finished is
        // tested next for that reason.
        if (modul) CheckOwnInputErrors(modul->GetChannelFlags());
        if (finished) WriteLog("immediately stopped");
        return;
    }
    blocked = true;
    bool changed = false;
    StoreStatusReading(k2200::MS_RESERVED_CONDITION, &changed);
    if (changed) WriteLog("blocked by control button");
}

void DataProcessor::OnTriggerTimeout() {
    // A trigger that is already open means that the reading is under way, so the timeout no longer
    // matters.
    if (!trigger.IsOpen()) StoreStatusReading(k2200::MS_NO_TRIGGER);
}

void DataProcessor::OnInputEnd(bool ok) {
    if (!ok) {
        StoreStatusReading(k2200::MS_STREAM_ERROR);
        return;
    }
    // When the input ends normally, only a reading that has begun to collect something gets the
    // end status; one with no averages and no elapsed time is left alone.
    if (!finished && (header.avgCount != 0 || header.elapsedSeconds != 0))
        StoreStatusReading(k2200::MS_END_OF_RECORD);
}

void DataProcessor::Stop() {
    // Ends the reading without storing anything.
    finished = true;
    ResetReading();
}

// ---- input errors and the end of a reading ---------------------------------------------

void DataProcessor::CheckOwnInputErrors(const ChannelFlags& flags) {
    // Latches the error of each channel in use. When the settings allow values with errors to be
    // saved, the reading goes on and the mark reaches the header at its end; otherwise the reading
    // is ended.
    if (buffer && uint32_t(buffer->CellParams().type) == kRecordCellType) return;
    bool stop = false;
    const bool saveIcp = globals().saveIcpValues;
    const bool saveOverload = globals().GetSaveOverloadValues();
    for (size_t i = 0; i < acChannels.size(); ++i) {
        const unsigned ch = acChannels[i];
        if (ch >= ChannelFlags::kChannels) continue;
        if (flags.icp[ch]) {
            icpErrors[i] = true;
            if (!saveIcp) stop = true;
        }
        if (flags.overload[ch]) {
            acOverloads[i] = true;
            if (!saveOverload) stop = true;
        }
    }
    for (size_t i = 0; i < dcChannels.size(); ++i) {
        const unsigned ch = dcChannels[i];
        if (ch < ChannelFlags::kChannels && flags.dcOverload[ch]) {
            dcOverloads[i] = true;
            if (!saveOverload) stop = true;
        }
    }
    // Done once after both loops, so that the stored header shows the errors of all channels and
    // not just the first one found. No status bit is added, as ApplyChannelFlags carries the
    // errors.
    if (stop) StoreStatusReading(0);
}

void DataProcessor::CheckInputErrors(const ChannelFlags& flags) {
    CheckOwnInputErrors(flags);
    for (DataProcessor* d : dependents) d->CheckInputErrors(flags);
}

void DataProcessor::ApplyChannelFlags() {
    // Only the first four channels of each kind are written to the header.
    for (size_t i = 0; i < acChannels.size() && i < 4; ++i) {
        header.SetIcpError(int(i), icpErrors[i]);
        header.SetOverload(int(i), acOverloads[i]);
    }
    for (size_t i = 0; i < dcChannels.size() && i < 4; ++i) header.SetOverload(int(i), dcOverloads[i]);
}

void DataProcessor::UpdateRecordTime() {
    // The record time ends a reading only after IsReadingDone, so one with too few averages runs
    // on past its duration.
    if (recordDuration <= 0 || !IsReadingDone()) return;
    if (!modul) {
        finished = true;
        return;
    }
    int64_t elapsed = modul->GetBlockTime() - header.startTime;
    // Times are in units of 100 nanoseconds. A clock that went back counts as 0, and 25,000,000
    // units are stored as 2 whole seconds, while the test for the end uses the full value.
    elapsed = std::clamp<int64_t>(elapsed, 0, recordDuration);
    header.elapsedSeconds = uint32_t(elapsed / 10'000'000);
    finished = elapsed >= recordDuration;
}

double DataProcessor::ReadingSeconds() const {
    // A reading that is over or still waits for its trigger has no running time, so 0 is returned.
    if (!modul || IsFinished() || IsWaitingForTrigger()) return 0.0;
    return double(std::max<int64_t>(0, modul->GetBlockTime() - header.startTime)) / 10'000'000.0;
}

// Called after each block, with the dependents going first. It refreshes the countdown, then
// closes the reading when its time is up.
void DataProcessor::AfterBlock() {
    for (DataProcessor* d : dependents) d->AfterBlock();
    newReading = false;
    if (countDownOn && buffer) {
        const DataProcessor* lead = GetLeadingProcessor();
        // The time comes from the samples processed by the leading processor, not from a clock:
        // 51200 samples at 25600 per second are 2 seconds.
        elapsedSeconds = sampleRate > 0 ? lead->GetProcessedCount() / sampleRate : 0.0;
        uint32_t shown = 0;
        if (elapsedSeconds >= 1) {
            shown = uint32_t(std::floor(elapsedSeconds + 0.5));
            countDownStarted = true;
        } else if (countDownStarted && buffer->hasData) {
            // Once a countdown has run and data exists, a processed time below one second shows
            // the full expected time instead of 0. Both values are rounded to the nearest second,
            // so 2.6 shows as 3.
            shown = uint32_t(std::floor(expectedSeconds + 0.5));
        }
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        buffer->countDownValue = shown;
    }
    if (finished) return;
    UpdateRecordTime();
    if (!finished) return;
    // The channel marks must be in the header before it is stored, and ResetReading comes last
    // because the store still needs the reading's state.
    trigger.Reset();
    ApplyChannelFlags();
    finished = true;
    if (buffer) {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        StoreReading(true, true);
    }
    if (onlineCell) onlineCell->SaveReading();
    ResetReading();
}

void DataProcessor::UpdateHeaderSpeedWhenFresh() {
    // The processor's own speed source goes before that of the module.
    SpeedSource* source = speedSource ? speedSource.get() : modul ? modul->GetSpeedSource() : nullptr;
    if (source && source->HasNewValue(speedsSeen)) UpdateHeaderSpeed(source);
}

void DataProcessor::UpdateHeaderSpeed(SpeedSource* source) {
    double speed = 0.0;
    // Without measured speed the result is 0, which FreshHeader replaces with the fixed speed. A
    // given source is preferred to the module's own speed value.
    if (useMeasuredSpeed) {
        const unsigned index = modul ? modul->GetSpeedIndex() : 0;
        if (source)
            speed = source->GetSpeed(index);
        else if (modul)
            speed = modul->GetSpeedAt(index);
    }
    const double coef = buffer ? buffer->Item().Cell().speedCoef : 1.0;
    header.speed = speed * coef;
}

bool DataProcessor::StoreReading(bool final, bool forced) {
    const bool ok = StoreReadingUntold(final, forced);
    TellReadingStored();
    return ok;
}

void DataProcessor::TellReadingStored() {
    // StoreReadingUntold clears told just before it stores, so the listeners hear of each attempt
    // once, even when the buffer did not take the record. The flag is set before the calls, so a
    // listener that comes back here starts no second round. AfterBlock and StoreStatusLocked hold
    // the buffer's mutex meanwhile.
    if (!told) {
        told = true;
        for (const auto& listener : readingListeners) listener();
    }
}

// Only a final reading is judged and counted; an intermediate one goes to the buffer with its
// header nearly as it is. A failed test does not prevent the store, it only adds status bits.
bool DataProcessor::StoreReadingUntold(bool final, bool forced) {
    if (!buffer || IsAtRepeatLimit()) return false;
    if (final) {
        const bool saveIcp = globals().saveIcpValues;
        const bool saveOverload = globals().GetSaveOverloadValues();
        // Values are worked out only from a reading with averages, unless the store is forced, and
        // only if an online cell or the threshold needs them.
        if (!values.empty() && (header.avgCount != 0 || forced) && (onlineCell || treshold > 0)) {
            StoreValues();
            if (treshold > 0) {
                bool reached = false;
                // Each pair is compared by its length, so 3 and 4 reach a threshold of 5. One pair
                // that reaches it is enough.
                for (const auto& v : values)
                    if (std::hypot(v.first, v.second) >= treshold) reached = true;
                if (!reached) {
                    header.status |= k2200::MS_MACHINE_NOT_RUNNING;
                    WriteLog("blocked by treshold on reading's end");
                }
            }
        }
        uint32_t status = header.status;
        if (buffer->IsBlockedByEndCondition(saveIcp, saveOverload, status)) {
            header.status = status;
            WriteLog("blocked by conditionon on reading's end");
        }
        header.status = status;
        if (buffer->IsSpeedOutOfRange(header.speed)) {
            header.status |= k2200::MS_SPEED_CONDITION_NOT_MET;
            WriteLog("blocked by speed condition on reading's end");
        }
        // The status is copied again because the speed test may have added a bit, which this check
        // should start from.
        status = header.status;
        if (buffer->HasThresholdStatus(saveIcp, saveOverload, status)) {
            header.status = status;
            WriteLog("blocked by treshold id on reading's end");
        }
        header.status = status;
        // With readingsPerStart 3 the run is finished after the third final reading, and with 0
        // after the first.
        ++storedCount;
        finished = storedCount >= int(std::max<uint32_t>(readingsPerStart, 1));
        buffer->readingState = finished.load();
    }
    // The flag stays only on a reading that meets its conditions after one that did not.
    if (header.status & (k2200::MS_CONDITION_NOT_MET | k2200::MS_SPEED_CONDITION_NOT_MET)) header.startFlag = 0;
    told = false;
    return buffer->StoreRecord(header, final, forced);
}

void DataProcessor::StoreStatusReading(MeasStatus bits, bool* changed) {
    if (changed) *changed = false;
    if (IsAtRepeatLimit()) return;
    // A finished header belongs to a reading already dealt with, so a new one is opened. During a
    // reading the bits are added to the running header.
    if (finished) FreshHeader();
    StoreStatusReadingAsIs(bits, changed);
}

void DataProcessor::StoreStatusReadingAsIs(MeasStatus bits, bool* changed) {
    if (changed) *changed = false;
    if (IsAtRepeatLimit()) return;
    trigger.Reset();
    header.status |= bits;
    ApplyChannelFlags();
    newReading = finished = errorReading = true;
    // StoreReadingUntold adds one to this count, so its own test leaves finished true: from 0 it
    // gets 1, which reaches the least limit of 1.
    storedCount = int(readingsPerStart);
    StoreStatusLocked(changed);
}

void DataProcessor::StoreStatusLocked(bool* changed) {
    if (!buffer) {
        ResetReading();
        return;
    }
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        const k2200::MeasHeader& last = buffer->CurrentHeader();
        // Only a reading without averages can count as a repeat, and it must match the last record
        // in both status and speed.
        bool same = buffer->hasData && buffer->storeFlag && header.avgCount == 0 && header.status == last.status &&
                    header.speed == last.speed;
        // The engine stores an unchanged reading again once a span has passed
        // (or when the clock went back), so the service sees the unit alive.
        const k2200::EngineBuildPolicy* policy = k2200::engine_build_policy();
        if (same && policy && policy->unchangedReadingSpan > 0) {
            const int64_t after = k2200::filetime_diff(header.startTime, last.startTime);
            // With a span of 100, a gap of 99 is still a repeat, while 100 or a negative gap leads
            // to a new store.
            same = after >= 0 && after < policy->unchangedReadingSpan;
        }
        if (same) {
            // The same status is not stored twice in a row.
        } else {
            // A status without measured content must not be stored beside the data of an earlier
            // reading.
            if (header.avgCount == 0 && header.elapsedSeconds == 0) buffer->ClearData();
            StoreReading(true, false);
            if (changed) *changed = true;
            if (onlineCell) onlineCell->SaveReading();
        }
    }
    // The reading is reset even when its status was a repeat and nothing was stored.
    ResetReading();
}

void DataProcessor::StoreStatusReadingWithSpeed(MeasStatus bits) {
    // A running reading is stored with the header it has, so the speed is refreshed first. For a
    // finished one FreshHeader works it out again.
    UpdateHeaderSpeed();
    StoreStatusReading(bits);
}

// Returns whether the processor is finished, not whether a record was appended.
bool DataProcessor::AppendPendingRecord(bool final) {
    if (!buffer) return finished;
    bool appended = false;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        appended = final ? buffer->AppendPending() : buffer->AppendRecord(false);
    }
    // A series that is partly done goes on: with readingsPerStart 3, an appended record stops the
    // processor at a count of 0 or 3, but not at 1 or 2.
    if (appended && (storedCount == 0 || storedCount >= int(readingsPerStart))) Stop();
    return finished;
}

// ---- result dump -----------------------------------------------------------------------

std::string DataProcessor::ResultDumpName(int32_t sequenceIndex, uint32_t itemId) {
    // The sequence index counts from 0 and is written from 1: index 4 with item 123 gives
    // 005_00123.txt, and a negative index gives 00123.txt.
    char name[48];
    if (sequenceIndex < 0)
        std::snprintf(name, sizeof name, "%05u.txt", itemId);
    else
        std::snprintf(name, sizeof name, "%03d_%05u.txt", sequenceIndex + 1, itemId);
    return name;
}

bool DataProcessor::OpenResultDump(const std::string& folder) {
    if (!buffer) return false;
    const std::filesystem::path path =
        std::filesystem::path(folder) / ResultDumpName(buffer->sequenceIndex, buffer->ItemId());
    dumpFile.reset(std::fopen(path.c_str(), "w"));
    return dumpFile != nullptr;
}

void DataProcessor::WriteResultDump() {
    if (!dumpFile || !buffer) return;
    std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
    // The signal data goes first, and the buffer's plain data is used only when there is none.
    const double* data = buffer->GetSignalData();
    if (!data) data = buffer->GetData();
    const uint32_t n = buffer->CurrentHeader().valueCount;
    std::FILE* f = dumpFile.get();
    // Each dump writes over the last one from the start of the file. Values are padded to 32
    // characters, so a new line covers the old one exactly.
    if (std::fseek(f, 0, SEEK_SET) != 0) return;
    if (data)
        for (uint32_t i = 0; i < n; ++i) std::fprintf(f, "%-32.6g\n", data[i]);
    if (std::fflush(f) != 0)
        k2200::app_log().Logf(0, "File flush error %s %d", ResultDumpName(buffer->sequenceIndex, buffer->ItemId()).c_str(),
                              errno);
}

// ---- helpers ---------------------------------------------------------------------------

std::pair<double, double> DataProcessor::GetOverallFromSpectrum(const double* spectrum, unsigned lines,
                                                                double value) const {
    // Detection 1 takes the largest line and ignores the given value. Otherwise a positive value
    // is returned as it is, and the sum over the lines is only the fallback.
    if (valueDetection == 1) {
        double m = 0.0;
        for (unsigned i = 0; i < lines; ++i) m = std::max(m, spectrum[i]);
        return {m, 0.0};
    }
    if (value > 0) return {value, 0.0};
    double sum = 0.0;
    for (unsigned i = 0; i < lines; ++i) sum += spectrum[i] * spectrum[i];
    // A window spreads one tone over several lines, so the sum of squares is divided by its noise
    // bandwidth. Lines of 3 and 4 give 5 with a bandwidth of 1, and about 4.08 with 1.5.
    double enbw = buffer ? buffer->CellParams().GetWindowEnbw() : 1.0;
    // Written as a negation so that a bandwidth that is not a number also falls back to 1.
    if (!(enbw > 0)) enbw = 1.0;
    return {std::sqrt(sum / enbw), 0.0};
}

namespace {
// The first channel's stream over f1..f2 of the cell's rate (f2 of 0 runs to the rate).
StreamRequest FirstChannelRequest(const k2200::DataCellTypeParam& cell, uint8_t channel, int integration, float f1,
                                  float f2) {
    StreamRequest first;
    first.channel = channel;
    first.fs = cell.GetFs();
    first.f1 = f1;
    first.f2 = f2 > 0 ? f2 : float(first.fs);
    first.integration = integration;
    return first;
}

// The cell's band: its lower edge (fmin, the TOLM high-pass or the DEMOD
// fmin; 0 without) and fmax (0 without; the DEMOD fmax of an envelope cell).
std::pair<float, float> CellBand(const k2200::DataCellTypeParam& cell) {
    float f2 = 0.0f;
    if (!cell.GetFmax(f2)) f2 = cell.IsDemod() ? float(cell.GetUpperFrequency()) : 0.0f;
    return {float(cell.GetLowFrequency()), f2};
}
} // namespace

StreamRequest DataProcessor::CellStreamRequest() const {
    // The caller must have a buffer and at least one AC channel; neither is tested here.
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const auto [f1, f2] = CellBand(cell);
    return FirstChannelRequest(cell, acChannels[0], integrations.empty() ? 0 : integrations[0], f1, f2);
}

StreamRequest DataProcessor::RateStreamRequest(double rate) const {
    StreamRequest request;
    request.channel = acChannels[0];
    // The fraction of the rate is cut off here, while the upper band edge keeps it: 2560.5 gives
    // an fs of 2560.
    request.fs = int32_t(rate);
    request.f2 = float(rate);
    float fmin = 0.0f;
    if (buffer->CellParams().GetFmin(fmin)) request.f1 = fmin;
    request.integration = integrations.empty() ? 0 : integrations[0];
    return request;
}

void DataProcessor::SetTolmRate(StreamRequest& request, double tolmFs) const {
    // Turns the request to the full source rate and leaves the lowering to the reduction factor:
    // 51200 down to 2560 gives 20, with any fraction cut off. The clamp comes before the
    // conversion because a double outside the integer's range has no defined result. blockFormat
    // must be set.
    const double source = blockFormat->SourceRate();
    request.fs = int32_t(std::clamp(source, 0.0, 2.0e9));
    request.f2 = float(request.fs);
    request.reduction = int32_t(std::clamp(source / tolmFs, 0.0, 2.0e9));
}

SampleCursor* DataProcessor::RequestChannelStreams(bool twoChannels, float f1, float f2) {
    // A null cursor means that the processor is not started, has no buffer or has too few
    // channels, so callers must test the result.
    if (!buffer || !blockFormat || acChannels.size() < (twoChannels ? 2u : 1u)) return nullptr;
    const StreamRequest first = FirstChannelRequest(buffer->CellParams(), acChannels[0],
                                                    integrations.empty() ? 0 : integrations[0], f1, f2);
    if (!twoChannels) return blockFormat->RequestStream(first, nullptr);
    // Both streams share rate and band, and only channel and integration differ. A missing
    // integration entry counts as 0.
    StreamRequest second = first;
    second.channel = acChannels[1];
    second.integration = integrations.size() > 1 ? integrations[1] : 0;
    return blockFormat->RequestStream(first, &second);
}

SampleCursor* DataProcessor::RequestCellStreams(bool twoChannels) {
    if (!buffer) return nullptr;
    const auto [f1, f2] = CellBand(buffer->CellParams());
    return RequestChannelStreams(twoChannels, f1, f2);
}

bool DataProcessor::RestartIfFinished() {
    if (!finished) return false;
    // The online cell saves the reading before the reset clears the way for the next one.
    if (onlineCell) onlineCell->SaveReading();
    ResetReading();
    return true;
}

void DataProcessor::Retrigger() {
    // The trigger is armed again only when the block format asks for it; otherwise it stays as it
    // is.
    if (blockFormat && blockFormat->Retriggers()) trigger.Reset();
}

uint32_t DataProcessor::PerMinimumSpeed(double n) const {
    // Without a positive minimum speed the result is 0, so a caller must not divide by it. The
    // quotient is cut to a whole number, 100 over 30 giving 3, and held at the largest 32-bit
    // value.
    const double minimum = blockFormat ? blockFormat->MinimumSpeed() : 0.0;
    if (!(minimum > 0)) return 0;
    const double r = n / minimum;
    return r >= 4294967295.0 ? UINT32_MAX : uint32_t(r);
}

uint32_t DataProcessor::ClampedRevolutions(const k2200::DataCellTypeParam& cell) const {
    // These bounds hold when no conditions are known, so a request for 40 gives 16.
    uint32_t low = 1, high = 16;
    if (naming)
        if (auto conditions = naming->Conditions()) {
            low = std::max<uint32_t>(conditions->countMin, 1);
            // The upper bound is never below the lower one, as std::clamp requires: limits of 4
            // and 2 become 4 and 4.
            high = std::max<uint32_t>(conditions->countMax, low);
        }
    const int32_t* revolutions = cell.GetNumSamples();
    // The wider signed type keeps a negative count negative, so it ends at the lower bound instead
    // of wrapping to the upper one.
    const int64_t wanted = revolutions ? *revolutions : 1;
    return uint32_t(std::clamp<int64_t>(wanted, low, high));
}

} // namespace SignalAnalysis
