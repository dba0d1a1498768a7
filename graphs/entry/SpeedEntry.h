#pragma once
// The running speed and the line frequency a measurement start needs: which
// of them are missing, the short detection measurements that find them (a
// spectrum whose strongest peaks the user picks from), and the typing of them.
// Typed values in the user's unit are checked against 50000 Hz (a linear speed
// against 1000 m/s) after a unit conversion, and refused with the limit in the
// user's unit. The dialogs go through the entry dialogs (smart::Dialogs).
//
// Order of use: Prepare; GetCells; without cells Finish at once, else an
// engine measures the cells and Finish reads them when it has stopped;
// AllValid tells whether the measurement may start.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/units/Unit.h"
#include "core/units/ValueWithUnit.h"
#include "processing/speed/SpeedSource.h"

namespace k2200 {
class CellWrapper;
class DataBuffer;
class DataCellTypeParam;
} // namespace k2200
class CNotifyWnd;

// How the module's speed source bears on asking for the speed.
struct SpeedDetectionSettings {
    // <= 0: no source gives the speed (it is asked for when the start says
    // so or a fault-source identification cell needs it); > 0: a source gives
    // it, and it is asked for only when the start says so and flag is set.
    double speedSource = 0;
    bool flag = false;
};

class RunningSpeedEntry {
public:
    using Measurements = std::vector<k2200::DataBuffer*>;
    // The cell numbers of the two detection cells.
    static constexpr int kSpeedCellId = 1;
    static constexpr int kLineFrequencyCellId = 2;

    RunningSpeedEntry();
    ~RunningSpeedEntry();
    RunningSpeedEntry(const RunningSpeedEntry&) = delete;
    RunningSpeedEntry& operator=(const RunningSpeedEntry&) = delete;

    // Decides what the measurements need, takes a typed speed where typeOnly
    // says so and makes the detection cells; a build that fails shows its
    // messages and leaves no cells. A notify window names what is detected.
    void Prepare(const Measurements& measurements, bool askAlways, bool typeOnly, bool linear,
                 const k2200::ValueWithUnit& givenSpeed, const SpeedDetectionSettings& source);
    // The buffers of the speed cell, then of the line-frequency cell, those that exist.
    void GetCells(Measurements& out) const;
    // Evaluates the line frequency and, when that succeeded, the speed; then
    // hands both values out with their measured flags.
    void Finish(k2200::ValueWithUnit& speed, bool& speedMeasured, k2200::ValueWithUnit& lineFrequency,
                bool& lineFrequencyMeasured);
    // One detection cell's record into its value; true without that cell.
    bool Evaluate(bool isSpeed);
    // On every tick of the detection run: the notice's second line says
    // "Waiting for speed" while only the speed has no reading yet.
    void ShowProgress() const;
    // The engine's lines under the title of what was being detected.
    void ShowDetectionFailed(const std::vector<std::string>& lines) const;
    static void ShowNotDetected(bool isSpeed, const std::vector<std::string>& lines);
    bool NeedsSpeedAndLineFrequency() const { return speedNeeded_ && lineFrequencyNeeded_; }
    // Every needed value has a unit.
    bool AllValid() const;

    // The detection spectra: 800 lines from 0 to 800 Hz over the lowest usable
    // vibration channel of the measurements (else displacement channel), or
    // the first measuring channel of a current-analysis cell that needs the
    // line frequency (in A). False with "Improper sensor" when there is none.
    static bool BuildSpeedDetection(const Measurements& measurements, k2200::DataCellTypeParam& out,
                                    std::vector<std::string>& messages);
    static bool BuildLineFreqDetection(const Measurements& measurements, k2200::DataCellTypeParam& out,
                                       std::vector<std::string>& messages);

    bool SpeedNeeded() const { return speedNeeded_; }
    bool LineFrequencyNeeded() const { return lineFrequencyNeeded_; }
    const k2200::ValueWithUnit& SpeedValue() const { return speed_; }
    const k2200::ValueWithUnit& LineFrequencyValue() const { return lineFrequency_; }
    k2200::CellWrapper* SpeedCell() const { return speedCell_.get(); }
    k2200::CellWrapper* LineFrequencyCell() const { return lineFrequencyCell_.get(); }
    CNotifyWnd* NotifyWindow() const { return notifyWnd_.get(); }

    static constexpr double kMaxHz = SignalAnalysis::kMaxEnteredSpeedHz;
    static constexpr double kMaxMetresPerSecond = 1000;

    struct Check {
        bool accepted = false;
        double value = 0;    // the absolute typed value, in the dialog's unit
        std::string message; // "caption: must be less or equal to limit unit" when refused
    };
    // A typed text read as a number in unit: its absolute value checked
    // against the limit (Hz, else m/s for units that do not convert to Hz;
    // accepted as typed when neither converts).
    static Check CheckTypedValue(const std::string& text, const k2200::Unit& unit, const std::string& caption,
                                 const std::string& prompt);

    // The dialog until an accepted value or a cancel; true with the value set.
    static bool EnterValue(bool isSpeed, bool linear, k2200::ValueWithUnit& value, bool showWarning);
    // What a finished detection measurement left in its cell.
    struct DetectionRecord {
        bool present = false;
        int32_t statusFlags = 0;
        std::vector<uint8_t> statusDetails;
        bool isStatic = false;
        double headerSpeed = 0; // Hz, 0 when none was measured
        bool isSpectrum = false;
        const double* values = nullptr;
        int32_t count = 0;
        double lineSpacing = 0;
        int32_t window = 0;
        // The detection's buffer, whose spectrum the choice shows.
        const k2200::DataBuffer* buffer = nullptr;
    };
    // Turns a detection result into a value: a measured speed, a chosen
    // candidate peak, or a typed value when the record is missing, unusable
    // or flagged (the reason is shown first). False when nothing was taken.
    static bool Evaluate(bool isSpeed, bool linear, const DetectionRecord& record, k2200::ValueWithUnit& value,
                         bool& measured);
    // The candidates and "Manual Entry" beside the detection's spectrum;
    // false when cancelled.
    static bool SelectCandidate(bool isSpeed, bool linear, k2200::ValueWithUnit& value, bool& measured,
                                const std::vector<double>& candidates, const k2200::DataBuffer* spectrum);

    // The unit the dialog asks in: the frequency unit, the speed unit or the
    // linear-speed unit of the settings.
    static k2200::Unit DialogUnit(bool isSpeed, bool linear);

private:
    bool linear_ = false;
    k2200::ValueWithUnit speed_;
    bool speedMeasured_ = false;
    k2200::ValueWithUnit lineFrequency_;
    bool lineFrequencyMeasured_ = false;
    std::unique_ptr<k2200::CellWrapper> speedCell_;
    std::unique_ptr<k2200::CellWrapper> lineFrequencyCell_;
    std::unique_ptr<CNotifyWnd> notifyWnd_;
    bool speedNeeded_ = false;
    bool lineFrequencyNeeded_ = false;
};
