#pragma once
// The sensor of a DC input: sensitivity and offset (in mV, or mA when the DC
// inputs measure current), unit, name (with the sensor library behind it) and
// mounting angle. Edits a copy; the caller takes GetChannel after OK. Library
// "Save" and "Delete" write the library file at once.
#include <memory>

#include "core/sensors/ChannelSettings.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/paramdlg/SensorLibrary.h"

class SensorHelperWindow;

class CSensorDCDialog : public ModalParamDlg {
public:
    enum Row : int { kUnit = 28, kName = 68, kSensitivity = 72, kOffset = 73, kPosition = 74 };
    static constexpr int kUserUnitLength = 19;

    CSensorDCDialog();
    ~CSensorDCDialog() override;

    // allChannels: the record goes to every DC channel (no Position row).
    void SetChannel(const k2200::ChannelSettings& record, bool allChannels, bool viewOnly);
    const k2200::ChannelSettings& GetChannel() const { return channel_; }
    const SensorLibrary& Library() const { return library_; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void ApplyText(const std::string& text, int id) override;
    void SelectCurrentChoice(int id) override;
    int GetSubmenuBottom(int id) override;
    std::string GetEditText() override;
    int GetEditMode() override;
    int GetEditLimit(int id) override { return id == kUnit ? kUserUnitLength : 0; }
    bool IsTextEntry(int id) override { return id == kName; }
    void OnSubmenuOpened() override;
    void OnSubmenuClosed() override;

private:
    std::unique_ptr<SensorHelperWindow> sensorPicture_;
    bool allChannels_ = false;
    k2200::ChannelSettings channel_;
    SensorLibrary library_;
};

// The units a sensor row offers, in their order.
std::vector<k2200::Unit> DcSensorUnits();
// A typed angle brought into (-180, 180]; a value without value gives
// "not defined" (FLT_MAX).
float FoldSensorAngle(double degrees);

// The sensors menu's opener: one channel (changes null, with its Position row)
// or the template of all DC channels over their compared states; the record is
// replaced only on OK (1).
int RunDcSensorDialog(k2200::ChannelSettings& record, EditStates* changes);
