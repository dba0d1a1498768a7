/*
 * Turns a data type, a subtype, a module number or a global menu entry into its text, by a switch
 * or by position in a table. The Format functions write into the caller's string, and their ToText
 * partners return the same text as a new string through NewText. Words are read from the text
 * sections at the time of the call, and the tables hold pointers to them rather than copies, so no
 * text is cached here. A number outside the known range does not fail: it gives the unknown-value
 * text, or an empty string for a module.
 */
#include "ui/text/TypeNames.h"

#include <initializer_list>
#include <utility>

#include "core/params/ParamEnums.h"
#include "core/params/catalogue/ParamDstDataType.h"
#include "core/texts/ButtonsSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/texts/MeasDlgSection.h"
#include "core/texts/MenuGlobalsSection.h"
#include "core/texts/MenuSection.h"
#include "core/texts/ModulsSection.h"
#include "core/texts/NotesDlgSection.h"
#include "core/texts/ShortcutsDlgSection.h"
#include "core/texts/SignalSourceSection.h"
#include "core/texts/SubtypesSection.h"
#include "settings/store/InstrumentGlobals.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/TextUtils.h"

namespace ui {

namespace {

using k2200::texts::Buttons;
using k2200::texts::GlobalDlg;
using k2200::texts::MeasDlg;
using k2200::texts::Menu;
using k2200::texts::MenuGlobals;
using k2200::texts::Moduls;
using k2200::texts::NotesDlg;
using k2200::texts::ShortcutsDlg;
using k2200::texts::SignalSource;
using k2200::texts::Subtypes;

// A core library text of the data-type table (no section carries it).
const std::string& core_long_text(k2200::DataType type) {
    // The type is the index and is not range-checked, so it must be an enumerator that has an
    // entry in the table. FormatMeasQuantity calls this from six named cases and not from its
    // default, which keeps stray numbers away from the index.
    return k2200::data_type_long_texts()[size_t(type)]->Get();
}

} // namespace

// Null and unknown are kept apart: a null type gives NoValueText, a number without a case gives
// UnknownValueText. The old content of out is replaced on each path.
void FormatMeasQuantity(std::string& out, const k2200::DataType* type) {
    using T = k2200::DataType;
    if (!type) {
        out = NoValueText;
        return;
    }
    switch (*type) {
    case T::Wideband: out = MeasDlg.DataTypeWideband; break;
    case T::Time: out = MeasDlg.DataTypeTime; break;
    case T::Orbit: out = MeasDlg.DataTypeOrbit; break;
    case T::Spec: out = MeasDlg.DataTypeSpec; break;
    case T::Speed: out = MeasDlg.DataTypeSpeed; break;
    case T::TolmTime: out = MeasDlg.DataTypeTolmTime; break;
    case T::Orders: out = MeasDlg.DataTypeOrders; break;
    case T::Aps: out = MeasDlg.DataTypeAps; break;
    case T::Fresp: out = MeasDlg.DataTypeFresp; break;
    case T::DemodWideband: out = MeasDlg.DataTypeDemodWideband; break;
    // Both demodulation spectra share one name, so the text alone does not tell them apart. Their
    // time signals, DemodTime and TolmDemodTime, do have separate names.
    case T::DemodSpec:
    case T::TolmDemodSpec: out = MeasDlg.DataTypeDemodSpec; break;
    case T::DemodTime: out = MeasDlg.DataTypeDemodTime; break;
    case T::Dc: out = MeasDlg.DataTypeDc; break;
    case T::CenterLine: out = MeasDlg.DataTypeCenterLine; break;
    case T::Smax: out = MeasDlg.DataTypeSmax; break;
    case T::BinaryInput: out = MeasDlg.DataTypeBinaryInput; break;
    case T::OctaveSpectrum: out = MeasDlg.DataTypeOctaveSpectrum; break;
    case T::SoundLevel: out = MeasDlg.DataTypeSoundLevel; break;
    case T::EqSoundLevel: out = MeasDlg.DataTypeEqSoundLevel; break;
    case T::Cepstrum: out = MeasDlg.DataTypeCepstrum; break;
    case T::Korim: out = MeasDlg.DataTypeKorim; break;
    case T::PhaseShift: out = MeasDlg.DataTypePhaseShift; break;
    case T::Record: out = MeasDlg.DataTypeRecord; break;
    case T::Ultrasound: out = MeasDlg.DataTypeUltrasound; break;
    case T::FilteredOrbit: out = MeasDlg.DataTypeFilteredOrbit; break;
    case T::OrderSpectrum: out = MeasDlg.DataTypeOrderSpectrum; break;
    case T::IRCamera: out = MeasDlg.DataTypeIRCamera; break;
    case T::Image: out = MeasDlg.DataTypeImage; break;
    case T::Mcsa: out = MeasDlg.DataTypeMcsa; break;
    case T::ComplexSmax: out = MeasDlg.DataTypeComplexSmax; break;
    case T::Density: out = MeasDlg.DataTypeDensity; break;
    case T::MinMax: out = MeasDlg.DataTypeMinMax; break;
    case T::TolmDemodTime: out = MeasDlg.DataTypeTolmDemodTime; break;
    case T::VexelPoint: out = MeasDlg.DataTypeVexelPoint; break;
    case T::VfdBearing: out = MeasDlg.DataTypeVfdBearing; break;
    case T::TolmSpec:
    case T::TolmOverall:
    case T::TolmDemodOverall:
    case T::VfdBearingSpec:
    case T::OrderTime:
    case T::OrderAnalyzer: out = core_long_text(*type); break;
    // An enumerator added to DataType shows as unknown until it gets a case above. The same branch
    // catches numbers read from data that match no enumerator.
    default: out = UnknownValueText; break;
    }
}
std::string MeasQuantityToText(const k2200::DataType* type) { return NewText(FormatMeasQuantity, type); }

void FormatSubtype(std::string& out, int32_t subtype) {
    // The position in this table is the subtype number, so a new name may only go at the end.
    // Counting from 0, subtype 6 is ISO_0P and 14 is ISO_SPEC.
    const std::string* names[] = {
        &Subtypes.GENERAL,       &Subtypes.SPEED,        &Subtypes.ISO_RMS,      &Subtypes.BEARING_RMS,
        &Subtypes.LBEARING_RMS,  &Subtypes.OVERALL_RMS,  &Subtypes.ISO_0P,       &Subtypes.BEARING_0P,
        &Subtypes.LBEARING_0P,   &Subtypes.OVERALL_0P,   &Subtypes.ISO_TIME,     &Subtypes.BEARING_TIME,
        &Subtypes.LBEARING_TIME, &Subtypes.OVERALL_TIME, &Subtypes.ISO_SPEC,     &Subtypes.OVERALL_SPEC,
    };
    // The limit 16 is the number of rows above and has to grow with them. The explicit std::string
    // gives both branches one type, so the chosen text is copied into out.
    out = subtype >= 0 && subtype < 16 ? *names[subtype] : std::string(UnknownValueText);
}
std::string SubtypeToText(int32_t subtype) { return NewText(FormatSubtype, subtype); }

namespace {

// The start name is a fixed literal, while the title is a pointer to the section's text. The title
// is therefore looked up when it is used, not when the table is built.
struct Module {
    const char* startName;
    const std::string* title;
};

// Finds a module's row by number, or returns null when there is none. The row order is the
// numbering: 0 is "mainscreen", 4 is "balancer" and 20, the last, is "waveform animation".
// Inserting a row in the middle would renumber all the modules after it. The start names are
// identifiers and have to keep their exact spelling and case, as in "galery" and "MCSA".
const Module* module_of(int32_t module) {
    static const Module modules[] = {
        {"mainscreen", &Menu.MainScreen},     {"analyzer", &Moduls.Analyzer},
        {"route", &Moduls.Route},             {"runup", &Moduls.Runup},
        {"balancer", &Moduls.Balancer},       {"recorder", &Moduls.Recorder},
        {"stethoscope", &Moduls.Stethoscope}, {"lubri", &Moduls.Lubri},
        {"korim", &Moduls.KORIM},             {"octave", &Moduls.Octave},
        {"calib", &Moduls.Calibration},       {"bumptest", &Moduls.BumpTest},
        {"zev", &Moduls.Zev},                 {"tests", &Moduls.Tests},
        {"ultrasound", &Moduls.Ultrasound},   {"thermal camera", &Moduls.IRCamera},
        {"camera", &Moduls.Camera},           {"galery", &Moduls.Gallery},
        {"MCSA", &Moduls.MCSA},               {"advbalancer", &Moduls.AdvBalancer},
        {"waveform animation", &Moduls.WaveformAnimation},
    };
    // The negative test comes first and the size is cast to a signed type, so the comparison is
    // between signed numbers and -1 cannot pass as a large index.
    if (module < 0 || module >= int32_t(std::size(modules))) return nullptr;
    return &modules[module];
}

} // namespace

std::string ModuleStartName(int32_t module) {
    const Module* m = module_of(module);
    return m ? m->startName : "";
}
std::string ModuleStartNameToText(int32_t module) { return ModuleStartName(module); }

// no program calls this: no screen takes a module's title through it
const std::string& GetModuleTitle(int32_t module) {
    // The function returns a reference, so the empty text must outlive the call; a local string
    // would leave the caller with a dangling reference.
    static const std::string empty;
    const Module* m = module_of(module);
    return m ? *m->title : empty;
}

// The item numbers are fixed by the cases, and 0 stands for an unassigned entry. Four entries (15,
// 20, 25 and 31) are literals and stay English in any language. The result is a copy, so it does
// not change when the texts do.
std::string GlobalMenuItemToText(int32_t item) {
    const InstrumentGlobals& g = InstrumentGlobals::Global();
    switch (item) {
    case 0: return ShortcutsDlg.NotUsed;
    case 1: return MenuGlobals.GlobalSettings;
    case 2: return MenuGlobals.Display;
    case 3: return MenuGlobals.Keyboard;
    case 4: return GlobalDlg.Language;
    case 5: return MenuGlobals.Brightness;
    case 6: return MenuGlobals.Appearance;
    case 7: return MenuGlobals.Profiles;
    case 8: return NotesDlg.UserNotesList;
    case 9: return MenuGlobals.DateTime;
    case 10: return MenuGlobals.Shortcuts;
    case 11: return SignalSource.SignalSource;
    case 12: return MenuGlobals.TriggerSettings;
    case 13: return Moduls.Runup;
    // This name is borrowed from a button, whose caption may be broken over lines, so it is joined
    // here already. Entry 29 also comes from a button but is returned as it stands; use
    // GlobalMenuItemToLine where one line is required.
    case 14: return JoinLines(Buttons.GraphProperties);
    case 15: return "Speed Check";
    case 16: return Menu.Sensors;
    case 17: return Moduls.Camera;
    case 18: return Moduls.IRCamera;
    case 19: return Moduls.Gallery;
    case 20: return "Remote Control";
    case 21: return Menu.Update;
    case 22: return MenuGlobals.Help;
    case 23: return MenuGlobals.Screenshot;
    case 24: return MenuGlobals.About;
    case 25: return "EXT USB IF SETUP";
    // The condition groups as (not virtualUseWindow, or virtualPowerOff). "Exit" thus appears only
    // when the unit runs in a window and virtualPowerOff is off; the other three combinations give
    // "Power Off".
    case 26: return !g.virtualUseWindow || g.virtualPowerOff ? MenuGlobals.PowerOff : Menu.Exit;
    case 27: return MenuGlobals.ExportAll;
    case 28: return MenuGlobals.Calculator;
    case 29: return Buttons.LogOff;
    case 30: return Moduls.Stethoscope;
    case 31: return "Test";
    default: return std::string(UnknownValueText);
    }
}

std::string GlobalMenuItemToLine(int32_t item) { return JoinLines(GlobalMenuItemToText(item)); }

} // namespace ui
