#include "ui/paramdlg/DateTimeDlg.h"

#include <cstdio>

#include "core/texts/DateTimeDlgSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "system/process/SystemClock.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/DateTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/widgets/DateFunctions.h"
#include "ui/widgets/DisplaySettings.h"

using k2200::texts::DateTimeDlg;

namespace {

std::string two_digits(uint16_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(v));
    return text;
}

std::string date_format_name(int32_t v) {
    return v >= 0 && v <= 2 ? ui::DateFormatToText(&v) : std::string(ui::UnknownValueText);
}

const char* half_day_text(int32_t pm) { return pm ? "p.m." : "a.m."; }

} // namespace

void CDateTimeDialog::Load(const InstrumentGlobals& globals, const plat::SystemTime* now) {
    globals_ = globals;
    time_ = now ? *now : plat::local_now();
    pm_ = 0;
    twelveHour_ = false;
}

void CDateTimeDialog::MatchHourForm() {
    if (TwelveHourWanted() == twelveHour_) return;
    if (twelveHour_) {
        Hour12To24(time_, pm_);
    } else {
        int pm = 0;
        Hour24To12(time_, pm);
        pm_ = pm;
    }
    twelveHour_ = !twelveHour_;
}

plat::SystemTime CDateTimeDialog::GetTime() const {
    plat::SystemTime t = time_;
    if (twelveHour_) Hour12To24(t, pm_);
    return t;
}

bool CDateTimeDialog::SetTime() const { return utils::SetSystemClock(GetTime()); }

void CDateTimeDialog::BuildItems() {
    MatchHourForm();
    if (DisplaySettings::Global().GetDisplayType() >= 2)
        AddFieldRow(*this, k2200::texts::GlobalDlg.DateFormat, date_format_name(globals_.dateFormat), kDateFormat,
                    &globals_.dateFormat, 4);
    AddFieldRow(*this, DateTimeDlg.Year, std::to_string(time_.year), kTimePart, &time_.year, 2);
    AddFieldRow(*this, DateTimeDlg.Month, two_digits(time_.month), kTimePart, &time_.month, 2);
    AddFieldRow(*this, DateTimeDlg.Day, two_digits(time_.day), kTimePart, &time_.day, 2);
    AddFieldRow(*this, DateTimeDlg.Hour, two_digits(time_.hour), kTimePart, &time_.hour, 2);
    AddFieldRow(*this, DateTimeDlg.Minute, two_digits(time_.minute), kTimePart, &time_.minute, 2);
    AddFieldRow(*this, DateTimeDlg.Second, two_digits(time_.second), kTimePart, &time_.second, 2);
    if (twelveHour_) AddFieldRow(*this, std::string(), half_day_text(pm_), kHalfDay, &pm_, 4);
}

void CDateTimeDialog::FillSubmenu(int id) {
    if (!submenu) return;
    if (id == kDateFormat) {
        for (int32_t v = 0; v <= 2; ++v) AddValueChoice(*submenu, date_format_name(v), v);
    } else if (id == kHalfDay) {
        AddValueChoice(*submenu, half_day_text(0), int32_t{0});
        AddValueChoice(*submenu, half_day_text(1), int32_t{1});
    }
}

void CDateTimeDialog::ApplyText(const std::string& text, int id) {
    if (id != kTimePart) return;
    auto* field = static_cast<uint16_t*>(GetCurValueAddr());
    // Only a part of the time; the row under the cursor says which.
    const void* begin = &time_;
    const void* end = &time_ + 1;
    if (!field || GetCurValueSize() != sizeof(uint16_t) || static_cast<const void*>(field) < begin ||
        static_cast<const void*>(field) >= end)
        return;
    const plat::SystemTime before = time_;
    int64_t typed = 0;
    if (!TypedInteger(GetEditTitle(), text, 0, UINT16_MAX, typed)) return;
    *field = static_cast<uint16_t>(typed);
    FixDateTime(time_, before, !twelveHour_);
}

int RunDateTimeDialog(InstrumentGlobals& copy) {
    CDateTimeDialog dlg;
    dlg.Load(copy);
    if (!dlg.DoModal()) return 0;
    copy = dlg.GetResult();
    // The settings are saved by the caller even when the clock refuses.
    dlg.SetTime();
    return 1;
}
