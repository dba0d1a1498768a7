#pragma once
// The balancer basic settings dialog's picture of the arrangement: the
// "base" instruction pictures of the rotor picture and side of view in the
// settings, played at the bottom right of the area it was given. A rotor
// picture without pictures of its own, or a tree without frames, leaves it
// hidden. UI thread only.
#include <memory>
#include <string>

#include "platform/gui/Geometry.h"
#include "ui/paramdlg/BalancerPictureWnd.h"

namespace k2200 {

class BalancerInstructionPlayer;

class BalancerBasePicture : public BalancerPictureWnd {
public:
    // root: the "balancer" picture folder (the application's when empty).
    explicit BalancerBasePicture(const std::string& root = {});
    ~BalancerBasePicture() override;

    void Create(plat::Window& parent, const plat::Rect& screen) override;
    void Redraw(const BalancerSettings& settings) override;
    bool NothingToShow() const override;
    void Show(bool visible) override;

    const BalancerInstructionPlayer& Player() const { return *player_; }

private:
    std::unique_ptr<BalancerInstructionPlayer> player_;
    plat::Rect screen_{};
};

} // namespace k2200
