#pragma once
// The spectrum graph: amplitude over frequency (or orders) with its cursor
// and companions (harmonics, sidebands, a band), the bearing fault-frequency
// markers, a table of the largest peaks and a table of the energy near and
// away from the running speed. The same graph shows the record's phase
// spectrum or the time signal the spectrum came from instead. UI thread only,
// with the buffer locked by the base graph's refresh.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "graphs/base/GraphDynamic.h"
#include "graphs/base/MouseViews.h"
#include "graphs/plot/SignalWindowKinds.h"
#include "processing/peaks/LineView.h"
#include "processing/lines/LineCaches.h"

namespace k2200 {

class DataBufferSpec;
class ReferenceSpectrum;

struct SpectrumPeak {
    int index = 0;
    double value = 0;
    bool operator==(const SpectrumPeak& other) const = default;
};

// The k largest local maxima of n values, largest first; both ends count (an
// end is a maximum when it is not below its one neighbour). Entries without a
// peak stay {0, 0}.
std::vector<SpectrumPeak> FindPeaks(const double* values, int n, int k);

class CGraphSpectrum : public CGraphDynamic {
public:
    // Rows of the tables: a header and five peaks; a header and four parts.
    static constexpr int kPeakRows = 6;
    static constexpr int kSynchRows = 5;
    using TableRows = std::vector<std::array<std::string, 3>>;

    CGraphSpectrum();
    ~CGraphSpectrum() override;

    void Init() override { initialView = true; }
    void EndInitialView(bool linkedToo) override;
    bool IsInitialView() override { return initialView; }

    bool CanDecreaseDeltaX() override;
    bool CanIncreaseDeltaX() override;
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

    SignalWindowDynamic* GetSignalWindow() override { return &amplitudeArea; }
    int* GetTimeCursorRef() override;
    int GetTimeFirst() override;
    int GetTimeLast() override;
    std::string GetTimeUnitText() override { return timeUnitText; }
    SignalWindowDynamic* GetTimePlotArea() override { return &timeArea; }
    void OnTimeCursorChanged() override;
    IndexWindow* GetTimeSampleWindow() override;
    IndexWindow* GetTimeSampleWindow2() override { return GetTimeSampleWindow(); }
    bool UsesTimeView() override { return IsTimeView(); }

    void MoveCursorLeft(int count) override;
    void MoveCursorRight(int count) override;
    void DecreaseDeltaX(int count) override;
    void IncreaseDeltaX(int count) override;
    void ZoomOutX() override;
    void ZoomInX() override;
    void ZoomInY() override;
    void ZoomOutY() override;
    void ShiftLeft(int count) override;
    void ShiftRight(int count) override;
    void ShiftUp(int count) override;
    void ShiftDown(int count) override;
    void SetXRangeFromView() override;

    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphDynamic::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&amplitudeArea, &phaseArea, &timeArea}) visit(*area);
    }
    void UpdateFromData() override;
    void PrepareData() override;
    void ApplySettings() override;
    void DrawGraph() override;

    virtual bool UsesDeltaX() { return true; }
    bool IsTimeView() const;
    bool IsPhaseView() const;

    // ---- what the tests and embedding screens read ----
    const std::vector<SpectrumPeak>& Peaks() const { return peaks; }
    const TableRows& PeakRows() const { return peakRows; }
    const TableRows& SynchRows() const { return synchRows; }
    double Total() const { return total; }
    int MirrorCursor() const { return mirrorCursor; }
    const SignalWindowProporcional& AmplitudeArea() const { return amplitudeArea; }
    // The title of the y axis, at the top left of the plot when shown.
    const std::string& YTitle() const { return yTitle; }
    const SignalWindowProporcional& PhaseArea() const { return phaseArea; }
    const SignalWindowProporcional& TimeArea() const { return timeArea; }
    const plat::Rect& TableRect() const { return tableRect; }

protected:
    // The display curves of the record, the amplitude axis's data range, the
    // total and the initial cursor on the highest line.
    void PrepareDisplayCurves();
    void DrawAmplitudeFace();
    void DrawPhaseFace();
    void DrawTimeFace();
    void BuildReadout(const double* values, const std::string& label, double withTotal, bool showDelta,
                      bool showMirror);
    // The next Update of every display curve converts again.
    void ResetDisplayCurves();

    DataBufferSpec* Spec() const;
    int CursorType() const;
    double Speed() const { return GetSpeed(); }

    bool isOrderSpectrum = false;
    std::string xName;
    double lineSpacing = 0;
    int mirrorCentre = 0;
    int mirrorCursor = 0;
    int skipLines = 0;
    bool initialView = false;
    SignalWindowProporcional amplitudeArea;
    SignalWindowProporcional phaseArea;
    SignalWindowProporcional timeArea;
    AxeFeedbackAbscissa frequencyFeedback;
    AxeFeedbackAbscissa timeFeedback;
    AxeFeedbackOrdinate amplitudeYFeedback, phaseYFeedback, timeYFeedback;
    SignalAnalysis::SpectrumEnergyTable synch;
    bool synchComputed = false;
    double total = 0;
    double timeTotalPeak = 0, timeTotalRms = 0;
    // The display copies of the record's spectra in the display unit.
    SpectrumAmplitudeCache amplitudeCurve, minCurve, maxCurve, referenceCurve;
    SpectrumPhaseCache phaseCurve;
    double curveMax = 0;
    double referenceMax = 0;
    int curveMaxIndex = -1;
    std::string timeUnitText;
    std::string yTitle;
    const ReferenceSpectrum* reference = nullptr;
    std::vector<SpectrumPeak> peaks;
    TableRows peakRows;
    TableRows synchRows;
    plat::Rect tableRect{};

private:
    void DrawCursorAndReadout(const double* values, int count, const std::string& label, double withTotal, bool phase);
    void DrawSingleCursor(const double* values);
    void DrawHarmonicCursor(const double* values);
    void DrawSidebandCursor(const double* values);
    void DrawFaultMarkers();
    void DrawPeakTable();
    void DrawSynchTable();
    void DrawTable(const TableRows& rows, bool leaders);
    // The x unit at the bottom right and the left text at the top left of
    // the plot; the right end of the left text (the plot's left edge without one).
    int DrawCornerTexts(const SignalWindow& area, const std::string& right, const std::string& left);
    // The time face's cursor over the time signal by the cursor keys.
    void MoveTimeCursor(int count, bool right);
    // The time face's window edits: [from, to] kept in the time data.
    void SetTimeView(int from, int to);
    std::string YText(double value, bool density) const;
    plat::Pen MirrorPen(bool dotted) const;
};

} // namespace k2200
