#pragma once
// The picture of the balancing arrangement beside the balancer's basic
// settings dialog. The dialog drives it only through these calls; what it
// draws belongs to the balancing module.
namespace k2200 {
class BalancerSettings;
}
namespace plat {
class Window;
struct Rect;
} // namespace plat

class BalancerPictureWnd {
public:
    virtual ~BalancerPictureWnd() = default;
    // Makes the window, hidden, on parent; screen is the area it may use
    // (its pictures are at most that high). Called once, before any redraw.
    virtual void Create(plat::Window& parent, const plat::Rect& screen) { (void)parent, (void)screen; }
    // Draws the arrangement of settings.
    virtual void Redraw(const k2200::BalancerSettings& settings) = 0;
    // True when the last redraw has nothing to show (the picture stays hidden).
    virtual bool NothingToShow() const = 0;
    virtual void Show(bool visible) = 0;
};

// Stands in where no picture is given: nothing to show, never visible.
class BalancerPictureStandIn : public BalancerPictureWnd {
public:
    void Redraw(const k2200::BalancerSettings&) override {}
    bool NothingToShow() const override { return true; }
    void Show(bool) override {}
};
