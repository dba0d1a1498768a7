#pragma once
// The number of data points a graph's cursor moves for one arrow-key event
// (the graph windows' GetCursorStep, with their x axis's length in pixels):
// single points for the first ten repeats in fine mode, else one pixel's
// worth of points, growing by one pixel's worth every five repeats after the
// tenth.
#include <cstdint>

namespace SignalAnalysis {

// span: data points between the first and the last shown; repeats: processed
// key repeats since the key went down; axisPixels: end minus start pixel of
// the x axis (either sign). An axis without length counts as one pixel.
int32_t CursorStep(int32_t span, int32_t repeats, bool fine, int32_t axisPixels);

} // namespace SignalAnalysis
