#pragma once
// The graph of a recording cell: no curve, only how long the recording has
// run ("hh:mm:ss", against the set length when there is one) and whether it
// still waits for its trigger, both read from the buffer at every paint.
#include <cstdint>
#include <string>

#include "graphs/base/Graph.h"

namespace k2200 {

class CGraphRecord : public CGraph {
public:
    CGraphRecord() { sizeClass = 0; }

    void LayoutPlotAreas(int, int, int, int, int) override {}
    void UpdateFromData() override { UpdateStatusText(); }
    void PrepareData() override;
    void DrawGraph() override;
    bool HasData() override { return true; }
    bool IgnoresStatus() override { return true; }

    const std::string& LengthText() const { return lengthText; }
    // The title of the last drawing.
    const std::string& Title() const { return title; }

private:
    std::string lengthText;
    std::string title;
};

// 100-ns ticks as "hh:mm:ss" with whole hours, minutes and seconds; the hours
// are not limited to 24. A negative count shows as 00:00:00.
std::string TicksToHmsText(std::int64_t ticks);

} // namespace k2200
