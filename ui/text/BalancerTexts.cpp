#include "ui/text/BalancerTexts.h"

#include "core/text/Format.h"
#include "core/texts/BalancerBasicDlgSection.h"
#include "core/texts/BalancerErrorSection.h"
#include "core/texts/BalancerSection.h"
#include "core/texts/ErrorSection.h"
#include "ui/text/EnumTable.h"
#include "ui/text/NumberFormat.h"

namespace ui {

namespace {

using k2200::format;
using k2200::texts::Balancer;
using k2200::texts::BalancerBasicDlg;
using k2200::texts::BalancerError;

bool is_letter_index(int64_t index) { return index >= 0 && index < 26; }

std::string components_text(uint8_t components, const std::string& low) {
    return components >= 3 ? std::to_string(components) : low;
}

} // namespace

// ---- settings ----

void FormatBalLook(std::string& out, const int32_t* look) {
    FormatFromTable(out, look, {&BalancerBasicDlg.LookRight, &BalancerBasicDlg.LookLeft});
}
std::string BalLookToText(const int32_t* look) { return NewText(FormatBalLook, look); }

void FormatBalRotation(std::string& out, const int32_t* rotation) {
    FormatFromTable(out, rotation,
                    {&BalancerBasicDlg.RotationCW, &BalancerBasicDlg.RotationCCW, &BalancerBasicDlg.RotationUndef});
}
std::string BalRotationToText(const int32_t* rotation) { return NewText(FormatBalRotation, rotation); }

void FormatBalMeasMode(std::string& out, const int32_t* mode) {
    FormatFromTable(out, mode, {&BalancerBasicDlg.MeasmodeOnlineMeter, &BalancerBasicDlg.MeasmodeSingle});
}
std::string BalMeasModeToText(const int32_t* mode) { return NewText(FormatBalMeasMode, mode); }

void FormatBalRotorImage(std::string& out, const int32_t* image) {
    const std::string& intermediate = BalancerBasicDlg.ImageIntermediateRotor;
    const std::string& overhung = BalancerBasicDlg.ImageOverhungRotor;
    const std::string& undef = BalancerBasicDlg.ImageUndef;
    FormatFromTable(out, image,
                    {&intermediate, &overhung, &intermediate, &BalancerBasicDlg.ImageOutsideRotors, &undef, &undef,
                     &overhung});
}
std::string BalRotorImageToText(const int32_t* image) { return NewText(FormatBalRotorImage, image); }

void FormatBalComponents(std::string& out, const uint8_t* components) {
    if (!components)
        out = NoValueText;
    else
        out = *components == 0 ? BalancerBasicDlg.ComponentsAsPlane1
                               : components_text(*components, BalancerBasicDlg.ComponentsNone);
}
std::string BalComponentsToText(const uint8_t* components) { return NewText(FormatBalComponents, components); }

void FormatBalComponentsNoPlane(std::string& out, const uint8_t* components) {
    out = components ? components_text(*components, BalancerBasicDlg.ComponentsNone) : std::string(NoValueText);
}
std::string BalComponentsNoPlaneToText(const uint8_t* components) {
    return NewText(FormatBalComponentsNoPlane, components);
}

std::string PlaneCountToText(int32_t planes) {
    return planes == 1 || planes == 2 ? std::to_string(planes) : std::string(UnknownValueText);
}

// ---- runs and weights ----

void FormatBalRunName(std::string& out, uint32_t run, uint32_t trials) {
    if (run == 0)
        out = Balancer.InitialRunx;
    else if (run <= trials)
        out = trials == 1 ? Balancer.TrialRunx : format("%s %u", Balancer.TrialRunx.c_str(), run);
    else
        out = format("%s %u", Balancer.CorrectionRunx.c_str(), run - trials);
}
std::string BalRunNameToText(uint32_t run, uint32_t trials) { return NewText(FormatBalRunName, run, trials); }

void FormatCorrectionWeightName(std::string& out, uint32_t weight, uint32_t first) {
    // The literal mark, not the shared placeholder: a weight before the first
    // has no name at all.
    out = weight < first ? std::string("???")
                         : format("%s %u", Balancer.CorrectionWeightx.c_str(), weight - first + 1);
}
std::string CorrectionWeightNameToText(uint32_t weight, uint32_t first) {
    return NewText(FormatCorrectionWeightName, weight, first);
}

std::string AngleSuffixToText(bool againstRotation) { return againstRotation ? "\u00b0ar" : "\u00b0wr"; }

// An index beyond the alphabet would give a byte that is no character.
std::string PointLetterToText(int32_t index) {
    return is_letter_index(index) ? std::string(1, char('A' + index)) : std::string(UnknownValueText);
}

// ---- errors ----

std::string PlaneErrorToText(const std::string& text, bool withPlane, int32_t plane) {
    if (!withPlane) return text;
    return format("%s %lld: %s", Balancer.Plane.c_str(), (long long)plane + 1, text.c_str());
}

std::string PointErrorToText(const std::string& text, bool withPoint, uint8_t point) {
    if (!withPoint) return text;
    return Balancer.Point + " " + PointLetterToText(point) + ": " + text;
}

// no program calls this: the advanced balancer lists its findings without plane or point (FindingLines)
std::string TrialLowEffectText(bool withPlane, int32_t plane) {
    return PlaneErrorToText(BalancerError.TrialLowEffect, withPlane, plane);
}
// no program calls this: the advanced balancer lists its findings without plane or point (FindingLines)
std::string TrialNotDefinedText(bool withPlane, int32_t plane) {
    return PlaneErrorToText(BalancerError.TrialNotDefined, withPlane, plane);
}
// no program calls this: the advanced balancer lists its findings without plane or point (FindingLines)
std::string AmplitudeErrorText(bool withPoint, uint8_t point) {
    return PointErrorToText(BalancerError.AmplitudeError, withPoint, point);
}
// no program calls this: the advanced balancer lists its findings without plane or point (FindingLines)
std::string DynamicFactorErrorText(bool withPoint, uint8_t point) {
    return PointErrorToText(BalancerError.DynamicFactorError, withPoint, point);
}
// no program calls this: the advanced balancer lists its findings without plane or point (FindingLines)
std::string SpeedChangeErrorText(bool withPoint, uint8_t point) {
    return PointErrorToText(BalancerError.Speed, withPoint, point);
}
// no program calls this: the advanced balancer lists its findings without plane or point (FindingLines)
std::string SpeedErrorText(bool withPoint, uint8_t point) {
    return PointErrorToText(BalancerError.SpeedError, withPoint, point);
}
// no program calls this: the advanced balancer lists its findings without plane or point (FindingLines)
std::string UndefValuesText(bool withPoint, uint8_t point) {
    return PointErrorToText(BalancerError.UndefVals, withPoint, point);
}
// no program calls this: the advanced balancer lists its findings without plane or point (FindingLines)
std::string UnstablePhaseText(bool withPoint, uint8_t point) {
    return PointErrorToText(BalancerError.UnstableOrUndefPhase, withPoint, point);
}

std::vector<std::string> BalancerErrorsToList(uint32_t flags) {
    const struct {
        unsigned bit;
        const std::string* text;
    } order[] = {
        {0, &BalancerError.UndefVals},          {1, &BalancerError.Speed},
        {4, &BalancerError.SpeedError},         {2, &BalancerError.TrialNotDefined},
        {5, &BalancerError.DynamicFactorError}, {6, &BalancerError.UnstableOrUndefPhase},
        {7, &BalancerError.AmplitudeError},     {3, &BalancerError.TrialLowEffect},
        {31, &k2200::texts::Error.Unknown},
    };
    std::vector<std::string> list;
    for (const auto& entry : order)
        if (flags & (uint32_t(1) << entry.bit)) list.push_back(*entry.text);
    return list;
}

} // namespace ui
