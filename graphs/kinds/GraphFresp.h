#pragma once
// The frequency-response graph: the response between two channels in one of
// eight views (amplitude and phase, real and imaginary part, Nyquist plot,
// amplitude, phase, coherence, the two time signals, the two channel
// spectra), the coherence laid over the amplitude and real/imaginary panes on
// its own 0..1.2 scale. Every pane is a member; the view setting decides which
// are drawn. UI thread only, with the buffer locked by the base's refresh.
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphs/base/GraphDynamic.h"
#include "graphs/base/MouseViews.h"
#include "graphs/plot/SignalWindowKinds.h"

namespace k2200 {

class DataBufferFresp;
class SignalView;

class CGraphFresp : public CGraphDynamic {
public:
    // The panes; the comments name the views that draw them.
    enum Pane {
        kAmpl,         // 0: amplitude
        kPhase,        // 0: phase
        kCohStrip,     // laid out and coupled, never drawn
        kReal,         // 1
        kImag,         // 1
        kNyquist,      // 2: imaginary over real, equal scales
        kAmplOnly,     // 3
        kPhaseOnly,    // 4
        kCohOnly,      // 5
        kTime1,        // 6
        kTime2,        // 6
        kSpectrum1,    // 7
        kSpectrum2,    // 7
        kCohOverAmpl,  // 3: over kAmplOnly
        kCohOverTop,   // 0, 1: over kAmpl and kReal
        kCohOverImag,  // 1: over kImag
        kPaneCount
    };
    enum ViewKind { kAmplPhase, kRealImag, kNyquistView, kAmplView, kPhaseView, kCohView, kTimeView, kSpectraView };

    CGraphFresp();
    ~CGraphFresp() override;

    bool CanMoveCursorRight() override;
    bool CanMoveCursorLeft() override;
    bool CanZoomInX() override;
    bool CanZoomOutX() override;
    bool CanZoomInY() override;
    bool CanZoomOutY() override;
    bool CanShiftLeft() override;
    bool CanShiftRight() override;
    bool CanShiftUp() override;
    bool CanShiftDown() override;
    const double* GetCursorCurve() override;
    SignalWindowDynamic* GetSignalWindow() override { return &panes[kAmplOnly]; }
    int* GetTimeCursorRef() override;
    int GetTimeFirst() override;
    int GetTimeLast() override;
    std::string GetTimeUnitText() override { return timeUnitText; }
    SignalWindowDynamic* GetTimePlotArea() override { return &panes[kTime1]; }
    void OnTimeCursorChanged() override;
    IndexWindow* GetTimeSampleWindow() override;
    IndexWindow* GetTimeSampleWindow2() override { return GetTimeSampleWindow(); }
    void MoveCursorLeft(int count) override;
    void MoveCursorRight(int count) override;
    void ZoomOutX() override { ZoomX(false); }
    void ZoomInX() override { ZoomX(true); }
    void ZoomInY() override { ZoomY(true); }
    void ZoomOutY() override { ZoomY(false); }
    void ShiftLeft(int count) override { ShiftX(count, false); }
    void ShiftRight(int count) override { ShiftX(count, true); }
    void ShiftUp(int) override { ShiftY(true); }
    void ShiftDown(int) override { ShiftY(false); }
    void SetXRangeFromView() override;
    bool UsesTimeView() override { return ViewSetting() == kTimeView; }
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphDynamic::ForEachPlotArea(visit);
        for (SignalWindowProporcional& pane : panes) visit(pane);
    }
    void UpdateFromData() override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;

    // The cell's view setting (any value; above 7 draws the status only).
    int ViewSetting() const;
    const SignalWindowProporcional& PaneAt(Pane p) const { return panes[p]; }
    int SizeClass() const { return sizeClass; }
    const std::string& TimeUnitText() const { return timeUnitText; }
    // The y title of the amplitude panes: the unit of the response ratio.
    std::string AmplitudeTitle() const;

    // Keeps [first, last] inside [lo, hi] with its width where it fits.
    static void ClampWindow(int& first, int& last, int lo, int hi);

private:
    DataBufferFresp* Fresp() const;
    bool Active();
    // A signal view of the buffer brought up to date (op numbers of the
    // buffer), its first sample and its length.
    SignalView* Signal(int op) const;
    const double* Curve(int op, int* count = nullptr) const;
    double CurveAt(const double* values, int count, int index) const;
    std::string UnitTextOf(int op) const;
    std::string NameOf(int op) const;
    void SetTimeWindow(int first, int last);
    void MoveTimeCursor(int count, bool right);
    Axe& PolarX() { return panes[kNyquist].axisX; }
    Axe& PolarY() { return panes[kNyquist].axisY; }
    static bool AxeCanShiftUp(const Axe& a) { return a.ViewMax() < a.FullMax(); }
    static bool AxeCanShiftDown(const Axe& a) { return a.ViewMin() > a.FullMin(); }
    static bool AxeCanZoomOut(const Axe& a) { return a.CanZoom() && (AxeCanShiftUp(a) || AxeCanShiftDown(a)); }
    // The y axes the y predicates of the view ask (none: the view's y is fixed).
    std::vector<const Axe*> YAxesOfView();
    bool AnyYAxis(bool (*test)(const Axe&));
    void ZoomX(bool in);
    void ShiftX(int count, bool right);
    void ShiftY(bool up);
    void ZoomY(bool in);
    void SetSymmetricRange(std::initializer_list<Axe*> axes);
    void SetRangeOf(Axe& axis, int op, bool symmetric);

    // The pane steps of one curve pane up to the clip: axes and grid.
    void BeginPane(SignalWindowProporcional& pane);
    // The cursor at the frequency cursor on values, the titles, the
    // read-out box and the marked points of the series.
    void EndPane(SignalWindowProporcional& pane, const std::string& yTitle, int op, bool table);
    void DrawAmplitudeCurve(SignalWindowProporcional& pane, const double* values, int count);
    // values over the shown part of the frequency window.
    void DrawShown(SignalWindowProporcional& pane, const plat::Pen& pen, const double* values, int count);
    void DrawCoherenceOver(SignalWindowProporcional& over, const double* coh, int count);
    void DrawCursorOn(SignalWindowProporcional& pane, const double* values, int count);
    void DrawAmplPhaseView();
    void DrawRealImagView();
    void DrawNyquistView();
    void DrawAmplitudePane(SignalWindowProporcional& pane, SignalWindowProporcional& over);
    void DrawPhasePane(SignalWindowProporcional& pane);
    void DrawCohView();
    void DrawTimeView();
    void DrawSpectraView();

    std::array<SignalWindowProporcional, kPaneCount> panes;
    AxeFeedbackAbscissa frequencyFeedback;
    AxeFeedbackAbscissa timeFeedback;
    std::array<AxeFeedbackOrdinate, 9> ordinateFeedbacks;
    const SignalColor* inputPens = nullptr;
    const SignalColor* outputPens = nullptr;
    std::string timeUnitText;
    // Curves of the last drawing (valid under the buffer's lock).
    const double* amplitudeCurve = nullptr;
    const double* phaseCurve = nullptr;
    const double* coherenceCurve = nullptr;
    const double* realCurve = nullptr;
    const double* imagCurve = nullptr;
    const double* time1Curve = nullptr;
    int amplitudeCount = 0, phaseCount = 0, coherenceCount = 0, realCount = 0, imagCount = 0, time1Count = 0;
};

} // namespace k2200
