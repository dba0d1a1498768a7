#include "ui/paramdlg/DcSensorDlg.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/streams/StoredSize.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/units/Phasor.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "settings/store/ModuleSettings.h"
#include "settings/support/EditStates.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/widgets/SensorHelperWindow.h"

using ui::NumberToText;
using ui::DcUnitSensitivityLabelToText;
using ui::ChannelDirectionNameOrUndef;
using ui::PositionToText;

using k2200::Unit;
using k2200::texts::MeasDlg;
using k2200::texts::SensorDlg;

namespace {

constexpr uint32_t kMilli = kPrefixMilliIndex, kMicro = kPrefixMicroIndex;

bool in_milliamps() { return ModuleSettings::Global().instrument.dcInputInMilliamps; }

std::string five_digits(double x) { return DigitsText(x, 5); }

} // namespace

std::vector<Unit> DcSensorUnits() {
    using namespace k2200;
    return UnitList({
        {kUnitG, kNoPrefix},      {kUnitMeterPerSecond2, kNoPrefix}, {kUnitMeterPerSecond, kMilli},
        {kUnitMeterPerSecond, kNoPrefix}, {kUnitIps, kNoPrefix},     {kUnitMeter, kMicro},
        {kUnitMeter, kMilli},     {kUnitMil, kNoPrefix},             {kUnitCelsius, kNoPrefix},
        {kUnitFahrenheit, kNoPrefix}, {kUnitKelvin, kNoPrefix},      {kUnitNewton, kNoPrefix},
        {kUnitPascal, kNoPrefix}, {kUnitWatt, kNoPrefix},            {kUnitTesla, kNoPrefix},
        {kUnitPercent, kNoPrefix}, {kUnitAmpere, kMilli},            {kUnitAmpere, kNoPrefix},
        {kUnitRpm, kNoPrefix},    {kUnitHertz, kNoPrefix},           {kUnitCpm, kNoPrefix},
        {kUnitCps, kNoPrefix},    {kUnitVolt, kMilli},               {kUnitVolt, kNoPrefix},
    });
}

float FoldSensorAngle(double degrees) {
    if (!(std::fabs(degrees) < FLT_MAX)) return FLT_MAX;
    return static_cast<float>(k2200::normalize_angle(degrees));
}

CSensorDCDialog::CSensorDCDialog() = default;
CSensorDCDialog::~CSensorDCDialog() = default;

void CSensorDCDialog::SetChannel(const k2200::ChannelSettings& record, bool allChannels, bool viewOnly) {
    readOnly = viewOnly;
    channel_ = record;
    allChannels_ = allChannels;
    if (!viewOnly) {
        sensorPicture_ = std::make_unique<SensorHelperWindow>();
        sensorPicture_->Create();
    }
    LoadSensorLibraryReported(library_);
}

void CSensorDCDialog::BuildItems() {
    const auto differs = [this](int id) { return multiState && multiState->Differs(static_cast<size_t>(id)); };
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size, const std::string& unitText = {}) {
        AddFieldRow(*this, caption, value, id, field, size, true, unitText);
    };
    row(DcUnitSensitivityLabelToText(differs(kUnit) ? nullptr : &channel_.unit), five_digits(channel_.sensitivity),
        kSensitivity, &channel_.sensitivity, sizeof channel_.sensitivity);
    row(k2200::FormatChecked("%s [%s]", "%s [%s]", SensorDlg.Offset, in_milliamps() ? "mA" : "mV"),
        five_digits(channel_.offset), kOffset, &channel_.offset, sizeof channel_.offset);
    row(SensorDlg.Unit, channel_.unit.ToText(), kUnit, &channel_.unit, sizeof channel_.unit,
        channel_.unit.IsUser() ? MeasDlg.User : std::string());
    // The name is text, not bytes: the row has no value bytes.
    row(SensorDlg.Name, ChannelDirectionNameOrUndef(channel_.name, static_cast<int32_t>(channel_.channelNumber)), kName,
        nullptr, 0);
    if (!allChannels_)
        row(SensorDlg.Position, PositionToText(channel_.angle), kPosition, &channel_.angle, sizeof channel_.angle);
}

void CSensorDCDialog::FillSubmenu(int id) {
    if (!submenu) return;
    switch (id) {
    case kSensitivity:
        for (float v : {1.0f, 10.0f, 100.0f}) AddValueChoice(*submenu, five_digits(v), v);
        AddFreeEntry(*submenu);
        break;
    case kOffset:
        AddValueChoice(*submenu, "0", 0.0f);
        AddFreeEntry(*submenu);
        break;
    case kUnit:
        for (const Unit& unit : DcSensorUnits()) AddValueChoice(*submenu, unit.ToText(), unit);
        AddFreeEntry(*submenu);
        break;
    case kPosition:
        for (float v : {FLT_MAX, 0.0f, 45.0f, 90.0f, 180.0f, -90.0f, -45.0f}) AddValueChoice(*submenu, PositionToText(v), v);
        AddFreeEntry(*submenu);
        break;
    case kName: {
        k2200::SensorDescription working;
        working.FromChannel(channel_);
        FillSensorLibraryChoices(working, *submenu, library_);
        break;
    }
    default: break;
    }
}

void CSensorDCDialog::ApplyChoice() {
    if (!submenu) return;
    const int id = GetCurCellId();
    if (id == kName) {
        // "Save" and "Delete" are actions, not a change of the row.
        if (!ApplySensorNameChoice(*submenu, channel_, library_, multiState)) applyRejected = true;
        return;
    }
    CopyChoiceToValue();
    if (id == kUnit) {
        double factor = 0, offset = 0;
        const Unit base = k2200::member_unit(in_milliamps() ? k2200::kUnitAmpere : k2200::kUnitVolt, kMilli);
        if (k2200::get_conversion(channel_.unit, base, factor, offset)) {
            channel_.sensitivity = static_cast<float>(factor);
            channel_.offset = static_cast<float>(offset);
        }
    }
}

void CSensorDCDialog::ApplyText(const std::string& text, int id) {
    switch (id) {
    case kSensitivity: {
        const double x = LenientNumber(text);
        if (x == 0.0)
            ShowInvalidValue(SensorDlg.Sensitivity, text);
        else
            channel_.sensitivity = static_cast<float>(x);
        break;
    }
    case kOffset: channel_.offset = static_cast<float>(LenientNumber(text)); break;
    case kPosition: channel_.angle = FoldSensorAngle(LenientNumber(text)); break;
    case kUnit:
        // At most 19 bytes in the system code page, never part of a character.
        channel_.unit = Unit{};
        channel_.unit.SetUser(text);
        break;
    case kName:
        channel_.name = k2200::bounded_utf8(text, k2200::ChannelSettings::kNameSize - 1);
        LoadDcSensorFromLibrary(channel_, library_, true, multiState);
        break;
    default: break;
    }
}

void CSensorDCDialog::SelectCurrentChoice(int id) {
    if (id == kName && submenu)
        SelectSensorNameChoice(*submenu, channel_.name);
    else if (id == kUnit)
        SelectUnitChoice(channel_.unit);
    else
        ModalParamDlg::SelectCurrentChoice(id);
}

int CSensorDCDialog::GetSubmenuBottom(int id) {
    if (id == kPosition && sensorPicture_ && sensorPicture_->IsCreated()) return sensorPicture_->GetTop();
    return ModalParamDlg::GetSubmenuBottom(id);
}

std::string CSensorDCDialog::GetEditText() {
    if (GetCurCellId() == kUnit) return channel_.unit.IsUser() ? channel_.unit.ToText() : std::string();
    return ModalParamDlg::GetEditText();
}

int CSensorDCDialog::GetEditMode() {
    const int id = GetCurCellId();
    return id == kUnit || id == kName ? 0 : 1;
}

void CSensorDCDialog::OnSubmenuOpened() {
    if (GetCurCellId() == kPosition && sensorPicture_ && sensorPicture_->IsCreated()) sensorPicture_->ShowWindow(true);
}

void CSensorDCDialog::OnSubmenuClosed() {
    if (sensorPicture_ && sensorPicture_->IsCreated()) sensorPicture_->ShowWindow(false);
}

int RunDcSensorDialog(k2200::ChannelSettings& record, EditStates* changes) {
    CSensorDCDialog dlg;
    dlg.SetChannel(record, changes != nullptr, false);
    dlg.multiState = changes;
    if (!dlg.DoModal()) return 0;
    record = dlg.GetChannel();
    return 1;
}
