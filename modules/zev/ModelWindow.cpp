#include "modules/zev/ModelWindow.h"

#include "platform/gui/Desktop.h"

namespace zev {

void ModelWindow::Redraw() {
    if (!IsCreated()) return;
    Invalidate();
    UpdateWindow();
}

bool ModelWindow::Redrawn(bool done) {
    if (done) Redraw();
    return done;
}

void ModelWindow::Pan(double dx, double dy) {
    view_.Pan(dx, dy);
    Redraw();
}
void ModelWindow::Rotate(double dAz, double dEl) {
    view_.Rotate(dAz, dEl);
    Redraw();
}
void ModelWindow::Zoom(double k) {
    view_.Zoom(k);
    Redraw();
}

// no program calls this: a display switch of the model window no screen offers
void ModelWindow::SetShowVertexLabels(bool on) {
    view_.showVertexLabels = on;
    Redraw();
}
void ModelWindow::SetShowDirLabels(bool on) {
    view_.showDirLabels = on;
    Redraw();
}
void ModelWindow::SetShowDirs(bool on) {
    view_.showDirs = on;
    Redraw();
}
void ModelWindow::SetHideMeasured(bool on) {
    view_.hideMeasured = on;
    Redraw();
}
// no program calls this: a display switch of the model window no screen offers
void ModelWindow::SetVertexRadius(int r) {
    view_.vertexRadius = r;
    Redraw();
}
// no program calls this: a display switch of the model window no screen offers
void ModelWindow::SetSelectedVertexRadius(int r) {
    view_.selectedVertexRadius = r;
    Redraw();
}

void ModelWindow::PaintBuffered(plat::Dc& dc, ModelView::Frame& frame, const std::function<void(plat::Dc&)>& extra) {
    const plat::Rect client = GetClientRect();
    if (client.IsEmpty()) return;
    plat::Bitmap memory(client.Width(), client.Height());
    {
        plat::Dc mem(memory);
        frame.client = client;
        frame.colours = ViewColours::FromResources();
        view_.Paint(mem, frame);
        if (extra) extra(mem);
    }
    dc.BitBlt(0, 0, client.Width(), client.Height(), memory, 0, 0);
}

void ModelWindow::OnMouse(std::uint32_t msg, plat::Point client, plat::WParam) {
    if (msg == plat::WM_LBUTTONDOWN) {
        SetCapture();
        view_.MouseDown(client);
    } else if (msg == plat::WM_MOUSEMOVE) {
        auto* desktop = plat::Desktop::Current();
        if (desktop && desktop->GetCapture() == this) {
            view_.MouseDrag(client);
            Redraw();
        }
    } else if (msg == plat::WM_LBUTTONUP) {
        ReleaseCapture();
    }
}

void ModelWindow::OnMouseWheel(int delta, plat::Point screen, plat::WParam) {
    view_.Wheel(delta, ScreenToClient(screen), GetClientRect());
    Redraw();
}

} // namespace zev
