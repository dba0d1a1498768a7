#include "core/buffers/ReadingMath.h"

#include <cmath>
#include <ostream>

#include "core/numeric/LogHistogram.h"
#include "core/records/MeasHeader.h"
#include "core/sensors/SensorHelpers.h"

namespace k2200 {

namespace {
constexpr double kRadiansPerDegree = 0.017453292519943295;
}

ProbeFrame ProbeFrame::FromAngles(double a1Degrees, double a2Degrees) {
    ProbeFrame f;
    f.a1 = a1Degrees;
    f.a2 = a2Degrees;
    if (is_valid_angle(a1Degrees) && is_valid_angle(a2Degrees)) {
        const double r1 = a1Degrees * kRadiansPerDegree;
        const double r2 = a2Degrees * kRadiansPerDegree;
        f.cos1 = std::cos(r1);
        f.sin1 = std::sin(r1);
        f.cos2 = std::cos(r2);
        f.sin2 = std::sin(r2);
        f.s = std::sin(r1 - r2);
    }
    return f;
}

bool ProbeFrame::IsUsable() const { return std::fabs(s) >= 0.5; }

void ProbeFrame::Project(double v1, double v2, double& x, double& y) const {
    if (is_invalid_value(v1) || is_invalid_value(v2) || !IsUsable()) {
        set_invalid_value(x);
        set_invalid_value(y);
        return;
    }
    x = (cos1 * v2 - cos2 * v1) / s;
    y = (sin2 * v1 - sin1 * v2) / s;
}

void polar_to_cartesian(double amplitude, double phaseDegrees, double& x, double& y) {
    if (is_invalid_value(amplitude) || is_invalid_value(phaseDegrees)) {
        set_invalid_value(x);
        set_invalid_value(y);
        return;
    }
    const double p = phaseDegrees * kRadiansPerDegree;
    x = amplitude * std::cos(p);
    y = amplitude * std::sin(p);
}

double level_from_db(double db, double reference) {
    if (is_invalid_value(db)) return invalid_value();
    return std::pow(10.0, db / 20.0) * reference;
}

double density_class_edge(const LogHistogram& histogram, double k) {
    return std::pow(10.0, k * histogram.ClassWidth());
}

void write_density_text(std::ostream& out, const LogHistogram& h, uint32_t doneSeconds) {
    out << "interval: " << h.base << ";\n";
    out << "bands per interval: " << h.classesPerBase << ";\n";
    out << "done [seconds]: " << doneSeconds << ";\n";
    out << "total: " << h.Total() << ";\n";
    for (const auto& [k, count] : h.negative) {
        const double kd = static_cast<double>(k);
        out << k << ";" << -density_class_edge(h, kd + 1.0) << ";" << -density_class_edge(h, kd) << ";"
            << count << ";\n";
    }
    if (h.zeroCount != 0) out << "0;0;" << h.zeroCount << ";\n";
    for (const auto& [k, count] : h.positive) {
        const double kd = static_cast<double>(k);
        out << k << ";" << density_class_edge(h, kd) << ";" << density_class_edge(h, kd + 1.0) << ";" << count
            << ";\n";
    }
}

} // namespace k2200
