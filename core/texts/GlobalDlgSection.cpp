#include "core/texts/GlobalDlgSection.h"

#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200::texts {

GlobalDlgSection::GlobalDlgSection() : TextSection("GlobalDlg") {
    AddText(RecPlaySpeed, "RecPlaySpeed", "Record Analysis Speed");
    AddText(RecPlaySpeedFast, "RecPlaySpeedFast", "fast");
    AddText(RecPlaySpeedRealTime, "RecPlaySpeedRealTime", "real time");
    AddText(RecAnalysisStart, "RecAnalysisStart", "Record Analysis Start");
    AddText(RecAnalysisStartContinue, "RecAnalysisStartContinue", "continue");
    AddText(RecAnalysisStartBegin, "RecAnalysisStartBegin", "begin");
    AddText(RecAnalysisStartAgain, "RecAnalysisStartAgain", "again");
    AddText(RecAnalysisStartAsk, "RecAnalysisStartAsk", "ask");
    AddText(WavEncoding, "WavEncoding", "Wav Encoding");
    AddText(PCM16b, "PCM16b", "PCM, 16 bit");
    AddText(PCM24b, "PCM24b", "PCM, 24 bit");
    AddText(CursorType, "CursorType", "Cursor Type");
    AddText(CursorTypeLinear, "CursorTypeLinear", "linear");
    AddText(CursorTypeMaxs, "CursorTypeMaxs", "maxs");
    AddText(ColorScheme, "ColorScheme", "Background Color");
    AddText(ColorSchemeBlack, "ColorSchemeBlack", "black");
    AddText(ColorSchemeWhite, "ColorSchemeWhite", "white");
    AddText(ColorSchemeCreate, "ColorSchemeCreate", "create");
    AddText(ButtonTextColor, "ButtonTextColor", "Button Text Color");
    AddText(ButtonTextColorBlack, "ButtonTextColorBlack", "black");
    AddText(ButtonTextColorWhite, "ButtonTextColorWhite", "white");
    AddText(Grid, "Grid", "Graph Grid");
    AddText(AlignGraphs, "AlignGraphs", "Align Graphs");
    AddTrText(PeakList, "PeakList", catalogue_texts().PeakList);
    AddText(FreqUnit, "FreqUnit", "Frequency Unit");
    AddText(SpeedUnit, "SpeedUnit", "Speed Unit");
    AddText(PowerFrequency, "PowerFrequency", "Power/Line Frequency");
    AddText(PowerFrequencyUndef, "PowerFrequencyUndef", "undef");
    AddText(PhaseRange, "PhaseRange", "Phase Range");
    AddText(DateFormat, "DateFormat", "Date Format");
    AddText(DisplayRouteValues, "DisplayRouteValues", "Display Route Values");
    AddText(RouteAutosave, "RouteAutosave", "Route Auto Save");
    AddText(RouteAutoforward, "RouteAutoforward", "Route Auto Forward");
    AddText(RouteSTARTButton, "RouteSTARTButton", "Route START Button");
    AddText(RouteSTARTButtonStart, "RouteSTARTButtonStart", "start");
    AddText(RouteSTARTButtonStartNext, "RouteSTARTButtonStartNext", "start next");
    AddText(CheckRouteSensors, "CheckRouteSensors", "Check Route Sensors");
    AddText(DisplaySmallValues, "DisplaySmallValues", "Display Small Values");
    AddText(IcpDelay, "IcpDelay", "ICP Initialisation Delay[s]");
    AddText(StopIfIcpError, "StopIfIcpError", "Stop if ICP Error");
    AddText(Units, "Units", "Units");
    AddText(UnitsMetric, "UnitsMetric", "metric");
    AddText(UnitsImperial, "UnitsImperial", "imperial");
    AddText(UnitsBoth, "UnitsBoth", "both");
    AddText(SpectraInCascade, "SpectraInCascade", "Displayed Spectra in Cascade");
    AddText(Language, "Language", "Language");
    AddText(EnableTouchscreen, "EnableTouchscreen", "Enable Touchscreen");
    AddText(KeyboardBacklight, "KeyboardBacklight", "Keyboard Backlight");
    AddText(InterfaceStyle, "InterfaceStyle", "Interface Style");
    AddText(InterfaceStyleOld, "InterfaceStyleOld", "Old");
    AddText(InterfaceStyleNew, "InterfaceStyleNew", "New");
    AddText(UseRightButtons, "UseRightButtons", "Use Right Buttons");
    AddText(AnglesCounting, "AnglesCounting", "Angles Counting");
    AddText(withrotation, "withrotation", "with rotation");
    AddText(againstrotation, "againstrotation", "against rotation");
    AddText(AnglesWithRotation, "AnglesWithRotation", "Angles with rotation");
    AddText(AnglesAgainstRotation, "AnglesAgainstRotation", "Angles against rotation");
    AddText(AnglesCountingError, "AnglesCountingError",
            "Angles counting in project is different from settings in instrument.\nChange the value in menu %s / %s or create new project.");
    AddText(DisplayTurnoff, "DisplayTurnoff", "Display Turn Off");
    AddText(DisplayTurnoffNever, "DisplayTurnoffNever", "never");
    AddText(IsoFilteringOrder, "IsoFilteringOrder", "ISO Filtering Order");
    AddText(IsoFilteringOrderStandard, "IsoFilteringOrderStandard", "standard");
    AddText(IsoFilteringOrderHigh, "IsoFilteringOrderHigh", "high");
}

GlobalDlgSection GlobalDlg;

} // namespace k2200::texts
