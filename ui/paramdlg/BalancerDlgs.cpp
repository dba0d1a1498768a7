/*
 * Edits a balancing job's settings in three modal dialogs, each working on its own copy of the
 * record. BuildItems turns the copy into rows and passes the address and byte size of the field
 * behind a row; FillSubmenu offers choices whose value type has that same size, and ApplyText
 * takes typed text. In the basic dialog BuildItems also settles fields that depend on one another
 * before it shows them. The Run functions at the end load a dialog, run it and write the copy back
 * when DoModal reports acceptance, so a cancelled dialog leaves the caller's data as it was.
 */
#include "ui/paramdlg/BalancerDlgs.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/balancer/BalancerMath.h"
#include "core/params/ParamEnums.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerRotorDlgSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuBalancerSettingsSection.h"
#include "core/units/UnitTable.h"
#include "settings/instrument/ChannelNumberText.h"
#include "settings/instrument/Instrument.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/BalancerTexts.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/utils/WindowHelpers.h"
#include "ui/widgets/MyStatusBar.h"
#include "ui/widgets/ScreenLayout.h"

using k2200::BalancerSettings;
using k2200::Unit;
using k2200::texts::BalancerBasicDlg;
using k2200::texts::BalancerRotorDlg;

namespace {

// With this method the basic dialog shows a number of blocks instead of the trial mass and
// components rows, and SetData starts with both trial masses marked as kept.
constexpr uint8_t kSlidingBlocksMethod = k2200::kCorrectionEqualWeights;

std::string plane_suffix(int plane) {
    return " (" + k2200::texts::Balancer.Plane + " " + std::to_string(plane) + ")";
}

std::string image_text(uint32_t kind) {
    const auto v = static_cast<int32_t>(kind);
    return ui::BalRotorImageToText(&v);
}

std::string balancer_channel_text(uint8_t channel) { return ChannelNumberToText(&channel, 1); }

std::string weights_text(uint8_t method) {
    const int32_t value = method;
    return ui::BalanceCorrectionToText(&value);
}

const std::string& trial_text(bool remove) { return remove ? BalancerBasicDlg.RemoveTrialYes : BalancerBasicDlg.RemoveTrialNo; }


// The stored byte is an exponent: 0 shows as 4, 3 as 32 and 8 as 1024 after the slash. A byte can
// hold up to 255, and shifting an int that far is undefined, so the exponent is capped at 20.
std::string resolution_text(uint8_t n) {
    return k2200::FormatChecked("%s / %d", "%s / %d", k2200::texts::Common.Speed, 4 << std::min<int>(n, 20));
}


// A typed components number of a byte into out; any other text is refused
// with the row's message.
bool components_byte(const std::string& caption, const std::string& text, uint8_t& out) {
    // The range 0 to 255 is enforced before the cast, so the cast can't drop bits. On refusal out
    // keeps its old value, and a caller may pass the settings field itself.
    int64_t v = 0;
    if (!TypedInteger(caption, text, 0, UINT8_MAX, v)) return false;
    out = static_cast<uint8_t>(v);
    return true;
}

// The free-entry choice with its own label.
void add_entry_choice(MyListBox& list, const std::string& label) {
    list.AddTextItem(label, ModalParamDlg::kFreeEntryId, true);
}

// Reads the highlighted choice of an open list into value. The choice is kept as raw bytes, so the
// size must equal that of T before they are copied; the free entry, a choice without bytes or one
// of another size gives false and leaves value alone.
template <class T>
bool chosen(const ModalParamSubmenu& list, T& value) {
    const void* bytes = list.GetCurValueBytes();
    if (list.GetCurCellId() == ModalParamDlg::kFreeEntryId || !bytes || list.GetCurValueSize() != sizeof value)
        return false;
    std::memcpy(&value, bytes, sizeof value);
    return true;
}

} // namespace

// Both 0 and 1 mean no averaging and show as off; 2 and up show as the number.
std::string BalancerAveragesText(uint32_t n) { return n <= 1 ? OnOffText(false) : std::to_string(n); }

std::string BalancerSamplingText(uint32_t v) {
    const auto sampling = static_cast<k2200::Sampling>(static_cast<int32_t>(v));
    return ui::TwoStateMeasText(&sampling);
}

// The choices are uint32_t to match the 4-byte averages field. The first one stores 1 but is
// labelled off by BalancerAveragesText; a number outside the list goes through the free entry.
void AddBalancerAveragesChoices(MyListBox& list) {
    for (uint32_t n : {1u, 2u, 4u, 8u, 16u, 32u}) AddValueChoice(list, BalancerAveragesText(n), n);
    AddFreeEntry(list);
}

void AddBalancerSamplingChoices(MyListBox& list) {
    AddValueChoice(list, BalancerSamplingText(0), uint32_t{0});
    AddValueChoice(list, BalancerSamplingText(1), uint32_t{1});
}

// ---- basic settings ----

void BalBasicDialog::SetData(const BalancerSettings& settings, const std::vector<k2200::PlaneMapEntry>& planes,
                             std::unique_ptr<BalancerPictureWnd> picture) {
    settings_ = settings;
    planeCount_ = static_cast<int32_t>(settings_.GetPlaneCount());
    // At most two records are taken, whatever the kind needs. Too few is fine too, since
    // BuildItems adds the missing ones.
    planes_.assign(planes.begin(), planes.begin() + std::min<size_t>(planes.size(), 2));
    // After this line picture_ is never null, so the calls below and those in BuildItems need no
    // case for a missing picture.
    picture_ = picture ? std::move(picture) : std::make_unique<BalancerPictureStandIn>();
    if (plat::Window* main = utils::GetMainWindow(); main && main->IsCreated())
        picture_->Create(*main, ScreenMetrics::Global().workArea);
    picture_->Show(false);
    for (int p = 0; p < 2; ++p)
        removeTrial_[p] = settings_.correctionMethod != kSlidingBlocksMethod && !(settings_.trialMassKept & (1u << p));
}

// The redraw has to come first, because NothingToShow answers for the last redraw. Asked earlier,
// it would decide visibility from the previous arrangement.
void BalBasicDialog::ShowPicture(const BalancerSettings& settings) {
    picture_->Redraw(settings);
    picture_->Show(!picture_->NothingToShow());
}

// Brings the dependent fields into line first and adds the rows afterwards, so the rows show the
// settled values. The order matters: the kind follows planeCount_, the plane records follow the
// kind, and the trial mass bits follow removeTrial_.
void BalBasicDialog::BuildItems() {
    BalancerSettings& s = settings_;
    // A new number of planes moves the kind into the other group.
    if (planeCount_ != static_cast<int32_t>(s.GetPlaneCount())) {
        if (planeCount_ == 1) {
            // Kinds 0, 1 and 4 have one plane; 2, 3, 5 and 6 have two. Going to one plane maps 2
            // to 0, 3 to 1, and both 5 and 6 to 4. Going back maps 4 to 5, so a job that began
            // with kind 6 returns as 5.
            s.kind = s.kind == 2 ? 0 : s.kind == 3 ? 1 : 4;
            // Plane 2 no longer has a row, so its flag goes back to the default, and the loop
            // below then clears its kept bit. A trialMassKept of 3 becomes 1.
            removeTrial_[1] = true;
        } else {
            s.kind = s.kind == 0 ? 2 : s.kind == 1 ? 3 : 5;
        }
    }
    // Read again after the kind may have changed; a count taken at the top of the method would
    // describe the old arrangement.
    const size_t planes = s.GetPlaneCount();
    // A second measuring point starts on the next channel the instrument has.
    while (planes_.size() < planes) {
        const uint32_t total = Instrument::Global().GetAcChannelTotal();
        k2200::PlaneMapEntry entry;
        // Channels count from 0, so the number of records present is the next channel. With one
        // record and four channels the new point gets channel 1; on an instrument with a single
        // channel it falls back to 0. Records are added but not dropped here, so switching to one
        // plane and back keeps the second point's channel.
        entry.channel = static_cast<uint8_t>(total > planes_.size() ? planes_.size() : 0);
        planes_.push_back(entry);
    }
    if (picture_) ShowPicture(s);
    for (int p = 0; p < 2; ++p) {
        // Each pass touches just its own bit: plane 1 is bit 0 and plane 2 is bit 1. Other bits of
        // trialMassKept pass through unchanged.
        if (removeTrial_[p])
            s.trialMassKept = static_cast<uint8_t>(s.trialMassKept & ~(1u << p));
        else
            s.trialMassKept = static_cast<uint8_t>(s.trialMassKept | (1u << p));
    }

    const bool two = planes == 2;
    const bool sliding = s.correctionMethod == kSlidingBlocksMethod;
    // A row gets the address of its field, with the size in bytes as last argument. The addresses
    // into planes_ stay valid only while that vector doesn't grow, which is why the missing
    // records are added before this point.
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size) { AddFieldRow(*this, caption, value, id, field, size); };
    row(BalancerBasicDlg.Planes, ui::PlaneCountToText(planeCount_), kPlanes, &planeCount_, 4);
    row(BalancerBasicDlg.Image, image_text(s.kind), kImage, &s.kind, 4);
    // The look row appears only for settings that have this option, so the number of rows can
    // change between two builds.
    if (s.HasOption1()) {
        const auto look = static_cast<int32_t>(s.option1);
        row(BalancerBasicDlg.Look, ui::BalLookToText(&look), kLook, &s.option1, 4);
    }
    row(BalancerBasicDlg.Rotation + (two ? plane_suffix(1) : std::string()), ui::BalRotationToText(&s.mode),
        kRotation, &s.mode, 4);
    if (two) {
        row(BalancerBasicDlg.PointAChannel, balancer_channel_text(planes_[0].channel), kPointA, &planes_[0].channel, 1);
        row(BalancerBasicDlg.PointBChannel, balancer_channel_text(planes_[1].channel), kPointB, &planes_[1].channel, 1);
    } else {
        row(BalancerBasicDlg.PointChannel, balancer_channel_text(planes_[0].channel), kPointA, &planes_[0].channel, 1);
    }
    row(BalancerBasicDlg.CorrectionWeights, weights_text(s.correctionMethod), kWeights, &s.correctionMethod, 1);
    if (!sliding) {
        if (two) {
            // Both trial mass rows share the id kRemoveTrial and so the same choice list; they
            // differ by the field address, which picks the plane.
            row(BalancerBasicDlg.RemoveTrial + plane_suffix(1), trial_text(removeTrial_[0]), kRemoveTrial,
                &removeTrial_[0], 1);
            row(BalancerBasicDlg.RemoveTrial + plane_suffix(2), trial_text(removeTrial_[1]), kRemoveTrial,
                &removeTrial_[1], 1);
            row(BalancerBasicDlg.Components + plane_suffix(1), ui::BalComponentsNoPlaneToText(&s.plane1Positions),
                kComponents1, &s.plane1Positions, 1);
            // A stored 0 in plane2Positions means "as plane 1", so the row shows plane 1's number.
            // With 6 on plane 1 and 0 on plane 2 the row shows the text for 6, while the field
            // behind it stays plane2Positions and remains 0 until the user changes it.
            const uint8_t* shown = s.plane2Positions == 0 ? &s.plane1Positions : &s.plane2Positions;
            row(BalancerBasicDlg.Components + plane_suffix(2), ui::BalComponentsNoPlaneToText(shown), kComponents2,
                &s.plane2Positions, 1);
        } else {
            row(BalancerBasicDlg.RemoveTrial, trial_text(removeTrial_[0]), kRemoveTrial, &removeTrial_[0], 1);
            row(BalancerBasicDlg.Components, ui::BalComponentsNoPlaneToText(&s.plane1Positions), kComponents1,
                &s.plane1Positions, 1);
        }
    } else {
        row(BalancerBasicDlg.SlidingBlocksNumber, std::to_string(s.equalWeights), kSlidingBlocks, &s.equalWeights, 4);
    }
    const auto mode = static_cast<int32_t>(s.settingA);
    row(BalancerBasicDlg.Measmode, ui::BalMeasModeToText(&mode), kMeasMode, &s.settingA, 4);
    row(k2200::texts::MeasDlg.Avg, BalancerAveragesText(s.settingC), kAverages, &s.settingC, 4);
    row(k2200::texts::MeasDlg.Resolution, resolution_text(s.settingB), kResolution, &s.settingB, 1);
    row(k2200::texts::MeasDlg.Sampling, BalancerSamplingText(s.settingD), kSampling, &s.settingD, 4);
}

// The type of a choice must match the byte size BuildItems gave its row, hence the explicit
// int32_t, uint32_t, uint8_t and bool values. When adding or changing a row, keep both places in
// step.
void BalBasicDialog::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    const auto kinds = [&list](std::initializer_list<uint32_t> values) {
        for (uint32_t v : values) AddValueChoice(list, image_text(v), v);
    };
    switch (id) {
    case kPlanes:
        AddValueChoice(list, ui::PlaneCountToText(1), int32_t{1});
        AddValueChoice(list, ui::PlaneCountToText(2), int32_t{2});
        break;
    case kImage:
        // Only kinds with the current number of planes are offered, so picking an image can't
        // change that number; the planes row does that.
        if (settings_.GetPlaneCount() == 1)
            kinds({4, 0, 1});
        else
            kinds({5, 2, 3, 6});
        break;
    case kLook:
        for (int32_t v : {0, 1}) AddValueChoice(list, ui::BalLookToText(&v), static_cast<uint32_t>(v));
        break;
    case kRotation:
        for (int32_t v : {2, 0, 1}) AddValueChoice(list, ui::BalRotationToText(&v), v);
        break;
    case kPointA: case kPointB: {
        const uint32_t total = Instrument::Global().GetAcChannelTotal();
        // The channel field is one byte. The second condition stops the list at channel 255, since
        // a larger index would wrap to a low channel in the cast.
        for (uint32_t c = 0; c < total && c <= UINT8_MAX; ++c)
            AddValueChoice(list, balancer_channel_text(static_cast<uint8_t>(c)), static_cast<uint8_t>(c));
        break;
    }
    case kWeights:
        AddValueChoice(list, weights_text(k2200::kCorrectionAdd), uint8_t{k2200::kCorrectionAdd});
        AddValueChoice(list, weights_text(k2200::kCorrectionRemove), uint8_t{k2200::kCorrectionRemove});
        break;
    case kRemoveTrial:
        AddValueChoice(list, trial_text(true), true);
        AddValueChoice(list, trial_text(false), false);
        break;
    case kComponents2:
        // The two planes use different codes. For plane 2, 0 means "as plane 1" and 1 means none;
        // for plane 1, 0 already means none. Copying a value from one field to the other would
        // change its meaning.
        AddValueChoice(list, BalancerBasicDlg.ComponentsAsPlane1, uint8_t{0});
        AddValueChoice(list, BalancerBasicDlg.ComponentsNone, uint8_t{1});
        add_entry_choice(list, BalancerBasicDlg.ComponentsEnterNumber);
        break;
    case kComponents1:
        AddValueChoice(list, BalancerBasicDlg.ComponentsNone, uint8_t{0});
        add_entry_choice(list, BalancerBasicDlg.ComponentsEnterNumber);
        break;
    case kSlidingBlocks:
        for (int32_t n : {2, 3, 4}) AddValueChoice(list, std::to_string(n), n);
        break;
    case kMeasMode:
        for (int32_t v : {1, 0}) AddValueChoice(list, ui::BalMeasModeToText(&v), static_cast<uint32_t>(v));
        break;
    case kSampling: AddBalancerSamplingChoices(list); break;
    case kAverages: AddBalancerAveragesChoices(list); break;
    case kResolution:
        for (uint8_t n = 0; n <= 8; ++n) AddValueChoice(list, resolution_text(n), n);
        break;
    default: break;
    }
}

// Gives the typed entry a usable starting number instead of a code. Averages of 0 or 1 start as 1,
// and component numbers below 4 start as 3, which also covers the codes for none. With plane 2 at
// 0 and plane 1 at 6, the entry for plane 2 starts at 6.
std::string BalBasicDialog::GetEditText() {
    switch (GetCurCellId()) {
    case kAverages: return settings_.settingC <= 1 ? "1" : std::to_string(settings_.settingC);
    case kComponents1:
        return settings_.plane1Positions < 4 ? "3" : std::to_string(settings_.plane1Positions);
    case kComponents2: {
        const uint8_t shown = settings_.plane2Positions == 0 ? settings_.plane1Positions : settings_.plane2Positions;
        return shown < 4 ? "3" : std::to_string(shown);
    }
    default: return ModalParamDlg::GetEditText();
    }
}

void BalBasicDialog::ApplyText(const std::string& text, int id) {
    switch (id) {
    case kAverages: {
        int64_t v = 0;
        if (TypedInteger(GetEditTitle(), text, INT32_MIN, INT32_MAX, v))
            settings_.settingC = static_cast<uint32_t>(std::max<int64_t>(v, 1));
        break;
    }
    case kComponents1: {
        uint8_t n = 0;
        // Fewer than three positions are stored as 0, the code for none: typing 2 gives 0, typing
        // 3 gives 3. Refused text leaves the field unchanged.
        if (components_byte(GetEditTitle(), text, n)) settings_.plane1Positions = n < 3 ? 0 : n;
        break;
    }
    case kComponents2: components_byte(GetEditTitle(), text, settings_.plane2Positions); break;
    default: break;
    }
}

// Previews the highlighted choice in the picture while the list is open. The choice goes into a
// local copy, so settings_ doesn't change by moving through the list. Only the image, look and
// rotation rows are previewed; on the free entry the picture stays as it is.
void BalBasicDialog::OnSubmenuSelChanged() {
    if (!submenu || !picture_) return;
    BalancerSettings preview = settings_;
    switch (GetCurCellId()) {
    case kImage: if (!chosen(*submenu, preview.kind)) return; break;
    case kLook: if (!chosen(*submenu, preview.option1)) return; break;
    case kRotation: if (!chosen(*submenu, preview.mode)) return; break;
    default: return;
    }
    ShowPicture(preview);
}

void BalBasicDialog::OnSubmenuClosed() {
    // Draws the dialog's own settings again, which removes a preview whose choice was not taken.
    if (picture_) ShowPicture(settings_);
}

// ---- rotor ----

namespace {

// Anything that isn't a positive finite number shows as a dash, which includes 0, the value the
// dash in the grade list stores.
std::string grade_text(double grade) {
    if (!k2200::balancer::present(grade) || !std::isfinite(grade) || !(grade > 0.0)) return "-";
    return "G " + TrimmedFixed(grade, 1);
}

std::string in_unit_text(double value, const Unit& from, const Unit& to) {
    return DigitsText(k2200::balancer::convert_linear(value, from, to), 3);
}

} // namespace

// Keeps a pointer to the job, so the job must outlive the dialog. Later edits go to settings_, and
// the job itself is const here.
void BalRotorDialog::SetData(const k2200::ProjectBalancer& job) {
    job_ = &job;
    settings_ = job.GetSettings();
}

// The record holds speed in Hz, mass in kg and radii in mm whatever units are selected; values are
// converted for display only. A zero means not set and shows as a dash, except that a zero speed
// means the balancing speed and a zero second radius means the first one.
void BalRotorDialog::BuildItems() {
    BalancerSettings& s = settings_;
    const bool two = s.GetPlaneCount() == 2;
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            const std::string& unit = {}) { AddFieldRow(*this, caption, value, id, field, 8, true, unit); };
    const std::string radius = BalancerRotorDlg.Radius + " [" + s.radiusUnit.ToText() + "]";
    row(k2200::FormatChecked("%s [%s]", "%s [%s]", BalancerRotorDlg.OperatingSpeed, s.speedUnit.ToText()),
        s.nominalSpeed == 0.0 ? BalancerRotorDlg.sameasbalancingspeed : in_unit_text(s.nominalSpeed, k2200::kHz, s.speedUnit),
        kSpeed, &s.nominalSpeed);
    row(BalancerRotorDlg.Mass + " [" + s.rotorMassUnit.ToText() + "]",
        s.rotorMass == 0.0 ? "-" : in_unit_text(s.rotorMass, k2200::kKg, s.rotorMassUnit), kMass, &s.rotorMass);
    row(radius + (two ? plane_suffix(1) : std::string()),
        s.radius1 == 0.0 ? "-" : in_unit_text(s.radius1, k2200::kMm, s.radiusUnit), kRadius1, &s.radius1);
    if (two) {
        const double r2 = s.radius2 == 0.0 ? s.radius1 : s.radius2;
        row(radius + plane_suffix(2), r2 == 0.0 ? "-" : in_unit_text(r2, k2200::kMm, s.radiusUnit), kRadius2,
            &s.radius2);
    }
    std::string permissible;
    // The edited copy is passed along with the job, so the figure is worked out for the values now
    // in the dialog. DBL_MAX stands for "no result", also when no job is set, and then the text
    // beside the grade stays empty.
    const double unbalance = job_ ? job_->GetPermissibleUnbalanceIn(0, 0, s) : DBL_MAX;
    if (unbalance != DBL_MAX && std::isfinite(unbalance))
        permissible = k2200::FormatChecked("%s: %s %s", "%s: %s %s", k2200::texts::Balancer.PermUnbalance,
                                           DigitsText(unbalance, 3), s.unbalanceUnit.ToText());
    row(BalancerRotorDlg.QualityGrade, grade_text(s.qualityGrade), kGrade, &s.qualityGrade, permissible);
}

void BalRotorDialog::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    switch (id) {
    case kMass: case kRadius1: AddValueChoice(list, "-", 0.0); break;
    case kRadius2: AddValueChoice(list, BalancerBasicDlg.ComponentsAsPlane1, 0.0); break;
    case kSpeed: AddValueChoice(list, BalancerRotorDlg.sameasbalancingspeed, 0.0); break;
    case kGrade:
        AddValueChoice(list, "-", 0.0);
        for (double g : {0.4, 1.0, 2.5, 6.3, 16.0, 40.0, 100.0, 250.0, 630.0, 1600.0, 4000.0})
            AddValueChoice(list, grade_text(g), g);
        // Returning here skips the free entry below, which the mass, radius and speed lists get;
        // they hold just their "not set" choice besides.
        return;
    default: return;
    }
    add_entry_choice(list, BalancerRotorDlg.EnterValue);
}

// Shows the number in the selected unit, the same one ApplyText reads it in. The two must use the
// same unit per row, or opening and confirming an entry would change the stored value.
std::string BalRotorDialog::GetEditText() {
    const BalancerSettings& s = settings_;
    switch (GetCurCellId()) {
    case kSpeed: return in_unit_text(s.nominalSpeed, k2200::kHz, s.speedUnit);
    case kMass: return in_unit_text(s.rotorMass, k2200::kKg, s.rotorMassUnit);
    case kRadius1: return in_unit_text(s.radius1, k2200::kMm, s.radiusUnit);
    case kRadius2: return in_unit_text(s.radius2 == 0.0 ? s.radius1 : s.radius2, k2200::kMm, s.radiusUnit);
    case kGrade: return DigitsText(s.qualityGrade, 3);
    default: return ModalParamDlg::GetEditText();
    }
}

void BalRotorDialog::ApplyText(const std::string& text, int id) {
    BalancerSettings& s = settings_;
    // The sign is dropped for every row, then the number is converted from the selected unit to
    // the stored one. With the speed in RPM, 1500 is stored as 25 Hz; with the radius in inches,
    // -2 is stored as 50.8 mm.
    const double v = std::fabs(LenientNumber(text));
    switch (id) {
    case kSpeed: s.nominalSpeed = k2200::balancer::convert_linear(v, s.speedUnit, k2200::kHz); break;
    case kMass: s.rotorMass = k2200::balancer::convert_linear(v, s.rotorMassUnit, k2200::kKg); break;
    case kRadius1: s.radius1 = k2200::balancer::convert_linear(v, s.radiusUnit, k2200::kMm); break;
    case kRadius2: s.radius2 = k2200::balancer::convert_linear(v, s.radiusUnit, k2200::kMm); break;
    case kGrade: s.qualityGrade = v; break;
    default: break;
    }
}

// ---- units ----

namespace {

std::string detection_text(int32_t detection) { return ui::DetectKindToText(detection); }

const std::vector<Unit>& amplitude_units() {
    static const std::vector<Unit> units = {k2200::kG,   k2200::kMPerS2, k2200::kMmPerS, k2200::kIps,
                                            k2200::kUm,  k2200::kMm,     k2200::kMil};
    return units;
}

// The unit's system fits the "units type" setting: 2 takes every unit.
bool fits_units_type(const Unit& unit) {
    const uint32_t type = static_cast<uint32_t>(InstrumentGlobals::Global().unitsType);
    const uint32_t system = k2200::get_unit_row(unit.id).system;
    // A unit that belongs to both systems is offered under any setting. Of the lists in this
    // dialog only the amplitude list goes through this filter.
    return type == k2200::kSystemBoth || system == k2200::kSystemBoth || system == type;
}

// Maps a row id to the unit behind it. The detection row has no unit and gives null, which
// SelectCurrentChoice uses to tell the two sorts of rows apart.
Unit* units_field(BalancerSettings& s, int id) {
    switch (id) {
    case BalUnitsDialog::kAmplitude: return &s.vibrationUnit;
    case BalUnitsDialog::kSpeed: return &s.speedUnit;
    case BalUnitsDialog::kMass: return &s.massUnit;
    case BalUnitsDialog::kRotorMass: return &s.rotorMassUnit;
    case BalUnitsDialog::kRadius: return &s.radiusUnit;
    case BalUnitsDialog::kUnbalance: return &s.unbalanceUnit;
    default: return nullptr;
    }
}

} // namespace

void BalUnitsDialog::SetData(const BalancerSettings& settings, bool showRotorUnits) {
    settings_ = settings;
    showRotorUnits_ = showRotorUnits;
}

void BalUnitsDialog::BuildItems() {
    BalancerSettings& s = settings_;
    using k2200::texts::Common;
    const auto unit_row = [this](const std::string& caption, Unit& unit, int id) {
        AddFieldRow(*this, caption, unit.ToText(), id, &unit, sizeof(Unit));
    };
    unit_row(Common.Amplitude, s.vibrationUnit, kAmplitude);
    // The text shows the effective detection, while the choice is written to the raw field, so the
    // row can show something other than what detection holds.
    AddFieldRow(*this, k2200::texts::MeasDlg.Detect, detection_text(s.EffectiveDetection()), kDetection, &s.detection, 4);
    unit_row(Common.Speed, s.speedUnit, kSpeed);
    unit_row(Common.Mass, s.massUnit, kMass);
    if (!showRotorUnits_) return;
    unit_row(BalancerRotorDlg.Mass, s.rotorMassUnit, kRotorMass);
    unit_row(BalancerRotorDlg.Radius, s.radiusUnit, kRadius);
    unit_row(k2200::texts::Balancer.Unbalance, s.unbalanceUnit, kUnbalance);
}

void BalUnitsDialog::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    const auto units = [&list](std::initializer_list<Unit> offered) {
        for (const Unit& u : offered) AddValueChoice(list, u.ToText(), u);
    };
    switch (id) {
    case kAmplitude:
        for (const Unit& u : amplitude_units())
            if (fits_units_type(u)) AddValueChoice(list, u.ToText(), u);
        break;
    case kDetection:
        for (uint32_t d : {3u, 1u, 2u}) AddValueChoice(list, detection_text(static_cast<int32_t>(d)), d);
        break;
    case kSpeed: units({k2200::kRPM, k2200::kHz, k2200::kCPM, k2200::kCPS}); break;
    case kMass: units({k2200::kGram, k2200::kOz}); break;
    case kRotorMass: units({k2200::kGram, k2200::kKg, k2200::kOz, k2200::kLb}); break;
    case kRadius: units({k2200::kMm, k2200::kMeter, k2200::kInch, Unit{k2200::kUnitFoot, k2200::kNoPrefix}}); break;
    case kUnbalance: units({k2200::kGm, k2200::kOzm}); break;
    default: break;
    }
}

// Rows with a unit are matched through SelectUnitChoice; the detection row, a plain number, is
// left to the base class.
void BalUnitsDialog::SelectCurrentChoice(int id) {
    if (const Unit* unit = units_field(settings_, id)) return SelectUnitChoice(*unit);
    ModalParamDlg::SelectCurrentChoice(id);
}

// ---- openers ----

int RunBalBasicDialog(BalancerSettings& settings, std::vector<k2200::PlaneMapEntry>& planes,
                      std::unique_ptr<BalancerPictureWnd> picture) {
    StatusMessageScope status(k2200::texts::MenuBalancerSettings.BasicSettings);
    BalBasicDialog dlg;
    dlg.SetData(settings, planes, std::move(picture));
    if (!dlg.DoModal()) return 0;
    // Settings and planes are handed back together, since the dialog may have changed the kind and
    // added a record to match it. The vector can hold two records even for one plane.
    settings = dlg.GetResult();
    planes = dlg.GetPlanes();
    return 1;
}

// The dialog starts from the job's own settings, not from the settings argument, which is only
// written, and only on acceptance.
int RunBalRotorDialog(const k2200::ProjectBalancer& job, BalancerSettings& settings) {
    StatusMessageScope status(k2200::texts::MenuBalancerSettings.RotorSettings);
    BalRotorDialog dlg;
    dlg.SetData(job);
    if (!dlg.DoModal()) return 0;
    settings = dlg.GetResult();
    return 1;
}

int RunBalUnitsDialog(BalancerSettings& settings, bool showRotorUnits) {
    StatusMessageScope status(k2200::texts::MenuBalancerSettings.UnitsSettings);
    BalUnitsDialog dlg;
    dlg.SetData(settings, showRotorUnits);
    if (!dlg.DoModal()) return 0;
    settings = dlg.GetResult();
    return 1;
}
