#pragma once
// An animated machine model: the source (Animation) owns the model, its name
// and the two display parameters and leaves the value of each direction at a
// time to its subclass; the window (AnimationWnd) draws the model through the
// shared ModelView and moves the time in real time scaled by the playback speed.
// The waveform animation plays recorded time waveforms through it, full size in
// its module window and as a small preview in its settings dialog.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/zev/AnimationSettings.h"
#include "modules/zev/ModelWindow.h"
#include "ui/keys/Ftion.h"

namespace zev {

class AnimationWnd;

class Animation {
public:
    static constexpr double kMaxVibrationScale = 1000.0;
    static constexpr double kMaxPlaybackSpeed = 1000.0;

    Animation() = default;
    virtual ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // The value of a direction at a time; the source may replace the time by
    // the time it actually used.
    virtual double Value(int dirId, double& time) = 0;
    // The largest value the direction can take.
    virtual double MaxValue(int dirId) const = 0;
    virtual void OnModelChanging() = 0;
    virtual void OnModelChanged() = 0;

    // Pauses the window, replaces everything, then resets and fits the window.
    void SetModel(const std::string& name, const Model& model, double vibrationScale, double playbackSpeed);
    // Fits the window when the vibration scale changed.
    void SetNameAndParameters(const std::string& name, double vibrationScale, double playbackSpeed);
    // Reads the whole value first: a value of the wrong JSON kind throws and
    // leaves the source as it was.
    void ReadSettings(const Json::Value& value);
    Json::Value WriteSettings() const;

    const std::string& GetModelName() const { return settings_.modelName; }
    const Model& GetModel() const { return settings_.model; }
    double GetVibrationScale() const { return settings_.vibrationScale; }
    double GetPlaybackSpeed() const { return settings_.playbackSpeed; }
    double PlaybackFactor() const { return settings_.playbackSpeed / 100.0; }
    double VibrationFactor() const { return settings_.vibrationScale / 100.0; }
    // Vibration factor x model radius (1 when 0) over the largest MaxValue; 0 without one above 0.
    double DeflectionFactor() const;
    // Radius of the model (through the window's view when one is attached).
    double ModelRadius() const;

    void IncreaseVibrationScale();
    void DecreaseVibrationScale();
    void IncreasePlaybackSpeed();
    void DecreasePlaybackSpeed();

    AnimationWnd* GetWindow() const { return window_; }

protected:
    // Applies a settings record read in full (bindings are the subclass's).
    void Apply(const AnimationSettings& s);
    AnimationSettings settings_;

private:
    friend class AnimationWnd;
    AnimationWnd* window_ = nullptr;
};

class AnimationWnd : public ModelWindow {
public:
    static constexpr std::uintptr_t kAnimationTimer = 1;
    static constexpr std::uint32_t kAnimationPeriodMs = 50;
    static constexpr int kActionCount = 17;

    AnimationWnd();
    ~AnimationWnd() override;
    const char* ClassName() const override { return "AnimationWnd"; }

    // A visible child on rect showing the source's model.
    bool Init(plat::Window* parent, const plat::Rect& rect, Animation* animation);
    // Stopped, time 0, no selection, default camera then the model's.
    void Reset();
    void Fit();
    void ModelChanged();

    void StartAnimation();
    void StopAnimation();
    void PauseAnimation();
    bool ToggleAnimation();
    bool IsAnimating() const { return animating_; }
    double GetTime() const { return time_; }
    void SetTime(double t);
    void SetTimeCallback(std::function<void(double)> callback) { timeCallback_ = std::move(callback); }
    void SetShowParameters(bool on) { showParameters_ = on; }
    bool GetShowParameters() const { return showParameters_; }
    // The clock of the time steps (plat's tick count unless a test injects one).
    void SetTickSource(std::function<std::uint32_t()> ticks) { ticks_ = std::move(ticks); }

    // ---- selection and walk (ModelView's rules, one selected direction) ----
    bool SelectDir(int id);
    int GetSelectedDir() const { return view_.selectedDirs.empty() ? 0 : view_.selectedDirs.front(); }
    bool NextDir();
    bool PrevDir();
    void SelectFirstDirOfSuggestedVertex();

    // ---- keys ----
    int GetArrowMode() const { return arrowMode_; }
    bool CycleArrowMode();
    bool OnArrowUp();
    bool OnArrowDown();
    bool OnArrowLeft();
    bool OnArrowRight();
    // The screen's soft buttons and info texts for the state and arrow mode:
    // Fit on F10, the mode on Tab, start or stop on F2, F3 empty; the arrows
    // with their icons, enabled for what they do in the mode.
    void UpdateKeys();
    // The seventeen keyboard actions in their fixed order.
    Ftion& Action(int i) { return *actions_[static_cast<size_t>(i)]; }
    // 10 + 20 x (repeat count / 5) pixels.
    static int MoveStep(int repeatCount);

protected:
    void OnDestroy() override;
    void OnPaint(plat::Dc& dc) override;
    void OnSize(int cx, int cy) override;
    void OnTimer(std::uintptr_t id) override;

private:
    friend class Animation;
    void TellTime();
    void ZoomIn();
    void ZoomOut();
    void MoveUp();
    void MoveDown();
    void MoveRight();
    void MoveLeft();
    void TiltUp();
    void TiltDown();
    void TurnLeft();
    void TurnRight();
    void ScaleUp();
    void ScaleDown();
    void SpeedUp();
    void SpeedDown();
    void Start() { StartAnimation(); }
    void Stop() { StopAnimation(); }
    void FitAction() { Fit(); }

    Animation* animation_ = nullptr;
    double time_ = 0.0;
    bool animating_ = false;
    std::uint32_t lastTick_ = 0;
    std::function<void(double)> timeCallback_;
    std::function<std::uint32_t()> ticks_;
    bool showParameters_ = false;
    int arrowMode_ = 0;
    std::vector<std::unique_ptr<Ftion>> actions_;
};

} // namespace zev
