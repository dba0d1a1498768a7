#pragma once
// The arithmetic that the typed buffers share: the frame of two displacement
// probes (orbits and shaft centres), polar pairs as Cartesian components,
// levels stored in decibels, and the class edges and text of density
// histograms. Invalid inputs (DBL_MAX) give invalid results throughout.
#include <cstdint>
#include <iosfwd>

namespace k2200 {

class LogHistogram;

// Two probes mounted at angles a1 and a2 (degrees). A point measured as v1 by
// the first probe and v2 by the second lies at
//   x = (cos a1 v2 - cos a2 v1) / s,  y = (sin a2 v1 - sin a1 v2) / s,
// s = sin(a1 - a2). Probes less than 30 degrees from parallel (|s| < 0.5), or
// an angle outside [-360, 360], give no usable frame.
struct ProbeFrame {
    double a1 = 0.0;
    double a2 = 0.0;
    double cos1 = 0.0;
    double sin1 = 0.0;
    double cos2 = 0.0;
    double sin2 = 0.0;
    double s = 0.0;

    static ProbeFrame FromAngles(double a1Degrees, double a2Degrees);
    bool IsUsable() const;
    // Both results invalid when the frame is not usable or v1 or v2 is.
    void Project(double v1, double v2, double& x, double& y) const;
};

// (A cos P, A sin P) with P in degrees; both invalid when A or P is.
void polar_to_cartesian(double amplitude, double phaseDegrees, double& x, double& y);

// A level stored in decibels as the value: 10^(dB / 20) x reference. An
// invalid level stays invalid.
double level_from_db(double db, double reference);

// The lower edge of density class k (a double, so k + 1 never overflows):
// 10^(k x log10(interval^(1 / bandsPerInterval))), interval 0 taken as 2.
double density_class_edge(const LogHistogram& histogram, double k);

// The density statistics text: the heading lines, then the negative classes
// (by magnitude, lowest class first), the zero count when there is one, and
// the positive classes, each line ended by "\n", numbers in the stream's
// default format.
void write_density_text(std::ostream& out, const LogHistogram& histogram, uint32_t doneSeconds);

} // namespace k2200
