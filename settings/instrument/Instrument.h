#pragma once
// The program's description of the measuring hardware it runs on: how many
// measurement boards there are, how many signal-source slots they form (a
// board behind a multiplexer gives one slot per multiplexer position), how many
// AC and DC channels each board has, and per slot its source and channel
// descriptions. It also carries the installation's brand, the product name,
// the PC's processor and model, the lists the settings keep (recently used
// bearings, phase-shift frequencies, the motor-current sensors), the module
// screen that is open and the one Wendle discovery pool.
//
// One process-wide instance. No lock: start-up, settings, dialogs and screens
// use it on the user-interface thread, and it changes only while no
// measurement runs; the measuring devices read the slots and set the two
// status flags.
//
// Channel numbering: global AC channel n belongs to slot n / acPerBoard and is
// its channel n mod acPerBoard (DC likewise); tacho input n belongs to slot n;
// slot j drives board j mod boardCount at multiplexer position j / boardCount.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/cells/TriggerParam.h"
#include "core/files/Disks.h"
#include "core/records/BearingParams.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"

namespace k2200 {
class DataCellTypeParam;
struct ParamsConditions;
struct ChannelSettings;
struct TachoSettings;
struct IsoMachineClass;
class MeasPlaceSettings;
struct PlaceOptions;
class ValueWithUnit;
}
struct DeviceIdentity;
class EditStates;
class Recording;
class RecordWav;
class SourceSlot;
class WendlePool;
struct WendleDeviceInfo;
struct RunValue;

class Instrument {
public:
    static constexpr size_t kRecentBearingCapacity = 10;
    static constexpr size_t kPhaseShiftCapacity = 5;
    static constexpr size_t kRecentFrequencyCapacity = 5;
    static constexpr size_t kMcaSensorCount = 4;
    static constexpr uint8_t kBrandCount = 7;

    // The process-wide instance.
    static Instrument& Global();

    // Counts 0, no slots, no pool, the motor-current sensors with their
    // defaults; the processor and computer model from the system.
    Instrument();
    // Releases the slots and the pool.
    ~Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    // ---- brand ----
    uint8_t GetBrand() const { return brand; }
    // The table name of the brand ("None", "Brolt", "ZQ", "TWL", "BroltEx",
    // "Velmar", "Kestin").
    std::string GetBrandName() const;
    // Empty for brand 0, else the table name.
    std::string GetBrandText() const;
    bool IsPartnerBrand() const { return brand == 2 || brand == 3; }
    bool IsRegionalBrand() const { return brand == 5 || brand == 6; }
    // "_TWL" for a partner brand, else empty.
    std::string GetPartnerSuffix() const;
    // On the instrument's own screen with a display of type 2 or higher: only
    // the regional brands; in every other case true.
    bool IsRegionalEditionOk() const;
    // On the instrument's own screen with a display of type 2 or higher, a
    // language name holding "chn" or "chin" (case-sensitive) is allowed only
    // to the regional brands.
    bool IsLanguageAllowed(const std::string& languageName) const;
    // Nothing for the current brand or an index of 7 or above; else sets it
    // and logs "Instruemnt: brand: %s".
    void SetBrand(uint8_t index);
    void SetBrandByName(const std::string& name);
    // The table index of a name compared byte for byte; 0 when unknown.
    static uint8_t BrandIndexOf(const std::string& name);
    // False for the current brand, 0 or 7 and above; otherwise sets the brand,
    // the globals' angle counting and saves the settings.
    bool ChangeBrand(uint8_t index);
    // The first word of the brand file selects the brand; a missing file
    // changes nothing.
    void LoadBrand();

    // ---- product and PC ----
    // On the instrument's own screen by the display type: "QR7", "QR7 II",
    // "QR8"; in a window "K5900" for one board with a multiplexer port of 0 or
    // more, else "K5816".
    std::string GetProductName() const;
    void FillDeviceIdentity(DeviceIdentity& record) const;
    // The serial number of the first registered board, with the partner code
    // of the brand in front ("ZQ" for 2, "TWL" for 3); empty without a board.
    std::string GetSerialNumberText() const;
    // The host name; empty when it cannot be read.
    std::string GetComputerName() const;
    // The instrument's identification as the calibration bench asks for it:
    // "<product> <serial number>"; empty while no board is registered.
    std::string GetName() const;

    // ---- settings helpers ----
    bool IsDcInputInMilliamps() const;
    // mA or mV by the DC input setting.
    k2200::Unit GetDcUnit() const;
    // ips or mm/s, mil or µm by the globals' units type.
    k2200::Unit GetVelocityUnit() const;
    k2200::Unit GetDisplacementUnit() const;

    // ---- counts and slots ----
    // Rebuilds the slots for the boards found and the slots they form (one
    // per board and multiplexer position). The same counts keep everything.
    // No boards, or a slot count that is not a whole multiple of the boards,
    // is refused with a log line and changes nothing.
    void InitCnt(uint32_t boards, uint32_t sources);
    // AC and DC channels per board: 1-3 only with a single slot, else 4; every
    // slot records the given numbers.
    void InitChannelsCnt(uint32_t ac, uint32_t dc);
    // Destroys every slot (each releases its recording and WAV object), sets
    // the counts to 0 and destroys the Wendle pool.
    void ReleaseSlots();
    // Null for an index at or above the slot count.
    SourceSlot* GetSlot(uint32_t index) const;
    SourceSlot* GetSourceSlot(uint32_t index) const { return GetSlot(index); }
    // The kind of slot 0; 0 without slots.
    int32_t GetFirstSlotKind() const;
    uint32_t GetAcChannelTotal() const { return acPerBoard * sourceCount; }
    uint32_t GetDcChannelTotal() const;
    uint32_t GetTachoCount() const;
    // The AC total for AC types, the DC total for DC types, the tacho count
    // for the speed, 8 for the binary input, else 0.
    uint32_t GetChannelCount(const k2200::DataCellTypeParam& cell) const;

    // ---- helpers of the parameter checks ----
    std::shared_ptr<k2200::ParamsConditions> CreateParamsConditions(bool noDetection);
    // The units of the AC, then DC channels the cell uses (channels without a
    // description skipped), then hertz for each tacho input.
    std::vector<const k2200::Unit*> GetChannelUnits(const k2200::DataCellTypeParam& cell);
    // The AC sensors of the AC channels the cell uses, in the cell's order
    // (channels without a description skipped).
    std::vector<const k2200::Sensor*> GetChannelDescriptions(const k2200::DataCellTypeParam& cell) const;
    // The cell's first input channel (AC, else DC, else speed); -1 without one.
    int32_t GetFirstChannel(const k2200::DataCellTypeParam& cell) const;
    // The trigger record (its mode word: the trigger source, 0 freerun) and
    // the analyser's trigger mode (0 single, 1 retrig) of the source that AC
    // channel belongs to; none for a channel that is not an input of the
    // instrument.
    struct ChannelTrigger {
        k2200::TriggerParam trigger;
        int32_t mode = 0;
    };
    std::optional<ChannelTrigger> GetFirstChannelTrigger(int32_t channel) const;
    // The instrument has the inputs the type measures: DC types need DC
    // inputs, the speed needs a tacho; other and unknown types are allowed.
    bool IsMeasAllowed(int32_t type) const;
    int32_t GetMaxIntegrationOrder(const k2200::DataCellTypeParam& cell);

    // ---- running-speed helpers ----
    bool IsAcChannelEnabled(uint32_t ch) const;
    bool IsCurrentChannel(uint32_t ch);
    // Velocity (mm/s) or displacement (µm) reachable with an integration step
    // of 0 or more; integration receives the step of the last conversion tried.
    bool GetVibrationKind(uint32_t ch, int32_t& integration, bool& isDisplacement);
    // The first channel of the slot of ch that converts to velocity, else to
    // displacement; std::runtime_error when none does.
    uint32_t FindSpeedChannel(uint32_t ch);
    bool AnyIcpChannel();

    // ---- channels by global number ----
    k2200::Sensor* GetAcChannel(uint32_t n) const;
    k2200::ChannelSettings* GetDcChannel(uint32_t n) const;
    k2200::TachoSettings* GetTacho(uint32_t n) const;
    k2200::Sensor* GetStoredAcChannel(uint32_t n) const;
    k2200::ChannelSettings* GetStoredDcChannel(uint32_t n) const;
    k2200::TachoSettings* GetStoredTacho(uint32_t n) const;
    k2200::BearingParams* GetAcPoint(uint32_t n) const;
    k2200::IsoMachineClass* GetMachineSettings(uint32_t n) const;
    k2200::IsoMachineClass* GetMachineSettingsForCell(const k2200::DataCellTypeParam& cell) const;
    k2200::Sensor* GetFirstAcChannel() const;
    k2200::ChannelSettings* GetFirstDcChannel() const;
    k2200::TachoSettings* GetFirstTacho() const;
    void SetAcChannel(uint32_t n, const k2200::Sensor* d);
    void SetDcChannel(uint32_t n, const k2200::ChannelSettings* d);
    void SetTacho(uint32_t n, const k2200::TachoSettings* d);
    void SetStoredAcChannel(uint32_t n, const k2200::Sensor* d);
    void SetStoredDcChannel(uint32_t n, const k2200::ChannelSettings* d);
    void SetStoredTacho(uint32_t n, const k2200::TachoSettings* d);
    void SetAcPoint(uint32_t n, const k2200::BearingParams* d);
    void SetMachineSettings(uint32_t n, const k2200::IsoMachineClass* d);
    void SetAllAcChannels(const k2200::Sensor* d);

    // ---- editing all channels of a class at once ----
    void CompareAcChannels(EditStates& states);
    void CompareDcChannels(EditStates& states);
    void CompareTachos(EditStates& states);
    void CompareAcPoints(EditStates& states);
    void CompareMachineSettings(EditStates& states);
    void ApplyAcChannelEdits(EditStates& states, const k2200::Sensor& edited);
    void ApplyDcChannelEdits(EditStates& states, const k2200::ChannelSettings& edited);
    void ApplyTachoEdits(EditStates& states, const k2200::TachoSettings& edited);
    void ApplyAcPointEdits(EditStates& states, const k2200::BearingParams& edited);
    void ApplyMachineEdits(EditStates& states, const k2200::IsoMachineClass& edited);
    // At least one of the eight values is not 0 and the values are entered by
    // hand (source 0).
    static bool IsBearingDefined(const k2200::BearingParams& bearing);

    // ---- lists the settings keep ----
    // An equal bearing moves to the end; otherwise the bearing is appended,
    // the oldest dropped from a full list.
    void AddRecentBearing(const k2200::BearingParams& bearing);
    // The same rule for a phase-shift frequency.
    void AddPhaseShiftFrequency(double hz);
    // The same rule for a typed analysis frequency.
    void AddRecentFrequency(double hz);

    // ---- measurement settings of the slots ----
    void ClearAssignedMarks();
    void SetSourceSettings(uint32_t index, const k2200::MeasPlaceSettings& settings);
    // Slot 0's for an index out of range; null without slots.
    k2200::MeasPlaceSettings* GetSourceSettings(uint32_t index) const;
    int32_t GetSourceIndexForCell(const k2200::DataCellTypeParam& cell) const;
    SourceSlot* GetSlotForCell(const k2200::DataCellTypeParam& cell) const;
    std::vector<k2200::MeasPlaceSettings*> GetAllSourceSettings() const;
    // A copy of slot 0's settings carrying copies of the other slots' as its
    // chain; defaults without slots.
    void GetSourcesSettings(k2200::MeasPlaceSettings& out) const;
    k2200::PlaceOptions* GetStoredMeasSettings(uint32_t index) const;
    int32_t* GetActiveTriggerRef(uint32_t index) const;
    k2200::PlaceOptions* GetActiveSettings(uint32_t index) const;
    // Every slot back to its stored settings; with several slots no threshold
    // trigger (one source's channel cannot start the others).
    void ResetActiveMeasSettings();
    void SetTrigAll(int32_t value);
    void SetSpeedSourceAll(int32_t mode);
    void SetUserSpeedAll(double value);
    void SetUserSpeed2All(double value, bool set);
    void SetLineFrequencyAll(double hz);
    // The module numbers of the home screen in order: the globals' "home
    // modules" list when it names any, else the instrument's own, with the
    // advanced balancer only on the large display (display mode above 1).
    std::vector<unsigned> GetModules() const;
    // The recording of the first slot that plays one (the record to preview);
    // null when none does.
    Recording* GetPreviewRecord() const;
    void SetTrigSourceAll(int32_t value);
    void SetPretrigAll(int32_t value);
    void SetNegAveragingAll(bool on);
    void SetActiveChannelsAll(const std::vector<uint32_t>& channels);
    void SetTriggerFromModeAll();
    void SetTriggerFromRunupAll();
    void SetThresholdTrigger(uint32_t channel, double level);
    void SetRunValueAll(const RunValue& value);
    void SetRunSpeedAll(double hz);
    void SetRunValueFromDiameter();
    void SetMachineDataAll(const k2200::ValueWithUnit& record);
    void SetSettlingProlongationAll(uint32_t value);
    bool IsAcChannelOfRecording(uint32_t n) const;
    bool IsDcChannelOfRecording(uint32_t n) const;
    bool IsTachoOfRecording(uint32_t n) const;
    bool AnyFractionalTachoPulses() const;

    // ---- the sources of the slots ----
    // (found, index) of the first board slot; (false, count) when none,
    // (false, 0) without slots.
    std::pair<bool, uint32_t> FindHardwareSource() const;
    bool AllSlotsBoards() const;
    bool AnyRecording() const;
    bool AnyRecordingOrWav() const;
    Recording* GetFirstRecording() const;
    bool AnyRecordingNamed(const std::string& a, const std::string& b) const;
    bool AllRecordingsAtStart() const;
    bool AnyRecordingUnfinished() const;
    void SetReplayModeAll(int32_t mode);
    // The name of the source in use: the playing recording's, "Live" for a
    // board, the demo or generator name, the WAV file's, "Sound Card",
    // "Math", "Pulsora"; "???" otherwise.
    std::string GetSourceName() const;

    // ---- choosing the sources (the "SIGNAL SOURCE %d" sections) ----
    // Sets the kinds of all slots from the "record:" switch or the sections of
    // the store's current file, then falls back to a recording when no board
    // is registered and every slot is a board slot.
    void LoadSignalSources();
    // Opens folder/name and gives it to the slot that recorded it (slot 0 when
    // there is one slot). False, every slot a board slot, when the name is not
    // one plain entry, the recording does not open, holds no blocks or names
    // a slot beyond the count.
    bool OpenRecordAsSource(const std::string& folder, const std::string& name, bool withProcessors);
    void ReleaseSources();
    void SetDemoAll(const std::string& demoName);
    void SetGeneratorAll(const std::string& generatorName);
    void SetSoundCardAll();
    void SetMathAll();
    void SetPulsoraAll();
    // Only slot 0 plays the file; the others are WAV slots without one.
    bool SetWavAll(std::shared_ptr<RecordWav> wav);
    void SetDeviceId(uint32_t index, int32_t id);

    // ---- Wendle pool ----
    // With start: creates the pool when missing (through the installed
    // factory) and starts it.
    void EnsureWendlePool(bool start);
    void StopWendlePool();
    // Stops the pool when no board slot has an AC channel taking its data from
    // a source device.
    void UpdateWendlePool();
    // Without a pool: status 12 and false.
    bool GetWendleDevice(uint32_t serial, WendleDeviceInfo& info, int32_t& status);
    void ResetWendleDevice(uint32_t serial);
    void RemoveWendleDevice(uint32_t serial);
    WendlePool* GetWendlePool() { return wendlePool.get(); }

private:
    // The counts the parameter checks allow: AC, DC and tacho totals.
    void UpdateChannelCountRecord();

public:
    uint8_t brand = 0;
    std::atomic<bool> muxSwitching{false};
    // The running set switches its sources through the multiplexer board (set
    // and cleared by the measurement engine; the status display reads it).
    std::atomic<bool> multiplexed{false};
    std::atomic<bool> measInitialising{false};
    bool remoteScript = false;
    // The external interface board is fitted (the update's firmware gate).
    bool interfaceBoard = false;
    // The board's fourth DC input carries the internal temperature and
    // battery readings (the tests module and the calibration screens then
    // leave that input out of the DC calibration).
    bool internalMonitor = false;
    std::string cpuName;
    std::string computerModel;
    std::string hwVersionText;
    std::string chargerText;
    // Oldest first.
    std::vector<k2200::BearingParams> recentBearings;
    std::vector<double> phaseShiftFrequencies;
    // Analysis frequencies typed in the measurement dialogs, oldest first.
    std::vector<double> recentFrequencies;
    std::array<k2200::Sensor, kMcaSensorCount> mcaSensors;
    uint32_t sourceCount = 0;
    uint32_t boardCount = 0;
    uint32_t acPerBoard = 4;
    uint32_t dcPerBoard = 4;
    std::vector<std::unique_ptr<SourceSlot>> slots;
    std::atomic<uint32_t> currentModule{0};
    std::unique_ptr<WendlePool> wendlePool;
    // The free-space query of a folder's volume that the recording length is
    // held to (CreateParamsConditions) and the engine status line shows: the
    // file system's space this program may write, or a test's amount.
    std::function<bool(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes)> freeSpace =
        k2200::disk_free_space;
};
