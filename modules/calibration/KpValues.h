#pragma once
// The published results of a bench measurement: a stamp (the tick count of
// the last change, 0 when new) and five lists of doubles. The bench reads the
// levels and frequencies.
#include <cstdint>
#include <vector>

namespace calibration {

struct KpValues {
    int32_t stamp = 0;
    std::vector<double> levels;      // RMS per measurement, in the output unit
    std::vector<double> frequencies; // Hz, one per level
    std::vector<double> time;        // samples of the last measurement (or of settling)
    std::vector<double> spectrum;
    std::vector<double> orders;

    void CopyFrom(const KpValues& other) { *this = other; }
    void Clear() {
        levels.clear();
        frequencies.clear();
        time.clear();
        spectrum.clear();
        orders.clear();
    }
};

} // namespace calibration
