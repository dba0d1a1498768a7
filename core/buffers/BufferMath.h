#pragma once
// Arithmetic of the single-reading and density buffers: polar pairs as
// Cartesian components and the class edges and text of density histograms.
// Invalid inputs (DBL_MAX) give invalid results. The probe frame and the
// decibel levels are in ReadingMath.h.
#include <cstdint>
#include <iosfwd>

namespace k2200 {

class LogHistogram;

// (A cos P, A sin P) with P in degrees; both invalid when A or P is.
void polar_to_cartesian(double amplitude, double phaseDegrees, double& x, double& y);

// The lower edge of density class k (a double, so k + 1 never overflows):
// 10^(k x log10(interval^(1 / bandsPerInterval))), interval 0 taken as 2.
double density_class_edge(const LogHistogram& histogram, double k);

// The density statistics text: the heading lines, then the negative classes
// (by magnitude, lowest class first), the zero count when there is one, and
// the positive classes, each line ended by lineEnd, numbers in the stream's
// default format.
void write_density_text(std::ostream& out, const LogHistogram& histogram, uint32_t doneSeconds,
                        const char* lineEnd = "\n");

} // namespace k2200
