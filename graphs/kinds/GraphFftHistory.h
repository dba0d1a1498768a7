#pragma once
// The spectrum graph of the stored history: besides the spectrum's amplitude
// and phase faces, the spectra of the stored records inside the history time
// window as a waterfall (filled traces one behind the other) or as a
// spectrograph (one row of colour cells per spectrum). The third axis (Z) is
// the records' time, their speed or their order. UI thread only, with the
// buffer locked by the base graph's refresh.
#include <array>
#include <cstdint>

#include "graphs/kinds/GraphFft.h"
#include "graphs/kinds/FftTraces.h"
#include "graphs/plot/SignalWindow3D.h"
#include "graphs/plot/SignalWindowFlat.h"

namespace k2200 {

class CGraphSpectrumViews : public CGraphSpectrum {
public:
    // The faces of the stored-history view setting.
    static constexpr int kAmplitude = 0, kWaterfall = 1, kSpectrograph = 2, kPhase = 3;

    CGraphSpectrumViews();
    ~CGraphSpectrumViews() override;

    bool HasZAxis() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    bool CanZoomInZ() override;
    bool CanZoomOutZ() override;
    bool CanShiftZBack() override;
    bool CanShiftZForward() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void ShiftUp(int count) override;
    void ShiftDown(int count) override;
    void ZoomInZ() override;
    void ZoomOutZ() override;
    void ShiftZBack() override;
    void ShiftZForward() override;

    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphSpectrum::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&cascadeArea, &flatArea}) visit(*area);
    }
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;
    // The history faces draw the stored traces whether or not a current
    // record is shown.
    bool HasData() override { return true; }
    bool IgnoresStatus() override { return true; }
    // A Z range chosen with the mouse on the spectrograph's y axis (shown
    // values, either order).
    void SetTimeWindow(double from, double to) override;
    void OnHistoryRangeChanged() override;
    bool UsesDeltaX() override { return Face() == kAmplitude; }

    int Face() const;
    int ZMode() const;
    // The Z of the record the history time cursor shows; without one the
    // middle of the shown range.
    double CurrentZ();
    const SpectrumTraceSet& Traces() const { return traces; }
    bool HistoryBuilt() const { return historyBuilt; }
    plat::FileTime TimeFrom() const { return timeFrom; }
    plat::FileTime TimeTo() const { return timeTo; }
    const SignalWindowCascade& CascadeArea() const { return cascadeArea; }
    const SignalWindowFlat& FlatArea() const { return flatArea; }
    // Waterfall drawings that copied the still picture of the stored traces
    // back instead of drawing them again.
    int WaterfallReuses() const { return waterfallReuses; }

private:
    // The current record is shown (the faces' "with data").
    bool HasRecord() const;
    void BuildTraces();
    void ZSeconds();
    // A Z step: on the time window in time mode, else on the Z values.
    void StepZ(void (*timeStep)(plat::FileTime&, plat::FileTime&), void (*zStep)(SpectrumTraceSet&, double),
               double z);
    // The traces read and the current record's curves prepared; without
    // traces the no-data text and false.
    bool StartHistoryFace();
    void DrawWaterfallFace();
    void DrawSpectrogramFace();
    void DrawHistoryReadout(SignalWindow& area);
    void UseHistoryView(SignalWindow* area);
    std::vector<const double*> Rows() const;

    // What the waterfall's still picture (axes, grid and the stored traces,
    // without the shown record's trace) was drawn from: a drawing with the
    // same key, a cursor move or another record shown, copies the picture
    // back instead of filling every trace again.
    struct WaterfallKey {
        std::uint64_t traces = 0;
        int first = 0, last = 0;
        std::array<double, 18> axes{};
        bool lastInFront = false, grid = false;
        plat::Rect plot{};
        plat::Size size{};
        std::array<plat::Color, 2> colours{};
        const GraphStyle* style = nullptr;
        GraphSettings settings;
        bool operator==(const WaterfallKey&) const = default;
    };
    WaterfallKey MakeWaterfallKey();

    SignalWindowCascade cascadeArea;
    SignalWindowFlat flatArea;
    AxeFeedbackTrend trendFeedback;
    bool historyBuilt = false;
    plat::FileTime timeFrom = 0, timeTo = 0;
    SpectrumTraceSet traces;
    plat::Bitmap waterfallPicture;
    WaterfallKey waterfallKey;
    bool waterfallKept = false;
    int waterfallReuses = 0;
};

} // namespace k2200
