/*
 * Decides for each checked reading of a cell whether it is stored, and pushes the chosen packets
 * to the current online queue. CheckReading runs Decide, which loads the reading into current_ and
 * goes through the reasons to save in a fixed order, where the first match ends the search.
 * snapshot_ keeps an earlier reading with its finished packet, so the last one before a change can
 * still be saved afterwards. The ref fields hold the last saved reading that had averages, and the
 * change tests compare against them. Requests for readings are guarded by requestLock_, buffer
 * data by the buffer's mutex.
 */
#include "online/regulator/CellRegulator.h"

#include <cmath>

#include "core/buffers/DataBuffer.h"
#include "core/cells/TrendHistory.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/time/FileTime.h"
#include "online/OnlineCell.h"
#include "online/OnlineReadingPacket.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/TimeText.h"

namespace k2200 {

namespace {

plat::FileTime local_now() {
    plat::FileTime t = 0;
    get_local_filetime(t);
    return t;
}

double magnitude(const ComplexValue& v) { return std::hypot(v.first, v.second); }

} // namespace

// A negative log level is raised to 0 before the cast, since -1 would otherwise become the largest
// level.
CellRegulator::CellRegulator(OnlineData& data, Logger* cellLog, Logger* summaryLog, RegulatorSettings settings,
                             Clock now)
    : data_(data),
      cellLog_(cellLog),
      summaryLog_(summaryLog),
      settings_(std::move(settings)),
      now_(now ? std::move(now) : Clock(local_now)),
      logLevel_(cellLog ? static_cast<uint32_t>(std::max(cellLog->GetLevel(), 0)) : 0) {
    DataBuffer& buffer = *data_.Source();
    itemId_ = buffer.ItemId();
    const DataCellTypeParam& type = buffer.CellParams();
    staticType_ = type.IsStaticType();
    demod_ = type.IsDemod();
    windowEnbw_ = type.GetWindowEnbw();
    {
        std::lock_guard guard(buffer.Mutex());
        history_ = buffer.LiveTrend();
        if (history_) history_->EnableMarks();
    }
    if (cellLog_ && logLevel_ >= 2) {
        std::string block;
        for (const std::string& line : settings_.Describe()) block += line + "\n";
        if (!block.empty()) block.pop_back();
        cellLog_->Write(block);
    }
    SetSummaryHeader(false);
}

// The columns must stay in step with WriteSummaryRow. Band titles double from 1600, so three bands
// give nA1600, nA3200 and nA6400. They are added when ReduceSpectrum returns true in ReadData.
void CellRegulator::SetSummaryHeader(bool spectrum) {
    if (!summaryLog_) return;
    std::string header = "date/time;checked;saved;start;system time change;head status change;significant change;";
    if (spectrum) {
        header += "spectrum significant change;";
        double f = 1600.0;
        for (size_t i = 0; i < counters_.bands.bands.size(); ++i, f *= 2.0) header += format("nA%g;", f);
        header += "nC;";
    }
    header += "last;time interval;all readings;one reading";
    summaryLog_->SetHeader(header);
}

// Sets a flag that a later Decide serves, so two requests before the next reading give one saved
// reading.
void CellRegulator::RequestOneReading() {
    {
        std::lock_guard guard(requestLock_);
        oneReading_ = true;
    }
    if (cellLog_) cellLog_->Log(0, "one reading");
}

// Switching on also asks for one reading. Decide tests that request before the all-readings mode,
// so the first reading saved this way normally carries 'R' and the following ones 'A'.
void CellRegulator::SetAllReadings(bool on, plat::FileTime until) {
    {
        std::lock_guard guard(requestLock_);
        allReadingsOn_ = on;
        if (on) {
            oneReading_ = true;
            allReadingsUntil_ = until;
        }
    }
    if (!cellLog_) return;
    if (on)
        cellLog_->Logf(0, "all readings on (until %s)",
                       until == kOnlineNoEnd ? "-" : utils::FileTimeToText(until).c_str());
    else
        cellLog_->Log(0, "all readings off");
}

// The end time is noticed when somebody asks, not by a timer. The clock is called with
// requestLock_ held, so it must not call back into the request methods; the timeout is logged
// after the lock is released.
bool CellRegulator::AllReadingsActive() {
    bool timedOut = false;
    bool on;
    {
        std::lock_guard guard(requestLock_);
        if (allReadingsOn_ && allReadingsUntil_ != kOnlineNoEnd && now_() > allReadingsUntil_) {
            allReadingsOn_ = false;
            timedOut = true;
        }
        on = allReadingsOn_;
    }
    if (timedOut && cellLog_) cellLog_->Log(0, "all readings on timeout");
    return on;
}

bool CellRegulator::IsAllReadingsOn() { return AllReadingsActive(); }

// Returns the letter Decide saved under, or 0. Decide must come first, as it fills the counters,
// the explanation and the reading time used below.
uint8_t CellRegulator::CheckReading() {
    const char saved = Decide();
    DataBuffer& buffer = *data_.Source();
    if (history_) {
        std::lock_guard guard(buffer.Mutex());
        history_->text = format("  %u/%u", counters_.saved, counters_.checked);
    }
    if (cellLog_ && logLevel_ >= 1) {
        // Levels 1 and 2 write just the readings with a save reason; from level 3 on, the unsaved
        // ones, still marked 'X', are written too.
        const bool write = logLevel_ >= 3 || (logLevel_ >= 1 && data_.SaveReason() != 'X');
        if (write && !explain_.empty()) cellLog_->Write(explain_);
    }
    // Cleared even when not written, so one reading's text does not run into the next.
    explain_.clear();
    WriteSummary();
    return static_cast<uint8_t>(saved);
}

// Intervals are measured in reading times, not by the clock, so no row appears while no readings
// come. The baseline moves only with a written row, which makes each row the difference from the
// previous one.
void CellRegulator::WriteSummary() {
    if (!summaryLog_) return;
    if (current_.time - lastSummaryTime_ < settings_.summaryInterval) return;
    if (counters_.checked > 1) {
        WriteSummaryRow();
        baseline_ = counters_;
    }
    lastSummaryTime_ = current_.time;
}

void CellRegulator::WriteSummaryRow() {
    const RegulatorCounters& c = counters_;
    const RegulatorCounters& b = baseline_;
    std::string row = format("%u;%u;%u;%u;%u;%u;", c.checked - b.checked, c.saved - b.saved, c.start - b.start,
                             c.systemTimeChange - b.systemTimeChange, c.headStatusChange - b.headStatusChange,
                             c.significantChange - b.significantChange);
    if (current_.spectrum.active) {
        const uint32_t spectrumChanges = c.spectrumChange - b.spectrumChange;
        row += format("%u;", spectrumChanges);
        uint64_t sum = 0;
        for (size_t i = 0; i < c.bands.bands.size(); ++i) {
            // A band added since the baseline counts from zero.
            const uint32_t before = i < b.bands.bands.size() ? b.bands.bands[i] : 0;
            row += format("%u;", c.bands.bands[i] - before);
            sum += c.bands.bands[i] - before;
        }
        const uint32_t fresh = c.bands.newComponents - b.bands.newComponents;
        sum += fresh;
        row += format("%u", fresh);
        // A spectrum save should be matched by one band count or one new component. Band
        // differences of 3 and 1 plus 1 new component agree with 5 saves; another number is
        // reported in the row itself.
        if (sum != spectrumChanges) row += format(", sum = %llu COUNT ERROR!!!", static_cast<unsigned long long>(sum));
        row += "; ";
    }
    // The constant 0 fills the "last" column of the header.
    row += format("%u;%u;%u;%u;", 0u, c.timeInterval - b.timeInterval, c.allReadings - b.allReadings,
                  c.oneReading - b.oneReading);
    summaryLog_->Write(row);
}

// Both value arrays make an amplitude/phase list, the first alone a spectrum, anything else
// neither, so the two forms are never active together. The mutex is held through ReduceSpectrum
// because its input points into the buffer.
void CellRegulator::ReadData() {
    DataBuffer& buffer = *data_.Source();
    std::lock_guard guard(buffer.Mutex());
    current_.values = buffer.complexValues;
    current_.amplPhase.active = false;
    const bool first = buffer.values && buffer.valueCount > 0;
    const bool second = buffer.secondValues && buffer.secondCount > 0;
    if (first && second) {
        // Pairs need both parts: 5 amplitudes and 3 phases give 3 pairs.
        const auto n = static_cast<size_t>(std::min(buffer.valueCount, buffer.secondCount));
        current_.amplPhase.active = true;
        current_.amplPhase.amplitudes.assign(buffer.values, buffer.values + n);
        current_.amplPhase.phases.assign(buffer.secondValues, buffer.secondValues + n);
        current_.spectrum = ReducedSpectrum();
    } else if (first) {
        current_.amplPhase = AmplPhaseList();
        SpectrumReduceInput in;
        in.lines = buffer.values;
        in.count = static_cast<uint32_t>(buffer.valueCount);
        in.lineSpacing = buffer.GetLineSpacing();
        in.minThreshold = settings_.minimum.empty() ? 0.0 : settings_.minimum[0];
        in.demod = demod_;
        in.ignoreBelow10Hz = settings_.ignoreBelow10Hz;
        in.windowEnbw = windowEnbw_;
        if (ReduceSpectrum(in, current_.spectrum, counters_.bands)) SetSummaryHeader(true);
    } else {
        current_.amplPhase = AmplPhaseList();
        current_.spectrum = ReducedSpectrum();
    }
}

// Sets minOk from two tests: the machine runs, and at least one value or peak is of interest.
// Decide skips this call for a status worth storing or in all-readings mode, and the results of
// the last call then stay in force.
void CellRegulator::ComputeThresholds() {
    machineOk_ = (current_.rawStatus & MS_MACHINE_NOT_RUNNING) == 0;
    if (!settings_.checkChanges) {
        interestOk_ = true;
    } else if (current_.spectrum.active) {
        interestOk_ = false;
        for (const bool peak : current_.spectrum.peaks) interestOk_ = interestOk_ || peak;
    } else if (current_.amplPhase.active) {
        const double m = settings_.minimum.empty() ? 0.0 : settings_.minimum[0];
        interestOk_ = false;
        for (const double a : current_.amplPhase.amplitudes)
            if (is_valid_value(a) && a >= m) interestOk_ = true;
    } else {
        interestOk_ = false;
        const size_t n = std::min(current_.values.size(), settings_.minimum.size());
        for (size_t i = 0; i < n; ++i)
            if (magnitude(current_.values[i]) >= settings_.minimum[i]) interestOk_ = true;
    }
    // current_ still holds the result of the last evaluation here, because Decide and ReadData do
    // not touch minOk.
    const bool wasOk = current_.minOk;
    current_.minOk = machineOk_ && interestOk_;
    Explainf("machine th ok: %d, interest th ok: %d, min ok : %d; ", machineOk_ ? 1 : 0, interestOk_ ? 1 : 0,
                   current_.minOk ? 1 : 0);
    if (!current_.minOk) {
        minFailTime_ = current_.time;
    } else if (!wasOk && current_.time - minFailTime_ < settings_.delayAfterMin) {
        // The wait runs from the last real failure, as minFailTime_ is not moved here. With a
        // failure at 100 and a delay of 30, a reading at 120 is turned back to false and one at
        // 130 passes.
        current_.minOk = false;
        Explain("min ok with delay: 0; ");
    }
}

char CellRegulator::Decide() {
    ++counters_.checked;
    // Stays 'X' unless Save replaces it.
    data_.SetSaveReason('X');
    {
        std::lock_guard guard(data_.Lock());
        current_.time = data_.Header().startTime;
        current_.rawStatus = data_.Header().status;
        current_.averages = data_.Header().avgCount;
    }
    if (Explaining()) explain_ += utils::FileTimeToText(current_.time) + "; ";
    const MeasStatus raw = current_.rawStatus;
    // A stopped machine is not a bad status: statusOk_ is judged without that bit, while raw keeps
    // it for the comparison with the last saved status.
    const MeasStatus status = raw & ~MS_MACHINE_NOT_RUNNING;
    Explainf("status: 0x%08x; ", raw);
    MeasStatus worth = raw & ~MS_RUN_CONDITION_BITS;
    if (InstrumentGlobals::Global().saveIcpValues) worth &= ~MS_ICP_BITS;
    current_.statusToSave = worth != 0;
    Explainf("is status to save: %d; ", current_.statusToSave ? 1 : 0);
    // Leaves before the snapshot and the first-reading flag change, so the next accepted reading
    // is judged against the state from before the interruption.
    if ((raw & (MS_CONDITION_NOT_MET | MS_SPEED_CONDITION_NOT_MET)) != 0) return 0;

    ReadData();
    if (Explaining())
        for (size_t i = 0; i < current_.values.size(); ++i) {
            const ComplexValue& v = current_.values[i];
            explain_ += format("val%zu (%.4f, %.4f) %.4f %.4f; ", i, v.first, v.second, magnitude(v),
                               std::atan2(v.second, v.first) * 180.0 / M_PI);
        }
    Explainf("avgs: %u; ", current_.averages);

    const bool allActive = settings_.everyReading || AllReadingsActive();
    if (!current_.statusToSave && !allActive) ComputeThresholds();

    auto take_request = [this] {
        std::lock_guard guard(requestLock_);
        return oneReading_;
    };
    auto clear_request = [this] {
        std::lock_guard guard(requestLock_);
        oneReading_ = false;
    };
    // Saves snapshot_, so TakeSnapshot must run first to put the current reading there.
    auto save = [this](char letter) { return Save(snapshot_, letter) ? letter : 0; };

    bool firstAfterCondition = false;
    {
        std::lock_guard guard(data_.Lock());
        firstAfterCondition = data_.Header().startFlag != 0;
    }
    // 9: the first reading, or the first after a condition start.
    if (!firstDone_ || (firstAfterCondition && settings_.saveFirstAfterCondition)) {
        // Save refuses readings not newer than lastSaveTime_; zero lifts that limit for a reading
        // that must be stored whatever came before.
        lastSaveTime_ = 0;
        firstDone_ = true;
        statusOk_ = status == 0;
        TakeSnapshot();
        const char r = save('S');
        // With a bad status the request stays pending, and the next reading that gets this far can
        // serve it.
        if (statusOk_) clear_request();
        return r;
    }
    // 10: one reading asked for.
    if (take_request()) {
        lastSaveTime_ = 0;
        TakeSnapshot();
        const char r = save('R');
        statusOk_ = status == 0;
        clear_request();
        return r;
    }
    // 11: all readings.
    if (allActive) {
        lastSaveTime_ = 0;
        TakeSnapshot();
        const char r = save('A');
        statusOk_ = status == 0;
        return r;
    }
    // 12: a status worth storing that differs from the last stored one.
    if (current_.statusToSave && raw != lastSavedStatus_) {
        statusOk_ = status == 0;
        TakeSnapshot();
        return save('H');
    }
    // 13: back from a bad status.
    if (!statusOk_) {
        // While the status stays bad nothing more is stored and the snapshot is left alone; the
        // first good reading is saved as a new start.
        if (status != 0) return 0;
        lastSaveTime_ = 0;
        statusOk_ = true;
        TakeSnapshot();
        return save('S');
    }
    // 14
    if (current_.averages == 0) return 0;
    // 15: the clock went back.
    if (current_.time < lastSaveTime_) {
        lastSaveTime_ = 0;
        TakeSnapshot();
        return save('T');
    }
    // 16: threshold crossings.
    if (settings_.checkChanges && staticType_) {
        // A reference, not a copy: the previous reading must be saved before TakeSnapshot
        // overwrites it.
        const Reading& previous = snapshot_;
        // Going above the minimum stores the last reading below it ('N') and the first above
        // ('F'), so the step keeps both ends. If the previous one was already stored, Save refuses
        // it by its time and no duplicate arises.
        if (current_.minOk && !previous.minOk && !previous.statusToSave) {
            Save(previous, 'N');
            TakeSnapshot();
            return save('F');
        }
        // The way down mirrors this with 'L' and 'M', except that a previous reading with a status
        // to save is left out while the current one is still stored.
        if (!current_.minOk && previous.minOk) {
            if (!previous.statusToSave) Save(previous, 'L');
            TakeSnapshot();
            return save('M');
        }
    }
    // 17: change tests.
    if (settings_.checkChanges && current_.minOk &&
        (settings_.minInterval == 0 || current_.time - lastSaveTime_ >= settings_.minInterval)) {
        // A result of 0 ends the decision too: a change was found and the snapshot taken, but the
        // save was refused.
        if (const char r = ChangeTests(); r != 1) return r;
    }
    // 18: the save interval.
    const bool intervalApplies =
        settings_.checkInterval &&
        (((interestOk_ || settings_.intervalBelowMin) && machineOk_) ||
         (!settings_.checkChanges && current_.minOk != refMinOk_ && staticType_));
    // With six hours set and the last save at 00:00, a reading at 05:59 is not due and one at
    // 06:00 is.
    const bool due = intervalApplies && current_.time - lastSaveTime_ >= settings_.saveInterval;
    // Taken even when nothing is due, because the next reading may need this one as its
    // predecessor.
    TakeSnapshot();
    return due ? save('I') : 0;
}

// The letter saved (0 when a save was refused), or 1 when no test found a change.
char CellRegulator::ChangeTests() {
    // Compares only positions present in all four lists; with no reference values yet, none are
    // tested.
    const size_t n = std::min({current_.values.size(), refValues_.size(), settings_.absolute.size(),
                               settings_.relative.size()});
    for (size_t i = 0; i < n; ++i) {
        const double minimum = i < settings_.minimum.size() ? settings_.minimum[i] : 0.0;
        if (magnitude(current_.values[i]) < minimum) continue;
        std::string* explain = Explaining() ? &explain_ : nullptr;
        // The reference is the last saved reading, not the previous one, so a slow drift adds up
        // until it counts as a change.
        if (!IsValueChanged(current_.values[i], refValues_[i], settings_.absolute[i], settings_.relative[i], explain))
            continue;
        // Tells a jump from a drift. If 0.1 is within the limits, reference 10, previous 10.1 and
        // now 20 saves 10.1 as 'L' and then 20 as 'C'; with previous 19.9 just the 'C' is saved.
        if (!snapshot_.statusToSave) {
            const size_t m = std::min({current_.values.size(), snapshot_.values.size(), settings_.absolute.size(),
                                       settings_.relative.size()});
            for (size_t k = 0; k < m; ++k)
                if (IsValueChanged(current_.values[k], snapshot_.values[k], settings_.absolute[k],
                                   settings_.relative[k], explain)) {
                    Save(snapshot_, 'L');
                    break;
                }
        }
        TakeSnapshot();
        return Save(snapshot_, 'C') ? 'C' : 0;
    }
    // Lists and spectra use the first limits for all their lines.
    const double abs0 = settings_.absolute.empty() ? 0.0 : settings_.absolute[0];
    const double rel0 = settings_.relative.empty() ? 0.0 : settings_.relative[0];
    if (current_.amplPhase.active) {
        const double min0 = settings_.minimum.empty() ? 0.0 : settings_.minimum[0];
        AmplPhaseChange change;
        if (FindAmplPhaseChange(refAmplPhase_, current_.amplPhase, abs0, rel0, min0, change)) {
            Explainf("lineIdx: %u, refAmpl: %g, refPhase: %g, tstAmpl: %g, tstPhase: %g; ", change.index,
                           change.refAmplitude, change.refPhase, change.amplitude, change.phase);
            TakeSnapshot();
            return Save(snapshot_, 'P') ? 'P' : 0;
        }
    } else if (current_.spectrum.active) {
        SpectrumChange change;
        if (FindSpectrumChange(refSpectrum_, current_.spectrum, abs0, rel0, counters_.bands, change)) {
            Explainf("lineIdx: %u, freq: %g, refVal: %g, tstVal: %g, refPeak: %d, tstPeak: %d; ", change.index,
                           change.frequency, change.refValue, change.value, change.refPeak ? 1 : 0,
                           change.peak ? 1 : 0);
            TakeSnapshot();
            return Save(snapshot_, 'P') ? 'P' : 0;
        }
    }
    return 1;
}

// Refuses a reading not newer than the last save, or one without a packet, before any counter or
// reference changes. Otherwise it pushes the packet and moves the references.
bool CellRegulator::Save(const Reading& snapshot, char letter) {
    if (snapshot.time <= lastSaveTime_ || snapshot.packet.empty()) return false;
    data_.SetSaveReason(letter);
    ++counters_.saved;
    Explainf("%u/%u; ", counters_.saved, counters_.checked);
    if (auto queue = CurrentOnlineQueue().Get()) queue->Push(snapshot.packet);
    // A reading without averages leaves the references alone and sets the save time only if that
    // was 0, so a status save of this kind does not restart the save interval.
    if (snapshot.averages != 0) {
        lastSaveTime_ = snapshot.time;
        refValues_ = snapshot.values;
        refSpectrum_ = snapshot.spectrum;
        refAmplPhase_ = snapshot.amplPhase;
        refMinOk_ = snapshot.minOk;
    } else if (lastSaveTime_ == 0) {
        lastSaveTime_ = snapshot.time;
    }
    lastSavedStatus_ = snapshot.rawStatus;
    if (history_) {
        std::lock_guard guard(data_.Source()->Mutex());
        history_->Mark(snapshot.time);
    }
    // One reason is counted per save, so the reason counters add up to the saved count.
    switch (letter) {
    case 'S': ++counters_.start; break;
    case 'R': ++counters_.oneReading; break;
    case 'A': ++counters_.allReadings; break;
    case 'H': ++counters_.headStatusChange; break;
    case 'T': ++counters_.systemTimeChange; break;
    case 'P': ++counters_.spectrumChange; break;
    case 'I': ++counters_.timeInterval; break;
    default: ++counters_.significantChange; break;  // N F L M C
    }
    Explainf("%c; ", letter);
    return true;
}

void CellRegulator::TakeSnapshot() {
    // The packet's storage is carried over the assignment, which would otherwise replace it with
    // the packet of current_; BuildOnlineReadingPacket then writes into the same vector.
    std::vector<uint8_t> packet = std::move(snapshot_.packet);
    snapshot_ = current_;
    snapshot_.packet = std::move(packet);
    if (!BuildOnlineReadingPacket(data_, snapshot_.packet) && cellLog_)
        cellLog_->Logf(0, "OnlineRegulator %u: alloc error", itemId_);
}

std::unique_ptr<OnlineRegulator> CellRegulatorMaker::Create(OnlineData& data, Logger* cellLog, Logger* summaryLog) {
    const DataBuffer& buffer = *data.Source();
    // Settings are looked up by cell id, or by item id when the cell id is 0.
    const uint32_t key = buffer.Item().cellId != 0 ? buffer.Item().cellId : buffer.ItemId();
    const RegulatorParams& params = online_queue_cfg().FindParams(static_cast<int32_t>(key));
    return std::make_unique<CellRegulator>(data, cellLog, summaryLog,
                                           MakeRegulatorSettings(buffer, params, AppPaths::DataDir()));
}

} // namespace k2200
