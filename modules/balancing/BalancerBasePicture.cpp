#include "modules/balancing/BalancerBasePicture.h"

#include "core/balancer/BalancerSettings.h"
#include "modules/balancing/BalancerInstructionPlayer.h"

namespace k2200 {

BalancerBasePicture::BalancerBasePicture(const std::string& root)
    : player_(std::make_unique<BalancerInstructionPlayer>()) {
    player_->SetRoot(root);
}

BalancerBasePicture::~BalancerBasePicture() {
    if (player_->IsCreated()) player_->Destroy();
}

void BalancerBasePicture::Create(plat::Window& parent, const plat::Rect& screen) {
    screen_ = screen;
    if (!player_->IsCreated()) player_->Create(parent);
}

void BalancerBasePicture::Redraw(const BalancerSettings& settings) {
    if (!player_->IsCreated()) return;
    BalancerPictureStep base;
    base.base = true;
    player_->Show(screen_.Height(), settings, base);
    if (NothingToShow()) {
        player_->Stop();
        player_->ShowWindow(false);
        return;
    }
    // Placed without showing: the dialog decides that.
    const plat::Size frame = player_->GetFrameSize();
    player_->MoveWindow({screen_.right - frame.cx, screen_.bottom - frame.cy, screen_.right, screen_.bottom});
    if (!player_->IsPlaying()) player_->Start(settings.option1 != 0);
}

bool BalancerBasePicture::NothingToShow() const {
    // The "none" pictures stand in for a step's instructions, not for the
    // arrangement.
    return !player_->IsCreated() || player_->PlaysNone() || player_->FrameCount() == 0;
}

void BalancerBasePicture::Show(bool visible) {
    if (!player_->IsCreated()) return;
    visible = visible && !NothingToShow();
    player_->ShowWindow(visible);
    // Above the dialog's lists, which were made after it.
    if (visible) player_->BringToTop();
}

} // namespace k2200
