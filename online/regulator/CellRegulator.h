#pragma once
// The regulator of one online cell: decides which completed readings are
// stored into the online queue (first reading, requests, status changes,
// significant changes, threshold crossings, the save interval), keeps counters
// of its decisions, explains each decision in the cell log and writes a
// summary row per summary interval. Decisions run on the device's
// data-processing thread; requests come from the server threads and meet the
// decisions only under requestLock_.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/records/MeasHeader.h"
#include "core/text/Format.h"
#include "online/OnlineRegulator.h"
#include "online/regulator/RegulatorChange.h"
#include "online/regulator/RegulatorSettings.h"

namespace k2200 {

class TrendHistory;

struct RegulatorCounters {
    uint32_t checked = 0, saved = 0, start = 0, systemTimeChange = 0, headStatusChange = 0, significantChange = 0,
             spectrumChange = 0, timeInterval = 0, allReadings = 0, oneReading = 0;
    BandHistogram bands;
};

class CellRegulator : public OnlineRegulator {
public:
    using Clock = std::function<plat::FileTime()>;  // local time, the clock of the all-readings end
    CellRegulator(OnlineData& data, Logger* cellLog, Logger* summaryLog, RegulatorSettings settings,
                  Clock now = {});

    // One decision over the reading now held by the data; the reason letter
    // saved, 0 when nothing was.
    uint8_t OnReading() override { return CheckReading(); }
    uint8_t CheckReading();
    void OneReading() override { RequestOneReading(); }
    void RequestOneReading();
    void AllReadings(bool on, plat::FileTime until) override { SetAllReadings(on, until); }
    void SetAllReadings(bool on, plat::FileTime until);
    bool IsAllReadingsOn() override;

    const RegulatorCounters& Counters() const { return counters_; }
    const RegulatorSettings& Settings() const { return settings_; }
    // The record the latest snapshot would store (for tests and the actual view).
    const std::vector<uint8_t>& SnapshotPacket() const { return snapshot_.packet; }

private:
    struct Reading {
        plat::FileTime time = 0;
        std::vector<ComplexValue> values;
        ReducedSpectrum spectrum;
        AmplPhaseList amplPhase;
        MeasStatus rawStatus = 0;
        bool statusToSave = false;
        uint32_t averages = 0;
        bool minOk = true;
        std::vector<uint8_t> packet;
    };

    char Decide();
    bool Save(const Reading& snapshot, char letter);
    void TakeSnapshot();
    void ReadData();
    bool AllReadingsActive();
    void ComputeThresholds();
    char ChangeTests();
    void WriteSummary();
    void WriteSummaryRow();
    void SetSummaryHeader(bool spectrum);
    bool Explaining() const { return logLevel_ >= 2; }
    void Explain(const char* text) {
        if (Explaining()) explain_ += text;
    }
    // Formats only when the cell log takes explanations.
    template <typename... Args>
    void Explainf(const char* fmt, Args... args) {
        if (Explaining()) explain_ += format(fmt, args...);
    }

    OnlineData& data_;
    Logger* cellLog_;
    Logger* summaryLog_;
    RegulatorSettings settings_;
    Clock now_;
    uint32_t logLevel_;
    uint32_t itemId_;
    bool staticType_;
    bool demod_;
    double windowEnbw_;
    TrendHistory* history_ = nullptr;

    Reading current_;
    Reading snapshot_;
    bool machineOk_ = true, interestOk_ = true;

    plat::FileTime lastSaveTime_ = 0;
    std::vector<ComplexValue> refValues_;
    ReducedSpectrum refSpectrum_;
    AmplPhaseList refAmplPhase_;
    bool refMinOk_ = true;
    MeasStatus lastSavedStatus_ = 0;

    bool firstDone_ = false;
    bool statusOk_ = false;
    plat::FileTime minFailTime_ = 0;
    plat::FileTime lastSummaryTime_ = 0;

    std::mutex requestLock_;
    bool oneReading_ = false;
    bool allReadingsOn_ = false;
    plat::FileTime allReadingsUntil_ = 0;

    RegulatorCounters counters_;
    RegulatorCounters baseline_;
    std::string explain_;
};

// The maker the online registration installs: settings from the online
// configuration for each cell's key.
class CellRegulatorMaker : public OnlineRegulatorMaker {
public:
    std::unique_ptr<OnlineRegulator> Create(OnlineData& data, Logger* cellLog, Logger* summaryLog) override;
};

} // namespace k2200
