/*
 * Keeps window content in an off-screen bitmap and copies it to the screen, so painting never
 * waits for drawing. In CWndDoubleBuffer a size change rebuilds the bitmap and its memory context
 * together, OnResized lets the subclass react, Redraw fills the bitmap through Draw, and OnPaint
 * only copies it. CWndBitmap leaves the drawing to its owner, while the frame and the percent
 * anchors place child windows when a size changes.
 */
#include "ui/widgets/DoubleBuffer.h"

#include <algorithm>

#include "ui/widgets/GuiResources.h"

namespace {

// What a memory context draws into before the window has a size: nothing shows.
plat::Bitmap& placeholder_bitmap() {
    // Windows on one thread that have no bitmap yet share this pixel, so MemDc() has a context to
    // return from construction on.
    thread_local plat::Bitmap placeholder(1, 1);
    return placeholder;
}

} // namespace

CWndDoubleBuffer::CWndDoubleBuffer() { NewMemDc(); }

CWndDoubleBuffer::~CWndDoubleBuffer() {
    // The window goes before its drawing objects.
    Destroy();
}

void CWndDoubleBuffer::NewMemDc() {
    // Without this reset, make_unique would build the new context while the old one was still
    // attached to the same bitmap.
    memDC.reset();
    memDC = std::make_unique<plat::Dc>(bitmap.IsNull() ? placeholder_bitmap() : bitmap);
    memDC->SetBkMode(plat::BkMode::Opaque);
    memDC->SetBkColor(GuiResources::Global().colBackground);
}

bool CWndDoubleBuffer::CreateChild(plat::Window* parent, const plat::Rect& rect, int id) {
    return CreateWithStyle(parent, plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPSIBLINGS, rect, id);
}

bool CWndDoubleBuffer::CreateWithStyle(plat::Window* parent, std::uint32_t style, const plat::Rect& rect, int id) {
    return Create(parent, rect, style, id);
}

void CWndDoubleBuffer::OnSize(int cx, int cy) {
    // The context draws into the bitmap, so it has to go before the bitmap is replaced.
    memDC.reset();
    bitmap = plat::Bitmap(cx, cy);
    NewMemDc();
    width = cx;
    height = cy;
    clientRect = {0, 0, cx, cy};
    clipRegion = clientRect;
    // This comes last so that an override finds the new context, size and rectangles in place.
    if (cx > 0 && cy > 0) OnResized(cx, cy);
}

void CWndDoubleBuffer::OnPaint(plat::Dc& dc) {
    if (!bitmap.IsNull()) dc.BitBlt(0, 0, width, height, bitmap, 0, 0);
}

void CWndDoubleBuffer::Redraw() {
    Draw(*memDC);
    Invalidate();
}

void CWndDoubleBuffer::PaintNow() {
    if (!IsCreated() || bitmap.IsNull()) return;
    plat::ClientDc dc(*this);
    dc.BitBlt(0, 0, width, height, bitmap, 0, 0);
}

void CWndDoubleBuffer::CopyTo(plat::Dc& dc) const {
    if (!bitmap.IsNull()) dc.BitBlt(0, 0, width, height, bitmap, 0, 0);
}

void CWndBitmap::OnSize(int cx, int cy) {
    // An empty size keeps the previous bitmap and context, so a pointer from MemDc() survives it;
    // a positive size replaces both, and the owner must fetch the pointer and draw again.
    if (cx <= 0 || cy <= 0) return;
    memDC.reset();
    bitmap = plat::Bitmap(cx, cy);
    memDC = std::make_unique<plat::Dc>(bitmap);
    const GuiResources& res = GuiResources::Global();
    memDC->SetBkMode(plat::BkMode::Transparent);
    memDC->SetBkColor(res.lookColor[0]);
    memDC->SelectBrush(res.brLook[0]);
    memDC->SelectFont(res.fontNormal);
}

void CWndBitmap::OnPaint(plat::Dc& dc) {
    if (!bitmap.IsNull()) dc.BitBlt(0, 0, bitmap.Width(), bitmap.Height(), bitmap, 0, 0);
}

CWndFramed::CWndFramed(plat::Window* parent, const plat::Rect& rect) {
    Create(parent, rect, plat::WS_CHILD | plat::WS_VISIBLE, 0);
}

void CWndFramed::SetFrameColor(plat::Color c) {
    frameColor = c;
    Invalidate();
}

void CWndFramed::SetFrameWidth(int w) {
    frameWidth = w;
    Invalidate();
}

plat::Rect CWndFramed::GetInnerRect() const { return GetClientRect().Inflate(-frameWidth, -frameWidth); }

void CWndFramed::OnSize(int cx, int cy) {
    (void)cx, (void)cy;
    if (!Children().empty()) Children().front()->MoveWindow(GetInnerRect());
}

void CWndFramed::OnPaint(plat::Dc& dc) { dc.FillRect(GetClientRect(), frameColor); }

// BufferHolder is the first base because the bitmap must exist before plat::Dc is built on it and
// must outlive it. An empty client area still gets a 1 by 1 bitmap.
DoubleBufPaintDC::DoubleBufPaintDC(plat::Window& window, plat::Dc& paintDc)
    : BufferHolder{plat::Bitmap(std::max(1, window.GetClientRect().Width()),
                                std::max(1, window.GetClientRect().Height()))},
      plat::Dc(buffer), paintDc_(paintDc), rect_(window.GetClientRect()) {}

// The body runs before the bases are destroyed, so context and bitmap are still alive for the
// copy; paintDc must outlive this object.
DoubleBufPaintDC::~DoubleBufPaintDC() { paintDc_.BitBlt(rect_.left, rect_.top, rect_.Width(), rect_.Height(), buffer, 0, 0); }

int RoundHalfAway(float x) { return static_cast<int>(x < 0 ? x - 0.5f : x + 0.5f); }

// 33.3 percent of 200 is 66.6 and gives 67.
int PercentOf(float percent, int total) { return RoundHalfAway(static_cast<float>(total) * percent / 100.0f); }

void PercentAnchors::Add(plat::Window* child, PercentAnchor anchor) {
    if (child) anchors_[child] = anchor;
}

void PercentAnchors::Apply() {
    for (const auto& [child, anchor] : anchors_) ApplyOne(child, anchor);
}

void PercentAnchors::ApplyOne(plat::Window* child, const PercentAnchor& anchor) {
    if (!child || anchor.sides == 0 || !child->GetParent()) return;
    plat::Rect r = child->GetWindowRect();
    const plat::Rect parent = child->GetParent()->GetClientRect();
    const int w = parent.Width(), h = parent.Height();
    // Neighbours that share a percentage share a pixel: 50 percent of 301 is 151 both as one
    // child's right and as the next one's left.
    if (anchor.sides & 4) r.left = PercentOf(anchor.left, w);
    if (anchor.sides & 8) r.right = PercentOf(anchor.right, w);
    if (anchor.sides & 1) r.top = PercentOf(anchor.top, h);
    if (anchor.sides & 2) r.bottom = PercentOf(anchor.bottom, h);
    child->MoveWindow(r);
}
