#pragma once
// The measuring point of an AC input: its sensor (wired or wireless, with the
// sensor library behind the Name row), the ISO machine class and the bearing
// whose fault frequencies are measured there. Edits copies; the caller takes
// GetSensor, GetBearing and GetIso after OK. The known wireless serial numbers
// are kept in "wendle.json" and written back when the dialog ends, also after
// Cancel (a cancelled dialog never undoes a forgotten or added serial number).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/records/BearingParams.h"
#include "core/records/IsoMachineClass.h"
#include "core/sensors/Sensor.h"
#include "ui/dialogs/ModalParamDlg.h"
#include "ui/paramdlg/SensorLibrary.h"

class HelperWindow;
class SensorHelperWindow;

class AcPointDialog : public ModalParamDlg {
public:
    enum Row : int {
        kUnit = 28, kType = 64, kSerial = 65, kAxis = 66, kFactor = 67, kName = 68, kIcp = 71, kSensitivity = 72,
        kPosition = 74, kGapChannel = 78, kIsoGroup = 94, kIsoFoundation = 95, kBearing = 96, kRace = 97,
        kBalls = 98, kBallDiameter = 99, kPitchDiameter = 100, kContactAngle = 101,
    };
    // Values of the Bearing row's choices; a recent bearing is kRecent + its
    // position in the list (0 the oldest).
    enum BearingChoice : int32_t { kFromDatabase = 0, kUserGeometry = 1, kNoBearing = 2, kRecent = 3 };

    AcPointDialog();
    ~AcPointDialog() override;

    // Exactly one of these before DoModal: the sensor of every AC channel, one
    // channel's whole point, every channel's bearing or ISO class.
    void SetSensor(const k2200::Sensor& sensor);
    void SetPoint(const k2200::Sensor& sensor, const k2200::BearingParams& bearing, const k2200::IsoMachineClass& iso);
    void SetBearing(const k2200::BearingParams& bearing);
    void SetIso(const k2200::IsoMachineClass& iso);

    const k2200::Sensor& GetSensor() const { return sensor_; }
    const k2200::BearingParams& GetBearing() const { return bearing_; }
    const k2200::IsoMachineClass& GetIso() const { return iso_; }
    const std::vector<uint32_t>& KnownSerials() const { return knownSerials_; }
    const SensorLibrary& Library() const { return library_; }

    // Writes the known serial numbers when they changed since they were read
    // (never over a file that could not be read: its other settings would be
    // lost). The destructor calls it; an opener calls it first so that a
    // failure is shown while the screen is still there.
    void StoreKnownSerials();

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void ApplyText(const std::string& text, int id) override;
    bool CanAccept() override;
    int GetSubmenuBottom(int id) override;
    std::string GetEditText() override;
    int GetEditMode() override;
    bool IsTextEntry(int id) override;
    void OnSubmenuOpened() override;
    void OnSubmenuClosed() override;
    void OnSubmenuSelChanged() override;
    void SelectCurrentChoice(int id) override;
    void OnDelete() override;

private:
    void Prepare();
    void LoadKnownSerials();
    void AddKnownSerial(uint32_t serial);
    void BuildSensorRows();
    void BuildIsoRows();
    void BuildBearingRows();
    void ApplyBearingChoice(int32_t choice);
    bool Differs(int id) const;

    k2200::Sensor sensor_;
    k2200::IsoMachineClass iso_;
    k2200::BearingParams bearing_;
    SensorLibrary library_;
    bool serialsLoaded_ = false;
    bool serialsUnreadable_ = false;
    std::vector<uint32_t> knownSerials_, readSerials_;
    bool allChannels_ = false, hasSensor_ = false, hasBearing_ = false, hasIso_ = false;
    std::unique_ptr<SensorHelperWindow> sensorPicture_;
    std::unique_ptr<HelperWindow> isoPicture_;
    double displayToMm_ = 1.0;
    int32_t bearingKind_ = k2200::BearingParams::kKindNone;
};

// The units an AC sensor may have, in the order of the Unit row's choices.
std::vector<k2200::Unit> AcSensorUnits();
// A typed angle brought into (-180, 180] as a double; "no value" and larger
// stay "no value".
double FoldAngle(double degrees);
// Whether "<name>.lin" lies in the sensors folder; a name that is not one
// plain file-name component is never looked up.
bool HasLinearization(const std::string& sensorName);

// The openers of the sensors menu. One channel: the three records are edited
// and handed back on OK (1). All channels: part 2 edits the sensor, 3 the
// bearing, 4 the ISO class of the given template over the channels' compared
// states, which the dialog marks where it changed something; 1 on OK.
int RunAcPointDialog(k2200::Sensor& sensor, k2200::BearingParams& bearing, k2200::IsoMachineClass& iso);
int RunAcPointAllDialog(int part, k2200::Sensor& sensor, k2200::BearingParams& bearing, k2200::IsoMachineClass& iso,
                        EditStates& states);
