#include "core/texts/LanguageFile.h"

#include "core/texts/AdvisorSection.h"
#include "core/texts/BumpTestDlgSection.h"
#include "core/texts/CommonSection.h"
#include "core/texts/ErrorSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/IsoSettingsDlgSection.h"
#include "core/texts/KorimDlgSection.h"
#include "core/texts/LimitsSection.h"
#include "core/texts/MCADlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuSensorsSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/RecordDlgSection.h"
#include "core/texts/RunupGlobalsTimeUnitsSection.h"
#include "core/texts/SensorDlgSection.h"
#include "core/texts/TextsByKey.h"
#include "core/texts/TrigDlgSection.h"

namespace k2200 {

namespace Ex {
std::map<std::string, const std::string*> TextsByKey;
}

LanguageFile& language_file() {
    static LanguageFile registry;
    return registry;
}

void LanguageFile::AddSection(TextSection& section) {
    const char* name = section.GetName();
    if (!name || !*name || FindSection(name)) return;
    sections_.push_back(&section);
}

TextSection* LanguageFile::FindSection(std::string_view name) const {
    for (TextSection* s : sections_) {
        if (name == s->GetName()) return s;
    }
    return nullptr;
}

void LanguageFile::RegisterSections() {
    // The fixed order of the sections; language files follow it.
    AddSection(texts::Common);
    AddSection(texts::MenuSensors);
    AddSection(texts::RunupGlobalsTimeUnits);
    AddSection(texts::Messages);
    AddSection(texts::MeasDlg);
    AddSection(texts::TrigDlg);
    AddSection(texts::SensorDlg);
    AddSection(texts::Error);
    AddSection(texts::GraphPropertiesDlg);
    AddSection(texts::RecordDlg);
    AddSection(texts::KorimDlg);
    AddSection(texts::MCADlg);
    AddSection(texts::BumpTestDlg);
    AddSection(texts::InterfaceError);
    AddSection(texts::IsoSettingsDlg);
    AddSection(texts::Limits);
    AddSection(texts::Advisor);

    // The caption table of the limits setup. A key already present takes the
    // new member.
    const texts::LimitsSection& limits = texts::Limits;
    const texts::IsoSettingsDlgSection& iso = texts::IsoSettingsDlg;
    const struct {
        const char* key;
        const std::string* text;
    } captions[] = {
        {"limits", &limits.Limits},
        {"type", &limits.Type},
        {"brolt", &limits.TypeBrolt},
        {"iso10816", &limits.TypeIso20816},
        {"user", &limits.TypeUser},
        {"none", &limits.TypeNone},
        {"coef", &limits.LimitsMultiplier},
        {"alarm_ids", &limits.Alarm},
        {"lim_vals", &limits.LimitValue},
        {"lim_unit", &texts::MeasDlg.Unit},
        {"mach_grp", &iso.Group},
        {"mach_fnd", &iso.Foundation},
        {"rigid", &iso.FoundationRigid},
        {"flexible", &iso.FoundationFlexible},
        {"add_limit", &limits.AddLimitValue},
        {"delete_limit", &limits.Delete},
        {"edit_limit", &limits.Edit},
        {"Ok", &limits.Ok},
        {"Warning", &limits.Warning},
        {"Alert", &limits.Alert},
        {"Danger", &limits.Danger},
        {"MsgNotSortLimits", &limits.MsgNotSortLimits},
        {"MsgIsoSelGrpWrn", &limits.MsgIsoSelGrpWrn},
        {"invalid_value", &texts::Messages.InvalidValue},
        {"null_value", &texts::Messages.InvalidValue},
    };
    for (const auto& c : captions) Ex::TextsByKey[c.key] = c.text;
}

void LanguageFile::ResetAll() {
    for (TextSection* s : sections_) s->ResetToDefaults();
}

bool LanguageFile::HasUntranslated() const {
    for (const TextSection* s : sections_) {
        if (s->HasUntranslated()) return true;
    }
    return false;
}

} // namespace k2200
