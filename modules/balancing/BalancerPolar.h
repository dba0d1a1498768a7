#pragma once
// The standard balancer's polar pictures. BalancerPolarPainter draws the stored
// runs of a job, one diagram per measuring point, into any device context (the
// vector page and the report pictures); BalancerPolarGraph is the small live
// diagram of one point in the measurement window. Both draw their frame
// through PolarDiagram. UI thread only.
//
// Names of the balancer screens: Setup = PolarDiagram::SetLayout,
// DrawCompass = PolarDiagram::DrawFrame, DrawTrace = DrawHistoryPoints,
// RoundUpToStep = RoundBalancerScale.
#include <string>
#include <vector>

#include "graphs/support/PolarDiagram.h"
#include "platform/gui/Geometry.h"
#include "ui/widgets/DoubleBuffer.h"

namespace plat {
class Dc;
}

namespace k2200 {

class BalancerPolarData;
class BalancerTrace;
class ProjectBalancer;

// The round values the balancer's scales step through, one decade.
inline constexpr double kBalancerScaleSteps[] = {1, 1.2, 1.6, 2, 2.4, 3, 4, 5, 6, 8, 10};
inline constexpr int kBalancerScaleStepCount = 11;
// x rounded up to the steps above (0 stays 0, a negative x mirrors).
double RoundBalancerScale(double x);

// A device context borrowed for one paint: its selection and drawing state
// are saved on Attach (background made transparent) and given back on Detach
// or destruction.
class BorrowedDc {
public:
    BorrowedDc() = default;
    ~BorrowedDc() { Detach(); }
    BorrowedDc(const BorrowedDc&) = delete;
    BorrowedDc& operator=(const BorrowedDc&) = delete;
    // Null borrows nothing.
    plat::Dc* Attach(plat::Dc* dc);
    void Detach();

private:
    plat::Dc* dc_ = nullptr;
};

class BalancerPolarPainter {
public:
    // What one diagram showed, for callers that place things beside it.
    struct Run {
        std::string label;
        plat::Point pixel;
        // Where its line starts; equal to pixel when it has none.
        plat::Point from;
    };
    struct Diagram {
        plat::Rect rect;
        std::string title;
        std::string caption;
        PolarDiagram polar;
        std::vector<Run> runs;
    };

    // Neither is owned; both stay alive while painting. The project may be
    // null (one plane is assumed).
    BalancerPolarPainter(const BalancerPolarData* data, const ProjectBalancer* project);
    ~BalancerPolarPainter();
    BalancerPolarPainter(const BalancerPolarPainter&) = delete;
    BalancerPolarPainter& operator=(const BalancerPolarPainter&) = delete;

    // Saves the context's selection and drawing state; Detach gives it back.
    // A null context draws nothing.
    void Attach(plat::Dc* dc);
    void Detach();

    // All measuring points side by side, titled when there are several. The
    // columns are counted from x = 0 whatever rect.left is, as the screens
    // have always placed them.
    void DrawAll(const plat::Rect& rect);
    // One point in rect, without title.
    void DrawOne(int point, const plat::Rect& rect);
    void DrawPlane(int point, const plat::Rect& rect, bool withTitle);

    double Scale() const { return scale_; }
    // The diagrams of the last DrawAll or DrawOne, in drawing order.
    const std::vector<Diagram>& Diagrams() const { return diagrams_; }

private:
    bool Begin(const plat::Rect& rect);

    const BalancerPolarData* data_;
    const ProjectBalancer* project_;
    BorrowedDc borrowed_;
    plat::Dc* dc_ = nullptr;
    double scale_ = 0.0;
    std::vector<Diagram> diagrams_;
};

// The live diagram of one measuring point.
class BalancerPolarGraph : public CWndDoubleBuffer {
public:
    void SetScale(double scale) { scale_ = scale; }
    void SetVector(double amplitude, double phase) {
        amplitude_ = amplitude;
        phase_ = phase;
    }
    // The point's live trace in display units; null when it keeps none.
    void SetHistory(const BalancerTrace* history) { history_ = history; }
    void SetUnitText(const std::string& text) {
        if (text != unitText_) unitText_ = text;
    }
    // The larger of the current amplitude (0 when invalid or not positive)
    // and the history's largest.
    double GetMaxAmplitude() const;

    double GetScale() const { return scale_; }
    const PolarDiagram& Polar() const { return polar_; }
    // "<scale> <unit>" as drawn.
    std::string Caption() const;

protected:
    void Draw(plat::Dc& dc) override;

private:
    double scale_ = 0.0;
    double amplitude_ = 0.0;
    double phase_ = 0.0;
    const BalancerTrace* history_ = nullptr;
    std::string unitText_;
    PolarDiagram polar_;
};

} // namespace k2200
