#pragma once
// The base of the dashboard kinds (Korim, MCA): no axes, no curve, no
// properties; a reading without data clears the title's texts.
#include "graphs/base/Graph.h"

namespace k2200 {

class CGraphDashboard : public CGraph {
public:
    CGraphDashboard() { sizeClass = 4; }
    bool HasProperties() override { return false; }
    // Without a frame the dashboard is drawn whatever the buffer holds.
    bool HasData() override;
    bool IgnoresStatus() override;
    void UpdateFromData() override;
};

} // namespace k2200
