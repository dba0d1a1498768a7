/*
 * Walks the samples once with a running angle, lowering it by a step that is recalculated from the
 * tacho pulses.
 */
#include "graphs/kinds/RevolutionAngles.h"

#include <algorithm>
#include <cstddef>
#include <numbers>

namespace k2200 {

namespace {
// The first pulse at or after from; count when none.
int NextPulse(const std::uint8_t* tacho, int from, int count) {
    if (!tacho) return count;
    for (int i = from; i < count; ++i)
        if (tacho[i] == 1) return i;
    return count;
}
} // namespace

void ComputeRevolutionAngles(int count, double speed, double scale, const std::uint8_t* tacho,
                             std::vector<double>& angles) {
    constexpr double kTurn = 2 * std::numbers::pi;
    angles.assign(size_t(count > 0 ? count : 0), 0.0);
    if (count <= 0) return;
    double step = speed > 0 ? kTurn * speed * scale : kTurn / count;
    const int p1 = NextPulse(tacho, 0, count);
    const int p2 = p1 < count ? NextPulse(tacho, p1 + 1, count) : count;
    // Pulses at 100 and 356 give a step of a 256th of a turn, also used for the samples before the
    // first pulse.
    if (p2 < count) step = kTurn / (p2 - p1);
    double angle = std::numbers::pi / 2;
    for (int i = 0; i < count; ++i) {
        // Without pulses p2 equals count, so this test fails before a null tacho could be read.
        if (i >= p2 && tacho[i] == 1) {
            const int next = NextPulse(tacho, i + 1, count);
            // With no further pulse the previous step carries on to the end.
            if (next < count) step = kTurn / (next - i);
        }
        angles[size_t(i)] = angle;
        angle -= step;
    }
}

void TakeRevolutionMarks(const std::uint8_t* flags, int n, std::vector<std::uint8_t>& marks) {
    if (flags && n > 0)
        marks.assign(flags, flags + n);
    else
        marks.assign(size_t(std::max(n, 0)), 0);
}

} // namespace k2200
