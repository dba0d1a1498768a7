#pragma once
// The balancer's settings, runs, weights and errors by name. Values passed by
// pointer follow the enumeration converters: null NoValueText, a value
// outside the table UnknownValueText.
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// ---- settings ----
std::string BalLookToText(const int32_t* look);
void FormatBalLook(std::string& out, const int32_t* look);
std::string BalRotationToText(const int32_t* rotation);
void FormatBalRotation(std::string& out, const int32_t* rotation);
std::string BalMeasModeToText(const int32_t* mode);
void FormatBalMeasMode(std::string& out, const int32_t* mode);
std::string BalRotorImageToText(const int32_t* image);
void FormatBalRotorImage(std::string& out, const int32_t* image);
// 0 "as plane 1", 1 and 2 "not used", 3 and above the number.
std::string BalComponentsToText(const uint8_t* components);
void FormatBalComponents(std::string& out, const uint8_t* components);
// 0 to 2 "not used", 3 and above the number.
std::string BalComponentsNoPlaneToText(const uint8_t* components);
void FormatBalComponentsNoPlane(std::string& out, const uint8_t* components);
// "1" or "2".
std::string PlaneCountToText(int32_t planes);

// ---- runs and weights ----
// Run 0 the initial run, 1 to trials the trial runs (numbered only when
// there are several), then the correction runs numbered from 1.
std::string BalRunNameToText(uint32_t run, uint32_t trials);
void FormatBalRunName(std::string& out, uint32_t run, uint32_t trials);
// "Correction Weight <weight - first + 1>"; "???" below the first index.
std::string CorrectionWeightNameToText(uint32_t weight, uint32_t first);
void FormatCorrectionWeightName(std::string& out, uint32_t weight, uint32_t first);
// The plain angle suffix of the text report: "°ar" against the rotation,
// "°wr" with it (the screens use DegreeRotationMarkToText).
std::string AngleSuffixToText(bool againstRotation);
// "A" + index (0-25).
std::string PointLetterToText(int32_t index);

// ---- errors ----
// "Plane <index + 1>: <text>" with a plane, else the text.
std::string PlaneErrorToText(const std::string& text, bool withPlane, int32_t plane);
// "Point <letter>: <text>" with a point, else the text.
std::string PointErrorToText(const std::string& text, bool withPoint, uint8_t point);
std::string TrialLowEffectText(bool withPlane, int32_t plane);
std::string TrialNotDefinedText(bool withPlane, int32_t plane);
std::string AmplitudeErrorText(bool withPoint, uint8_t point);
std::string DynamicFactorErrorText(bool withPoint, uint8_t point);
std::string SpeedChangeErrorText(bool withPoint, uint8_t point);
std::string SpeedErrorText(bool withPoint, uint8_t point);
std::string UndefValuesText(bool withPoint, uint8_t point);
std::string UnstablePhaseText(bool withPoint, uint8_t point);
// One text per set error flag, most basic first.
std::vector<std::string> BalancerErrorsToList(uint32_t flags);

} // namespace ui
