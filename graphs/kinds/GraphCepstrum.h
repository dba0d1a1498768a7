#pragma once
// The cepstrum graph: amplitude over quefrency in one plot area, with a
// single cursor that also reads the frequency of its quefrency, a harmonic
// cursor that marks multiples of the delta step about the cursor, or a
// difference cursor one step to the right. UI thread only, buffer locked by
// the base's refresh.
#include <vector>

#include "graphs/base/GraphDynamic.h"
#include "graphs/base/MouseViews.h"
#include "graphs/plot/SignalWindowKinds.h"

namespace k2200 {

class DataBufferCeps;

class CGraphCepstrum : public CGraphDynamic {
public:
    enum CursorMode { kSingle = 0, kHarmonic = 1, kDifference = 2 };

    CGraphCepstrum();
    ~CGraphCepstrum() override;

    bool CanDecreaseDeltaX() override;
    bool CanIncreaseDeltaX() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    SignalWindowDynamic* GetSignalWindow() override { return &area; }
    void DecreaseDeltaX(int count) override;
    void IncreaseDeltaX(int count) override;
    void ZoomInY() override { area.axisY.ZoomInAt(0); }
    void ZoomOutY() override { area.axisY.ZoomOutAt(0); }
    void ShiftUp(int) override { area.axisY.ShiftUp(); }
    void ShiftDown(int) override { area.axisY.ShiftDown(); }
    void SetXRangeFromView() override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphDynamic::ForEachPlotArea(visit);
        visit(area);
    }
    void UpdateFromData() override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;

    int CursorMode() const;
    const SignalWindowProporcional& Area() const { return area; }
    // The x positions of the dotted cursor lines of the last drawing.
    const std::vector<int>& CursorLines() const { return cursorLines; }

private:
    DataBufferCeps* Ceps() const;
    void DrawCursorAndReadout(const double* values);

    SignalWindowProporcional area;
    AxeFeedbackAbscissa abscissaFeedback;
    AxeFeedbackOrdinate ordinateFeedback;
    std::vector<int> cursorLines;
};

} // namespace k2200
