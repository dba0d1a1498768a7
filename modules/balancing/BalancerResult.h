#pragma once
// The correction weight pictures of the balancer: BalancerResult is the
// window in a plane column of the measurement window that shows one rotor
// picture; BalancerResultPainter draws the result page of a whole project
// (the total mass): one panel per plane with its title, the picture and the
// rows of the correction under it. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Geometry.h"
#include "ui/widgets/DoubleBuffer.h"

namespace plat {
class Dc;
}

namespace k2200 {

class BalancerWeightPainter;
class BorrowedDc;
class ProjectBalancer;

// The trial weight's angle of the plane, where the pictures put the trial
// position mark; 0 without one.
double TrialReferenceAngle(const ProjectBalancer& project, int plane);

class BalancerResult : public CWndBitmap {
public:
    // pictures: the folder of the weight pictures (see BalancerWeightPainter).
    explicit BalancerResult(const std::string& pictures = std::string());
    ~BalancerResult() override;

    // A visible child that clips its siblings.
    bool CreateChild(plat::Window* parent, const plat::Rect& rect, int id);

    // Each draws into the whole client area and shows it; nothing before the
    // window has a size.
    void DrawSingleWeight(double angle, int kind, bool flag, double reference, bool withArc);
    void DrawTwoWeights(double angle1, double angle2, int kind, bool flag, double reference);
    void DrawSlidingBlocks(const std::vector<double>& angles, int kind, bool flag);
    void DrawComponentWeights(int count, int component1, int component2, int kind, bool flag, double reference);

    // The painter of the last picture, for its geometry.
    const BalancerWeightPainter& Painter() const { return *painter_; }

private:
    plat::Dc* Begin();
    void End();

    std::unique_ptr<BalancerWeightPainter> painter_;
};

class BalancerResultPainter {
public:
    static constexpr int kGap = 5;
    // The value column is as wide as this text in the value font.
    static constexpr const char* kValueSample = "+88.8e+88";

    struct Row {
        std::string label, value, unit;
        plat::Rect rect;
    };
    struct Panel {
        plat::Rect rect, titleRect, pictureRect;
        std::string title;
        bool components = false;
        std::vector<Row> rows;  // top to bottom
    };

    explicit BalancerResultPainter(const std::string& pictures = std::string());
    ~BalancerResultPainter();
    BalancerResultPainter(const BalancerResultPainter&) = delete;
    BalancerResultPainter& operator=(const BalancerResultPainter&) = delete;

    // Saves the context's state; Detach gives it back. Null draws nothing.
    void Attach(plat::Dc* dc);
    void Detach();

    // One panel for one plane, two side by side for two; other plane counts
    // draw nothing but the background.
    void Draw(const plat::Rect& rect, const ProjectBalancer& project);
    void DrawPlane(const plat::Rect& rect, int plane);

    const std::vector<Panel>& Panels() const { return panels_; }
    int LabelWidth() const { return labelWidth_; }
    int ValueWidth() const { return valueWidth_; }
    int LineHeight() const { return lineHeight_; }
    const BalancerWeightPainter& WeightPainter() const { return *weight_; }

private:
    void DrawRow(const plat::Rect& panel, int bottomLines, const std::string& label, const std::string& value,
                 const std::string& unit, Panel& out);

    std::unique_ptr<BorrowedDc> borrowed_;
    std::unique_ptr<BalancerWeightPainter> weight_;
    plat::Dc* dc_ = nullptr;
    const ProjectBalancer* project_ = nullptr;
    int labelWidth_ = 0, valueWidth_ = 0, lineHeight_ = 0;
    std::string massUnitText_, angleUnitText_;
    std::vector<Panel> panels_;
};

} // namespace k2200
