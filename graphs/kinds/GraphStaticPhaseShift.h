#pragma once
// The phase-shift graph: per reading the transfer between channels A and B
// as the ratio B/A, the phase difference, the coherence and the complex
// ratio. Trend face: three trends over time (view 0) or the complex ratio in
// the plane (view 1); current face: the value read-out.
#include "graphs/kinds/GraphStatic.h"

namespace k2200 {

class CGraphStaticPhaseShift : public CGraphStatic {
public:
    CGraphStaticPhaseShift();
    ~CGraphStaticPhaseShift() override;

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
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&ratioTrend, &phaseTrend, &coherenceTrend, &plane}) visit(*area);
    }
    void ApplySettings() override;
    void DrawGraph() override;
    SignalWindowDynamic* GetTrendPlotArea() override { return timeRangeApplied ? &phaseTrend : nullptr; }

    void UpdateValueText() override;
    bool ValuePhase(double& degrees) const override;

    bool PlaneView() const;
    const SignalWindowProporcional& RatioTrend() const { return ratioTrend; }
    const SignalWindowProporcional& PhaseTrend() const { return phaseTrend; }
    const SignalWindowProporcional& CoherenceTrend() const { return coherenceTrend; }
    const SignalWindowProporcional& Plane() const { return plane; }

private:
    enum Quantity { kRatio, kPhase, kCoherence, kReal, kImag, kQuantities };
    // The axis the x keys work on in the plane view, the y keys in both.
    Axe& KeyAxisY() { return PlaneView() ? plane.axisY : ratioTrend.axisY; }

    SignalWindowProporcional ratioTrend, phaseTrend, coherenceTrend;
    SignalWindowProporcional plane;
    AxeFeedbackOrdinate ratioFeedback, phaseFeedback, coherenceFeedback, planeXFeedback, planeYFeedback;
    double readout[kQuantities] = {}, line[kQuantities] = {};
};

} // namespace k2200
