#include "ui/text/EnumTexts.h"

#include "core/texts/CommonSection.h"
#include "core/texts/SubtypesSection.h"
#include "ui/text/NumberFormat.h"

namespace ui {

namespace {

using k2200::texts::Common;

} // namespace

void FormatYesNo(std::string& out, const bool* value) {
    out = value ? (*value ? Common.Yes : Common.No) : std::string(NoValueText);
}
std::string YesNoToText(const bool* value) { return NewText(FormatYesNo, value); }

void FormatOnOff(std::string& out, const bool* value) {
    out = value ? (*value ? Common.On : Common.Off) : std::string(NoValueText);
}
std::string OnOffToText(const bool* value) { return NewText(FormatOnOff, value); }

std::string PresetNameToText(const AnalyserPresetView* preset) {
    using k2200::texts::Subtypes;
    if (!preset) return std::string(NoValueText);
    if (preset->hasOwnName) return preset->name;
    const std::string* names[] = {
        &Subtypes.GENERAL,      &Subtypes.SPEED,        &Subtypes.ISO_RMS,      &Subtypes.BEARING_RMS,
        &Subtypes.LBEARING_RMS, &Subtypes.OVERALL_RMS,  &Subtypes.ISO_0P,       &Subtypes.BEARING_0P,
        &Subtypes.LBEARING_0P,  &Subtypes.OVERALL_0P,   &Subtypes.ISO_TIME,     &Subtypes.BEARING_TIME,
        &Subtypes.LBEARING_TIME, &Subtypes.OVERALL_TIME, &Subtypes.ISO_SPEC,    &Subtypes.OVERALL_SPEC,
    };
    if (preset->subtype < 0 || preset->subtype > 15) return std::string(UnknownValueText);
    return *names[preset->subtype];
}

void FormatTextList(std::string& out, const std::vector<std::string>* items) {
    if (!items) {
        out = NoValueText;
        return;
    }
    out.clear();
    for (size_t i = 0; i < items->size(); ++i) {
        if (i) out += '\n';
        out += (*items)[i];
    }
}
std::string TextListToText(const std::vector<std::string>* items) { return NewText(FormatTextList, items); }

void FormatTabbedTextList(std::string& out, const std::vector<std::string>* items) {
    if (!items) {
        out = NoValueText;
        return;
    }
    out.clear();
    for (const std::string& item : *items) out += '\t' + item + '\n';
}

void AppendBlankIfNotEmpty(std::string& text) {
    if (!text.empty()) text += ' ';
}

} // namespace ui
