/*
 * Converts two-probe readings to points, decibel levels to linear values, and runs of doubles to
 * and from little-endian storage. Stream runs go in bounded pieces, so no byte count of a single
 * call overflows, and a failed call ends the run at once. The legacy-array functions belong
 * together: old_array_holds_doubles has to accept an array before doubles_from_old_array reads it.
 */
#include "core/buffers/ReadingMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/buffers/DataBufferOld.h"
#include "core/records/MeasHeader.h"
#include "core/sensors/SensorHelpers.h"
#include "core/streams/Stream.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {
constexpr double kRadPerDegree = 0.017453292519943295;
// Values per system call when a run is written or read in pieces.
constexpr uint32_t kChunkValues = 1u << 16;
} // namespace

ProbeGeometry::ProbeGeometry(double a1, double a2) {
    // An angle out of range leaves s at its initial 0, which IsUsable then rejects.
    if (!is_valid_angle(a1) || !is_valid_angle(a2)) return;
    sin1 = std::sin(a1 * kRadPerDegree);
    cos1 = std::cos(a1 * kRadPerDegree);
    sin2 = std::sin(a2 * kRadPerDegree);
    cos2 = std::cos(a2 * kRadPerDegree);
    s = std::sin((a1 - a2) * kRadPerDegree);
}

// The angles must lie at least 30 degrees from parallel or opposite; this also keeps the divisor
// in Convert away from zero.
bool ProbeGeometry::IsUsable() const { return std::fabs(s) >= 0.5; }

void ProbeGeometry::Convert(double p1, double p2, double& x, double& y) const {
    if (is_invalid_value(p1) || is_invalid_value(p2) || !IsUsable()) {
        set_invalid_value(x);
        set_invalid_value(y);
        return;
    }
    // Solves p = -(x sin a + y cos a) for both probes. With angles 45 and -45, s is 1, and
    // readings 1 and 1 give x = 0, y = -1.414.
    x = (cos1 * p2 - cos2 * p1) / s;
    y = (sin2 * p1 - sin1 * p2) / s;
}

double db_to_linear(double v, double reference) {
    if (is_invalid_value(v)) return invalid_value();
    // 0 dB gives the reference itself, -20 dB a tenth of it.
    return std::pow(10.0, v / 20.0) * reference;
}

uint32_t saturate_bytes(uint64_t bytes) { return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes); }

bool write_doubles(Stream& stream, const double* values, uint32_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        for (uint32_t done = 0; done < n;) {
            // 100000 values go out as 65536 and then 34464; a failure in the second piece leaves
            // the first already written.
            const uint32_t k = std::min(kChunkValues, n - done);
            if (!stream.Write(values + done, k * 8)) return false;
            done += k;
        }
        return true;
    } else {
        std::vector<uint8_t> raw(size_t(std::min(kChunkValues, n)) * 8);
        for (uint32_t done = 0; done < n;) {
            const uint32_t k = std::min(kChunkValues, n - done);
            for (uint32_t i = 0; i < k; ++i) plat::store_le(raw.data() + 8 * size_t(i), values[done + i]);
            if (!stream.Write(raw.data(), k * 8)) return false;
            done += k;
        }
        return true;
    }
}

bool read_doubles(Stream& stream, double* values, uint32_t n) {
    for (uint32_t done = 0; done < n;) {
        const uint32_t k = std::min(kChunkValues, n - done);
        if (!stream.Read(values + done, k * 8)) return false;
        // The bytes were read straight into values, so a big-endian host converts them in place.
        if constexpr (std::endian::native != std::endian::little)
            for (uint32_t i = 0; i < k; ++i) values[done + i] = plat::load_le<double>(values + done + i);
        done += k;
    }
    return true;
}

// An empty run succeeds without touching the stream.
bool write_bytes(Stream& stream, const uint8_t* bytes, uint32_t n) { return n == 0 || stream.Write(bytes, n); }

bool read_bytes(Stream& stream, uint8_t* bytes, uint32_t n) { return n == 0 || stream.Read(bytes, n); }

void doubles_to_old_array(DataBufferOld& a, const double* values, uint32_t n, uint32_t allocated) {
    a.Resize(n);
    uint8_t* out = a.GetData();
    // Nothing is written unless the resized array really has room for n doubles.
    if (!out || a.GetByteSize() < 8ull * n) return;
    const uint32_t m = std::min(n, allocated);
    for (uint32_t i = 0; i < n; ++i) plat::store_le(out + 8 * size_t(i), i < m ? values[i] : 0.0);
}

bool old_array_holds_doubles(const DataBufferOld& a) {
    const uint32_t n = a.GetCount();
    // The 64-bit product matters: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and
    // pass.
    return a.GetByteSize() >= 8ull * n && (n == 0 || a.GetData());
}

void doubles_from_old_array(const DataBufferOld& a, double* values) {
    const uint8_t* in = a.GetData();
    for (uint32_t i = 0; i < a.GetCount(); ++i) values[i] = plat::load_le<double>(in + 8 * size_t(i));
}

} // namespace k2200
