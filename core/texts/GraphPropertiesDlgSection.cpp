#include "core/texts/GraphPropertiesDlgSection.h"

#include "core/params/catalogue/CatalogueTexts.h"

namespace k2200::texts {

GraphPropertiesDlgSection::GraphPropertiesDlgSection() : TextSection("GraphPropertiesDlg") {
    CatalogueTexts& t = catalogue_texts();
    AddText(StatisticsTable, "StatisticsTable", "Statistics Table");
    AddText(CursorPosition, "CursorPosition", "Cursor Position");
    AddText(CursorType, "CursorType", "Cursor");
    AddText(CursorTypeSingle, "CursorTypeSingle", "single");
    AddText(CursorTypeHarm, "CursorTypeHarm", "harmonic");
    AddText(CursorTypeSideband, "CursorTypeSideband", "sideband");
    AddText(CursorTypeDelta, "CursorTypeDelta", "delta");
    AddText(CursorTypePeriodic, "CursorTypePeriodic", "periodic");
    AddText(PrimaryCursor, "PrimaryCursor", "Primary Cursor");
    AddText(PrimaryCursorAmpl, "PrimaryCursorAmpl", "amplitude");
    AddText(PrimaryCursorPhase, "PrimaryCursorPhase", "phase");
    AddText(PrimaryCursorCoh, "PrimaryCursorCoh", "coherence");
    AddText(PrimaryCursorReal, "PrimaryCursorReal", "real");
    AddText(PrimaryCursorImag, "PrimaryCursorImag", "imag");
    AddText(PrimaryCursorA, "PrimaryCursorA", "A");
    AddText(PrimaryCursorB, "PrimaryCursorB", "B");
    AddText(PrimaryCursorX, "PrimaryCursorX", "X");
    AddText(PrimaryCursorY, "PrimaryCursorY", "Y");
    AddText(AxisZ, "AxisZ", "Axis Z");
    AddText(AxisZTime, "AxisZTime", "time");
    AddText(AxisZSpeed, "AxisZSpeed", "speed");
    AddText(AxisZRegular, "AxisZRegular", "regular");
    AddText(OrderZ, "OrderZ", "Order Z");
    AddText(OrderZFirstInFront, "OrderZFirstInFront", "first in front");
    AddText(OrderZLastInFront, "OrderZLastInFront", "last in front");
    AddText(View, "View", "View");
    AddText(TimeViewLinear, "TimeViewLinear", "linear");
    AddText(TimeViewCircular, "TimeViewCircular", "circular");
    AddText(SpecViewAmplitude, "SpecViewAmplitude", "amplitude");
    AddText(SpecViewWaterfall, "SpecViewWaterfall", "cascade");
    AddText(SpecViewFlat, "SpecViewFlat", "spectrograph");
    AddText(SpecViewPhase, "SpecViewPhase", "phase");
    AddText(SpecViewTime, "SpecViewTime", "time");
    AddText(OrbitViewOrbit, "OrbitViewOrbit", "orbit");
    AddText(CenterLineViewCenterline, "CenterLineViewCenterline", "center line");
    AddText(OrbitViewAB, "OrbitViewAB", "AB");
    AddText(OrbitViewXY, "OrbitViewXY", "XY");
    AddText(ApsViewSingle, "ApsViewSingle", "single");
    AddText(ApsViewAps_t, "ApsViewAps_t", "aps_t");
    AddText(ApsViewAp_s, "ApsViewAp_s", "ap_s");
    AddText(ApsViewAd_s, "ApsViewAd_s", "ad_s");
    AddText(ApsViewPolar, "ApsViewPolar", "polar");
    AddText(ApsView3D, "ApsView3D", "trend3D_t");
    AddText(PhaseShiftViewLinear, "PhaseShiftViewLinear", "linear");
    AddText(PhaseShiftViewPolar, "PhaseShiftViewPolar", "polar");
    AddTrText(GraphLines, "GraphLines", t.GraphLines);
    AddTrText(GraphLinesContinuous, "GraphLinesContinuous", t.GraphLinesContinuous);
    AddTrText(GraphLinesDiscrete, "GraphLinesDiscrete", t.GraphLinesDiscrete);
    AddTrText(GraphLinesBoth, "GraphLinesBoth", t.GraphLinesBoth);
    AddText(OrdaTable, "OrdaTable", "Orders Table");
    AddText(RangeDb, "RangeDb", "Range [dB]");
    AddText(FrespViewAmplPhase, "FrespViewAmplPhase", "ampl,phase");
    AddText(FrespViewRealImag, "FrespViewRealImag", "real,imag");
    AddText(FrespViewNyquist, "FrespViewNyquist", "nyquist");
    AddText(FrespViewAmpl, "FrespViewAmpl", "amplitude");
    AddText(FrespViewPhase, "FrespViewPhase", "phase");
    AddText(FrespViewCoh, "FrespViewCoh", "coherence");
    AddText(FrespViewTime, "FrespViewTime", "time");
    AddText(FrespViewAmplitudes, "FrespViewAmplitudes", "amplitudes");
    AddText(Display, "Display", "Display", "verb, used in menu as Display value or Display trend");
    AddText(DisplayValue, "DisplayValue", "value");
    AddText(DisplayTrend, "DisplayTrend", "trend");
    AddTrText(AxisX, "AxisX", t.AxisX);
    AddTrText(AxisY, "AxisY", t.AxisY);
    AddTrText(AxisLinear, "AxisLinear", t.AxisLinear);
    AddTrText(AxisLogaritmic, "AxisLogaritmic", t.AxisLogaritmic);
    AddTrText(AxisDb, "AxisDb", t.AxisDb);
    AddText(Scale, "Scale", "Scale");
    AddText(XScaleMinimum, "XScaleMinimum", "X Scale - minimum");
    AddText(XScaleMaximum, "XScaleMaximum", "X Scale - maximum");
    AddText(ScaleMax, "ScaleMax", "max");
    AddText(ScaleAuto, "ScaleAuto", "auto");
    AddText(ScaleFix, "ScaleFix", "user");
    AddText(SpeedPeriod, "SpeedPeriod", "Speed Period");
    AddText(FTFPeriod, "FTFPeriod", "FTF Period");
    AddText(BSF2Period, "BSF2Period", "BSF2 Period");
    AddText(BPFOPeriod, "BPFOPeriod", "BPFO Period");
    AddText(BPFIPeriod, "BPFIPeriod", "BPFI Period");
    AddText(SynchTable, "SynchTable", "Synch Table");
    AddText(FftOutput, "FftOutput", "FFT Output");
    AddText(AmplitudeSpectrum, "AmplitudeSpectrum", "amplitude spectrum");
    AddText(PowerSpectrum, "PowerSpectrum", "power spectrum");
    AddText(AmplitudeSpectralDensity, "AmplitudeSpectralDensity", "amplitude spectral density");
    AddText(PowerSpectralDensity, "PowerSpectralDensity", "power spectral density");
    AddText(EnergySpectralDensity, "EnergySpectralDensity", "energy spectral density");
    AddText(Order, "Order", "Order");
    AddText(GraphUnit, "GraphUnit", "Graph Unit");
    AddText(sameAsMeas, "sameAsMeas", "same as meas");
    AddText(FrfFormat, "FrfFormat", "Frf Format");
    AddText(Default, "default", "default");
    AddText(accelerance, "accelerance", "accelerance");
    AddText(mobility, "mobility", "mobility");
    AddText(compliance, "compliance", "compliance");
    AddText(dynamicmass, "dynamicmass", "dynamic mass");
    AddText(mechanicalimpedance, "mechanicalimpedance", "mechanical impedance");
    AddText(dynamicstiffness, "dynamicstiffness", "dynamic stiffness");
    AddText(TimeAxisUnit, "TimeAxisUnit", "Time Axis Unit");
    AddText(timeunit, "timeunit", "time unit", "time axis unit can be time unit or degrees");
    AddText(degrees, "degrees", "degrees", "time axis unit can be time unit or degrees");
    AddTrText(HarmonicLines, "HarmonicLines", t.HarmonicLines);
    AddTrText(SidebandLines, "SidebandLines", t.SidebandLines);
    AddTrText(PeriodicLines, "PeriodicLines", t.PeriodicLines);
}

GraphPropertiesDlgSection GraphPropertiesDlg;

} // namespace k2200::texts
