#pragma once
// The amplitude density graph: how often a signal's values fell into
// logarithmically spaced amplitude classes, in percent of all values. Positive
// and negative values have their own histogram (negative above, drawn right
// to left, so the two read as one amplitude axis); a class cursor walks over
// both. UI thread only, buffer locked by the base's refresh.
#include <climits>
#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "core/numeric/LogHistogram.h"
#include "graphs/axes/AxeValuesCreator.h"
#include "graphs/base/GraphDynamic.h"
#include "graphs/base/MouseViews.h"
#include "graphs/plot/SignalWindowKinds.h"

namespace k2200 {

class DataBufferDensity;

// One shown limit of the amplitude axis: 0 the extremes seen since the last
// reset, 1 the current data, 2 the value.
struct DensityLimit {
    int mode = 0;
    double value = 0;
};

// The labels of a density axis: the class boundaries, with as many
// significant digits as make neighbouring labels differ.
class AxeValuesCreatorForDensity : public AxeValuesCreator {
public:
    // Two neighbouring labels would read alike.
    struct PrecisionException : std::exception {};

    AxeValuesCreatorForDensity(const double* width, const LogHistogram::Classes* counts, bool positive)
        : width_(width), counts_(counts), positive_(positive) {}
    std::vector<AxeLabel> CreateLabels(plat::Dc* dc, Axe& axe, double min, double max) override;
    double ToDisplay(double v) override { return v; }
    double FromDisplay(double v) override { return v; }
    int Precision() const { return precision_; }

private:
    // One attempt at the given precision; throws PrecisionException (below
    // five digits) when two neighbours read alike. Never leaves CreateLabels.
    void Attempt(plat::Dc* dc, Axe& axe, double from, double to, std::vector<AxeLabel>& out);
    void TryBoundary(plat::Dc* dc, Axe& axe, int b, double from, double to, std::vector<AxeLabel>& out);

    const double* width_;
    const LogHistogram::Classes* counts_;
    bool positive_;
    int precision_ = 2;
    int lastTried_ = INT_MIN + 1;
    int lastEdge_ = INT_MIN + 1;
    int gap_ = 0;
    std::string previous_;
};

class WindowForDensity : public SignalWindowProporcional {
public:
    explicit WindowForDensity(bool positive);

    bool HasClasses() const { return lower < upper; }
    void ResetSeen() {
        seenMin = INT_MAX;
        seenMax = INT_MIN;
    }
    // Shares, seen range, shown range, axis range and label generator from
    // the side's counts; largestShare grows to the largest share of either.
    void Rebuild(double classWidth, const LogHistogram::Classes& counts, const DensityLimit& minimum,
                 const DensityLimit& maximum, std::uint64_t total, double& largestShare,
                 const WindowForDensity& other);
    double Boundary(int i) const;
    int ClassOf(double x) const;
    int Precision() const { return creator ? creator->Precision() : 2; }

    bool positive;
    double width = 0;
    int lower = 0, upper = 0;
    int seenMin = INT_MAX, seenMax = INT_MIN;
    std::uint64_t total = 0;
    std::map<int, double> shares;
    const LogHistogram::Classes* counts = nullptr;
    AxeValuesCreatorForDensity* creator = nullptr;
};

class ViewForDensity : public View {
public:
    ViewForDensity(WindowForDensity& positive, WindowForDensity& negative)
        : positive_(positive), negative_(negative), current_(&negative) {}
    bool SelectAt(plat::Point point) override;
    // Onto a class of a window that has classes, crossing between the two
    // windows at their lower ends.
    void NormalizeCursor();
    void Clear() { areas_.clear(); }

    int cursor = 0;
    WindowForDensity* Current() const { return current_; }
    void SetCurrent(WindowForDensity* w) { current_ = w; }

private:
    WindowForDensity& positive_;
    WindowForDensity& negative_;
    WindowForDensity* current_;
};

class CGraphDensity : public CGraphDynamic {
public:
    CGraphDensity();
    ~CGraphDensity() override;

    bool CanLinkWith(const CGraph*) override { return false; }
    bool CanMoveCursorRight() override;
    bool CanMoveCursorLeft() override;
    // No zoom and no shift (the y ones are the base's false).
    bool CanZoomInX() override { return false; }
    bool CanZoomOutX() override { return false; }
    bool CanShiftLeft() override { return false; }
    bool CanShiftRight() override { return false; }
    int GetCursorMax() override { return 0; }
    int GetCursorMin() override { return 0; }
    SignalWindowDynamic* GetSignalWindow() override { return &positiveWindow; }
    void MoveCursorLeft(int count) override;
    void MoveCursorRight(int count) override;
    void SetXRangeFromView() override;
    void LayoutPlotAreas(int left, int right, int top, int bottom, int titleHeight) override;
    void ForEachPlotArea(const std::function<void(SignalWindow&)>& visit) override {
        CGraphDynamic::ForEachPlotArea(visit);
        for (SignalWindow* area : std::initializer_list<SignalWindow*>{&positiveWindow, &negativeWindow}) visit(*area);
    }
    void UpdateFromData() override;
    void ApplySettings() override;
    void DrawGraph() override;
    // Without a usable class definition there is nothing to draw.
    bool HasData() override;

    // The class width of a stored definition: log10(ratio^(1/classes)),
    // a ratio of 0 taken as 2; 0 when it is not a positive finite number.
    static double ClassWidthOf(std::uint32_t ratio, std::uint32_t classesPerInterval);
    const WindowForDensity& Positive() const { return positiveWindow; }
    const WindowForDensity& Negative() const { return negativeWindow; }
    WindowForDensity& Positive() { return positiveWindow; }
    WindowForDensity& Negative() { return negativeWindow; }
    const ViewForDensity& Cursor() const { return *view; }
    ViewForDensity& Cursor() { return *view; }

private:
    DataBufferDensity* Density() const;
    DensityLimit Limit(bool maximum) const;
    void DrawWindowCursor(WindowForDensity& window, int classIndex);

    bool rebuild = true;
    WindowForDensity positiveWindow{true};
    WindowForDensity negativeWindow{false};
    ViewForDensity* view = nullptr;
};

} // namespace k2200
