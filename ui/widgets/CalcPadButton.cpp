#include "ui/widgets/CalcPadButton.h"

#include "platform/gui/Dc.h"
#include "platform/gui/Window.h"
#include "ui/keys/Ftion.h"
#include "ui/widgets/DoubleBuffer.h"
#include "ui/widgets/GuiResources.h"

namespace {

// The look colours of pad buttons.
constexpr int kPadPressedLook = 2;
constexpr int kPadFilledLook = 50;
constexpr int kPadFrameLook = 0;
constexpr int kPadTextLook = 0;
constexpr int kPadDisabledTextLook = 23;

} // namespace

CalcPadButton::CalcPadButton(std::string label, float left, float top, float right, float bottom, Ftion* action,
                             int flags)
    : label_(std::move(label)), left_(left), top_(top), right_(right), bottom_(bottom), action_(action),
      flags_(flags) {}

void CalcPadButton::Layout(int cx, int cy) {
    rect_ = {PercentOf(left_, cx), PercentOf(top_, cy), PercentOf(right_, cx), PercentOf(bottom_, cy)};
}

void CalcPadButton::Draw(plat::Window& owner, plat::Dc& dc, bool pressed) {
    ownerWnd_ = &owner;
    const GuiResources& res = GuiResources::Global();
    if (pressed)
        dc.FillRect(rect_, res.brLook[kPadPressedLook]);
    else if (flags_ & kFilled)
        dc.FillRect(rect_, res.brLook[kPadFilledLook]);
    if (!(flags_ & kNoFrame)) dc.FrameRect(rect_, res.lookColor[kPadFrameLook]);
    dc.Save();
    dc.SelectFont(font_);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(res.lookColor[enabled_ ? kPadTextLook : kPadDisabledTextLook]);
    plat::Rect r = rect_;
    dc.DrawText(label_, r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    dc.Restore();
}

void CalcPadButton::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (ownerWnd_ && ownerWnd_->IsCreated()) ownerWnd_->InvalidateRect(rect_);
}

bool CalcPadButton::HitTest(plat::Point p) const { return enabled_ && rect_.Contains(p); }

void CalcPadButton::Invoke() {
    if (action_ && enabled_) action_->Call();
}

bool CalcPadButton::IsRepeating() const { return action_ && action_->repeat != 0; }
