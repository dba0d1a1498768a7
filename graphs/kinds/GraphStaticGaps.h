#pragma once
// The shaft centre-line graph: per reading the gaps of two proximity probes
// A and B and the shaft position X, Y derived from them. Trend face: the
// centre line in the X-Y plane with both probes drawn at their mounting
// angles (view 0), the two gaps over time (view 1) or X and Y over time
// (view 2); current face: the value text of the four values.
#include "graphs/kinds/GraphStatic.h"
#include "ui/widgets/AngleMarker.h"

namespace k2200 {

class CGraphStaticGaps : public CGraphStatic {
public:
    CGraphStaticGaps();
    ~CGraphStaticGaps() override;

    bool HasProperties() override { return trendPossible || historyMode; }
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanShiftLeft() override;
    bool CanShiftRight() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    void ZoomOutX() override;
    void ZoomInX() override;
    void ShiftLeft(int count) override;
    void ShiftRight(int count) override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void ShiftUp(int count) override;
    void ShiftDown(int count) override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphStatic::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&gapATrend, &gapBTrend, &xTrend, &yTrend, &centrePlane}) visit(*area);
    }
    void ApplySettings() override;
    void DrawGraph() override;
    SignalWindowDynamic* GetTrendPlotArea() override { return timeRangeApplied ? &gapATrend : nullptr; }
    void UpdateValueText() override { ValueReadoutGaps(); }

    // 0 the plane, 1 the gaps, 2 X and Y.
    std::uint32_t View() const;
    const SignalWindowProporcional& Plane() const { return centrePlane; }
    const SignalWindowProporcional& Trend(int i) const { return *trends[i]; }
    const ProbeMark& Probe(int i) const { return i == 0 ? probeA : probeB; }

private:
    enum Quantity { kGapA, kGapB, kX, kY, kQuantities };
    // The two trends of the shown trend view.
    SignalWindowProporcional& First() { return View() == 2 ? xTrend : gapATrend; }
    SignalWindowProporcional& Second() { return View() == 2 ? yTrend : gapBTrend; }
    void SetProbe(ProbeMark& probe, const char* name, int index);

    SignalWindowProporcional gapATrend, gapBTrend, xTrend, yTrend;
    SignalWindowProporcional centrePlane;
    SignalWindowProporcional* trends[4] = {&gapATrend, &gapBTrend, &xTrend, &yTrend};
    AxeFeedbackOrdinate gapAFeedback, gapBFeedback, xFeedback, yFeedback;
    ProbeMark probeA, probeB;
    double readout[kQuantities] = {}, line[kQuantities] = {};
};

} // namespace k2200
