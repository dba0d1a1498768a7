#pragma once
// The measurement dialog of the modules that show one measurement (motor
// current, deflection shape, waveform animation): the rows of one record's
// analysis parameters. Every change is checked against the instrument's
// conditions at once; a refused change shows its first message and the rows
// show the last accepted record again. The caller's record is touched only
// through GetResult after OK. A record opens without exponential averaging
// (no longer offered: it opens linear) and with an integrated lower band limit
// clamped to the conditions (ParamsConditions::ClampIntegratedFmin). Typed
// analysis frequencies join the instrument's recent list; a refused value of
// the recording type (its rows in GraphDlgRecord.cpp) lists every error in
// one "Record Error" box.
#include <memory>
#include <string>

#include "core/records/DataCell.h"
#include "ui/dialogs/ModalParamDlg.h"

namespace k2200 {
struct ParamsConditions;
}

// The base of the dialogs over a recorder's settings.
class RecSettingsDlgHelper : public ModalParamDlg {
public:
    // The recorder's amplitude trigger level is the one typed row.
    bool IsTextEntry(int id) override { return id == kTriggerLevelRow; }
    static constexpr int kTriggerLevelRow = 114;
};

class CGraphDialog : public RecSettingsDlgHelper {
public:
    enum Row : int {
        kType = 1, kSubtype = 2, kDuration = 3, kDetect = 5, kDetectTolm = 6, kChannel1 = 7, kChannel2 = 8,
        kChannel3 = 9, kFmin = 11, kTolmFmin = 12, kDemodFmin = 13, kFmax = 15, kDemodFmax = 16, kRange = 17,
        kZoom = 18, kCenterFreq = 19, kTolmFs = 20, kSamples = 21, kLines = 22, kSpecAvg = 23, kSpecAvgEx = 24,
        kStatAvg = 25, kAvgNum = 26, kOverlap = 27, kUnit = 28, kOrders = 29, kOrderFmax = 30, kOrder = 31,
        kResolution = 32, kFrespResult = 33, kWindow = 34, kWinShift = 35, kWinLength = 36, kWindow2 = 37,
        kWinShift2 = 38, kWinLength2 = 39, kTrigControl = 40, kManualEntry = 41, kOctResolution = 43, kOctRange = 44,
        kWeighting = 45, kEqTime = 46, kFrequency = 47,
        kFull = 48, kPoles = 51, kRotorBars = 52, kLineFreq = 53, kSpeedFreq = 54, k3Phases = 55, kVelFmin = 56, kAccFmin = 57,
        kVelMultiplier = 58,
        kAccMultiplier = 59, kInterval = 60, kBandsPerInterval = 61, kSamplingFreq = 62,
        // The recorder's rows.
        kRecFs = 106, kRecGroup = 107, kRecAc = 108, kRecDc = 109, kRecSpeed = 110, kRecTime = 112,
        kRecStart = 113, kRecLevel = kTriggerLevelRow, kRecChannel = 115, kRecPretrig = 116,
    };
    // The longest equivalent-level time, in seconds.
    static constexpr int32_t kEqTimeMax = 100000;

    CGraphDialog();
    ~CGraphDialog() override;

    // A copy of the record; conditions (not owned, may be null) give the
    // lists and limits.
    void Init(const k2200::DataCell& record, k2200::ParamsConditions* conditions, bool viewOnly);
    void GetResult(k2200::DataCell& record) const { record = resultRecord; }
    const k2200::DataCell& Result() const { return resultRecord; }

    void BuildItems() override;
    void FillSubmenu(int id) override;
    void ApplyChoice() override;
    void ApplyText(const std::string& text, int id) override;
    bool IsTextEntry(int id) override;
    int GetEditMode() override;
    void SelectCurrentChoice(int id) override;
    // An integer row says the bound of its own field (ApplyText); the others
    // that of a float.
    bool RefuseBeyondRange(const std::string& text) override;

    // Moves the other channels off the one just chosen, to the lowest free
    // numbers.
    void KeepChannelsDistinct(int id);
    // The order spectrum needs four lines per order: a larger highest order
    // raises the lines, fewer lines lower the highest order.
    void KeepLinesForOrders(int id);
    // The resolution that follows the orders record or the order.
    void ApplyDependentParams(int id);

    bool hideTypeItem = false;

protected:
    // Brings the working record into the instrument's conditions and the
    // dialog's; withChannels: judged by the record's inputs and the units
    // system, else by neither.
    void FixToConditions(bool withChannels);
    // The instrument's conditions as this dialog judges by them.
    std::shared_ptr<k2200::ParamsConditions> InstrumentConditions() const;
    // Checks the working record; accepted, it becomes the result.
    bool CommitWorkingRecord();
    void AddWindowItems(const k2200::SpecWindowSettings* window, int firstId, bool enabled);
    // The rows, choices and typed values of a recording.
    void AddRecordItems();
    void FillRecordChoices(int id);
    // The units the record's inputs can give, or any unit of a value typed by hand.
    void FillUnitChoices();
    void ApplyRecordText(const std::string& text, int id);

    k2200::DataCell resultRecord;
    k2200::DataCell workingRecord;
    k2200::ParamsConditions* conditions = nullptr;
    bool manualEntry = false;
};

// Runs the dialog over a copy of record; on OK the copy replaces it. True
// when accepted.
bool RunGraphDialog(k2200::DataCell& record, bool viewOnly, bool hideType = false);
