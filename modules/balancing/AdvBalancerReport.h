#pragma once
// The advanced balancer's balancing report as plain text: name, date, counts,
// the balancing speed, the remove-trial flag of each plane, then every run
// with its readings and, where computed, its correction weights (each
// solution under its norm's name when there are two). Window-free: the
// window picks the folder and shows the outcome.
#include <cstdint>
#include <string>

namespace k2200 {

class AdvBalancerProject;

// The report's lines, each ended by a line feed. dateTime as shown after the
// "Date,time" label; amplitudes in the project's detection, or
// defaultDetection when it has none.
std::string AdvBalancerReportText(const AdvBalancerProject& project, const std::string& name,
                                  const std::string& dateTime, int32_t defaultDetection);

// "<name>.txt" in folder with every line feed written as CR LF; an existing
// file is replaced. False when name is not one safe entry or the file cannot
// be written.
bool WriteAdvBalancerReport(const std::string& folder, const std::string& name, const std::string& text);

} // namespace k2200
