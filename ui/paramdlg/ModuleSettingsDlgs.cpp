/*
 * Builds the rows, submenus and typed-text handling for five small settings dialogs. BuildItems
 * binds each row to the address of a field in the dialog's own settings_ copy. FillSubmenu offers
 * choices whose byte size has to match that field, and ApplyText parses typed text and writes it,
 * limited where needed, into the same copy. The openers at the end run a dialog through
 * RunDialogOnCopy, so the caller's record changes only on OK. Row ids tie the three methods
 * together: a new row needs its id handled in each method that applies to it.
 */
#include "ui/paramdlg/ModuleSettingsDlgs.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/texts/LubriDlgSection.h"
#include "core/texts/LubriSection.h"
#include "core/texts/RunupGlobalsSection.h"
#include "core/texts/RunupGlobalsTimeUnitsSection.h"
#include "core/texts/StethoscopeDialogSection.h"
#include "core/texts/StethoscopeSection.h"
#include "core/texts/UltrasoundSection.h"
#include "settings/instrument/ChannelNumberText.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TextUtils.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/MyStatusBar.h"

namespace texts = k2200::texts;

namespace {

// A stored unit outside 0 to 2 still yields a text, so a row with an unexpected value stays
// displayable.
std::string time_unit_text(int32_t unit) {
    switch (unit) {
    case 0: return texts::RunupGlobalsTimeUnits.days;
    case 1: return texts::RunupGlobalsTimeUnits.hours;
    case 2: return texts::RunupGlobalsTimeUnits.minutes;
    default: return std::string(ui::UnknownValueText);
    }
}

std::string trend_axis_text(int32_t axis) {
    if (axis == 0) return texts::RunupGlobals.TrendTimeAxisRelative;
    if (axis == 1) return texts::RunupGlobals.TrendTimeAxisRealTime;
    return std::string(ui::UnknownValueText);
}

// Zero is a special value in these fields, so it shows as the given word: 0 gives the zero text,
// 15 gives "15".
std::string zero_or_number(int32_t v, const std::string& zero) { return v == 0 ? zero : std::to_string(v); }

std::string global_channel_text(uint8_t channel) { return ChannelNumberToText(&channel, 1); }

// Every AC channel of the instrument as a choice standing for its index.
void add_channel_choices(MyListBox& list) {
    // Channel fields are one byte wide. The second loop condition stops at index 255 however many
    // channels the instrument reports, so the cast below cannot wrap to an index already listed.
    const uint32_t total = Instrument::Global().GetAcChannelTotal();
    for (uint32_t c = 0; c < total && c <= UINT8_MAX; ++c)
        AddValueChoice(list, global_channel_text(static_cast<uint8_t>(c)), static_cast<uint8_t>(c));
}

// The absolute value of a typed whole number of at most max, the sign dropped;
// false (refused with the row's message) for any other text.
bool absolute_whole(const std::string& caption, const std::string& text, int64_t max, int64_t& out) {
    // The symmetric range lets "-30" pass and come out as 30. The callers' limits are 32-bit, so
    // negating the value cannot overflow int64_t, and the result fits the type they cast it to.
    int64_t v = 0;
    if (!TypedInteger(caption, text, -max, max, v)) return false;
    out = std::llabs(v);
    return true;
}

// Playback from another source than a board is possible.
bool plays_other_sources() {
    // Empty slots are skipped, and one slot of a kind other than kBoard is enough. The answer is
    // worked out on each call, so it follows the present slot setup.
    const Instrument& instrument = Instrument::Global();
    for (uint32_t i = 0; i < instrument.sourceCount; ++i)
        if (const SourceSlot* slot = instrument.GetSlot(i); slot && slot->kind != SourceSlot::kBoard) return true;
    return false;
}

} // namespace

// ---- run-up ----

void RunupGlobalsDlg::BuildItems() {
    // The rows keep raw addresses into settings_, and each size given must be the size of the
    // bound field.
    RunupGlobals& r = settings_;
    const auto& t = texts::RunupGlobals;
    AddFieldRow(*this, t.MaxMemorySizeMB, std::to_string(r.maxMemorySize), kMemory, &r.maxMemorySize, 4);
    AddFieldRow(*this, t.TimeUnit, time_unit_text(r.timeUnit), kTimeUnit, &r.timeUnit, 4);
    // The length is stored as a bare number. Its meaning depends on timeUnit, which is why the
    // unit is part of the caption: with unit 1, a length of 8 stands for 8 hours.
    AddFieldRow(*this, t.Length + "[" + time_unit_text(r.timeUnit) + "]", zero_or_number(r.length, t.LengthUndef),
                kLength, &r.length, 4);
    AddFieldRow(*this, t.TrendTimeAxis, trend_axis_text(r.trendAxe), kTrendAxis, &r.trendAxe, 4);
    AddFieldRow(*this, t.TrendLengthMinutes, zero_or_number(r.onlineTrendMinutes, t.TrendLengthMinutesAuto),
                kTrendLength, &r.onlineTrendMinutes, 4);
}

void RunupGlobalsDlg::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    switch (id) {
    case kTimeUnit:
        // The loop variable is int32_t on purpose: AddValueChoice takes the choice's size from its
        // type, and timeUnit is bound as 4 bytes.
        for (int32_t u = 0; u <= 2; ++u) AddValueChoice(list, time_unit_text(u), u);
        break;
    case kLength:
        // The explicit int32_t gives the choice the 4 bytes of the length field. Zero is the value
        // BuildItems shows with the same LengthUndef text.
        AddValueChoice(list, texts::RunupGlobals.LengthUndef, int32_t{0});
        AddFreeEntry(list);
        break;
    case kTrendAxis:
        AddValueChoice(list, trend_axis_text(0), int32_t{0});
        AddValueChoice(list, trend_axis_text(1), int32_t{1});
        break;
    case kTrendLength:
        AddValueChoice(list, texts::RunupGlobals.TrendLengthMinutesAuto, int32_t{0});
        AddFreeEntry(list);
        break;
    default: break;
    }
}

void RunupGlobalsDlg::ApplyText(const std::string& text, int id) {
    const auto& t = texts::RunupGlobals;
    int64_t v = 0;
    switch (id) {
    case kMemory:
        // The whole int32_t range is accepted here so that a number that is too large reaches the
        // limit below and is not simply refused. Typing 20000 shows the message and stores 10000.
        if (!TypedInteger(t.MaxMemorySizeMB, text, INT32_MIN, INT32_MAX, v)) break;
        if (v < 0 || v > kMaxMemoryMB) {
            ShowMustBeLessOrEq(texts::RunupGlobals.MaxMemorySizeMB, text, std::to_string(kMaxMemoryMB));
            settings_.maxMemorySize = kMaxMemoryMB;
        } else {
            // Zero is raised to 1, so a typed value cannot leave the memory limit at zero.
            settings_.maxMemorySize = v == 0 ? 1 : static_cast<int32_t>(v);
        }
        break;
    case kLength:
        if (TypedInteger(t.Length, text, INT32_MIN, INT32_MAX, v)) settings_.length = static_cast<int32_t>(v);
        break;
    case kTrendLength:
        // A sign is dropped, so "-15" stores 15. Typing 0 has the same effect as the automatic
        // choice.
        if (absolute_whole(t.TrendLengthMinutes, text, std::numeric_limits<int32_t>::max(), v))
            settings_.onlineTrendMinutes = static_cast<int32_t>(v);
        break;
    default: break;
    }
}

// ---- speed check ----

void SpeedCheckParamDlg::BuildItems() {
    // The four fields have different widths (1, 1, 8 and 4 bytes), so a changed field type needs
    // its size here and its choices' type changed with it.
    k2200::SpeedCheckSettings& s = settings_;
    AddFieldRow(*this, "Use", YesNoText(s.on != 0), kUse, &s.on, 1);
    AddFieldRow(*this, "Channel", global_channel_text(s.channel), kChannel, &s.channel, 1);
    AddFieldRow(*this, "Expected Speed [" + ui::GetSpeedUnitName() + "]", ui::SpeedToText(s.expectedSpeed, 3, true),
                kExpected, &s.expectedSpeed, 8);
    AddFieldRow(*this, "Tolerance [%]", std::to_string(s.tolerancePercent), kTolerance, &s.tolerancePercent, 4);
}

void SpeedCheckParamDlg::FillSubmenu(int id) {
    if (!submenu) return;
    if (id == kUse) {
        // The values are uint8_t to match the one-byte flag, which BuildItems reads as yes for any
        // value other than 0.
        AddValueChoice(*submenu, YesNoText(true), uint8_t{1});
        AddValueChoice(*submenu, YesNoText(false), uint8_t{0});
    } else if (id == kChannel) {
        add_channel_choices(*submenu);
    }
}

void SpeedCheckParamDlg::ApplyText(const std::string& text, int id) {
    if (id == kExpected) {
        // The row shows the speed in the display unit while the field holds it without the unit's
        // factor, so the typed number is divided by it. With a factor of 60, typing 1500 stores
        // 25. A factor that is not positive counts as 1, which avoids dividing by zero.
        const double factor = ui::GetSpeedUnitFactor();
        settings_.expectedSpeed = std::fabs(LenientNumber(text) / (factor > 0 ? factor : 1.0));
    } else if (id == kTolerance) {
        int64_t v = 0;
        // The limit is that of uint32_t, the field's type, so the cast below keeps the value
        // whole.
        if (absolute_whole("Tolerance [%]", text, std::numeric_limits<uint32_t>::max(), v))
            settings_.tolerancePercent = static_cast<uint32_t>(v);
    }
}

// ---- stethoscope ----

std::string PlaybackSpeedText(double factor) { return TrimmedFixed(std::fabs(factor), 3) + "x"; }

// The speed row appears only when a source other than a board exists. Row ids are fixed, so the
// stereo row keeps its id when it stands alone.
void StethoscopeDialog::BuildItems() {
    if (plays_other_sources())
        AddFieldRow(*this, texts::StethoscopeDialog.PlaybackSpeed, PlaybackSpeedText(settings_.playbackSpeed), kPlaybackSpeed,
                    &settings_.playbackSpeed, 8);
    AddFieldRow(*this, texts::StethoscopeDialog.Stereo, YesNoText(settings_.stereo), kStereo, &settings_.stereo, 1);
}

void StethoscopeDialog::FillSubmenu(int id) {
    if (!submenu) return;
    if (id == kPlaybackSpeed) {
        // The list is of doubles, so each choice carries the 8 bytes of playbackSpeed. The free
        // entry covers speeds in between.
        for (double f : {0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0}) AddValueChoice(*submenu, PlaybackSpeedText(f), f);
        AddFreeEntry(*submenu);
    } else if (id == kStereo) {
        // These choices carry bool values and fit the stereo field bound as 1 byte.
        AddYesNoChoices(*submenu);
    }
}

void StethoscopeDialog::ApplyText(const std::string& text, int id) {
    if (id != kPlaybackSpeed) return;
    // LenientNumber gives 0 for text without a leading number, so the test for a positive value
    // below rejects unreadable text along with zero and negative speeds, and the old speed stays.
    // Typing 25 stores 10.
    const double v = LenientNumber(text);
    if (v > 0) settings_.playbackSpeed = std::min(v, kMaxPlaybackSpeed);
}

// ---- ultrasound ----

void UltrasoundDlg::BuildItems() {
    AddFieldRow(*this, texts::Ultrasound.ScaleMin, std::to_string(settings_.dbMin), kScaleMin, &settings_.dbMin, 4);
    AddFieldRow(*this, texts::Ultrasound.ScaleMax, std::to_string(settings_.dbMax), kScaleMax, &settings_.dbMax, 4);
}

// The two ends of the scale are set separately and may be negative. Refused text shows its message
// in TypedInteger and leaves the field as it was.
void UltrasoundDlg::ApplyText(const std::string& text, int id) {
    int64_t v = 0;
    if (id == kScaleMin && TypedInteger(texts::Ultrasound.ScaleMin, text, INT32_MIN, INT32_MAX, v))
        settings_.dbMin = static_cast<int32_t>(v);
    if (id == kScaleMax && TypedInteger(texts::Ultrasound.ScaleMax, text, INT32_MIN, INT32_MAX, v))
        settings_.dbMax = static_cast<int32_t>(v);
}

// ---- lubrication ----

void LubriDialog::BuildItems() {
    AddFieldRow(*this, texts::LubriDlg.Channel, global_channel_text(settings_.channel), kChannel, &settings_.channel, 1);
}

// The choices are one-byte channel indices, the same width as the field bound in BuildItems.
void LubriDialog::FillSubmenu(int id) {
    if (submenu && id == kChannel) add_channel_choices(*submenu);
}

// ---- openers ----

int RunRunupGlobalsDialog(RunupGlobals& copy) { return RunDialogOnCopy<RunupGlobalsDlg>(copy); }

int RunSpeedCheckDialog(k2200::SpeedCheckSettings& copy) { return RunDialogOnCopy<SpeedCheckParamDlg>(copy); }

int RunStethoscopeDialog(StethoscopeSettings& copy) {
    // The scope object needs a name: an unnamed temporary would be destroyed at the end of this
    // statement, before the dialog runs.
    StatusMessageScope status(texts::Stethoscope.PlaybackSettings);
    return RunDialogOnCopy<StethoscopeDialog>(copy);
}

int RunUltrasoundDialog(UltrasoundSettings& copy) {
    StatusMessageScope status(ui::JoinLines(texts::Ultrasound.UltrasoundSettings));
    return RunDialogOnCopy<UltrasoundDlg>(copy);
}

int RunLubriDialog(LubriSettings& copy) {
    StatusMessageScope status(texts::Lubri.Settings);
    return RunDialogOnCopy<LubriDialog>(copy);
}
