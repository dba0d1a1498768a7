#pragma once
// Section "GlobalDlg": the global settings and the dialogs that edit them.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class GlobalDlgSection : public TextSection {
public:
    GlobalDlgSection();

    std::string RecPlaySpeed;
    std::string RecPlaySpeedFast;
    std::string RecPlaySpeedRealTime;
    std::string RecAnalysisStart;
    std::string RecAnalysisStartContinue;
    std::string RecAnalysisStartBegin;
    std::string RecAnalysisStartAgain;
    std::string RecAnalysisStartAsk;
    std::string WavEncoding;
    std::string PCM16b;
    std::string PCM24b;
    std::string CursorType;
    std::string CursorTypeLinear;
    std::string CursorTypeMaxs;
    std::string ColorScheme;
    std::string ColorSchemeBlack;
    std::string ColorSchemeWhite;
    std::string ColorSchemeCreate;
    std::string ButtonTextColor;
    std::string ButtonTextColorBlack;
    std::string ButtonTextColorWhite;
    std::string Grid;
    std::string AlignGraphs;
    std::string PeakList;
    std::string FreqUnit;
    std::string SpeedUnit;
    std::string PowerFrequency;
    std::string PowerFrequencyUndef;
    std::string PhaseRange;
    std::string DateFormat;
    std::string DisplayRouteValues;
    std::string RouteAutosave;
    std::string RouteAutoforward;
    std::string RouteSTARTButton;
    std::string RouteSTARTButtonStart;
    std::string RouteSTARTButtonStartNext;
    std::string CheckRouteSensors;
    std::string DisplaySmallValues;
    std::string IcpDelay;
    std::string StopIfIcpError;
    std::string Units;
    std::string UnitsMetric;
    std::string UnitsImperial;
    std::string UnitsBoth;
    std::string SpectraInCascade;
    std::string Language;
    std::string EnableTouchscreen;
    std::string KeyboardBacklight;
    std::string InterfaceStyle;
    std::string InterfaceStyleOld;
    std::string InterfaceStyleNew;
    std::string UseRightButtons;
    std::string AnglesCounting;
    std::string withrotation;
    std::string againstrotation;
    std::string AnglesWithRotation;
    std::string AnglesAgainstRotation;
    std::string AnglesCountingError;
    std::string DisplayTurnoff;
    std::string DisplayTurnoffNever;
    std::string IsoFilteringOrder;
    std::string IsoFilteringOrderStandard;
    std::string IsoFilteringOrderHigh;
};

extern GlobalDlgSection GlobalDlg;

} // namespace k2200::texts
