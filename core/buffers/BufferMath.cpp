/*
 * Turns amplitude and phase into Cartesian components, and the class numbers of a logarithmic
 * histogram into edges and semicolon-separated text.
 */
#include "core/buffers/BufferMath.h"

#include <cmath>
#include <ostream>

#include "core/numeric/LogHistogram.h"
#include "core/records/MeasHeader.h"

namespace k2200 {

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
}

void polar_to_cartesian(double amplitude, double phaseDegrees, double& x, double& y) {
    // Checked before the arithmetic, because the cosine of a DBL_MAX phase would look like an
    // ordinary number.
    if (is_invalid_value(amplitude) || is_invalid_value(phaseDegrees)) {
        set_invalid_value(x);
        set_invalid_value(y);
        return;
    }
    const double p = phaseDegrees * kRadiansPerDegree;
    x = amplitude * std::cos(p);
    y = amplitude * std::sin(p);
}

double density_class_edge(const LogHistogram& histogram, double k) {
    // With a class width of 0.1, k = 10 gives 10 and k = -10 gives 0.1.
    return std::pow(10.0, k * histogram.ClassWidth());
}

void write_density_text(std::ostream& out, const LogHistogram& h, uint32_t doneSeconds, const char* lineEnd) {
    out << "interval: " << h.base << ";" << lineEnd;
    out << "bands per interval: " << h.classesPerBase << ";" << lineEnd;
    out << "done [seconds]: " << doneSeconds << ";" << lineEnd;
    out << "total: " << h.Total() << ";" << lineEnd;
    for (const auto& [k, count] : h.negative) {
        const double kd = static_cast<double>(k);
        // The edges swap places so that the smaller value stands first: class 0 of width 1 gives
        // -10, then -1.
        out << k << ";" << -density_class_edge(h, kd + 1.0) << ";" << -density_class_edge(h, kd) << ";"
            << count << ";" << lineEnd;
    }
    // Zero belongs to no class, so this line has no class number.
    if (h.zeroCount != 0) out << "0;0;" << h.zeroCount << ";" << lineEnd;
    for (const auto& [k, count] : h.positive) {
        const double kd = static_cast<double>(k);
        out << k << ";" << density_class_edge(h, kd) << ";" << density_class_edge(h, kd + 1.0) << ";" << count
            << ";" << lineEnd;
    }
}

} // namespace k2200
