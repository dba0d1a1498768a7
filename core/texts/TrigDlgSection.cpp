#include "core/texts/TrigDlgSection.h"

#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200::texts {

TrigDlgSection::TrigDlgSection() : TextSection("TrigDlg") {
    CatalogueTexts& t = catalogue_texts();
    AddText(TriggerMode, "TriggerMode", "Trigger Mode");
    AddText(AnalyzerTriggerMode, "AnalyzerTriggerMode", "Analyzer Trigger Mode");
    AddText(TrigmodeSingle, "TrigmodeSingle", "single");
    AddText(TrigmodeRetrig, "TrigmodeRetrig", "retrig");
    AddText(Trigger, "Trigger", "Trigger Source");
    AddText(TriggerFreerun, "TriggerFreerun", "freerun");
    AddText(TriggerExternal, "TriggerExternal", "external");
    AddText(TriggerTacho, "TriggerTacho", "tacho");
    AddText(TriggerAmplitude, "TriggerAmplitude", "amplitude");
    AddText(TriggerManual, "TriggerManual", "manual");
    AddText(TriggerManualSequential, "TriggerManualSequential", "manual sequential");
    AddText(Pretrig, "Pretrig", "Pretrig[%]");
    AddText(RunupTriggerMode, "RunupTriggerMode", "Runup Trigger Mode");
    AddText(RunupModeAsap, "RunupModeAsap", "asap");
    AddText(RunupModeSpeed, "RunupModeSpeed", "speed");
    AddText(RunupModeTime, "RunupModeTime", "time");
    AddText(RunupModeTimeOrSpeed, "RunupModeTimeOrSpeed", "time or speed");
    AddText(RunupModeManual, "RunupModeManual", "manual");
    AddText(RunupModeAsapAll, "RunupModeAsapAll", "asap all");
    AddText(RunupSpeed, "RunupSpeed", "Speed Change[%s]");
    AddText(RunupTime, "RunupTime", "Time Change[s]");
    AddText(RunupMinimumSpeed, "RunupMinimumSpeed", "Runup Minimum Speed");
    AddText(RunupMaximumSpeed, "RunupMaximumSpeed", "Runup Maximum Speed");
    AddTrText(TresholdLevel, "TresholdLevel", t.TresholdLevel);
    AddTrText(TresholdChannel, "TresholdChannel", t.TresholdChannel);
    AddText(UseAmplTacho, "UseAmplTacho", "Use Ampl Tacho");
    AddText(AmplTachoHysteresis, "AmplTachoHysteresis", "Ampl Tacho Hysteresis");
    AddTrText(NegativeAveraging, "NegativeAveraging", t.NegativeAveraging);
}

TrigDlgSection TrigDlg;

} // namespace k2200::texts
