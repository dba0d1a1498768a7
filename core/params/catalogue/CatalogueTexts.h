/*
 * Keeps the words that catalogue parameters show as captions and values, one TrText object per
 * word, in a single struct reached through catalogue_texts(). Caption methods call Get() on a
 * member whenever a caption is asked for, while the data type tables store pointers to members and
 * leave the reading to their user. Both uses need the struct to stay at one address while
 * parameters exist. The keys returned by GetKey in the channel and count parameters are fixed
 * strings, so changing a caption here leaves those keys as they are.
 */
#pragma once
// The captions and value words of the parameter catalogue. The core knows no
// text sections: the sections that own these texts register them under their
// keys and bind them, so that they show the active language. Built on first
// use, so that a section constructor can reach them whatever the order of
// static initialisation.
#include "core/texts/TrText.h"

namespace k2200 {

// The first string of a member is its initial text; a second string, where given, is a note that
// explains a short word and is not part of the caption. Members with equal words stay separate
// objects, so that each can be bound to its own section key and translated on its own.
struct CatalogueTexts {
    // Measurement settings (section "MeasDlg"), in that section's order.
    TrText DataType{"Type"};
    TrText Duration{"Duration"};
    TrText Interval{"Interval"};
    // One parameter chooses between this caption and the next two: ParamDstBandsPerInterval takes
    // the octave text for interval 2, the decade text for 10, and this one for other values or
    // when it has no interval to read.
    TrText BandsPerInterval{"Bands per Interval"};
    TrText BandsPerOctave{"Bands per Octave"};
    TrText BandsPerDecade{"Bands per Decade"};
    // Replaces "Type" as the caption of the data type parameter in selection modes 5 and 6.
    TrText DataSubtype{"Subtype"};
    // The DataType words from here on are the long names of the data types. data_type_long_texts()
    // maps type numbers to their addresses, so a new word shows up only after it also gets an
    // entry there; until then its type reads as "undef". Short names live in ParamDstDataType.cpp.
    TrText DataTypeWideband{"overall"};
    TrText DataTypeDemodWideband{"g-demod overall"};
    TrText DataTypeTime{"time"};
    TrText DataTypeDemodTime{"g-demod time"};
    TrText DataTypeOrbit{"orbit"};
    TrText DataTypeSmax{"Smax"};
    TrText DataTypeComplexSmax{"complex Smax"};
    TrText DataTypeSpec{"spectrum"};
    TrText DataTypeCepstrum{"cepstrum"};
    TrText DataTypeDemodSpec{"g-demod spectrum"};
    TrText DataTypeSpeed{"speed"};
    TrText DataTypeTolmTime{"TOLM time"};
    TrText DataTypeTolmDemodTime{"TOLM g-demod time"};
    TrText DataTypeTolmDemodSpec{"TOLM g-demod spectrum"};
    TrText DataTypeOrders{"orders"};
    TrText DataTypeOrderSpectrum{"order spectrum"};
    TrText DataTypeFilteredOrbit{"filtered orbit"};
    TrText DataTypeAps{"amp+phase"};
    TrText DataTypeFresp{"frf"};
    TrText DataTypeDc{"dc"};
    TrText DataTypeCenterLine{"center line"};
    TrText DataTypeBinaryInput{"binary input"};
    TrText DataTypeOctaveSpectrum{"octave spectrum"};
    TrText DataTypeSoundLevel{"sound level"};
    TrText DataTypeEqSoundLevel{"equivalent sound level"};
    TrText DataTypeKorim{"korim"};
    TrText DataTypeMcsa{"mcsa"};
    TrText DataTypePhaseShift{"phase shift"};
    TrText DataTypeRecord{"record"};
    TrText DataTypeUltrasound{"ultrasound"};
    TrText DataTypeIRCamera{"IR camera"};
    TrText DataTypeImage{"image"};
    TrText DataTypeDensity{"density"};
    TrText DataTypeMinMax{"min/max", "min/max spectrum, min/max orders etc."};
    TrText DataTypeVexelPoint{"Vexel point"};
    TrText DataTypeVfdBearing{"vfd bearing", "measurement of bearing with variable frequency drive"};
    TrText ManualEntry{"Manual Entry"};
    TrText FullSpectrum{"Full Spectrum"};
    TrText Detect{"Detect Type"};
    TrText DetectRMS{"RMS"};
    TrText DetectPEAK{"PEAK"};
    TrText Detect0P{"0-P"};
    TrText DetectPP{"P-P"};
    TrText DetectScaled0P{"Scaled 0-P"};
    TrText DetectScaledPP{"Scaled P-P"};
    TrText DetectTrue0P{"True 0-P"};
    TrText DetectTruePP{"True P-P"};
    TrText DetectCrest{"Crest"};
    TrText DetectKurtosis{"Kurtosis"};
    TrText DetectAvg{"AVG"};
    TrText NumberOfChannels{"Number of Channels"};
    // ParamDstChannel picks among the channel captions by role: 0 takes this one, 1 and 2 take A
    // and B, 6 to 8 take X, Y and Z. It may append a blank and the channel's index, as in "Channel
    // 2", so the text itself should carry no number.
    TrText Channel{"Channel"};
    TrText ChannelA{"Channel A"};
    TrText ChannelB{"Channel B"};
    TrText ChannelX{"Channel X"};
    TrText ChannelY{"Channel Y"};
    TrText ChannelZ{"Channel Z"};
    TrText AllChannels{"All Channels"};
    TrText AllChannelsYes{"yes"};
    TrText AllChannelsNo{"no"};
    TrText ZoomSpec{"Zoom Spectrum"};
    TrText CenterFreq{"Center Freq"};
    TrText Fmin{"Band fmin"};
    TrText Fmax{"Band fmax"};
    TrText Fmax_noband{"Fmax"};
    TrText Lospeed{"low speed", "low speed = ... : Note under the Fmax value in order spectrum, where the Fmax value determines the lowest possible speed."};
    TrText SamplingFreq{"Sampling Freq"};
    TrText Oversampling{"oversampling"};
    TrText Range{"Range"};
    TrText DemodFmin{"DEMOD fmin"};
    TrText DemodFmax{"DEMOD fmax"};
    TrText TriggerControled{"Trigger Control"};
    TrText Triggers{"Number of Triggers"};
    TrText Samples{"Samples"};
    TrText Avg{"Avg"};
    TrText Unit{"Unit"};
    TrText Integrator{"integrator", "note under a band fmin of 0: the integrator's own lower limit applies"};
    TrText Lines{"Lines"};
    TrText Overlap{"Overlap"};
    TrText TolmSampling{"TOLM Sampling"};
    TrText Order{"Order"};
    TrText Nearestpossible{"nearest possible", "Sometimes the user enters an order value which is not availiable for current settings. Then this note appears with the nearest possible value of order parameter"};
    TrText Orders{"Orders"};
    // Captions of channel roles 3 and 4. These roles use the keys "channel_1" and "channel_2", the
    // same as roles 1 and 2, so only the caption tells the two pairs apart.
    TrText FrespInput{"Input"};
    TrText FrespOutput{"Output"};
    TrText FrespResultType{"Result Type"};
    TrText FrespResultTypeH1{"H1"};
    TrText FrespResultTypeH2{"H2"};
    TrText FrespResultTypeH3{"H3"};
    TrText FrespResultTypePAS{"PAS", "Phase Assigned Spectrum"};
    TrText AvgType{"Averaging"};
    TrText AvgTypeLinear{"linear"};
    TrText AvgTypePeakHold{"peak hold"};
    TrText AvgTypeTimeSynchro{"time synchro"};
    TrText AvgTypeExponential{"exponential"};
    TrText AvgTypeMaximum{"maximum"};
    TrText AvgTypeMinimum{"minimum"};
    TrText AvgTypeMedian{"median"};
    TrText Win{"Window"};
    TrText WinRectangular{"rectangular"};
    TrText WinHanning{"hanning"};
    TrText WinTransient{"transient"};
    // Same initial word as AvgTypeExponential, but a separate object: a language may need
    // different forms for a window and for an averaging. OctResolution beside Resolution and
    // RecordLength beside WinLength follow the same pattern.
    TrText WinExponential{"exponential"};
    TrText WinFlatTop{"flat top"};
    TrText WinShift{"Shift"};
    TrText WinLength{"Length"};
    TrText Resolution{"Resolution"};
    TrText ResolutionFrequency{"frequency"};
    TrText ResolutionSpeed{"speed"};
    TrText OctResolution{"Resolution"};
    TrText OctFreqRange{"Frequency Range"};
    TrText OctFrequencyWeighting{"Frequency Weighting"};
    TrText OctFrequencyWeightingNone{"none"};
    // Holds the bare word. ParamDstTime adds the unit from the core texts through label_with_unit,
    // so a unit written here would appear twice.
    TrText EqLevelTime{"Time"};
    TrText Frequency{"Frequency"};
    TrText Sampling{"Sampling"};
    TrText SamplingFast{"fast"};
    TrText SamplingStandard{"standard"};
    TrText Warning{"Warning"};
    TrText Danger{"Danger"};
    TrText Ref100{"Ref100"};
    TrText Multiplier{"Multiplier"};
    TrText SourceID{"Source ID"};
    TrText PointDirection{"Point Direction"};
    TrText PointDirectionRadial{"radial"};
    TrText PointDirectionAxial{"axial"};
    TrText MachineId{"Machine Id"};
    TrText MachinePartId{"Machine Part Id"};
    TrText MinimumSpeed{"Minimum Speed"};
    TrText MaximumSpeed{"Maximum Speed"};
    TrText Threshold{"Threshold"};
    TrText Component{"Component"};
    TrText Acdc{"ac+dc"};
    TrText Ac{"ac"};
    // Differs from InputDc, which starts as "DC" and names a recorder input, and from DataTypeDc,
    // which names a data type.
    TrText Dc{"dc"};

    // Analysis settings of the condition module (section "KorimDlg").
    TrText Velfmin{"Vel fmin"};
    TrText VelLimitsMultiplier{"Vel Limits Multiplier"};
    TrText Accfmin{"Acc fmin"};
    TrText AccLimitsMultiplier{"Acc Limits Multiplier"};

    // Captions owned by the graph, recorder, trigger, bump-test and global
    // settings sections.
    TrText HarmonicLines{"Harmonic Lines"};
    TrText SidebandLines{"Sideband Lines"};
    TrText PeriodicLines{"Periodic Lines"};
    TrText AxisX{"Axis X"};
    TrText AxisY{"Axis Y"};
    TrText GraphLines{"Graph Lines"};
    TrText GraphLinesContinuous{"continuous"};
    TrText GraphLinesDiscrete{"discrete"};
    TrText GraphLinesBoth{"both"};
    TrText AxisLinear{"lin"};
    TrText AxisLogaritmic{"log"};
    TrText AxisDb{"dB"};
    TrText NegativeAveraging{"Negative Averaging", "Negative Averaging, i.e. substracting one spectrum from another"};
    TrText PeakList{"Peaks List"};
    TrText RecTrigger{"Start of Rec"};
    TrText RecTriggerFreerun{"freerun"};
    TrText RecTriggerExternal{"external"};
    TrText RecTriggerAmplitude{"amplitude"};
    // InputAc, InputDc and Speed are the captions of recorder input kinds 0, 1 and 2. The group
    // letter and input number are appended directly in code, giving for example "AC A5".
    TrText InputAc{"AC"};
    TrText InputDc{"DC"};
    TrText Speed{"Speed"};
    TrText TresholdLevel{"Ampl Trig Level"};
    // Caption of channel role 5. Its key is built like that of role 0, "channel" or "channel_"
    // with the index, so the two roles differ in caption only.
    TrText TresholdChannel{"Ampl Trig Channel"};
    TrText Hits{"Hits"};
    TrText Group{"Group"};
    TrText Pretrig{"Pretrig[minutes]"};
    TrText RecordLength{"Length"};
    TrText RequiredTimeManuallyStopped{"manually stopped"};
    TrText FrequencyRange{"Frequency Range"};
    // ParamDstDurationSeconds writes this letter twice to build the hint "hh:mm". The text must
    // therefore stay one letter: "hr" would give "hrhr".
    TrText HourShortcut{"h", "shortcut for hour (one letter)"};
    TrText Revs{"revs", "shortcut for revolutions"};
    TrText MinuteShortcut{"m", "shortcut for minute (one letter)"};
    // Value words without a section key of their own.
    TrText AutocorrNormal{"normal"};
    TrText AutocorrBiased{"biased"};
    TrText AutocorrUnbiased{"unbiased"};
    TrText SeverityAbsolute{"absolute"};
    TrText SeverityBySpeed{"by speed"};
    // Doubled to "ss" in the duration caption, and only while the value has seconds left over
    // beyond whole minutes.
    TrText SecondShortcut{"s", "shortcut for second(one letter)"};
    TrText OctResolution1{"1/1"};
    TrText OctResolution3{"1/3"};
    TrText OctResolution12{"1/12"};
    TrText OctResolution24{"1/24"};
    TrText OctWeightingA{"A"};
    TrText OctWeightingB{"B"};
    TrText OctWeightingC{"C"};
    TrText OctWeightingD{"D"};
    TrText AvailableSpace{"Available space", "free recording space: MB / h:m:s"};
};

// Returns a modifiable reference so that the owning sections can bind the members. Callers must
// get the same object on each call, because the data type tables keep addresses of its members
// after their first use.
CatalogueTexts& catalogue_texts();

} // namespace k2200
