#pragma once
// The calibration screen's CSV report: one line appended per run.
#include <string>
#include <vector>

namespace calibration {

// The middle value of the sorted values, the mean of the two middle ones for
// an even count, 0 for none.
double MedianOf(std::vector<double> values);

// The report line without its end: with mode 1 every frequency followed by
// ';'; otherwise the frequencies' median and ';', then every level and ';'.
std::string CalibReportLine(int mode, const std::vector<double>& levels, const std::vector<double>& frequencies);

// Appends the line and a line end to the file; false when the write failed.
bool AppendCalibReport(const std::string& path, const std::string& line);

} // namespace calibration
