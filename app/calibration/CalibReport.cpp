#include "app/calibration/CalibReport.h"

#include <algorithm>
#include <fstream>

#include "modules/calibration/KpThread.h"

namespace calibration {

double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    if (values.size() % 2) return values[mid];
    return (values[mid - 1] + values[mid]) / 2.0;
}

namespace {

void append_value(std::string& out, double value) {
    AppendBenchNumber(out, value);
    out += ';';
}

} // namespace

std::string CalibReportLine(int mode, const std::vector<double>& levels, const std::vector<double>& frequencies) {
    std::string line;
    if (mode == 1) {
        for (double f : frequencies) append_value(line, f);
        return line;
    }
    append_value(line, MedianOf(frequencies));
    for (double l : levels) append_value(line, l);
    return line;
}

bool AppendCalibReport(const std::string& path, const std::string& line) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) return false;
    out << line << '\n';
    out.flush();
    return static_cast<bool>(out);
}

} // namespace calibration
