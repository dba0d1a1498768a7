/*
 * Holds the words of the measurement settings as public strings of one section object. A
 * parameter's caption is followed by the words for its values under the same prefix, as AvgType is
 * followed by AvgTypeLinear and AvgTypePeakHold. The strings are default-constructed empty before
 * the constructor's body runs, so the body can work on them as live objects.
 */
#pragma once
// Section "MeasDlg": the measurement settings dialog and every caption and
// value word of a measurement parameter.
#include <string>

#include "core/texts/TextSection.h"

namespace k2200::texts {

class MeasDlgSection : public TextSection {
public:
    MeasDlgSection();

    // Members in registration order.
    std::string EditMeasurement;
    // The value words of this caption start only at DataTypeWideband, after the interval and band
    // captions, so the prefix and not the position ties them to it.
    std::string DataType;
    std::string Duration;
    std::string Interval;
    std::string Octave;
    std::string Decade;
    std::string BandsPerInterval;
    std::string BandsPerOctave;
    std::string BandsPerDecade;
    std::string DataSubtype;
    std::string DataTypeWideband;
    std::string DataTypeDemodWideband;
    std::string DataTypeTime;
    std::string DataTypeDemodTime;
    std::string DataTypeOrbit;
    std::string DataTypeSmax;
    std::string DataTypeComplexSmax;
    std::string DataTypeSpec;
    std::string DataTypeCepstrum;
    std::string DataTypeDemodSpec;
    std::string DataTypeSpeed;
    std::string DataTypeTolmTime;
    std::string DataTypeTolmDemodTime;
    std::string DataTypeTolmDemodSpec;
    std::string DataTypeOrders;
    std::string DataTypeOrderSpectrum;
    std::string DataTypeFilteredOrbit;
    std::string DataTypeAps;
    std::string DataTypeFresp;
    std::string DataTypeDc;
    std::string DataTypeCenterLine;
    std::string DataTypeBinaryInput;
    std::string DataTypeOctaveSpectrum;
    std::string DataTypeSoundLevel;
    std::string DataTypeEqSoundLevel;
    std::string DataTypeKorim;
    std::string DataTypeMcsa;
    std::string DataTypePhaseShift;
    std::string DataTypeRecord;
    std::string DataTypeUltrasound;
    std::string DataTypeIRCamera;
    std::string DataTypeImage;
    std::string DataTypeDensity;
    std::string DataTypeMinMax;
    std::string DataTypeVexelPoint;
    std::string DataTypeVfdBearing;
    std::string ManualEntry;
    std::string FullSpectrum;
    // The names from DetectRMS to DetectAvg are the values of this caption. The plain, Scaled and
    // True kinds each have a 0P and a PP string, so those three kinds take six entries.
    std::string Detect;
    std::string DetectRMS;
    std::string DetectPEAK;
    std::string Detect0P;
    std::string DetectPP;
    std::string DetectScaled0P;
    std::string DetectScaledPP;
    std::string DetectTrue0P;
    std::string DetectTruePP;
    std::string DetectCrest;
    std::string DetectKurtosis;
    std::string DetectAvg;
    std::string NumberOfChannels;
    // LubriDlg has a member of the same name. They are separate strings, so changing one leaves
    // the other as it is.
    std::string Channel;
    std::string ChannelA;
    std::string ChannelB;
    std::string ChannelX;
    std::string ChannelY;
    std::string ChannelZ;
    std::string AllChannels;
    // This parameter has its own yes and no words, so their wording can differ from that of any
    // other choice.
    std::string AllChannelsYes;
    std::string AllChannelsNo;
    std::string ZoomSpec;
    std::string CenterFreq;
    std::string Fmin;
    std::string FminNone;
    std::string Fmax;
    std::string Fmax_noband;
    std::string Lospeed;
    std::string SamplingFreq;
    std::string Byfmax;
    std::string Oversampling;
    std::string Range;
    std::string DemodFmin;
    std::string DemodFmax;
    std::string TriggerControled;
    std::string Triggers;
    std::string Samples;
    std::string Avg;
    std::string Unit;
    std::string Lines;
    std::string Overlap;
    std::string TolmSampling;
    std::string Order;
    std::string Nearestpossible;
    std::string Orders;
    std::string FrespInput;
    std::string FrespOutput;
    std::string FrespResultType;
    std::string FrespResultTypeH1;
    std::string FrespResultTypeH2;
    std::string FrespResultTypeH3;
    std::string FrespResultTypePAS;
    std::string AvgType;
    std::string AvgTypeLinear;
    std::string AvgTypePeakHold;
    std::string AvgTypeTimeSynchro;
    std::string AvgTypeExponential;
    std::string AvgTypeMaximum;
    std::string AvgTypeMinimum;
    std::string AvgTypeMedian;
    // The window names run from WinRectangular to WinFlatTop; WinShift and WinLength share the
    // prefix but are captions rather than windows.
    std::string Win;
    std::string WinRectangular;
    std::string WinHanning;
    std::string WinTransient;
    std::string WinExponential;
    std::string WinFlatTop;
    std::string WinShift;
    std::string WinLength;
    std::string Resolution;
    std::string ResolutionFrequency;
    std::string ResolutionSpeed;
    std::string OctResolution;
    std::string OctFreqRange;
    std::string OctFrequencyWeighting;
    std::string OctFrequencyWeightingNone;
    std::string EqLevelTime;
    std::string Frequency;
    std::string Sampling;
    std::string SamplingFast;
    std::string SamplingStandard;
    // Messages also has a Warning, in another section, so the two are translated separately.
    std::string Warning;
    std::string Danger;
    std::string Ref100;
    std::string Multiplier;
    std::string SourceID;
    std::string PointDirection;
    std::string PointDirectionRadial;
    std::string PointDirectionAxial;
    std::string MachineId;
    std::string MachinePartId;
    std::string MinimumSpeed;
    std::string MaximumSpeed;
    std::string Threshold;
    std::string Component;
    std::string Acdc;
    std::string Ac;
    std::string Dc;
    std::string OK;
    std::string User;
    std::string Undef;
};

// This shared object can be written by whoever includes the header, and a changed string is seen
// by all its readers. It is built during static initialization, so the initializer of a global in
// another source file may run before its texts are filled in.
extern MeasDlgSection MeasDlg;

} // namespace k2200::texts
