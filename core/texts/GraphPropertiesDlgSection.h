#pragma once
// Section "GraphPropertiesDlg": the graph properties dialog and the graph display parameters.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class GraphPropertiesDlgSection : public TextSection {
public:
    GraphPropertiesDlgSection();

    // Members in registration order.
    std::string StatisticsTable;
    std::string CursorPosition;
    std::string CursorType;
    std::string CursorTypeSingle;
    std::string CursorTypeHarm;
    std::string CursorTypeSideband;
    std::string CursorTypeDelta;
    std::string CursorTypePeriodic;
    std::string PrimaryCursor;
    std::string PrimaryCursorAmpl;
    std::string PrimaryCursorPhase;
    std::string PrimaryCursorCoh;
    std::string PrimaryCursorReal;
    std::string PrimaryCursorImag;
    std::string PrimaryCursorA;
    std::string PrimaryCursorB;
    std::string PrimaryCursorX;
    std::string PrimaryCursorY;
    std::string AxisZ;
    std::string AxisZTime;
    std::string AxisZSpeed;
    std::string AxisZRegular;
    std::string OrderZ;
    std::string OrderZFirstInFront;
    std::string OrderZLastInFront;
    std::string View;
    std::string TimeViewLinear;
    std::string TimeViewCircular;
    std::string SpecViewAmplitude;
    std::string SpecViewWaterfall;
    std::string SpecViewFlat;
    std::string SpecViewPhase;
    std::string SpecViewTime;
    std::string OrbitViewOrbit;
    std::string CenterLineViewCenterline;
    std::string OrbitViewAB;
    std::string OrbitViewXY;
    std::string ApsViewSingle;
    std::string ApsViewAps_t;
    std::string ApsViewAp_s;
    std::string ApsViewAd_s;
    std::string ApsViewPolar;
    std::string ApsView3D;
    std::string PhaseShiftViewLinear;
    std::string PhaseShiftViewPolar;
    std::string GraphLines;
    std::string GraphLinesContinuous;
    std::string GraphLinesDiscrete;
    std::string GraphLinesBoth;
    std::string OrdaTable;
    std::string RangeDb;
    std::string FrespViewAmplPhase;
    std::string FrespViewRealImag;
    std::string FrespViewNyquist;
    std::string FrespViewAmpl;
    std::string FrespViewPhase;
    std::string FrespViewCoh;
    std::string FrespViewTime;
    std::string FrespViewAmplitudes;
    std::string Display;
    std::string DisplayValue;
    std::string DisplayTrend;
    std::string AxisX;
    std::string AxisY;
    std::string AxisLinear;
    std::string AxisLogaritmic;
    std::string AxisDb;
    std::string Scale;
    std::string XScaleMinimum;
    std::string XScaleMaximum;
    std::string ScaleMax;
    std::string ScaleAuto;
    std::string ScaleFix;
    std::string SpeedPeriod;
    std::string FTFPeriod;
    std::string BSF2Period;
    std::string BPFOPeriod;
    std::string BPFIPeriod;
    std::string SynchTable;
    std::string FftOutput;
    std::string AmplitudeSpectrum;
    std::string PowerSpectrum;
    std::string AmplitudeSpectralDensity;
    std::string PowerSpectralDensity;
    std::string EnergySpectralDensity;
    std::string Order;
    std::string GraphUnit;
    std::string sameAsMeas;
    std::string FrfFormat;
    std::string Default;
    std::string accelerance;
    std::string mobility;
    std::string compliance;
    std::string dynamicmass;
    std::string mechanicalimpedance;
    std::string dynamicstiffness;
    std::string TimeAxisUnit;
    std::string timeunit;
    std::string degrees;
    std::string HarmonicLines;
    std::string SidebandLines;
    std::string PeriodicLines;
};

extern GraphPropertiesDlgSection GraphPropertiesDlg;

} // namespace k2200::texts
