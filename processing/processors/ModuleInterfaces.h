#pragma once
// What the data processors need of the objects above the processing layer:
// the measurement module that drives them (block time and number, speeds,
// channel flags, DC values, repeat mode, lock, auxiliary processors), its
// block format with the sample cursors, the source slot of a cell, the
// engine's naming context and the online unit's cells with their logs. The
// engine implements these; tests use fakes over prepared arrays.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Time.h"

namespace k2200 {
class DataBuffer;
class DataCellTypeParam;
class Unit;
struct Sensor;
struct ChannelSettings;
struct ParamsConditions;
} // namespace k2200

namespace SignalAnalysis {

class DataProcessor;
class OctaveFilterSet;
struct OctaveFilterSettings;
class SpeedSource;
struct StreamRequest;

// Channel status of one block, per local channel of the module.
struct ChannelFlags {
    static constexpr unsigned kChannels = 16;
    std::array<bool, kChannels> icp{};
    std::array<bool, kChannels> overload{};
    std::array<bool, kChannels> dcOverload{};
};

// The samples of a processor's path from the current step to the end of the
// block, at the steps where the path has one: sample i is first[i x stride]
// (second[i x stride] beside it on a two-channel or zoom path) with the mark
// marks[i x stride] and the tacho's pulse pulses[i x stride], the values a
// cursor would give at those steps. A processor that steps at every step gets
// the block's steps instead: no samples, the block's mark of each step as
// its pulse too. A null array reads as 0.
struct SampleRun {
    const double* first = nullptr;
    const double* second = nullptr;
    const uint8_t* marks = nullptr;
    const uint8_t* pulses = nullptr;
    int32_t stride = 1;
    int32_t count = 0;

    double Sample(int32_t i) const { return first[static_cast<ptrdiff_t>(i) * stride]; }
    double Sample2(int32_t i) const { return second ? second[static_cast<ptrdiff_t>(i) * stride] : 0.0; }
    uint8_t Mark(int32_t i) const { return marks ? marks[static_cast<ptrdiff_t>(i) * stride] : 0; }
    uint8_t Pulse(int32_t i) const { return pulses ? pulses[static_cast<ptrdiff_t>(i) * stride] : 0; }
    // All stride samples of step i, where a path runs at a multiple of the
    // module's rate (its mark is on the first).
    const double* StepSamples(int32_t i) const { return first + static_cast<ptrdiff_t>(i) * stride; }
};

// One step of a processor's channel path: whether the step holds a sample for
// it, the sample (two for two-channel paths, real and imaginary for a zoom)
// and the mark byte of the step.
class SampleCursor {
public:
    virtual ~SampleCursor() = default;
    virtual bool HasSample() const = 0;
    virtual double Sample() const = 0;
    virtual double Sample2() const { return 0.0; }
    virtual uint8_t Mark() const = 0;
    // The tacho's pulse at the step. It differs from Mark only where a
    // trigger of its own (the amplitude trigger without the amplitude tacho)
    // marks the steps: revolutions are counted by the tacho.
    virtual uint8_t TachoMark() const { return Mark(); }
    // The path's samples of the current step, the first being Sample(): more
    // than one where the path runs at a multiple of the module's rate
    // (interpolated), their count returned; 0 (first null) for a cursor that
    // only gives Sample().
    virtual int32_t StepSamples(const double*& first) const {
        first = nullptr;
        return 0;
    }
    // The phase in radians by which a tone of hz leads in the path's samples
    // against its marks and pulses (SignalStream::PhaseAgainstFlags); 0 for
    // a path that neither filters nor delays.
    virtual double PhaseAgainstMarks(double hz) const {
        (void)hz;
        return 0.0;
    }
};

// The module's sampling and block description as the processors see it.
class BlockFormat {
public:
    virtual ~BlockFormat() = default;
    virtual double SamplingRate() const = 0;
    // The lowest speed in Hz of the source settings (sizes speed histories).
    virtual double MinimumSpeed() const = 0;
    // Readings re-arm their trigger after each block (trigger kinds 3 and up).
    virtual bool Retriggers() const { return false; }
    // The module runs without a trigger.
    virtual bool FreeRun() const { return true; }
    // The trigger mark of the current block (processors that work per block).
    virtual uint8_t CurrentMark() const { return 0; }
    // A speed of 0 is a reading of its own (else no reading without speed).
    virtual bool ZeroSpeedAllowed() const { return false; }
    // The rate of the module's source, for streams reduced to a TOLM rate.
    virtual double SourceRate() const { return SamplingRate(); }
    // The speed in Hz the module keeps for source over each block, for the
    // order tracker to cut revolutions by in place of the marks; it stays
    // valid for the measurement. Null when the module keeps none.
    virtual const double* GetSpeedInterval(const SpeedSource& source) {
        (void)source;
        return nullptr;
    }
    // Registers a channel path; the cursor stays valid for the measurement.
    // Null when the path cannot be built.
    virtual SampleCursor* RequestStream(const StreamRequest& request, const StreamRequest* second) = 0;
    // The module's fractional-octave filter bank on the stream of request with
    // these settings, shared by every processor that asks for the same; it
    // runs once per block before the processors. Null when it cannot be built.
    virtual OctaveFilterSet* GetFilterBank(const StreamRequest& request, const OctaveFilterSettings& settings) {
        (void)request;
        (void)settings;
        return nullptr;
    }
};

// The module that feeds a processor.
class HwModul {
public:
    virtual ~HwModul() = default;
    // Start time plus the samples processed so far, in FILETIME ticks.
    virtual plat::FileTime GetBlockTime() const = 0;
    virtual uint32_t GetBlockNumber() const = 0;
    virtual unsigned GetSpeedIndex() const = 0;
    // The speed table's value at index (Hz); 0 outside it.
    virtual double GetSpeedAt(unsigned index) const = 0;
    // The source the speed table follows (the slot's speed source); null
    // when the table is the module's own tacho.
    virtual SpeedSource* GetSpeedSource() const { return nullptr; }
    virtual const ChannelFlags& GetChannelFlags() const = 0;
    virtual double GetDcValue(unsigned localChannel) const = 0;
    // The trigger flag of the current DC value block.
    virtual bool GetDcTrigger() const { return false; }
    virtual bool IsRepeatMode() const = 0;
    virtual std::recursive_mutex& Lock() = 0;
    // Sensor and DC channel records of the module's channel table; null when
    // the channel has none.
    virtual const k2200::Sensor* GetAcSensor(unsigned localChannel) const = 0;
    virtual const k2200::ChannelSettings* GetDcChannel(unsigned localChannel) const = 0;
    // Creates, initialises and attaches a processor for an auxiliary cell;
    // its buffer, or null.
    virtual k2200::DataBuffer* AddAdditional(const k2200::DataCellTypeParam& cell) = 0;
    // The first processor whose buffer is buffer, or null.
    virtual DataProcessor* GetProcessorOf(const k2200::DataBuffer* buffer) const = 0;
};

// What a processor reads of its cell's source slot and of the instrument's
// channel geometry.
class SlotView {
public:
    virtual ~SlotView() = default;
    // Slot kinds: 1 is a played recording.
    virtual int32_t Kind() const = 0;
    virtual uint32_t SourceIndex() const = 0;
    virtual uint32_t BoardIndex() const = 0;
    virtual uint32_t BoardsTotal() const = 0;
    virtual uint32_t BoardsPerSource() const = 0;
    virtual uint32_t AcPerBoard() const = 0;
    virtual uint32_t DcPerBoard() const = 0;
    // DC channels counted over every board (the instrument's global DC flag).
    virtual bool GlobalDc() const { return false; }
    virtual bool DcInMilliampere() const { return false; }
    // Whether a played recording holds the local channel (true for live kinds).
    virtual bool HasAcChannel(unsigned localChannel) const = 0;
    virtual bool HasDcChannel(unsigned localChannel) const = 0;
    virtual bool HasTacho() const = 0;
    virtual const k2200::Sensor* GetAcSensor(unsigned localChannel) const = 0;
    virtual const k2200::ChannelSettings* GetDcChannel(unsigned localChannel) const = 0;
    // 0 none, 1 external.
    virtual uint32_t TriggerKind() const = 0;
    // The trigger setting: the share of a record before (negative: after)
    // the trigger, in per cent.
    virtual int32_t TriggerPercent() const { return 0; }
    // The slot records a noise reference before each triggered reading (its
    // reference switch on with speed-source mode 3); the FFT-line processors
    // subtract it.
    virtual bool ReferenceMode() const { return false; }
    virtual bool UsesMeasuredSpeed() const = 0;
    // The supply frequency given for the slot's next measurement in Hz (0:
    // none); the motor-current analysis takes it when its cell has none.
    virtual double LineFrequency() const = 0;
    virtual double FixedSpeed() const = 0;
    virtual bool FixedSpeedForKorimOnly() const { return false; }
    virtual bool PulsesPerRotationValid() const { return true; }
    virtual bool SpeedMultiplierIsOne() const { return true; }
    // The severity limits of a local AC channel's placement with their unit;
    // false when the channel has none.
    virtual bool SeverityLimits(unsigned localChannel, std::array<double, 3>& limits, k2200::Unit& unit) const {
        (void)localChannel;
        (void)limits;
        (void)unit;
        return false;
    }
    // Header byte 40 of the channel's placement entry: (second field << 6) | first.
    virtual uint8_t PlacementByte(unsigned localChannel) const {
        (void)localChannel;
        return 0;
    }
    // The slot's length setting in metres; false when it does not convert.
    virtual bool LengthInMetres(double& metres) const = 0;
};

// The engine's naming context: the names of the cells of the set-up and the
// source slots of cells.
class ProcessorNaming {
public:
    virtual ~ProcessorNaming() = default;
    virtual std::string NameOf(uint32_t itemId) const = 0;
    // The slot of a cell; null when the instrument has none for it.
    virtual const SlotView* FindSlot(const k2200::DataCellTypeParam& cell) const = 0;
    // The instrument's parameter conditions the cells are checked against;
    // null skips the check.
    virtual std::shared_ptr<k2200::ParamsConditions> Conditions() const { return nullptr; }
};

// The log of an online cell: one line per start, refusal and end of a reading.
class CellLog {
public:
    virtual ~CellLog() = default;
    virtual void Write(std::string_view line) = 0;
};

// The button side of a measurement, called from the engine protocol's
// threads: a one-reading request, the all-readings button with its end (a
// local-time FILETIME, all ones for none), and the active button bits after
// ending them when their time has passed.
class IOnlineCellCmdListener {
public:
    virtual ~IOnlineCellCmdListener() = default;
    virtual void OnOneReadingButton() = 0;
    virtual void OnAllReadingsButton(uint32_t bits, plat::FileTime until) = 0;
    virtual uint32_t OnAllReadingsButtonTimeout() = 0;

    // The end of the all-readings button has passed at now; the end is
    // compared as the unsigned FILETIME it is, so all ones never passes.
    static bool ButtonTimePassed(plat::FileTime now, plat::FileTime until) {
        return static_cast<uint64_t>(now) > static_cast<uint64_t>(until);
    }
    // The current local time as a FILETIME, the clock the button ends use.
    static plat::FileTime LocalNow();
};

// The online unit's cell of a processor.
class OnlineCell {
public:
    virtual ~OnlineCell() = default;
    // Takes the processor's last stored reading.
    virtual void SaveReading() = 0;
    virtual CellLog* GetLog() = 0;
};

// The online unit's interface that makes the cells.
class OnlineInterface {
public:
    virtual ~OnlineInterface() = default;
    virtual OnlineCell* NewCell(k2200::DataBuffer* buffer, DataProcessor* processor, const std::string& name) = 0;
};

// Makes the processor of a buffer by its cell's data type and initialises it;
// null (with messages) when the type has none or Init fails.
class DataProcessorFactory {
public:
    virtual ~DataProcessorFactory() = default;
    virtual std::unique_ptr<DataProcessor> Create(k2200::DataBuffer* buffer, std::vector<std::string>& errors,
                                                  std::shared_ptr<ProcessorNaming> naming) = 0;
};

} // namespace SignalAnalysis
