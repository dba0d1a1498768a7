#pragma once
// The angle of every sample of a time record wrapped around a circle, one
// turn per shaft revolution: the circular face of the time graph.
#include <cstdint>
#include <vector>

namespace k2200 {

// Radians, starting at pi/2 (the top) and running clockwise. The step per
// sample is 2 pi speed scale with a speed (Hz; scale the sampling interval),
// else one turn over the record; with two tacho pulses (flags of 1) one turn
// from the first to the second, and from the second pulse on each stretch
// between pulses is one turn, the stretch after the last keeping its step.
// tacho may be null (no pulses).
void ComputeRevolutionAngles(int count, double speed, double scale, const std::uint8_t* tacho,
                             std::vector<double>& angles);

// The revolution marks of a record's n samples (its tacho flags, all 0
// without flags), kept by the time and orbit graphs for their degree labels
// and tacho ticks.
void TakeRevolutionMarks(const std::uint8_t* flags, int n, std::vector<std::uint8_t>& marks);

} // namespace k2200
