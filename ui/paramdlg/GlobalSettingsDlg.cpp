#include "ui/paramdlg/GlobalSettingsDlg.h"

#include <cmath>
#include <cstdio>

#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GlobalDlgSection.h"
#include "core/units/UnitTable.h"
#include "settings/paths/AppPaths.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/text/CaptionTexts.h"
#include "ui/text/DateTexts.h"
#include "ui/text/NumberFormat.h"
#include "ui/text/UnitTexts.h"
#include "ui/text/ValueTexts.h"
#include "ui/widgets/DisplaySettings.h"

using k2200::texts::Common;
using k2200::texts::GlobalDlg;

namespace {

const std::string& unknown_text() {
    static const std::string text(ui::UnknownValueText);
    return text;
}


// A value of a fixed list by its stored number; "???" outside it.
const std::string& listed(int32_t v, std::initializer_list<const std::string*> texts) {
    return v >= 0 && static_cast<size_t>(v) < texts.size() ? *texts.begin()[v] : unknown_text();
}

const std::string& units_text(int32_t v) {
    return listed(v, {&GlobalDlg.UnitsMetric, &GlobalDlg.UnitsImperial, &GlobalDlg.UnitsBoth});
}
const std::string& cursor_text(int32_t v) { return listed(v, {&GlobalDlg.CursorTypeLinear, &GlobalDlg.CursorTypeMaxs}); }
const std::string& speed_text(int32_t v) {
    return listed(v, {&GlobalDlg.RecPlaySpeedFast, &GlobalDlg.RecPlaySpeedRealTime});
}
const std::string& start_text(int32_t v) {
    return listed(v, {&GlobalDlg.RecAnalysisStartContinue, &GlobalDlg.RecAnalysisStartBegin,
                      &GlobalDlg.RecAnalysisStartAgain, &GlobalDlg.RecAnalysisStartAsk});
}
const std::string& wav_text(int32_t v) { return listed(v, {&GlobalDlg.PCM24b, &GlobalDlg.PCM16b}); }
std::string iso_text(int32_t v) { return ui::IsoFilteringOrderToText(&v); }

const std::string& phase_text(int32_t v) {
    static const std::string texts[] = {"-180\u00B0;180\u00B0", "0\u00B0;360\u00B0"};
    return v == 0 || v == 1 ? texts[v] : unknown_text();
}

std::string date_format_text(int32_t v) { return v >= 0 && v <= 2 ? ui::DateFormatToText(&v) : unknown_text(); }

std::string angles_text(bool against) {
    return (against ? GlobalDlg.againstrotation : GlobalDlg.withrotation) +
           (against ? " (\u00B0\u1D2C\u1D3F)" : " (\u00B0\u1D42\u1D3F)");
}

std::string unit_name(int32_t id) {
    std::string name;
    double factor = 1.0;
    ui::GetFrequencyUnitInfo(id, name, factor);
    return name.empty() ? unknown_text() : name;
}

// The frequency and speed units offered, in their order.
constexpr int32_t kOfferedUnits[] = {k2200::kUnitHertz, k2200::kUnitRpm, k2200::kUnitCps, k2200::kUnitCpm};

} // namespace

std::vector<std::string> ListLanguageNames(const std::string& folder) { return ListNameStems(folder, true); }

void CGlobalSettingsDialog::Load(const InstrumentGlobals& globals) {
    globals_ = globals;
    languages_ = ListLanguageNames(AppPaths::LangDir());
    languageIndex_ = -1;
    for (size_t i = 0; i < languages_.size(); ++i)
        if (languages_[i] == globals_.language) {
            languageIndex_ = static_cast<int32_t>(i);
            break;
        }
}

std::string CGlobalSettingsDialog::PowerFrequencyText(double hz) const {
    return ui::PowerFrequencyToText(&hz, freqFactor_);
}

void CGlobalSettingsDialog::BuildItems() {
    InstrumentGlobals& g = globals_;
    freqName_.clear();
    freqFactor_ = 1.0;
    if (!ui::GetFrequencyUnitInfo(g.frequencyUnit, freqName_, freqFactor_)) freqFactor_ = 1.0;
    const auto row = [this](const std::string& caption, const std::string& value, int id, void* field,
                            unsigned size) { AddFieldRow(*this, caption, value, id, field, size); };
    const bool fullLayout = DisplaySettings::Global().GetDisplayType() < 2;
    row(GlobalDlg.DisplayRouteValues, OnOffText(g.routeGraphVisibility), kRouteValues, &g.routeGraphVisibility, 1);
    row(GlobalDlg.RouteAutosave, OnOffText(g.routeSave), kRouteSave, &g.routeSave, 1);
    row(GlobalDlg.RouteAutoforward, OnOffText(g.routeForward), kRouteForward, &g.routeForward, 1);
    row(GlobalDlg.CheckRouteSensors, YesNoText(g.checkRouteSettings), kCheckSensors, &g.checkRouteSettings, 1);
    row(GlobalDlg.DisplaySmallValues, OnOffText(g.smallNumVisible), kSmallValues, &g.smallNumVisible, 1);
    row(GlobalDlg.StopIfIcpError, OnOffText(g.stopIfIcpError), kStopIcp, &g.stopIfIcpError, 1);
    row(GlobalDlg.Units, units_text(g.unitsType), kUnits, &g.unitsType, 4);
    row(GlobalDlg.FreqUnit, unit_name(g.frequencyUnit), kFreqUnit, &g.frequencyUnit, 4);
    row(GlobalDlg.SpeedUnit, unit_name(g.speedUnit), kSpeedUnit, &g.speedUnit, 4);
    row(k2200::FormatChecked("%s[%s]", "%s[%s]", GlobalDlg.PowerFrequency, freqName_),
        PowerFrequencyText(g.utilityFreq), kPowerFreq, &g.utilityFreq, 8);
    row(GlobalDlg.PhaseRange, phase_text(g.phaseRange), kPhaseRange, &g.phaseRange, 4);
    row(GlobalDlg.SpectraInCascade, std::to_string(g.cascadeSpectra), kCascade, &g.cascadeSpectra, 4);
    if (fullLayout) {
        row(GlobalDlg.DateFormat, date_format_text(g.dateFormat), kDateFormat, &g.dateFormat, 4);
        if (languages_.size() > 1) row(GlobalDlg.Language, g.language, kLanguage, &languageIndex_, 4);
    }
    row(GlobalDlg.AlignGraphs, OnOffText(g.alignGraphs), kAlignGraphs, &g.alignGraphs, 1);
    row(GlobalDlg.Grid, OnOffText(g.graphGrid), kGrid, &g.graphGrid, 1);
    row(GlobalDlg.CursorType, cursor_text(g.cursorType), kCursorType, &g.cursorType, 4);
    row(GlobalDlg.RecPlaySpeed, speed_text(g.recPlaySpeed), kRecSpeed, &g.recPlaySpeed, 4);
    row(GlobalDlg.RecAnalysisStart, start_text(g.recPlayStart), kRecStart, &g.recPlayStart, 4);
    row(GlobalDlg.WavEncoding, wav_text(g.wavEncoding), kWavEncoding, &g.wavEncoding, 4);
    row(GlobalDlg.AnglesCounting, angles_text(g.anglesCounting), kAngles, &g.anglesCounting, 1);
    row(GlobalDlg.IsoFilteringOrder, iso_text(g.isoFilteringOrder), kIsoOrder, &g.isoFilteringOrder, 4);
}

void CGlobalSettingsDialog::FillSubmenu(int id) {
    if (!submenu) return;
    MyListBox& list = *submenu;
    const auto indexed = [&list](int32_t count, const auto& text) {
        for (int32_t v = 0; v < count; ++v) AddValueChoice(list, text(v), v);
    };
    switch (id) {
    case kRouteValues: case kRouteSave: case kRouteForward: case kSmallValues: case kStopIcp:
    case kAlignGraphs: case kGrid:
        AddValueChoice(list, OnOffText(true), true);
        AddValueChoice(list, OnOffText(false), false);
        break;
    case kCheckSensors:
        AddValueChoice(list, YesNoText(true), true);
        AddValueChoice(list, YesNoText(false), false);
        break;
    case kUnits: indexed(3, units_text); break;
    case kFreqUnit:
    case kSpeedUnit:
        for (int32_t unit : kOfferedUnits) AddValueChoice(list, unit_name(unit), unit);
        break;
    case kPowerFreq:
        AddValueChoice(list, GlobalDlg.PowerFrequencyUndef, 0.0);
        AddValueChoice(list, PowerFrequencyText(50.0), 50.0);
        AddValueChoice(list, PowerFrequencyText(60.0), 60.0);
        AddFreeEntry(list);
        break;
    case kPhaseRange: indexed(2, phase_text); break;
    // 256 is not offered.
    case kCascade:
        for (int32_t n : {32, 64, 128, 512, 1024}) AddValueChoice(list, std::to_string(n), n);
        break;
    case kDateFormat: indexed(3, date_format_text); break;
    case kLanguage:
        for (size_t i = 0; i < languages_.size(); ++i) AddValueChoice(list, languages_[i], static_cast<int32_t>(i));
        break;
    case kCursorType: indexed(2, cursor_text); break;
    case kRecSpeed: indexed(2, speed_text); break;
    case kRecStart: indexed(4, start_text); break;
    case kWavEncoding: indexed(2, wav_text); break;
    case kAngles:
        AddValueChoice(list, angles_text(true), true);
        AddValueChoice(list, angles_text(false), false);
        break;
    case kIsoOrder: indexed(2, iso_text); break;
    default: break;
    }
}

void CGlobalSettingsDialog::ApplyChoice() {
    CopyChoiceToValue();
    if (GetCurCellId() == kLanguage) {
        if (languageIndex_ >= 0 && static_cast<size_t>(languageIndex_) < languages_.size())
            globals_.language = languages_[languageIndex_];
        return;
    }
    // Route values that are not shown must be saved by themselves.
    if (!globals_.routeGraphVisibility) globals_.routeSave = true;
}

void CGlobalSettingsDialog::ApplyText(const std::string& text, int id) {
    if (id != kPowerFreq) return;
    const double factor = freqFactor_ > 0 ? freqFactor_ : 1.0;
    globals_.utilityFreq = std::fabs(LenientNumber(text)) / factor;
}

int RunGlobalSettingsDialog(InstrumentGlobals& copy) { return RunDialogOnCopy<CGlobalSettingsDialog>(copy); }
