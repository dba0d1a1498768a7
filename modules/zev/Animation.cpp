/*
 * Plays the vibration of a machine model: a source keeps the model, scale and speed, and a window
 * advances a time and draws the model for it. The two hold plain pointers to each other, which
 * their destructors clear, so the window checks its source for null before use. While animating, a
 * timer tick adds the real elapsed time, scaled by the playback factor, and painting asks the
 * source for each direction's value at that time. Replacing the model pauses the window first,
 * then resets and refits it.
 */
#include "modules/zev/Animation.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>

#include "core/texts/ButtonsSection.h"
#include "core/texts/ZEVSection.h"
#include "graphs/plot/TextColumns.h"
#include "platform/Time.h"
#include "ui/keys/KeyPanel.h"
#include "ui/text/NumberFormat.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/MyButton.h"
#include "ui/widgets/MyStaticDisplay.h"
#include "ui/widgets/SoftButtons.h"

namespace zev {

// ---------------------------------------------------------------- Animation

Animation::~Animation() {
    if (window_) window_->animation_ = nullptr;
}

// Copies field by field and leaves bufferIds alone, since those belong to the subclass. The two
// hooks enclose the replacement, so a subclass can let go of data tied to the old model and
// rebuild it from the new one. Reset comes before Fit because it puts the camera back, which would
// undo the fit.
void Animation::Apply(const AnimationSettings& s) {
    if (window_) window_->PauseAnimation();
    OnModelChanging();
    settings_.modelName = s.modelName;
    settings_.model = s.model;
    settings_.vibrationScale = s.vibrationScale;
    settings_.playbackSpeed = s.playbackSpeed;
    OnModelChanged();
    if (window_) {
        window_->ModelChanged();
        window_->Reset();
        window_->Fit();
    }
}

void Animation::SetModel(const std::string& name, const Model& model, double vibrationScale, double playbackSpeed) {
    AnimationSettings s;
    s.modelName = name;
    s.model = model;
    s.vibrationScale = vibrationScale;
    s.playbackSpeed = playbackSpeed;
    Apply(s);
}

void Animation::SetNameAndParameters(const std::string& name, double vibrationScale, double playbackSpeed) {
    // Compared before the new value is stored. Only the scale matters to the fit, which leaves
    // room for the largest deflection; name and speed do not change the size.
    const bool refit = vibrationScale != settings_.vibrationScale;
    settings_.modelName = name;
    settings_.vibrationScale = vibrationScale;
    settings_.playbackSpeed = playbackSpeed;
    if (refit && window_) window_->Fit();
}

void Animation::ReadSettings(const Json::Value& value) { Apply(AnimationSettings::Read(value)); }

Json::Value Animation::WriteSettings() const {
    AnimationSettings s = settings_;
    // Bindings are dropped from the copy, so the JSON written here has no "dirs to buffers" entry.
    s.bufferIds.clear();
    return AnimationSettings::Write(s);
}

double Animation::ModelRadius() const {
    const double r = ModelView::RadiusOf(settings_.model.vertices);
    // An empty or single-point model can have radius 0; 1 keeps the deflection and the fit from
    // collapsing to nothing.
    return r > 0.0 ? r : 1.0;
}

// Scales values so that the largest one moves a point by the vibration factor times the radius.
// With scale 50 %, radius 2 and a largest value of 4 the result is 0.5 x 2 / 4 = 0.25, and the
// value 4 deflects by 1.
double Animation::DeflectionFactor() const {
    double amax = 0.0;
    for (const Direction& d : settings_.model.dirs) {
        const double m = MaxValue(d.id);
        // Infinite or NaN maxima are skipped, so one bad direction does not spoil the scale of the
        // others.
        if (std::isfinite(m)) amax = std::max(amax, m);
    }
    if (amax == 0.0) return 0.0;
    const double k = VibrationFactor() * ModelRadius() / amax;
    // Dividing by a tiny maximum can overflow to infinity; the model is then drawn undeflected.
    return std::isfinite(k) ? k : 0.0;
}

void Animation::IncreaseVibrationScale() {
    const double s = settings_.vibrationScale;
    // A step is a tenth of the value but at least 1: 50 goes to 55, and 5 goes to 6. Without the
    // minimum the scale could not leave 0.
    const double step = std::abs(s) / 10.0 >= 1.0 ? std::abs(s) / 10.0 : 1.0;
    settings_.vibrationScale = std::clamp(s + step, 0.0, kMaxVibrationScale);
}

void Animation::DecreaseVibrationScale() {
    const double s = settings_.vibrationScale;
    // The step is taken from the current value, so this does not exactly undo an increase: 50 goes
    // up to 55, then down to 49.5.
    const double step = std::abs(s) / 10.0 >= 1.0 ? std::abs(s) / 10.0 : 1.0;
    settings_.vibrationScale = std::clamp(s - step, 0.0, kMaxVibrationScale);
}

void Animation::IncreasePlaybackSpeed() {
    // Works on the magnitude and puts the sign back, so a negative speed (playing backwards) gets
    // faster backwards: -10 goes to -11. The minimum step of 0.001 lets the speed leave 0.
    const double p = settings_.playbackSpeed, m = std::abs(p);
    const double grown = std::min(m + std::max(0.001, m / 10.0), kMaxPlaybackSpeed);
    settings_.playbackSpeed = p < 0 ? -grown : grown;
}

void Animation::DecreasePlaybackSpeed() {
    const double p = settings_.playbackSpeed, m = std::abs(p);
    // Stops at 0 rather than changing direction. From there an increase goes forwards, as the sign
    // is lost.
    const double shrunk = std::max(m - std::max(0.001, m / 10.0), 0.0);
    settings_.playbackSpeed = p < 0 ? -shrunk : shrunk;
}

// ------------------------------------------------------------- AnimationWnd

namespace {

const plat::Font& first_font() { return GuiResources::Global().fontSmall; }
const plat::Font& second_font() { return GuiResources::Global().fontTiny; }

} // namespace

// Looking along y (azimuth 0, elevation pi/2), unit directions, the triad at the
// bottom right, direction labels on.
AnimationWnd::AnimationWnd()
    : ModelWindow(ModelView::Style{0.0, 1.5707963267948966, true, false, true}), ticks_([] { return plat::tick_count(); }) {
    using A = AnimationWnd;
    // The order is the index callers pass to Action, so entries must not be moved. The list has to
    // match kActionCount, because a missing entry would be a null member pointer.
    void (A::*const members[kActionCount])() = {&A::ZoomIn,  &A::ZoomOut,  &A::MoveUp,    &A::MoveDown,  &A::MoveRight,
                                                &A::MoveLeft, &A::TiltUp,  &A::TiltDown,  &A::TurnLeft,  &A::TurnRight,
                                                &A::ScaleUp, &A::ScaleDown, &A::SpeedUp,  &A::SpeedDown, &A::Start,
                                                &A::Stop,    &A::FitAction};
    // The flag is true for the first fourteen actions, zoom to speed, and false for start, stop
    // and fit.
    for (int i = 0; i < kActionCount; ++i)
        actions_.push_back(std::make_unique<FtionVoid<A>>(this, members[i], i < 14));
}

AnimationWnd::~AnimationWnd() {
    // The source may have been given another window since; its pointer is cleared only when it
    // still names this one.
    if (animation_ && animation_->window_ == this) animation_->window_ = nullptr;
    // Called while the object is still an AnimationWnd, so virtual calls made on the way reach
    // this class and not just its base.
    Destroy();
}

bool AnimationWnd::Init(plat::Window* parent, const plat::Rect& rect, Animation* animation) {
    if (!Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS)) return false;
    animation_ = animation;
    if (animation_) animation_->window_ = this;
    view_.viewWidth = rect.Width();
    view_.viewHeight = rect.Height();
    // Needs animation_ set above, as it does nothing without a source.
    ModelChanged();
    view_.ResetCamera();
    view_.TakeModelCamera();
    return true;
}

void AnimationWnd::OnDestroy() {
    if (animation_ && animation_->window_ == this) animation_->window_ = nullptr;
    animation_ = nullptr;
}

void AnimationWnd::ModelChanged() {
    if (animation_) view_.SetModel(animation_->GetModel());
}

void AnimationWnd::TellTime() {
    if (timeCallback_) timeCallback_(time_);
}

// Does not redraw; Apply calls Fit right after it, which does.
void AnimationWnd::Reset() {
    KillTimer(kAnimationTimer);
    animating_ = false;
    time_ = 0.0;
    view_.selectedDirs = {0};
    view_.referenceDir = 0;
    view_.suggestedVertex.clear();
    view_.ResetCamera();
    view_.TakeModelCamera();
}

void AnimationWnd::Fit() {
    const plat::Rect r = GetClientRect();
    const int h1 = std::abs(first_font().pixelHeight);
    // The shorter side less two lines of the first font and 60 pixels: a 400 x 300 window with a
    // 16 pixel font leaves 300 - 92 = 208.
    const double available = std::min(r.Width(), r.Height()) - (2 * h1 + 60);
    const double radius = animation_ ? animation_->ModelRadius() : 1.0;
    const double factor = animation_ ? animation_->VibrationFactor() : 0.0;
    // The radius grows by the largest deflection, so the moving model stays in view: radius 2 at
    // scale 50 % is fitted as 3.
    view_.Fit(r.Width(), r.Height(), available, radius * (1.0 + factor));
    Redraw();
}

void AnimationWnd::StartAnimation() {
    KillTimer(kAnimationTimer);
    SetTimer(kAnimationTimer, kAnimationPeriodMs);
    animating_ = true;
    // Restarts the clock, so the time spent paused is not added by the first tick. time_ is kept,
    // and playing resumes where PauseAnimation left it.
    lastTick_ = ticks_();
}

void AnimationWnd::StopAnimation() {
    KillTimer(kAnimationTimer);
    animating_ = false;
    // Unlike a pause, a stop goes back to time 0. The callback is told only when that changes the
    // time.
    if (time_ != 0.0) {
        time_ = 0.0;
        TellTime();
    }
    Redraw();
}

void AnimationWnd::PauseAnimation() {
    KillTimer(kAnimationTimer);
    animating_ = false;
}

bool AnimationWnd::ToggleAnimation() {
    if (animating_)
        StopAnimation();
    else
        StartAnimation();
    return true;
}

void AnimationWnd::SetTime(double t) {
    // Also ends the loop when the time callback sets the same time again, since time_ is stored
    // before the callback runs.
    if (t == time_) return;
    time_ = t;
    TellTime();
    if (IsCreated()) Invalidate();
}

bool AnimationWnd::SelectDir(int id) { return Redrawn(view_.SelectDirs({id}, true)); }
bool AnimationWnd::NextDir() { return Redrawn(view_.NextDir(view_.CentreVertex(), true)); }
bool AnimationWnd::PrevDir() { return Redrawn(view_.NextDir(view_.CentreVertex(), false)); }
void AnimationWnd::SelectFirstDirOfSuggestedVertex() { Redrawn(view_.SelectFirstDirOfSuggestedVertex(true)); }

// Integer division makes the step grow in stages while a key is held: repeat counts 0 to 4 give
// 10, 5 to 9 give 30, and 12 gives 50.
int AnimationWnd::MoveStep(int repeatCount) { return 10 + 20 * (repeatCount / 5); }

void AnimationWnd::ZoomIn() { Zoom(1.5); }
// The inverse of the factor in ZoomIn, so one step in and one out cancel.
void AnimationWnd::ZoomOut() { Zoom(2.0 / 3.0); }
void AnimationWnd::MoveUp() { Pan(0, -MoveStep(KeyPanel::RepeatCount)); }
void AnimationWnd::MoveDown() { Pan(0, MoveStep(KeyPanel::RepeatCount)); }
void AnimationWnd::MoveRight() { Pan(MoveStep(KeyPanel::RepeatCount), 0); }
void AnimationWnd::MoveLeft() { Pan(-MoveStep(KeyPanel::RepeatCount), 0); }
void AnimationWnd::TiltUp() { Rotate(0, -0.1); }
void AnimationWnd::TiltDown() { Rotate(0, 0.1); }
void AnimationWnd::TurnLeft() { Rotate(0.1, 0); }
void AnimationWnd::TurnRight() { Rotate(-0.1, 0); }

// A redraw is enough, because painting works out the deflection anew. The view is not refitted, so
// the change of scale shows as larger movement.
void AnimationWnd::ScaleUp() {
    if (animation_) animation_->IncreaseVibrationScale();
    Redraw();
}

void AnimationWnd::ScaleDown() {
    if (animation_) animation_->DecreaseVibrationScale();
    Redraw();
}

void AnimationWnd::SpeedUp() {
    if (animation_) animation_->IncreasePlaybackSpeed();
    Redraw();
}

void AnimationWnd::SpeedDown() {
    if (animation_) animation_->DecreasePlaybackSpeed();
    Redraw();
}

bool AnimationWnd::CycleArrowMode() {
    // Modes are 0 zoom, 1 move, 2 tilt and turn, 3 scale and speed, then 0 again. The arrow
    // handlers and UpdateKeys must agree on them.
    arrowMode_ = (arrowMode_ + 1) % 4;
    return true;
}

bool AnimationWnd::OnArrowUp() {
    switch (arrowMode_) {
    case 0: ZoomIn(); return true;
    case 1: MoveUp(); return true;
    case 2: TiltUp(); return true;
    default: ScaleUp(); return true;
    }
}

bool AnimationWnd::OnArrowDown() {
    switch (arrowMode_) {
    case 0: ZoomOut(); return true;
    case 1: MoveDown(); return true;
    case 2: TiltDown(); return true;
    default: ScaleDown(); return true;
    }
}

bool AnimationWnd::OnArrowLeft() {
    switch (arrowMode_) {
    // Zoom has no sideways action; false reports the key as unused, matching the disabled buttons
    // in UpdateKeys.
    case 0: return false;
    case 1: MoveLeft(); return true;
    case 2: TurnLeft(); return true;
    default: SpeedUp(); return true;
    }
}

bool AnimationWnd::OnArrowRight() {
    switch (arrowMode_) {
    case 0: return false;
    case 1: MoveRight(); return true;
    case 2: TurnRight(); return true;
    default: SpeedDown(); return true;
    }
}

// Only shows the state: starting, stopping or changing the arrow mode does not call it, so the
// caller must do so afterwards to keep labels and icons right.
void AnimationWnd::UpdateKeys() {
    using k2200::texts::ZEV;
    enum { kFit = 0, kMode = 1, kStart = 3, kSpare = 4, kRight = 10, kLeft = 11, kDown = 13, kUp = 14 };
    BtnPanel& panel = ScreenBtnPanel;
    panel.SetButton(kFit, nullptr, &ZEV.ButtonFit, 1);
    panel.SetButton(kMode, nullptr, &k2200::texts::Buttons.ArrowSwitch, 1);
    panel.SetButton(kStart, nullptr, animating_ ? &ZEV.ButtonStopAnimation : &ZEV.ButtonStartAnimation, 1);
    panel.SetButton(kSpare, nullptr, nullptr, 0);
    ShowInfoTexts(true);
    // In the scale and speed mode up and left increase, down and right decrease.
    const bool scaleMode = arrowMode_ == 3;
    const bool sideways = arrowMode_ != 0;
    panel.SetButtonStr(kUp, &BtnIconUp, {}, 1);
    panel.SetButtonStr(kDown, &BtnIconDown, {}, 1);
    panel.SetButtonStr(kLeft, scaleMode ? &BtnIconUp : &BtnIconLeft, {}, sideways);
    panel.SetButtonStr(kRight, scaleMode ? &BtnIconDown : &BtnIconRight, {}, sideways);
    switch (arrowMode_) {
    case 0:
        SetInfoText2(ZEV.Zoom);
        SetInfoText1({});
        break;
    case 1:
        SetInfoText2(ZEV.Move);
        SetInfoText1(ZEV.Move);
        break;
    case 2:
        SetInfoText2(ZEV.Rotate);
        SetInfoText1(ZEV.Rotate);
        break;
    default:
        SetInfoText2(ZEV.Scale);
        SetInfoText1(ZEV.Speed);
        break;
    }
}

void AnimationWnd::OnPaint(plat::Dc& dc) {
    ModelView::Frame frame;
    // Every direction sees the one time; the first call of a frame may wrap it.
    frame.value = [this](int id) { return animation_ ? animation_->Value(id, time_) : 0.0; };
    // Computed once a frame from the current scale and maxima, so all directions share one factor.
    frame.deflection = animation_ ? animation_->DeflectionFactor() : 0.0;
    frame.animating = animating_;
    frame.font = first_font();
    PaintBuffered(dc, frame, [&](plat::Dc& mem) {
        if (!showParameters_ || !animation_) return;
        mem.SelectFont(second_font());
        mem.SetTextColor(frame.colours.vertices);
        k2200::TextColumns table;
        table.SetAlignments(plat::DT_LEFT, plat::DT_RIGHT, plat::DT_LEFT);
        table.AddRow(k2200::texts::ZEV.PlaybackSpeed + ": ",
                     ui::NumberToText(animation_->GetPlaybackSpeed(), 3, true, false, false, false), " % ");
        table.AddRow(k2200::texts::ZEV.VibrationScale + ": ",
                     ui::NumberToText(animation_->GetVibrationScale(), 3, true, false, false, false), " % ");
        table.Draw(mem, frame.client);
    });
}

void AnimationWnd::OnSize(int cx, int cy) {
    if (cx != 0 && cy != 0 && cx != view_.viewWidth && cy != view_.viewHeight) {
        view_.viewWidth = cx;
        view_.viewHeight = cy;
    }
}

void AnimationWnd::OnTimer(std::uintptr_t id) {
    // Other timers on this window are not for the animation and must not advance it.
    if (id != kAnimationTimer) return;
    const std::uint32_t now = ticks_();
    // Unsigned difference: the tick count may wrap.
    const std::uint32_t elapsed = now - lastTick_;
    // Each interval is counted once. Across a wrap the difference stays right: from 0xFFFFFFF0 to
    // 0x10 is 32 ms.
    lastTick_ = now;
    // Uses measured time, not the timer period, so late ticks do not slow playback. 50 ms at a
    // speed of 10 % adds 50 x 0.1 / 1000 = 0.005 s; a negative speed runs backwards, and without a
    // source time stands still.
    time_ += elapsed * (animation_ ? animation_->PlaybackFactor() : 0.0) / 1000.0;
    Redraw();
    TellTime();
}

} // namespace zev
