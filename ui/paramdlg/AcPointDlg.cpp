/*
 * Edits a sensor, a bearing and a machine class on the dialog's own copies. A Set method copies
 * the records, chooses the sections and calls Prepare; the row builders then list each field with
 * its address and size. FillSubmenu offers the choices for a row, ApplyChoice takes a picked one
 * and ApplyText a typed one, and both also update fields that depend on the changed one. The known
 * device serial numbers are loaded at most once per dialog and written back when they changed. The
 * openers hand the copies back only after OK.
 */
#include "ui/paramdlg/AcPointDlg.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/cells/CellMembers.h"
#include "core/files/Paths.h"
#include "core/streams/StoredSize.h"
#include "core/texts/BearingSettingsDlgSection.h"
#include "core/texts/BufferErrorSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/IsoSettingsDlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/units/Phasor.h"
#include "core/units/UnitConversion.h"
#include "core/units/UnitTable.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/support/EditStates.h"
#include "system/utils/UtilsError.h"
#include "system/utils/WirelessDeviceFiles.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/dialogs/SelectDialogs.h"
#include "ui/paramdlg/DcSensorDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/ChannelTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/widgets/HelperWindow.h"
#include "ui/widgets/SensorHelperWindow.h"

using k2200::BearingParams;
using k2200::Sensor;
using k2200::Unit;
using k2200::texts::BearingSettingsDlg;
using k2200::texts::Common;
using k2200::texts::IsoSettingsDlg;
using k2200::texts::MeasDlg;
using k2200::texts::Messages;
using k2200::texts::SensorDlg;

namespace {

// Serial 0 means that no device is assigned; the rest of the dialog relies on this too.
std::string serial_text(uint32_t serial) { return serial == 0 ? MeasDlg.Undef : std::to_string(serial); }

std::string type_text(uint32_t type) { return ui::WiredValueToText(static_cast<int32_t>(type)); }

std::string axis_text(uint32_t axis) {
    static const char* const kAxes[] = {"Z", "Y", "X"};
    return axis < 3 ? kAxes[axis] : "???";
}

std::string group_text(uint8_t group) {
    return group == 0 ? IsoSettingsDlg.GroupUndef : group <= 4 ? std::to_string(group) : "???";
}

std::string foundation_text(uint8_t foundation) {
    return foundation == 0 ? IsoSettingsDlg.FoundationRigid
           : foundation == 1 ? IsoSettingsDlg.FoundationFlexible
                             : "???";
}

std::string race_text(uint8_t race) {
    return race == 0 ? BearingSettingsDlg.RotationRaceIn : BearingSettingsDlg.RotationRaceOut;
}

// The unit of a wireless channel kind; none for an unknown kind.
bool wireless_unit(uint32_t axis, Unit& unit) {
    using namespace k2200;
    // The comparison relies on the acceleration kinds being numbered up to kKindX. For an unknown
    // kind the unit is left untouched, so the caller must look at the result before using it.
    if (axis <= Sensor::kKindX) unit = member_unit(kUnitG, kNoPrefix);
    else if (axis == Sensor::kKindPressure) unit = member_unit(kUnitPascal, kNoPrefix);
    else if (axis == Sensor::kKindMagnetic) unit = member_unit(kUnitTesla, kNoPrefix);
    else if (axis == Sensor::kKindFrequency) unit = member_unit(kUnitHertz, kNoPrefix);
    else return false;
    return true;
}

// The contact angle in the instrument's angle display range, one decimal and
// its sign; "-" when there is none.
std::string contact_angle_text(double degrees) {
    // The negated comparison also catches NaN, which fails every comparison. FLT_MAX is tested
    // separately because a float "no value" widened to double is far below DBL_MAX.
    if (!(degrees < DBL_MAX) || degrees == static_cast<double>(FLT_MAX)) return "-";
    double shown = k2200::normalize_angle(degrees);
    // With the 360 degree range -30 is shown as "+330.0"; otherwise it stays "-30.0".
    if (InstrumentGlobals::Global().IsPhaseRange360() && shown < 0) shown += 360.0;
    return k2200::FormatChecked("%+.1f", "%+.1f", shown);
}

} // namespace

std::vector<Unit> AcSensorUnits() {
    using namespace k2200;
    return UnitList({
        {kUnitG, kNoPrefix},     {kUnitMeterPerSecond2, kNoPrefix}, {kUnitMeterPerSecond, kPrefixMilliIndex},
        {kUnitMeterPerSecond, kNoPrefix}, {kUnitIps, kNoPrefix},    {kUnitMeter, kPrefixMicroIndex},
        {kUnitMeter, kPrefixMilliIndex},    {kUnitMil, kNoPrefix},             {kUnitNewton, kNoPrefix},
        {kUnitPascal, kNoPrefix}, {kUnitAmpere, kPrefixMilliIndex},            {kUnitAmpere, kNoPrefix},
        {kUnitVolt, kPrefixMilliIndex},     {kUnitVolt, kNoPrefix},
    });
}

double FoldAngle(double degrees) {
    // NaN, infinity and DBL_MAX all become DBL_MAX, the mark for "no angle" that
    // contact_angle_text shows as "-".
    if (!(degrees < DBL_MAX)) return DBL_MAX;
    return k2200::normalize_angle(degrees);
}

bool HasLinearization(const std::string& sensorName) {
    // The name comes from the user or the library file: it must not reach
    // another folder.
    if (!k2200::is_safe_name(sensorName)) return false;
    std::error_code error;
    // The overload with an error code does not throw on a file system error; the sensor then
    // counts as not linearized.
    return std::filesystem::exists(k2200::path_join(AppPaths::SensorsDir(), sensorName + ".lin"), error);
}

AcPointDialog::AcPointDialog() = default;

AcPointDialog::~AcPointDialog() {
    try {
        // Covers a dialog that ends without its opener having stored the list. After a successful
        // store the call does nothing, because the list then equals readSerials_.
        StoreKnownSerials();
    } catch (...) {
        // A destructor must not throw; StoreKnownSerials reports its own failures.
    }
}

void AcPointDialog::SetSensor(const Sensor& sensor) {
    sensor_ = sensor;
    // The section flags must be set before Prepare, which loads the sensor library only when
    // hasSensor_ is on. With allChannels_ the rows for position and gap channel are left out.
    allChannels_ = hasSensor_ = true;
    hasBearing_ = hasIso_ = false;
    Prepare();
}

void AcPointDialog::SetPoint(const Sensor& sensor, const BearingParams& bearing, const k2200::IsoMachineClass& iso) {
    sensor_ = sensor;
    bearing_ = bearing;
    iso_ = iso;
    // A single point shows all three sections, and the rows that belong to one channel may appear.
    allChannels_ = false;
    hasSensor_ = hasBearing_ = hasIso_ = true;
    Prepare();
}

void AcPointDialog::SetBearing(const BearingParams& bearing) {
    bearing_ = bearing;
    allChannels_ = hasBearing_ = true;
    hasSensor_ = hasIso_ = false;
    Prepare();
}

void AcPointDialog::SetIso(const k2200::IsoMachineClass& iso) {
    iso_ = iso;
    allChannels_ = hasIso_ = true;
    hasSensor_ = hasBearing_ = false;
    Prepare();
}

void AcPointDialog::Prepare() {
    sensorPicture_ = std::make_unique<SensorHelperWindow>();
    sensorPicture_->Create();
    isoPicture_ = std::make_unique<HelperWindow>();
    isoPicture_->Create();
    // Bearing dimensions are stored in millimetres. With inch units the factor is 25.4: a typed
    // 0.5 is stored as 12.7, and 12.7 is shown as 0.5. Without a usable conversion it stays 1.0,
    // so dividing by it is always possible.
    displayToMm_ = 1.0;
    double factor = 0;
    if (InstrumentGlobals::Global().unitsType == 1 &&
        k2200::get_conversion(k2200::member_unit(k2200::kUnitInch, k2200::kNoPrefix),
                              k2200::member_unit(k2200::kUnitMeter, kPrefixMilliIndex), factor) &&
        factor > 0)
        displayToMm_ = factor;
    library_.clear();
    if (hasSensor_) {
        LoadSensorLibraryReported(library_);
        // The serial file is read only when a wireless sensor needs it; switching the type or
        // loading a library sensor later triggers the same call.
        if (sensor_.sourceType == Sensor::kSourceDevice) LoadKnownSerials();
    }
}

void AcPointDialog::LoadKnownSerials() {
    if (serialsLoaded_) return;
    // Set before reading, so that a failed read is not repeated, with its message, at each later
    // call.
    serialsLoaded_ = true;
    try {
        utils::ReadWendleCommonParams(AppPaths::SensorsDir(), knownSerials_);
    } catch (const utils::UtilsError& error) {
        knownSerials_.clear();
        // Blocks StoreKnownSerials: otherwise the empty list left by a failed read could replace
        // the file's contents.
        serialsUnreadable_ = true;
        error.Show();
    } catch (...) {
        knownSerials_.clear();
        serialsUnreadable_ = true;
    }
    // AddKnownSerial uses binary search, so the list must be sorted and free of duplicates from
    // here on.
    std::sort(knownSerials_.begin(), knownSerials_.end());
    knownSerials_.erase(std::unique(knownSerials_.begin(), knownSerials_.end()), knownSerials_.end());
    // The copy is taken after sorting, so a file that was merely unsorted or held duplicates does
    // not count as changed.
    readSerials_ = knownSerials_;
}

void AcPointDialog::StoreKnownSerials() {
    if (!serialsLoaded_ || serialsUnreadable_ || knownSerials_ == readSerials_) return;
    try {
        utils::WriteWendleCommonParams(AppPaths::SensorsDir(), knownSerials_);
        readSerials_ = knownSerials_;
    } catch (const utils::UtilsError& error) {
        // Treating the failed list as stored keeps the destructor from trying again and showing
        // the same message twice.
        readSerials_ = knownSerials_;  // reported once
        error.Show();
    }
}

void AcPointDialog::AddKnownSerial(uint32_t serial) {
    if (serial == 0) return;
    // Inserting at the lower bound keeps the order: 7 added to 5, 9 gives 5, 7, 9. A serial
    // already present is not added again.
    if (!std::binary_search(knownSerials_.begin(), knownSerials_.end(), serial))
        knownSerials_.insert(std::lower_bound(knownSerials_.begin(), knownSerials_.end(), serial), serial);
}

// Without multiState a single point is being edited, and no row can differ between channels.
bool AcPointDialog::Differs(int id) const { return multiState && multiState->Differs(static_cast<size_t>(id)); }

// The calls fix the order on screen: sensor, machine class, bearing.
void AcPointDialog::BuildItems() {
    if (hasSensor_) BuildSensorRows();
    if (hasIso_) BuildIsoRows();
    if (hasBearing_) BuildBearingRows();
}

void AcPointDialog::BuildSensorRows() {
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size, const std::string& unitText = {}) {
        AddFieldRow(*this, caption, value, id, field, size, true, unitText);
    };
    row(SensorDlg.Type, type_text(sensor_.sourceType), kType, &sensor_.sourceType, sizeof sensor_.sourceType);
    // When the edited channels have different types, neither the wired nor the wireless rows fit
    // all of them, so both groups are left out until one type is chosen.
    const bool typeKnown = !Differs(kType);
    if (typeKnown && sensor_.sourceType == Sensor::kSourceOwn) {
        row(SensorDlg.Icp, sensor_.icp ? Common.On : Common.Off, kIcp, &sensor_.icp, sizeof sensor_.icp);
        // The label names the unit of the sensitivity; when the channels have different units it
        // is built without one.
        row(ui::MvUnitSensitivityLabelToText(Differs(kUnit) ? nullptr : &sensor_.unit),
            DigitsText(sensor_.sensitivity, 5), kSensitivity, &sensor_.sensitivity, sizeof sensor_.sensitivity);
        row(SensorDlg.Unit, sensor_.unit.ToText(), kUnit, &sensor_.unit, sizeof sensor_.unit,
            sensor_.unit.IsUser() ? MeasDlg.User : std::string());
    } else if (typeKnown && sensor_.sourceType == Sensor::kSourceDevice) {
        row(SensorDlg.SerialNumber, serial_text(sensor_.sourceSerial), kSerial, &sensor_.sourceSerial,
            sizeof sensor_.sourceSerial);
        row(SensorDlg.Axis, axis_text(sensor_.sourceChannel), kAxis, &sensor_.sourceChannel,
            sizeof sensor_.sourceChannel);
        Unit unit;
        // A channel kind without a known unit gives null pointers here, since the local unit then
        // has no meaning.
        const bool hasUnit = wireless_unit(sensor_.sourceChannel, unit);
        row(ui::UnitSensitivityLabelToText(hasUnit ? &unit : nullptr, hasUnit ? &unit : nullptr),
            DigitsText(sensor_.sourceSensitivity, 5), kFactor, &sensor_.sourceSensitivity,
            sizeof sensor_.sourceSensitivity);
    }
    // The name is text, not bytes: the row has no value bytes.
    row(SensorDlg.Name, ui::ChannelDirectionNameOrUndef(sensor_.name, static_cast<int32_t>(sensor_.sensorNumber)),
        kName, nullptr, 0, HasLinearization(sensor_.name) ? SensorDlg.linearized : std::string());
    // Position and gap channel are offered only for a single channel with a wired sensor.
    if (allChannels_ || sensor_.sourceType == Sensor::kSourceDevice) return;
    row(SensorDlg.Position, ui::PositionToText(sensor_.angle), kPosition, &sensor_.angle, sizeof sensor_.angle);
    // A gap channel is offered only for a unit of length or voltage.
    const uint32_t quantity = sensor_.unit.QuantityClass();
    if (quantity == k2200::kQuantityLength || quantity == k2200::kQuantityVoltage)
        row(SensorDlg.DcGapChannel, ui::DcGapChannelToText(&sensor_.dcChannel), kGapChannel, &sensor_.dcChannel,
            sizeof sensor_.dcChannel);
}

void AcPointDialog::BuildIsoRows() {
    AddFieldRow(*this, IsoSettingsDlg.IsoMachineGroup, group_text(iso_.group), kIsoGroup, &iso_.group,
                sizeof iso_.group);
    // The foundation row appears only while the machine class is valid, so choosing a group can
    // add or remove it.
    if (iso_.IsValid())
        AddFieldRow(*this, IsoSettingsDlg.IsoMachineFoundation, foundation_text(iso_.foundation), kIsoFoundation,
                    &iso_.foundation, sizeof iso_.foundation);
}

void AcPointDialog::BuildBearingRows() {
    // The bearing row shows the kind through this member, so it is refreshed from the record
    // before the row is built.
    bearingKind_ = bearing_.GetKind();
    const k2200::BearingRecord& record = bearing_.bearing;
    const std::string name = bearingKind_ == BearingParams::kKindNone       ? MeasDlg.Undef
                             : bearingKind_ == BearingParams::kKindGeometry ? MeasDlg.User
                                                                            : record.name;
    AddFieldRow(*this, BearingSettingsDlg.Bearing, name, kBearing, &bearingKind_, sizeof bearingKind_);
    if (bearingKind_ == BearingParams::kKindNone) return;
    AddFieldRow(*this, BearingSettingsDlg.BearingRotationRace, race_text(bearing_.outerRingRotates), kRace,
                &bearing_.outerRingRotates, sizeof bearing_.outerRingRotates);
    // Dimensions can be edited only for a user-defined geometry; a database bearing shows just its
    // name and the race.
    if (bearingKind_ != BearingParams::kKindGeometry) return;
    k2200::BearingRecord& edited = bearing_.bearing;
    // Only the shown text is converted; the field behind the row stays in millimetres, and
    // ApplyText converts typed numbers back.
    const double toDisplay = 1.0 / displayToMm_;
    AddFieldRow(*this, BearingSettingsDlg.NB, DigitsText(edited.ballCount, 4), kBalls, &edited.ballCount,
                sizeof edited.ballCount);
    AddFieldRow(*this, BearingSettingsDlg.BD, DigitsText(edited.ballDiameter * toDisplay, 4), kBallDiameter,
                &edited.ballDiameter, sizeof edited.ballDiameter);
    AddFieldRow(*this, BearingSettingsDlg.PD, DigitsText(edited.pitchDiameter * toDisplay, 4), kPitchDiameter,
                &edited.pitchDiameter, sizeof edited.pitchDiameter);
    AddFieldRow(*this, k2200::FormatChecked("%s [°]", "%s [°]", BearingSettingsDlg.FI),
                contact_angle_text(edited.contactAngle), kContactAngle, &edited.contactAngle,
                sizeof edited.contactAngle);
}

void AcPointDialog::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    switch (id) {
    case kType:
        AddValueChoice(list, SensorDlg.wired, Sensor::kSourceOwn);
        AddValueChoice(list, SensorDlg.wireless, Sensor::kSourceDevice);
        break;
    case kSerial:
        for (uint32_t serial : knownSerials_) AddValueChoice(list, serial_text(serial), serial);
        // Without known serials the list stays empty and has no free entry; the row itself takes
        // text, see IsTextEntry.
        if (!knownSerials_.empty()) AddFreeEntry(list);
        break;
    case kAxis:
        for (uint32_t axis : {0u, 1u, 2u}) AddValueChoice(list, axis_text(axis), axis);
        break;
    case kFactor:
        AddValueChoice(list, "1", 1.0f);
        AddFreeEntry(list);
        break;
    case kIcp:
        AddValueChoice(list, Common.On, true);
        AddValueChoice(list, Common.Off, false);
        break;
    case kSensitivity:
        for (float v : {1.0f, 10.0f, 100.0f}) AddValueChoice(list, DigitsText(v, 5), v);
        AddFreeEntry(list);
        break;
    case kUnit:
        for (const Unit& unit : AcSensorUnits()) AddValueChoice(list, unit.ToText(), unit);
        AddFreeEntry(list);
        break;
    case kPosition:
        // FLT_MAX in the angle field stands for an undefined position.
        AddValueChoice(list, SensorDlg.PositionUndef, FLT_MAX);
        for (float v : {0.0f, 45.0f, 90.0f, 180.0f, -90.0f, -45.0f}) AddValueChoice(list, ParamsNumberText(v), v);
        AddFreeEntry(list);
        break;
    case kGapChannel: {
        AddValueChoice(list, ui::DcGapChannelToText(&Sensor::kNoDcChannel), Sensor::kNoDcChannel);
        const uint32_t count = Instrument::Global().dcPerBoard;
        // The loop stops below kNoDcChannel because that number means "none". This bound also
        // keeps the channel within the byte it is cast to.
        for (uint32_t c = 0; c < count && c < Sensor::kNoDcChannel; ++c) {
            const auto channel = static_cast<uint8_t>(c);
            AddValueChoice(list, ui::DcGapChannelToText(&channel), channel);
        }
        break;
    }
    case kIsoGroup:
        for (uint8_t g = 0; g <= 4; ++g) AddValueChoice(list, group_text(g), g);
        break;
    case kIsoFoundation:
        for (uint8_t f = 0; f <= 1; ++f) AddValueChoice(list, foundation_text(f), f);
        break;
    case kBearing: {
        // These are command codes, not bearing data. They must be passed as int32_t, because
        // ApplyChoice refuses values of another size.
        AddValueChoice(list, BearingSettingsDlg.BearingTypeDatabase, int32_t{kFromDatabase});
        AddValueChoice(list, MeasDlg.User, int32_t{kUserGeometry});
        AddValueChoice(list, MeasDlg.Undef, int32_t{kNoBearing});
        const auto& recent = Instrument::Global().recentBearings;
        // New bearings are appended at the end, so counting down lists the newest first: three
        // entries give kRecent + 2, + 1, + 0. The decrement inside the condition makes the loop
        // correct for an empty list as well.
        for (size_t i = recent.size(); i-- > 0;)
            AddValueChoice(list, recent[i].bearing.name, static_cast<int32_t>(kRecent + i));
        break;
    }
    case kRace:
        for (uint8_t r = 0; r <= 1; ++r) AddValueChoice(list, race_text(r), r);
        break;
    case kName: {
        // The library choices are built from a description of the sensor as edited so far, not as
        // it was when the dialog opened.
        k2200::SensorDescription working;
        working.FromSensor(sensor_);
        FillSensorLibraryChoices(working, list, library_);
        break;
    }
    default: break;
    }
}

void AcPointDialog::ApplyBearingChoice(int32_t choice) {
    if (choice == kFromDatabase) {
        DlgFindBear search(bearing_.bearing);
        k2200::BearingRecord found;
        if (search.DoModal() != 1 || search.GetBearing(found) < 0) {
            applyRejected = true;  // nothing chosen: the row is not changed
            return;
        }
        // The race is a setting of the point, not of the catalogue entry, so it is carried over
        // whatever SetFromDatabase does to the record.
        const uint8_t race = bearing_.outerRingRotates;
        // A record without a name counts as no bearing and is passed as null; it does not reach
        // the recent list unless the kind becomes kKindDatabase.
        bearing_.SetFromDatabase(found.name.empty() ? nullptr : &found);
        bearing_.outerRingRotates = race;
        if (bearing_.kind == BearingParams::kKindDatabase) Instrument::Global().AddRecentBearing(bearing_);
        return;
    }
    if (choice == kUserGeometry) {
        const k2200::BearingRecord defaults;
        bearing_.kind = BearingParams::kKindGeometry;
        // The dimensions start from the values of a default-constructed record, and the frequency
        // fields are cleared so that those of an earlier database bearing do not stay beside a new
        // geometry.
        bearing_.bearing.ballCount = defaults.ballCount;
        bearing_.bearing.ballDiameter = defaults.ballDiameter;
        bearing_.bearing.pitchDiameter = defaults.pitchDiameter;
        bearing_.bearing.contactAngle = 0.0;
        bearing_.bearing.ftf = bearing_.bearing.bsf = bearing_.bearing.bpfo = bearing_.bearing.bpfi = 0.0;
        bearing_.bearing.type = 0;
        bearing_.bearing.flags = 0;
        return;
    }
    if (choice == kNoBearing) {
        bearing_.SetNone();
        return;
    }
    auto& recent = Instrument::Global().recentBearings;
    // The choice is an offset from kRecent: kRecent + 2 is recent[2]. Subtracting in 64 bits
    // cannot overflow, and an index outside the list is ignored.
    const int64_t at = int64_t{choice} - kRecent;
    if (at < 0 || at >= static_cast<int64_t>(recent.size())) return;
    // A copy, not a reference: the erase below would leave a reference pointing at another element
    // or past the end.
    const BearingParams entry = recent[static_cast<size_t>(at)];
    if (entry.bearing.name.empty()) {
        bearing_.SetNone();
    } else {
        bearing_.kind = BearingParams::kKindDatabase;
        bearing_.bearing = entry.bearing;
    }
    // The chosen entry becomes the newest.
    recent.erase(recent.begin() + at);
    // Choosing A from A, B, C leaves B, C, A; the length is unchanged and A heads the list when it
    // is next opened.
    recent.push_back(entry);
}

void AcPointDialog::ApplyChoice() {
    if (!submenu) return;
    // This is the id of the row in the settings list; the picked choice is the current row of the
    // submenu.
    const int id = GetCurCellId();
    if (id == kName) {
        // "Save" and "Delete" are actions, not a change of the row.
        if (!ApplySensorNameChoice(*submenu, sensor_, library_, multiState)) applyRejected = true;
        // A sensor taken from the library may be a wireless one, which needs the serial list; the
        // call returns at once when it is already loaded.
        if (sensor_.sourceType == Sensor::kSourceDevice) LoadKnownSerials();
        return;
    }
    if (id == kBearing) {
        const void* bytes = submenu->GetCurValueBytes();
        // The choice must carry exactly the four bytes written by FillSubmenu, otherwise the
        // memcpy below would read a wrong value.
        if (!bytes || submenu->GetCurValueSize() != sizeof(int32_t)) return;
        int32_t choice = 0;
        std::memcpy(&choice, bytes, sizeof choice);
        ApplyBearingChoice(choice);
        return;
    }
    // The plain rows need only this copy; the steps after it adjust fields that follow from the
    // new value and so must come later.
    CopyChoiceToValue();
    if (id == kUnit) {
        double factor = 0;
        // A voltage unit fixes its own sensitivity in millivolts per unit: volt gives 1000,
        // millivolt gives 1. A unit such as g has no conversion to millivolts and keeps the
        // sensitivity entered before.
        if (k2200::get_conversion(sensor_.unit, k2200::member_unit(k2200::kUnitVolt, kPrefixMilliIndex), factor))
            sensor_.sensitivity = static_cast<float>(factor);
    } else if (id == kType && sensor_.sourceType == Sensor::kSourceDevice) {
        LoadKnownSerials();
        // With exactly one known device the serial is filled in, but a serial that is already set
        // is kept.
        if (knownSerials_.size() == 1 && sensor_.sourceSerial == 0) sensor_.sourceSerial = knownSerials_.front();
    }
}

void AcPointDialog::ApplyText(const std::string& text, int id) {
    k2200::BearingRecord& record = bearing_.bearing;
    switch (id) {
    case kSensitivity:
    case kFactor: {
        const double x = LenientNumber(text);
        // A sensitivity of zero is refused with a message, and the old value stays.
        if (x == 0.0)
            ShowInvalidValue(SensorDlg.Sensitivity, text);
        else
            (id == kSensitivity ? sensor_.sensitivity : sensor_.sourceSensitivity) = static_cast<float>(x);
        break;
    }
    case kPosition: sensor_.angle = FoldSensorAngle(LenientNumber(text)); break;
    case kUnit:
        // At most 19 bytes in the system code page, never part of a character.
        sensor_.unit = Unit{};
        sensor_.unit.SetUser(text);
        break;
    case kBalls: {
        int64_t balls = 0;
        // The count changes only when TypedInteger accepts the text. The sign is dropped, so -8 is
        // stored as 8.
        if (TypedInteger(BearingSettingsDlg.NB, text, INT32_MIN, INT32_MAX, balls))
            record.ballCount = std::fabs(static_cast<double>(balls));
        break;
    }
    case kBallDiameter: record.ballDiameter = std::fabs(LenientNumber(text)) * displayToMm_; break;
    case kPitchDiameter: record.pitchDiameter = std::fabs(LenientNumber(text)) * displayToMm_; break;
    case kContactAngle: record.contactAngle = FoldAngle(LenientNumber(text)); break;
    case kName:
        // The name is shortened before the library lookup, so the search uses the same name that
        // the sensor keeps.
        sensor_.name = k2200::bounded_utf8(text, Sensor::kNameSize - 1);
        LoadAcSensorFromLibrary(sensor_, library_, true, multiState);
        if (sensor_.sourceType == Sensor::kSourceDevice) LoadKnownSerials();
        break;
    case kSerial: {
        if (sensor_.sourceType != Sensor::kSourceDevice) break;
        // A serial number is unsigned 32-bit: anything else is refused rather
        // than wrapped into another device's number.
        const double typed = std::trunc(LenientNumber(text));
        if (!(typed >= 0.0 && typed <= 4294967295.0)) {
            ShowInvalidValue(SensorDlg.SerialNumber, text);
            break;
        }
        sensor_.sourceSerial = static_cast<uint32_t>(typed);
        // A typed serial joins the known ones at once and is offered the next time the list opens.
        AddKnownSerial(sensor_.sourceSerial);
        break;
    }
    default: break;
    }
}

bool AcPointDialog::CanAccept() {
    if (!hasSensor_) return true;
    // The ICP supply is expected with acceleration units; for another quantity the user is asked,
    // and only "yes" accepts the dialog.
    if (sensor_.sourceType == Sensor::kSourceOwn && sensor_.icp &&
        sensor_.unit.QuantityClass() != k2200::kQuantityAcceleration)
        return AskYesNo(Messages.Warning, Messages.IcpOnWarning + "\n" + Messages.ConfirmQuestion) == msgbits::kYes;
    // A wireless sensor without a serial can still be accepted after the question.
    if (sensor_.sourceType == Sensor::kSourceDevice && sensor_.sourceSerial == 0)
        return AskYesNo(Messages.Warning, k2200::texts::BufferError.E11 + ".\n" + Messages.ConfirmQuestion) ==
               msgbits::kYes;
    return true;
}

int AcPointDialog::GetSubmenuBottom(int id) {
    // The choice list for the position ends where the picture begins, so the two do not overlap.
    if (id == kPosition && sensorPicture_ && sensorPicture_->IsCreated()) return sensorPicture_->GetTop();
    if (id == kIsoGroup && isoPicture_ && isoPicture_->IsCreated()) {
        // The choice list opens right of the settings list and stops above
        // the group texts; the texts stay clear of the settings list too.
        isoPicture_->KeepClearOf(GetWindowRect());
        return isoPicture_->GetTop();
    }
    return ModalParamDlg::GetSubmenuBottom(id);
}

std::string AcPointDialog::GetEditText() {
    // A built-in unit is not offered for editing: the field starts empty unless the unit is the
    // user's own text.
    if (GetCurCellId() == kUnit) return sensor_.unit.IsUser() ? sensor_.unit.ToText() : std::string();
    return ModalParamDlg::GetEditText();
}

int AcPointDialog::GetEditMode() {
    const int id = GetCurCellId();
    // Mode 0 goes to the two rows whose input ApplyText takes as text; input for the other rows it
    // reads as numbers.
    return id == kUnit || id == kName ? 0 : 1;
}

bool AcPointDialog::IsTextEntry(int id) {
    if (id == kSerial || id == kName) return true;
    // The range test relies on the geometry ids being consecutive from kBalls to kContactAngle; a
    // new id placed between them becomes a text row as well.
    return id >= kBalls && id <= kContactAngle && bearing_.GetKind() == BearingParams::kKindGeometry;
}

void AcPointDialog::OnSubmenuOpened() {
    const int id = GetCurCellId();
    if (id == kPosition && sensorPicture_ && sensorPicture_->IsCreated()) sensorPicture_->ShowWindow(true);
    if (id == kIsoGroup && isoPicture_ && isoPicture_->IsCreated()) isoPicture_->ShowWindow(true);
}

void AcPointDialog::OnSubmenuClosed() {
    // Both pictures are hidden without asking which row was open.
    if (sensorPicture_ && sensorPicture_->IsCreated()) sensorPicture_->ShowWindow(false);
    if (isoPicture_ && isoPicture_->IsCreated()) isoPicture_->ShowWindow(false);
    ShowDeleteButton(false);
}

void AcPointDialog::OnSubmenuSelChanged() {
    if (GetCurCellId() != kSerial || !submenu) return;
    // Only a stored serial can be deleted. The free entry is excluded by its id, other rows by the
    // size of their value.
    ShowDeleteButton(submenu->GetCurCellId() != kFreeEntryId && submenu->GetCurValueSize() == sizeof(uint32_t));
}

void AcPointDialog::OnDelete() {
    if (GetCurCellId() != kSerial || !submenu || submenu->GetCurCellId() == kFreeEntryId) return;
    const void* bytes = submenu->GetCurValueBytes();
    if (!bytes || submenu->GetCurValueSize() != sizeof(uint32_t)) return;
    uint32_t serial = 0;
    std::memcpy(&serial, bytes, sizeof serial);
    // A sensor using the deleted serial falls back to 0, undefined, so it does not keep a number
    // missing from the list.
    if (sensor_.sourceSerial == serial) sensor_.sourceSerial = 0;
    // This changes only the list in memory; the file follows at the next StoreKnownSerials.
    knownSerials_.erase(std::remove(knownSerials_.begin(), knownSerials_.end(), serial), knownSerials_.end());
    ReopenCurrentItem();
}

void AcPointDialog::SelectCurrentChoice(int id) {
    // The name row has no value bytes to compare, so its choice is looked up by the name; units
    // have their own search too.
    if (id == kName && submenu)
        SelectSensorNameChoice(*submenu, sensor_.name);
    else if (id == kUnit)
        SelectUnitChoice(sensor_.unit);
    else
        ModalParamDlg::SelectCurrentChoice(id);
}

// ---- openers ----

namespace {
// Runs a prepared dialog and hands the copies back on OK.
int run_point_dialog(AcPointDialog& dlg, Sensor& sensor, BearingParams& bearing, k2200::IsoMachineClass& iso) {
    const bool ok = dlg.DoModal();
    // Runs after Cancel as well: serials added or deleted in the dialog are kept even when the
    // point's settings are discarded.
    dlg.StoreKnownSerials();
    // After Cancel the caller's records have not been touched.
    if (!ok) return 0;
    sensor = dlg.GetSensor();
    bearing = dlg.GetBearing();
    iso = dlg.GetIso();
    return 1;
}
} // namespace

int RunAcPointDialog(Sensor& sensor, BearingParams& bearing, k2200::IsoMachineClass& iso) {
    AcPointDialog dlg;
    dlg.SetPoint(sensor, bearing, iso);
    return run_point_dialog(dlg, sensor, bearing, iso);
}

int RunAcPointAllDialog(int part, Sensor& sensor, BearingParams& bearing, k2200::IsoMachineClass& iso,
                        EditStates& states) {
    AcPointDialog dlg;
    // Part 2 edits the sensor, 3 the bearing and 4 the machine class; any other number returns 0
    // without opening the dialog.
    if (part == 2)
        dlg.SetSensor(sensor);
    else if (part == 3)
        dlg.SetBearing(bearing);
    else if (part == 4)
        dlg.SetIso(iso);
    else
        return 0;
    // Must be set before the dialog runs, since the row builders ask Differs which values are not
    // the same in all channels.
    dlg.multiState = &states;
    return run_point_dialog(dlg, sensor, bearing, iso);
}
