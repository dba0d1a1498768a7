#pragma once
// Small pieces of arithmetic and I/O that several buffer types share: the
// probe geometry of two-probe readings (orbit, centre line), the level of a
// value stored in decibels, and the little-endian value runs of data parts.
#include <cstdint>

namespace k2200 {

class Stream;
class DataBufferOld;

// The frame of two probes mounted at angles a1 and a2 (degrees). Valid when
// both angles lie in [-360, 360] and |sin(a1 - a2)| >= 0.5; otherwise every
// converted point is invalid.
struct ProbeGeometry {
    ProbeGeometry(double a1Degrees, double a2Degrees);
    bool IsUsable() const;
    // The point (x, y) of the two probe readings in the probes' frame; both
    // invalid when either reading is invalid or the geometry is not usable.
    void Convert(double probe1, double probe2, double& x, double& y) const;

    double sin1 = 0.0, cos1 = 0.0, sin2 = 0.0, cos2 = 0.0;
    double s = 0.0;  // sin(a1 - a2); 0 when an angle is out of range
};

// 10^(v / 20) x reference: a level stored in decibels as a linear value. An
// invalid level stays invalid.
double db_to_linear(double v, double reference);

// A byte size saturated to 32 bits: a count whose data cannot be stored in one
// record never fits any record.
uint32_t saturate_bytes(uint64_t bytes);

// Runs of values as stored in data parts (little-endian doubles, bytes). False
// with the stream's code when a write or read fails.
bool write_doubles(Stream& stream, const double* values, uint32_t n);
bool read_doubles(Stream& stream, double* values, uint32_t n);
bool write_bytes(Stream& stream, const uint8_t* bytes, uint32_t n);
bool read_bytes(Stream& stream, uint8_t* bytes, uint32_t n);

// The legacy array of a buffer that holds one run of doubles: n values, those
// past what is allocated written as 0.
void doubles_to_old_array(DataBufferOld& a, const double* values, uint32_t n, uint32_t allocated);
// True when a legacy array holds the doubles its count promises (an array
// shorter than its own count is not taken).
bool old_array_holds_doubles(const DataBufferOld& a);
// Its values, into an array of at least its count.
void doubles_from_old_array(const DataBufferOld& a, double* values);

} // namespace k2200
