#pragma once
// Child windows that draw into an off-screen bitmap and only copy it to the
// screen: CWndDoubleBuffer, the base of every panel, bar and graph; CWndBitmap,
// which shows a bitmap its owner draws into; CWndFramed, a coloured frame around
// one child; DoubleBufPaintDC for windows that paint rarely; PercentAnchors,
// which keeps children at fixed percentages of their parent.
#include <map>
#include <memory>

#include "platform/gui/Window.h"

class CWndDoubleBuffer : public plat::Window {
public:
    CWndDoubleBuffer();
    ~CWndDoubleBuffer() override;

    // WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, or the caller's style.
    bool CreateChild(plat::Window* parent, const plat::Rect& rect, int id);
    bool CreateWithStyle(plat::Window* parent, std::uint32_t style, const plat::Rect& rect, int id);

    // Draws the whole content into the back buffer and invalidates the window.
    void Redraw();
    // Copies the back buffer to the screen at once (no painting pass).
    void PaintNow();
    void CopyTo(plat::Dc& dc) const;

    plat::Dc& MemDc() { return *memDC; }
    const plat::Bitmap& BackBuffer() const { return bitmap; }

protected:
    // After every rebuild of the back buffer with a positive size.
    virtual void OnResized(int cx, int cy) { (void)cx, (void)cy; }
    // Paints the whole content into the memory context.
    virtual void Draw(plat::Dc& dc) { (void)dc; }

    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;

    plat::Bitmap bitmap;
    std::unique_ptr<plat::Dc> memDC;
    int width = 0;
    int height = 0;
    plat::Rect clientRect;
    // The client rectangle, for subclasses that must clip to it.
    plat::Rect clipRegion;

private:
    void NewMemDc();
};

// A window whose owner draws into its memory context at any time (after the
// first size) and invalidates it; the window only shows it.
class CWndBitmap : public plat::Window {
public:
    // Null until the window has had a positive size.
    plat::Dc* MemDc() { return memDC.get(); }

protected:
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;

private:
    plat::Bitmap bitmap;
    std::unique_ptr<plat::Dc> memDC;
};

// A frame of one colour around the window's single child.
class CWndFramed : public plat::Window {
public:
    // Creates the window at once (WS_CHILD | WS_VISIBLE, id 0).
    CWndFramed(plat::Window* parent, const plat::Rect& rect);
    void SetFrameColor(plat::Color c);
    void SetFrameWidth(int w);
    plat::Rect GetInnerRect() const;

protected:
    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;

private:
    plat::Color frameColor = plat::RGB(0, 0, 0);
    int frameWidth = 1;
};

namespace doublebuf_detail {
struct BufferHolder {
    plat::Bitmap buffer;
};
} // namespace doublebuf_detail

// A context over a bitmap of the window's client size, copied to the paint
// context when it ends.
class DoubleBufPaintDC : private doublebuf_detail::BufferHolder, public plat::Dc {
public:
    DoubleBufPaintDC(plat::Window& window, plat::Dc& paintDc);
    ~DoubleBufPaintDC();

private:
    plat::Dc& paintDc_;
    plat::Rect rect_;
};

struct PercentAnchor {
    float left = 0, top = 0, right = 0, bottom = 0; // percent of the parent's client width or height
    int sides = 15;                                  // 1 top, 2 bottom, 4 left, 8 right
};

// (x < 0 ? x - 0.5 : x + 0.5), truncated.
int RoundHalfAway(float x);
int PercentOf(float percent, int total);

class PercentAnchors {
public:
    // A null child is ignored; a known child gets the new anchor.
    void Add(plat::Window* child, PercentAnchor anchor);
    // Moves every child (in the order of the map); the owner's size handler calls it.
    void Apply();
    static void ApplyOne(plat::Window* child, const PercentAnchor& anchor);
    size_t Count() const { return anchors_.size(); }

private:
    std::map<plat::Window*, PercentAnchor> anchors_;
};
