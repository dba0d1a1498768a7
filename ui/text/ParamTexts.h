#pragma once
// The label, the current value and the allowed minimum and maximum of a
// measurement's parameters (by CellParamId), and the message line of a
// problem a cell check found (a ParamIssue). The parameter dialogs list
// "label: value" rows and show the messages when a value is refused.
#include <cstdint>
#include <string>
#include <vector>

namespace k2200 {
class DataCellTypeParam;
struct ParamsConditions;
struct ParamIssue;
struct RecordSettings;
struct SignalSourceSettings;
}

namespace ui {

// Unknown ids give UnknownValueText; a few ids write no label at all.
std::string ParamLabelToText(uint32_t id, const k2200::DataCellTypeParam& cell);
void FormatParamLabel(std::string& out, uint32_t id, const k2200::DataCellTypeParam& cell);
// forceZero prints frequencies of 0 as numbers instead of "none".
std::string ParamValueToText(uint32_t id, const k2200::DataCellTypeParam& cell, bool forceZero);
void FormatParamValue(std::string& out, uint32_t id, const k2200::DataCellTypeParam& cell, bool forceZero);
// Null conditions give NoValueText.
std::string ParamMinLimitToText(uint32_t id, const k2200::DataCellTypeParam& cell,
                                const k2200::ParamsConditions* conditions);
void FormatParamMinLimit(std::string& out, uint32_t id, const k2200::DataCellTypeParam& cell,
                         const k2200::ParamsConditions* conditions);
std::string ParamMaxLimitToText(uint32_t id, const k2200::DataCellTypeParam& cell,
                                const k2200::ParamsConditions* conditions);
void FormatParamMaxLimit(std::string& out, uint32_t id, const k2200::DataCellTypeParam& cell,
                         const k2200::ParamsConditions* conditions);

// The message of an issue; empty when it has no text (callers skip those).
std::string ParamIssueToText(const k2200::ParamIssue& issue, const k2200::DataCellTypeParam& cell,
                             const k2200::ParamsConditions* conditions);
void FormatParamIssue(std::string& out, const k2200::ParamIssue& issue, const k2200::DataCellTypeParam& cell,
                      const k2200::ParamsConditions* conditions);
// One text per issue, in order, empty ones included.
std::vector<std::string> ParamIssuesToTexts(const std::vector<k2200::ParamIssue>& issues,
                                            const k2200::DataCellTypeParam& cell,
                                            const k2200::ParamsConditions* conditions);

// ---- the recorder's parameters (ids 106-116) ----
std::string RecParamLabelToText(uint32_t id);
void FormatRecParamLabel(std::string& out, uint32_t id);
std::string RecParamValueToText(const k2200::RecordSettings& settings, uint32_t id);
void FormatRecParamValue(std::string& out, const k2200::RecordSettings& settings, uint32_t id);
std::string RecParamMinLimitToText(uint32_t id);
void FormatRecParamMinLimit(std::string& out, uint32_t id);
// maxValue: the largest pretrigger in minutes (0: until stopped).
std::string RecParamMaxLimitToText(uint32_t id, float maxValue);
void FormatRecParamMaxLimit(std::string& out, uint32_t id, float maxValue);
std::string RecParamIssueToText(const k2200::ParamIssue& issue, float maxValue);
void FormatRecParamIssue(std::string& out, const k2200::ParamIssue& issue, float maxValue);
// The invalid-value message for kind 1, else empty.
std::string RecParamInvalidValueText(uint32_t kind, uint32_t id);
// The sampling frequency of id 106 in the frequency unit.
std::string RecSamplingParamValueText(const k2200::SignalSourceSettings& source, uint32_t id);

} // namespace ui
