#pragma once
// The instrument's record of one signal source: what kind of source feeds it,
// which board and multiplexer position it stands for, its name or device
// number, its own channel table (a measuring-place settings record: four AC
// and four DC channel descriptions, the tacho input, per-channel bearing and
// machine class, the stored measurement settings) and the active copy of the
// measurement settings that the next measurement uses. While the slot plays a
// recording or a WAV file, the effective channel descriptions are those of the
// recording or file instead.
//
// Lookups never fault: a channel above 3 falls back to channel 0 of the own
// table, or gives null where the table says so; kinds 1 and 4 without their
// object answer null and "not enabled", and their setters do nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/records/MeasPlaceSettings.h"

namespace k2200 {
class DataCellTypeParam;
}
class Recording;
class RecordWav;
class PlayedChannels;

// The measurement settings of the "meas settings" sections, held in the
// place record's options: accessors by their meaning.
namespace meas_settings {
inline int32_t& TrigMode(k2200::PlaceOptions& o) { return reinterpret_cast<int32_t&>(o.placeOpt1); }
inline int32_t& Trig(k2200::PlaceOptions& o) { return reinterpret_cast<int32_t&>(o.placeOpt2); }
inline int32_t& Pretrig(k2200::PlaceOptions& o) { return reinterpret_cast<int32_t&>(o.placeOpt3); }
inline float& ThresholdLevel(k2200::PlaceOptions& o) { return o.placeOpt4; }
inline uint8_t& ThresholdChannel(k2200::PlaceOptions& o) { return o.placeOpt5; }
inline int32_t& RunupMode(k2200::PlaceOptions& o) { return reinterpret_cast<int32_t&>(o.placeOpt6); }
inline float& RunupSpeed(k2200::PlaceOptions& o) { return o.placeOpt7; }
inline float& RunupTime(k2200::PlaceOptions& o) { return o.placeOpt8; }
inline uint8_t& UseAmplTacho(k2200::PlaceOptions& o) { return o.placeOpt11; }
inline float& AmplTachoHysteresis(k2200::PlaceOptions& o) { return o.placeOpt12; }
// The run-up minimum speed is a float held in the record's 32-bit word: its
// bits are kept as they are, so a stored record keeps its bytes.
float RunupMinSpeed(const k2200::PlaceOptions& o);
void SetRunupMinSpeed(k2200::PlaceOptions& o, float hz);
inline float& RunupMaxSpeed(k2200::PlaceOptions& o) { return o.placeOpt14; }
inline uint8_t& NegAveraging(k2200::PlaceOptions& o) { return o.placeOpt15; }
} // namespace meas_settings

// The run value the module screens set for all slots before a measurement.
struct RunValue {
    double value = 0.0;
    bool flag = false;
};

class SourceSlot {
public:
    enum Kind : int32_t {
        kBoard = 0,
        kRecording = 1,
        kDemo = 2,
        kGenerator = 3,
        kWav = 4,
        kSoundCard = 5,
        kMath = 6,
        kPulsora = 8,
    };
    static constexpr unsigned kChannels = 4;

    // A board slot with the default measuring-place settings, ICP off and the
    // sensor and channel numbers cleared in its own descriptions.
    SourceSlot();
    // Releases the recording (its playback stopped) and the WAV object.
    ~SourceSlot();
    SourceSlot(const SourceSlot&) = delete;
    SourceSlot& operator=(const SourceSlot&) = delete;

    // ---- effective descriptions ----
    k2200::Sensor* GetAcChannel(unsigned n);
    k2200::ChannelSettings* GetDcChannel(unsigned n);
    k2200::TachoSettings* GetTacho(unsigned n);
    bool IsAcChannelEnabled(unsigned n) const;
    bool IsDcChannelEnabled(unsigned n) const;
    // The ICP flags of effective AC channels 0-3; left 0 where there is none.
    void GetIcpFlags(std::array<uint8_t, 4>& flags);
    // One of the own AC descriptions takes its data from a source device.
    bool HasSourceDeviceSensor() const;
    // For a board slot: the source information of the first AC channel the
    // cell uses whose own description comes from a source device; else
    // (false, 0).
    std::pair<bool, uint32_t> GetSourceDeviceChannel(const k2200::DataCellTypeParam& cell) const;
    std::pair<bool, uint32_t> GetSourceDeviceChannel(const std::vector<uint8_t>& channels) const;
    bool IsTachoPulsesFractional();
    bool HasSpeedMultiplierOne();

    // ---- own table ----
    k2200::BearingParams* GetBearing(unsigned n);
    k2200::IsoMachineClass* GetMachineSettings(unsigned n);
    k2200::Sensor* GetStoredAcChannel(unsigned n);
    k2200::ChannelSettings* GetStoredDcChannel(unsigned n);
    k2200::TachoSettings* GetStoredTacho(unsigned n);

    // ---- setters; nothing for a null record ----
    // Into the recording or WAV file for kinds 1 and 4, else the own table (n < 4).
    void SetAcChannel(unsigned n, const k2200::Sensor* description);
    void SetDcChannel(unsigned n, const k2200::ChannelSettings* description);
    // The own table holds one tacho record, set for n = 0 only.
    void SetTacho(unsigned n, const k2200::TachoSettings* record);
    // Into the own table whatever the kind.
    void SetStoredAcChannel(unsigned n, const k2200::Sensor* description);
    void SetStoredDcChannel(unsigned n, const k2200::ChannelSettings* description);
    void SetStoredTacho(const k2200::TachoSettings* record);
    void SetBearing(unsigned n, const k2200::BearingParams* record);
    void SetMachineSettings(unsigned n, const k2200::IsoMachineClass* record);
    // Below 4 AC channels the ICP supply goes off in own channels ac to 3.
    void SetChannelCounts(uint32_t ac, uint32_t dc);
    void ClearAssignedMarks();

    // ---- kinds ----
    void ReleaseObjects();
    void SetBoard();
    void SetSoundCard();
    void SetMath();
    void SetPulsora();
    void SetDemo(const std::string& demoName);
    void SetGenerator(const std::string& generatorName);
    // Takes the recording, which may be null.
    void SetRecording(std::unique_ptr<Recording> played);
    // Shares the WAV object, which may be empty.
    void SetWav(std::shared_ptr<RecordWav> played);

    // ---- active measurement settings ----
    // Trigger 0, the stored settings copied, the channel list emptied.
    void ResetActive();
    // A threshold trigger (3) off in both copies.
    void ClearThresholdTrigger();
    void SetActiveTrigger(int32_t value) { activeTrigger = value; }
    void SetActiveTriggerFromMode();
    void SetActiveTriggerFromRunup();
    void SetActiveTrig(int32_t value);
    void SetActivePretrig(int32_t value);
    void SetActiveNegAveraging(bool on);
    void SetActiveChannels(const std::vector<uint32_t>& channels) { activeChannels = channels; }
    void SetThresholdTrigger(double level, uint8_t channel);
    k2200::PlaceOptions& Stored() { return settings.pointOptions; }

    Recording* GetRecording() const { return recording.get(); }
    const std::shared_ptr<RecordWav>& GetWav() const { return wav; }

    int32_t kind = kBoard;
    uint32_t acChannels = 4;
    uint32_t dcChannels = 4;
    uint32_t boardNumber = 0;
    uint32_t muxPosition = 0;
    uint32_t index = 0;
    int32_t deviceId = -1;
    std::string name;
    k2200::MeasPlaceSettings settings;
    std::unique_ptr<Recording> recording;
    std::array<uint8_t, 4> acAssigned{};
    std::array<uint8_t, 4> dcAssigned{};
    RunValue runValue;
    double runSpeed = 0.0;
    std::shared_ptr<RecordWav> wav;
    int32_t activeTrigger = 0;
    // The active speed source of the next measurement and the speeds the user
    // entered for it (the second one only counts when set).
    int32_t activeSpeedSource = 0;
    double userSpeed = 0.0;
    double userSpeed2 = 0.0;
    bool userSpeed2Set = false;
    // The supply frequency in Hz found or entered for the next measurement (0:
    // none); the motor-current analysis reads it.
    double lineFrequency = 0.0;
    k2200::PlaceOptions active;
    std::vector<uint32_t> activeChannels;

private:
    // The played object of a kind-1 or kind-4 slot (null without one); null
    // for the other kinds.
    PlayedChannels* Played() const;
    bool PlaysObject() const { return kind == kRecording || kind == kWav; }
};
