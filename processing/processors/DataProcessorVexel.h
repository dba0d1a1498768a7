#pragma once
// One measuring point of the condition-analysis module (data type 52). Up to
// five processors on the point's channel measure for it: an order spectrum
// when the point needs its own speed, a velocity spectrum, an acceleration
// spectrum, a bearing value and a velocity overall value. From each new set
// of their readings it derives the running speed, the velocity, acceleration
// and bearing values and six condition values (machine, bearing, unbalance,
// looseness, misalignment, other); each condition value goes into its
// long-term averager, whose state survives a restart in the state folder.
// The point record (2244 bytes) is copied into the buffer after each
// evaluation, for the online unit.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/records/VexelNodeValues.h"
#include "core/records/VexelPointValues.h"
#include "processing/processors/DataProcessorDependent.h"

class LongTermAverager;

namespace k2200 {
class DataBufferVexel;
}

namespace SignalAnalysis {

class DataBufferView;

class DataProcessorVexel : public DataProcessorDependent {
public:
    enum Condition { Machine = 0, Bearing = 1, Unbalance = 2, Looseness = 3, Misalignment = 4, Other = 5 };
    enum Entry { SpeedEntry = 0, VelocityEntry = 1, AccelerationEntry = 2, BearingEntry = 3 };
    static constexpr const char* kConditionNames[6] = {"machine", "bearing", "unbal", "loos", "misal", "other"};

    // One measured value of the point record.
    struct MeasuredEntry {
        double value = 1.7976931348623157e308;
        uint32_t status = 8192;
    };

    DataProcessorVexel();
    ~DataProcessorVexel() override;

    void SetTresholdGroup(std::shared_ptr<TresholdGroup> group) override;
    void SetSpeedDetectionGroup(std::shared_ptr<SpeedDetectionGroup> group) override;
    void AddToTresholdGroup(TresholdGroup* group) override;
    void AddToSpeedDetectionGroup(SpeedDetectionGroup* group) override;

    // Where the long-term averagers keep their state (empty: the program's
    // Averaging folder). Takes effect at the next Init.
    void SetStateFolder(const std::string& folder) { stateFolder = folder; }
    // The module's processor of the velocity FFT lines (null before attach).
    DataProcessor* GetSpectrumProcessor() const;

    const MeasuredEntry& Measured(Entry e) const { return entries[e]; }
    const k2200::VexelPointValues& ConditionRecord(Condition c) const { return conditions[c]; }
    const LongTermAverager* Averager(Condition c) const { return averagers[c].get(); }
    const std::array<double, 7>& Harmonics() const { return harmonics; }

    // The unbalance and looseness weights of the harmonic ratio R.
    static double UnbalanceWeight(double R);
    static double LoosenessWeight(double R);

protected:
    void OnInit(k2200::DataBuffer* buf) override;
    void OnInitFailed() override;
    void HandleInvalidMeas(k2200::DataBuffer* buf) override { OnInit(buf); }
    bool Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) override;
    bool AttachToModul(HwModul* m, int*, Errors&, int) override;
    bool ProcessSources() override;
    void OnSourceStored(size_t index) override;

private:
    enum Dependency { SpeedSpectrum = 0, VelocitySpectrum, AccelerationSpectrum, BearingValue, VelocityOverall };
    // What each dependency's last store showed (copied inside the store).
    struct Seen {
        k2200::DataBuffer* buffer = nullptr;
        size_t index = SIZE_MAX;
        bool hasData = false;
        double value = 0.0;  // single value, or the RMS of the lines
        double speed = 0.0;
        std::vector<double> lines;
        double start = 0.0, step = 1.0, enbw = 1.0;
    };

    uint8_t Channel() const;
    uint32_t MachineId() const;
    uint32_t PointKind() const;
    uint32_t MachineKind() const;
    void AddDependency(HwModul* m, Dependency d, const k2200::DataCellTypeParam& cell, const MergePairs& pairs);
    // The reading's record before evaluation: the entries, the condition
    // records, the point's ids and severities, the reading's time and mark.
    k2200::VexelNodeValues NodeRecord() const;
    // Under the buffer's lock.
    void StoreRecordInBuffer();

    k2200::DataBufferVexel* vexelBuffer = nullptr;
    std::array<Seen, 5> deps;
    std::array<MeasuredEntry, 4> entries;
    std::array<k2200::VexelPointValues, 6> conditions;
    // The severities for the cell's speed window: the bearing record's, and
    // the machine one the other records share.
    k2200::VexelSeverity machineSeverity, bearingSeverity;
    uint32_t mark = 0;                // machine stopped or overload, else 0
    plat::FileTime readingTime = 0;   // local time of the record's reading
    std::shared_ptr<TresholdGroup> tresholdGroup;
    std::shared_ptr<SpeedDetectionGroup> speedGroup;
    std::array<double, 7> harmonics{};
    std::array<std::unique_ptr<LongTermAverager>, 6> averagers;
    std::unique_ptr<DataBufferView> accView, velocityView, velocitySpecView;
    std::string stateFolder;
};

} // namespace SignalAnalysis
