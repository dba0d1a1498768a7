#pragma once
// The 3-D model window of the deflection-shape screen: shows the project's
// model, lets the user walk from direction to direction to choose the next
// measurement, marks measured directions and animates the measured operating
// deflection shape from each direction's sine components. Drawing, mouse,
// fit and walk rules are those of ModelView.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "modules/zev/ModelWindow.h"

namespace zev {

// One sine of a direction's motion: amplitude (0 or more), phase (radians), frequency (Hz).
struct ShapeComponent {
    double amplitude = 0.0;
    double phase = 0.0;
    double frequency = 0.0;
};

class ZevWindow : public ModelWindow {
public:
    static constexpr std::uintptr_t kAnimationTimer = 1;
    static constexpr std::uintptr_t kBlinkTimer = 2;
    static constexpr std::uint32_t kAnimationPeriodMs = 50;
    static constexpr std::uint32_t kBlinkPeriodMs = 250;

    ZevWindow();
    // A visible child on rect; the blink timer starts.
    bool Create(plat::Window* parent, const plat::Rect& rect);
    const char* ClassName() const override { return "ZevWindow"; }

    // ---- model and data ----
    // A missing or broken file gives the empty model.
    void LoadModel(const std::string& path);
    void SetModel(const Model& model);
    void SetComponents(const std::map<int, std::vector<ShapeComponent>>& components);
    // fraction = clamp(x, 0, 1) x 0.2; no redraw.
    void SetVibrationScale(double x);
    double GetDeflectionFraction() const { return deflectionFraction_; }

    // ---- view ----
    void Fit();

    // ---- animation ----
    void StartAnimation();
    void StopAnimation();
    void PauseAnimation();
    bool IsAnimating() const { return animating_; }
    double GetTime() const { return time_; }
    // The time step of one animation tick: a period of the geometric-mean
    // frequency lasts 50 ticks.
    double TimeStep() const;
    // The largest displacement over the largest amplitude.
    double DeflectionFactor() const;
    // The summed sines of a direction at time t (0 at time 0).
    double Value(int dirId, double t) const;

    // ---- selection and walk ----
    bool SelectDirs(const std::vector<int>& ids);
    const std::vector<int>& GetSelectedDirs() const { return view_.selectedDirs; }
    int GetFirstSelectedDir() const { return view_.selectedDirs.empty() ? 0 : view_.selectedDirs.front(); }
    bool IsSelected(int id) const { return view_.IsSelected(id); }
    bool NextDir();
    bool PrevDir();
    void SelectFirstDirOfSuggestedVertex();

protected:
    void OnPaint(plat::Dc& dc) override;
    void OnTimer(std::uintptr_t id) override;

private:
    std::map<int, std::vector<ShapeComponent>> components_;
    double time_ = 0.0;
    double deflectionFraction_ = 0.5;
    bool animating_ = false;
};

} // namespace zev
