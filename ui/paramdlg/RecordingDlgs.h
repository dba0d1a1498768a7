#pragma once
// The recorder's two dialogs: the properties of one recording, shown
// read-only, and the settings of the WAV export, edited on a copy.
#include <array>
#include <cstdint>
#include <string>

#include "core/sensors/Sensor.h"
#include "core/sensors/ChannelSettings.h"
#include "platform/Time.h"
#include "settings/store/ModuleSettings.h"
#include "ui/dialogs/ModalParamDlg.h"

namespace k2200 {
class ProjectRecorder;
struct SignalSourceSetup;
}

// What the properties dialog shows of a recording.
struct RecordingProperties {
    int32_t fs = 0;                   // Hz
    plat::FileTime start = 0;         // local time of the start; 0 when not recorded
    uint8_t board = 0;                // index of the measuring board, for the channel names
    std::array<bool, 4> acOn{};
    std::array<bool, 4> dcOn{};
    bool speedOn = false;
    std::array<k2200::Sensor, 4> acSensors{};
    std::array<k2200::ChannelSettings, 4> dcChannels{};
};

class RecPropertiesDlg : public ModalParamDlg {
public:
    static constexpr int kRowId = 999;

    // View-only; properties may be null (nothing but the length is known).
    void SetData(const RecordingProperties* properties, int64_t lengthSeconds, bool lostTriggers);
    void BuildItems() override;

private:
    RecordingProperties properties_;
    int64_t length_ = 0;
    bool lostTriggers_ = false;
};

class WavExportDlg : public ModalParamDlg {
public:
    enum Row : int { kRange = 1, kMixer = 2, kTacho = 3, kFirstAc = 4 };
    static constexpr double kMinRangeV = 0.1, kMaxRangeV = 12.0;

    void Load(const WavExportSettings& settings) { settings_ = settings; }
    const WavExportSettings& GetResult() const { return settings_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyText(const std::string& text, int id) override;
    void ApplyChoice() override;
    void SelectCurrentChoice(int id) override;

private:
    WavExportSettings settings_;
};

// The range as the row shows it: the volts of a fixed range above 0, "max",
// else "auto".
std::string WavRangeText(int32_t type, double volts);

// What the properties dialog shows of a stored recording, or of the settings
// block a played file describes itself with (a WAV file).
RecordingProperties RecordingPropertiesOf(const k2200::ProjectRecorder& record);
RecordingProperties RecordingPropertiesOf(const k2200::SignalSourceSetup& setup);
// The recorder's properties of a recording (the status line names it).
void ShowRecordingProperties(const std::string& name, const RecordingProperties* properties,
                             int64_t lengthSeconds, bool lostTriggers);
// The recorder's "Export to wav Settings": on OK the copy is handed back; 1
// when accepted.
int RunWavExportDialog(WavExportSettings& copy);
