/*
 * Lets a test run a processor without hardware: the test fills public fields and arrays, and the
 * processor reads them back through the interfaces it normally uses. Rig joins the parts, with the
 * slot reached through the naming context in Init and the module used by Attach and Start.
 * FeedBlocks then loads the arrays into the module's cursor and moves it one step for each
 * ProcessBlock call. Around each block it asks for a start first and calls AfterBlock and Advance
 * last. Slot and module keep separate sensor records, so a change in one does not show in the
 * other.
 */
#pragma once
// Stand-ins for what drives the processors: a module handing out a cursor
// over prepared arrays (samples, marks, DC values, speeds), a source slot with
// its channel records, the naming context, an online cell and a cell log that
// record their calls, and a small processor that ends its reading after a
// given number of blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "processing/processors/DataProcessor.h"

namespace proctest {

using namespace SignalAnalysis;

// The cursor does not move by itself: whoever drives the processor sets pos before each
// ProcessBlock call.
class ArrayCursor : public SampleCursor {
public:
    bool HasSample() const override { return pos < samples.size(); }
    // Needs pos below the sample count, which HasSample tells. The second channel and the marks
    // may be shorter than the samples and read as 0 past their end.
    double Sample() const override { return samples[pos]; }
    double Sample2() const override { return pos < samples2.size() ? samples2[pos] : 0.0; }
    uint8_t Mark() const override { return pos < marks.size() ? marks[pos] : 0; }
    std::vector<double> samples;
    std::vector<double> samples2;
    std::vector<uint8_t> marks;
    size_t pos = 0;
};

// Plays both the module and its block format. Time and block number move only through Advance, so
// a test decides how much time passes.
class FakeModule : public HwModul, public BlockFormat {
public:
    // Counts ten million ticks a second from startTime. At a rate of 65536 a block of 1024 samples
    // adds 1024 * 10000000 / 65536 = 156250 ticks. Multiplying before dividing keeps the fraction
    // of a second, and rate must not be 0.
    plat::FileTime GetBlockTime() const override { return startTime + int64_t(processed) * 10'000'000 / rate; }
    uint32_t GetBlockNumber() const override { return blockNumber; }
    unsigned GetSpeedIndex() const override { return speedIndex; }
    // An index past the prepared speeds reads as 0, so a test that sets none has a standing shaft.
    double GetSpeedAt(unsigned index) const override { return index < speeds.size() ? speeds[index] : 0.0; }
    const ChannelFlags& GetChannelFlags() const override { return flags; }
    double GetDcValue(unsigned ch) const override { return ch < dcValues.size() ? dcValues[ch] : 0.0; }
    bool IsRepeatMode() const override { return repeatMode; }
    std::recursive_mutex& Lock() override { return lock; }
    // Gives null for a channel without a record. The pointer leads into the map and holds until
    // that entry is erased or the whole map is assigned anew, so sensors are best replaced before
    // a processor is bound.
    const k2200::Sensor* GetAcSensor(unsigned ch) const override {
        auto it = sensors.find(ch);
        return it == sensors.end() ? nullptr : &it->second;
    }
    const k2200::ChannelSettings* GetDcChannel(unsigned ch) const override {
        auto it = dcChannels.find(ch);
        return it == dcChannels.end() ? nullptr : &it->second;
    }
    // What `additional` makes of the cell (a buffer whose processor is in
    // processors); null without it.
    k2200::DataBuffer* AddAdditional(const k2200::DataCellTypeParam& cell) override {
        return additional ? additional(cell) : nullptr;
    }
    // Searches by buffer and returns the first match, or null. It finds only what is in
    // processors: Rig::Bind adds its processor there, BindOn does not.
    DataProcessor* GetProcessorOf(const k2200::DataBuffer* b) const override {
        for (DataProcessor* p : processors)
            if (p->GetBuffer() == b) return p;
        return nullptr;
    }
    double SamplingRate() const override { return rate; }
    double MinimumSpeed() const override { return minimumSpeed; }
    bool FreeRun() const override { return freeRun; }
    // Ignores what is asked for and gives out the one cursor, so all processors on this module
    // read the same samples at the same position.
    SampleCursor* RequestStream(const StreamRequest&, const StreamRequest*) override { return &cursor; }

    // One block of n samples processed.
    void Advance(uint32_t n) {
        // Sample count and block number go up together, so that block time and block number stay
        // in step.
        processed += n;
        ++blockNumber;
    }

    plat::FileTime startTime = 133'000'000'000'000'000;
    uint64_t processed = 0;
    int64_t rate = 65536;
    uint32_t blockNumber = 0;
    unsigned speedIndex = 0;
    std::vector<double> speeds;
    std::vector<double> dcValues;
    ChannelFlags flags;
    bool repeatMode = false;
    double minimumSpeed = 1.0;
    bool freeRun = true;
    std::recursive_mutex lock;
    std::map<unsigned, k2200::Sensor> sensors;
    std::map<unsigned, k2200::ChannelSettings> dcChannels;
    // Plain pointers without ownership: a processor must still exist whenever GetProcessorOf runs
    // through the list.
    std::vector<DataProcessor*> processors;
    std::function<k2200::DataBuffer*(const k2200::DataCellTypeParam&)> additional;
    ArrayCursor cursor;
};

// Describes a source with fixed board counts: two boards in total, one for each source, with four
// AC and four DC channels a board. The rest follows the fields below, whose defaults describe a
// plain working slot.
class FakeSlot : public SlotView {
public:
    int32_t Kind() const override { return kind; }
    uint32_t SourceIndex() const override { return sourceIndex; }
    uint32_t BoardIndex() const override { return 0; }
    uint32_t BoardsTotal() const override { return 2; }
    uint32_t BoardsPerSource() const override { return 1; }
    uint32_t AcPerBoard() const override { return 4; }
    uint32_t DcPerBoard() const override { return 4; }
    // A channel can be absent although its sensor record exists, since GetAcSensor looks only at
    // the map. With acPresent at 2, channels 0 and 1 remain.
    bool HasAcChannel(unsigned ch) const override { return ch < acPresent; }
    bool HasDcChannel(unsigned ch) const override { return ch < 4; }
    bool HasTacho() const override { return true; }
    const k2200::Sensor* GetAcSensor(unsigned ch) const override {
        auto it = sensors.find(ch);
        return it == sensors.end() ? nullptr : &it->second;
    }
    const k2200::ChannelSettings* GetDcChannel(unsigned ch) const override {
        auto it = dcChannels.find(ch);
        return it == dcChannels.end() ? nullptr : &it->second;
    }
    uint32_t TriggerKind() const override { return triggerKind; }
    int32_t TriggerPercent() const override { return triggerPercent; }
    bool ReferenceMode() const override { return referenceMode; }
    bool UsesMeasuredSpeed() const override { return measuredSpeed; }
    double LineFrequency() const override { return lineFrequency; }
    double FixedSpeed() const override { return fixedSpeed; }
    bool PulsesPerRotationValid() const override { return pulsesValid; }
    bool SpeedMultiplierIsOne() const override { return multiplierOne; }
    // The length is written even when the result is false, so a caller has to go by the result and
    // not by the value.
    bool LengthInMetres(double& m) const override {
        m = length;
        return lengthOk;
    }

    int32_t kind = 0;
    bool pulsesValid = true;
    bool multiplierOne = true;
    uint32_t sourceIndex = 0;
    unsigned acPresent = 4;
    uint32_t triggerKind = 0;
    int32_t triggerPercent = 0;
    bool referenceMode = false;
    bool measuredSpeed = true;
    double fixedSpeed = 0.0;
    double lineFrequency = 0.0;
    double length = 0.125;
    bool lengthOk = true;
    std::map<unsigned, k2200::Sensor> sensors;
    std::map<unsigned, k2200::ChannelSettings> dcChannels;
};

class FakeNaming : public ProcessorNaming {
public:
    std::string NameOf(uint32_t id) const override { return "cell " + std::to_string(id); }
    // The cell is not looked at: each one gets the same slot, and null as long as no slot is set.
    const SlotView* FindSlot(const k2200::DataCellTypeParam&) const override { return slot; }
    const SlotView* slot = nullptr;
};

class RecordingLog : public CellLog {
public:
    void Write(std::string_view line) override {
        std::lock_guard<std::mutex> guard(lock);
        // The view is copied into a string of its own, because the caller's text need not outlive
        // the call.
        lines.emplace_back(line);
    }
    // The lines without the start-time text before "; ".
    std::vector<std::string> Events() const {
        // Cuts at the first "; " only, so "08:00; start; slow" gives "start; slow", and a line
        // without the separator is returned whole. It reads the lines without taking the lock, so
        // call it when no writer is running.
        std::vector<std::string> out;
        for (const auto& l : lines) {
            const auto at = l.find("; ");
            out.push_back(at == std::string::npos ? l : l.substr(at + 2));
        }
        return out;
    }
    std::mutex lock;
    std::vector<std::string> lines;
};

class RecordingOnlineCell : public OnlineCell {
public:
    void SaveReading() override { ++saved; }
    CellLog* GetLog() override { return &log; }
    int saved = 0;
    RecordingLog log;
};

class RecordingOnline : public OnlineInterface {
public:
    // Hands out the same cell each time, so saved and the log add up over all buffers. The names
    // list tells how many cells were asked for and in what order.
    OnlineCell* NewCell(k2200::DataBuffer*, DataProcessor*, const std::string& name) override {
        names.push_back(name);
        return &cell;
    }
    RecordingOnlineCell cell;
    std::vector<std::string> names;
};

// A time buffer whose linked condition can be made to fail.
class ConditionBuffer : public k2200::DataBufferTime {
public:
    // Points the base class at this object's own condition, so the buffer has a linked one. A copy
    // would still point to the condition of the original.
    ConditionBuffer() { condition = &cellCondition; }
    bool CheckCondition(bool, bool, uint32_t& status) override {
        if (met) return true;
        // The bit is added with OR so that status bits set earlier survive. When the condition is
        // met the status is not touched.
        status |= k2200::MS_CONDITION_NOT_MET;
        return false;
    }
    bool met = true;
    k2200::CellCondition cellCondition;
};

// Probe angles (degrees) on one line through the shaft, which give no x-y
// frame: equal, or a multiple of 180 degrees apart.
struct ProbePair {
    float a, b;
};
inline const std::vector<ProbePair>& ProbesOnOneLine() {
    // The list is built once and lives to the end of the program, so the reference stays valid.
    // The pair 0 and 360 is one position written in two ways, which a plain comparison for
    // equality would miss.
    static const std::vector<ProbePair> pairs = {{45, 45},  {0, 180}, {45, 225}, {90, 270},
                                                 {30, 210}, {0, 360}, {-90, 90}};
    return pairs;
}

inline k2200::k2200_item MakeTimeItem(uint32_t id) {
    k2200::k2200_item item;
    // The defaults are filled in first so that the id and type set after them stand. Tests of
    // other cell types call SetType again on the result.
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(k2200::DataType::Time, 0, true);
    return item;
}

inline std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferTime>> MakeTimeBuffer(uint32_t id) {
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferTime>>();
    b->SetItem(MakeTimeItem(id));
    return b;
}

// Ends its reading after `blocks` blocks, one value per reading.
class BlockProcessor : public DataProcessor {
public:
    // One call stands for a whole block here, and the samples are never read. With blocks at 3 the
    // first two calls with an open trigger only count, and the third stores.
    void ProcessBlock() override {
        if (finished) return;
        if (!trigger.IsOpen()) return;
        ++header.avgCount;
        if (header.avgCount < blocks) return;
        trigger.Reset();
        ApplyChannelFlags();
        // The buffer stays locked from writing the value to storing the reading, so a thread that
        // takes the same mutex cannot see one without the other. The mutex is recursive, so the
        // same thread may lock it again inside.
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        buffer->GetData()[0] = value;
        StoreReading(true, true);
        ResetReading();
    }
    int GetValueCount() const override { return 1; }
    // Returns a number set by the test; nothing here counts it up.
    uint32_t GetProcessedCount() const override { return processedCount; }

    uint32_t blocks = 1;
    double value = 1.0;
    int resets = 0;
    bool freeRun = true;
    uint32_t processedCount = 0;

protected:
    bool Prepare(k2200::DataBuffer*, int*, Errors&, Errors*) override { return true; }
    bool BeginMeasuring(int) override {
        // Uses the processor's own freeRun field, not that of the module, so the two can be set
        // apart.
        trigger.Init(freeRun, 0, 0);
        return true;
    }
    // Only counts, so that a test can see how often a reading was reset.
    void ResetReading() override { ++resets; }
    void StoreValues() override {
        for (auto& v : values) v = {value, 0.0};
    }
    // The clock stands still until the test sets now, which makes durations exact.
    plat::FileTime Now() const override { return now; }

public:
    plat::FileTime now = 0;
    void SetRecordDuration(int64_t d) { recordDuration = d; }
    void SetReadingsPerStart(uint32_t n) { readingsPerStart = n; }
};

// The fixture pieces every processor test needs: a slot with a sensor on each
// channel, a module and a naming context.
struct Rig {
    Rig() {
        // The naming context points at the slot inside this object, so a Rig has to stay where it
        // is: a copy would share the naming context and still lead to the first slot.
        naming->slot = &slot;
        for (unsigned ch = 0; ch < 4; ++ch) {
            k2200::Sensor s;
            s.unit = unitOfTime();
            s.sensitivity = 100.0f;
            // Slot and module get equal copies. A test that changes a sensor has to decide which
            // of the two it means, or change both.
            slot.sensors[ch] = s;
            module.sensors[ch] = s;
        }
    }
    static k2200::Unit unitOfTime() {
        const k2200::k2200_item item = MakeTimeItem(1);
        const k2200::Unit* u = item.Cell().typeParam.GetUnit();
        // Falls back to an empty unit where the time cell has none, so the constructor never
        // dereferences null.
        return u ? *u : k2200::Unit{};
    }
    // Init, attach and start p over b.
    bool Bind(DataProcessor& p, k2200::DataBuffer* b, int* code = nullptr) {
        std::vector<std::string> errors, warnings;
        int c = 0;
        // The code and lastErrors are written only when Init fails. A false that comes from Start
        // leaves both as they were.
        if (!p.Init(b, 0, &c, errors, &warnings, naming)) {
            if (code) *code = c;
            lastErrors = errors;
            return false;
        }
        p.Attach(&module, &c, errors, 0);
        module.processors.push_back(&p);
        return p.Start(&module, 0);
    }
    FakeSlot slot;
    FakeModule module;
    std::shared_ptr<FakeNaming> naming = std::make_shared<FakeNaming>();
    std::vector<std::string> lastErrors;
};

// Init, attach and start p over b on the test's own module, without the
// module's processor list; a failed Init is a test failure with its code and
// first error.
inline bool BindOn(DataProcessor& p, k2200::DataBuffer* b, FakeModule& module,
                   std::shared_ptr<ProcessorNaming> naming) {
    std::vector<std::string> errors;
    int code = 0;
    if (!p.Init(b, 0, &code, errors, nullptr, std::move(naming))) {
        // Records the failure without ending the test, so the caller must still check the result.
        // A false from Start adds no failure of its own.
        ADD_FAILURE() << code << " " << (errors.empty() ? "" : errors[0]);
        return false;
    }
    p.Attach(&module, &code, errors, 0);
    return p.Start(&module, 0);
}

// Feeds x with its marks (none: all 0) one ProcessBlock call a step, in blocks
// of blockLength steps with the module's cycle around each.
inline void FeedBlocks(DataProcessor& p, FakeModule& module, const std::vector<double>& x,
                       const std::vector<uint8_t>& marks = {}, size_t blockLength = 1024) {
    module.cursor.samples = x;
    // The marks are replaced even when none are given, so those of an earlier feed cannot leak
    // into this one.
    module.cursor.marks = marks.empty() ? std::vector<uint8_t>(x.size(), 0) : marks;
    // blockLength must not be 0, or the loop would not move on. The last block may be short: 2500
    // samples run as 1024, 1024 and 452.
    for (size_t start = 0; start < x.size(); start += blockLength) {
        p.GetStarter()->UpdateMayStart();
        p.CheckStart(&module);
        for (size_t i = start; i < std::min(x.size(), start + blockLength); ++i) {
            module.cursor.pos = i;
            p.ProcessBlock();
        }
        p.AfterBlock();
        // Time moves on by a full block even when the last one was short.
        module.Advance(uint32_t(blockLength));
    }
}

// n samples at 25600 Hz of a 1 kHz tone of amplitude 2 over an offset of 0.5.
inline std::vector<double> OffsetTone(size_t n) {
    std::vector<double> x(n);
    // A period is 25.6 samples, so lengths that are a multiple of 128 hold whole periods and
    // average to exactly the offset, apart from rounding.
    for (size_t i = 0; i < n; ++i) x[i] = 2.0 * std::sin(2 * M_PI * 1000.0 * double(i) / 25600.0) + 0.5;
    return x;
}

// n values of a fixed pseudo-random sequence, uniform in [-0.5, 0.5).
inline std::vector<double> Noise(size_t n) {
    std::vector<double> x(n);
    uint32_t s = 12345;
    for (double& v : x) {
        // The unsigned arithmetic wraps at 2^32, which keeps the state in range. With the fixed
        // start value each call returns the same sequence.
        s = 1664525u * s + 1013904223u;
        // Dividing by 2^32 gives a value from 0 to just below 1, so the upper end 0.5 is never
        // reached.
        v = s / 4294967296.0 - 0.5;
    }
    return x;
}

} // namespace proctest
