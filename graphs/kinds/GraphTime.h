#pragma once
// The time waveform graph: the samples of one record against time (linear
// face), or wrapped around a circle, one turn per shaft revolution (circular
// face), with the time cursors of the dynamic time bases, the trigger mark
// and the tacho pulses. UI thread only, with the buffer locked by the base
// graph's refresh.
#include <cfloat>
#include <cstdint>
#include <vector>

#include "graphs/base/GraphDynamic.h"
#include "graphs/base/MouseViews.h"
#include "graphs/plot/SignalWindowKinds.h"

namespace k2200 {

class AxeValuesCreatorDegrees;
class DataBufferTime;

class CGraphTime : public CGraphDynamicTimeOrbit {
public:
    CGraphTime();
    ~CGraphTime() override;

    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftLeft() override;
    bool CanShiftRight() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    SignalWindowDynamic* GetSignalWindow() override { return &linearArea; }
    void ZoomInY() override;
    void ZoomOutY() override;
    void ShiftUp(int count) override;
    void ShiftDown(int count) override;
    void SetXRangeFromView() override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphDynamicTimeOrbit::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&linearArea, &circularArea}) visit(*area);
    }
    void UpdateFromData() override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;
    bool UsesDeltaX() override { return true; }
    void ResetHeldRangeY();

    bool IsCircular() const;
    const std::vector<double>& Angles() const { return angles; }
    double TotalRms() const { return totalRms; }
    double TotalPeak() const { return totalPeak; }
    const SignalWindowProporcional& LinearArea() const { return linearArea; }
    const SignalWindowCircular& CircularArea() const { return circularArea; }

private:
    DataBufferTime* Time() const;
    void DrawLinearFace(const double* samples);
    void DrawCircularFace(const double* samples);
    void DrawTachoMarks(const double* samples);

    bool anglesDirty = false;
    SignalWindowProporcional linearArea;
    SignalWindowCircular circularArea;
    std::vector<double> angles;
    std::vector<std::uint8_t> tachoMarks;
    AxeFeedbackAbscissa abscissaFeedback;
    AxeFeedbackOrdinate ordinateFeedback;
    double totalRms = -DBL_MAX, totalPeak = -DBL_MAX;
    double offset = 0;
    AxeValuesCreatorDegrees* degreesCreator = nullptr;
};

} // namespace k2200
