/*
 * Edits a copy of the module's settings next to the measurement rows, and turns typed text into
 * numbers. BuildItems adds rows bound to fields of settings_, and the other overrides handle the
 * rows they know by id and pass the rest to the base dialog. Typed values go into settings_ at
 * once, where the caller picks them up through GetSettings.
 */
#include "modules/zev/ZevDialog.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/exceptions/TextConversionError.h"
#include "core/params/ParamsConditions.h"
#include "core/text/NumberText.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/ZEVSection.h"
#include "ui/dialogs/MsgDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/TypeNames.h"
#include "ui/text/UnitTexts.h"

namespace zev {

namespace {

using k2200::DataType;

// The kinds of measurement a deflection shape is stored from, in menu order.
constexpr DataType kZevTypes[] = {DataType::Aps, DataType::Orders, DataType::Fresp};

} // namespace

// out is written on success only, so a caller can preset a default or keep its old value.
bool ReadTypedNumber(const std::string& text, double& out) {
    try {
        const double v = k2200::text_to_double(text);
        if (!std::isfinite(v)) return false;
        out = v;
        return true;
    } catch (const k2200::Exceptions::TextConversionError&) {
        return false;
    }
}

uint32_t ParseDirectionNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    const std::string_view body =
        first == std::string::npos ? std::string_view() : std::string_view(text).substr(first, last - first + 1);
    // One leading plus is allowed but needs a digit after it: " +12 " passes, while "+", "-1" and
    // blank text throw.
    const size_t digits = !body.empty() && body[0] == '+' ? 1 : 0;
    if (body.size() <= digits || body.find_first_not_of("0123456789", digits) != std::string_view::npos)
        throw k2200::Exceptions::TextConversionError();
    return k2200::wstring_to_uint(body);
}

void ZevDialog::Init(const k2200::DataCell& cell, const Settings& settings, bool viewOnly) {
    settings_ = settings;
    CGraphDialog::Init(cell, &k2200::params_conditions(), viewOnly);
}

void ZevDialog::BuildItems() {
    using k2200::texts::ZEV;
    CGraphDialog::BuildItems();
    // A stored NaN would pass any clamp: it opens as 0.
    double& scale = settings_.vibrationScale;
    // The clamp changes the setting itself, not just the text shown: a typed 1.7 is stored as it
    // is and becomes 1 when the rows are next built.
    scale = std::isnan(scale) ? 0.0 : std::clamp(scale, 0.0, 1.0);
    if (workingRecord.typeParam.type == DataType::Fresp) {
        AddFieldRow(*this, ZEV.Reference, std::to_string(settings_.referenceDirection), kReferenceRow,
                    &settings_.referenceDirection, sizeof settings_.referenceDirection);
        AddFieldRow(*this, ZEV.Freq + " [" + ui::GetFrequencyUnitName() + "]",
                    ui::FrequencyToText(settings_.animationFrequency, 3, true), kFrequencyRow,
                    &settings_.animationFrequency, sizeof settings_.animationFrequency);
    }
    AddFieldRow(*this, ZEV.VibrationScale, DigitsText(scale, 3), kVibrationRow, &scale, sizeof scale);
}

void ZevDialog::FillSubmenu(int id) {
    if (id != kType) {
        CGraphDialog::FillSubmenu(id);
        return;
    }
    // The base dialog is not asked to fill this row, so its own choice of types does not appear
    // beside kZevTypes.
    if (!submenu) return;
    for (DataType t : kZevTypes) AddValueChoice(*submenu, ui::MeasQuantityToText(&t), static_cast<int32_t>(t));
}

void ZevDialog::ApplyText(const std::string& text, int id) {
    switch (id) {
    case kReferenceRow:
        try {
            // The parser throws before the assignment, so a refused text keeps the old direction.
            settings_.referenceDirection = ParseDirectionNumber(text);
        } catch (const k2200::Exceptions::TextConversionError& e) {
            MsgBox(k2200::texts::Messages.Error, e.GetText());
        }
        return;
    case kFrequencyRow: {
        double v = 0.0;
        // An unreadable text leaves v at 0, which is then stored. A number is taken in the
        // displayed unit and divided by its factor: with a factor of 60, 3000 is stored as 50.
        ReadTypedNumber(text, v);
        settings_.animationFrequency = v / ui::GetFrequencyUnitFactor();
        return;
    }
    case kVibrationRow: {
        double v = 0.0;
        if (ReadTypedNumber(text, v)) settings_.vibrationScale = v;
        return;
    }
    default: CGraphDialog::ApplyText(text, id); return;
    }
}

bool ZevDialog::IsTextEntry(int id) {
    return id == kReferenceRow || id == kFrequencyRow || id == kVibrationRow || CGraphDialog::IsTextEntry(id);
}

} // namespace zev
