#pragma once
// What the two model windows share on top of ModelView: the mouse (drag pans,
// the wheel zooms about the cursor), the step operations, the display switches
// and the double-buffered paint.
#include <cstdint>
#include <functional>
#include <set>

#include "modules/zev/ModelView.h"
#include "platform/gui/Window.h"

namespace zev {

class ModelWindow : public plat::Window {
public:
    explicit ModelWindow(const ModelView::Style& style) : view_(style) {}

    void Pan(double dx, double dy);
    void Rotate(double dAz, double dEl);
    void Zoom(double k);

    // Each redraws, but the blink switch (the next blink or frame shows it).
    void SetShowVertexLabels(bool on);
    bool GetShowVertexLabels() const { return view_.showVertexLabels; }
    void SetShowDirLabels(bool on);
    bool GetShowDirLabels() const { return view_.showDirLabels; }
    void SetShowDirs(bool on);
    bool GetShowDirs() const { return view_.showDirs; }
    void SetHideMeasured(bool on);
    bool GetHideMeasured() const { return view_.hideMeasured; }
    void SetBlinkUnmeasured(bool on) { view_.blinkUnmeasured = on; }
    bool GetBlinkUnmeasured() const { return view_.blinkUnmeasured; }
    void SetVertexRadius(int r);
    int GetVertexRadius() const { return view_.vertexRadius; }
    void SetSelectedVertexRadius(int r);
    int GetSelectedVertexRadius() const { return view_.selectedVertexRadius; }
    void SetMeasuredDirs(const std::set<int>& ids) { view_.measuredDirs = ids; }
    const std::set<int>& GetMeasuredDirs() const { return view_.measuredDirs; }
    bool IsMeasured(int id) const { return view_.IsMeasured(id); }
    bool IsDirVisible(int id) const { return view_.IsDirVisible(id); }
    void SetReferenceDir(int id) { view_.referenceDir = id; }
    int GetReferenceDir() const { return view_.referenceDir; }
    std::string GetDirVertex(int id) const { return view_.GetDirVertex(id); }
    bool SuggestVertex(const std::string& vertexId) { return view_.SuggestVertex(vertexId); }
    const std::string& GetSuggestedVertex() const { return view_.suggestedVertex; }
    bool SuggestedVertexLacksSelection() const { return view_.SuggestedVertexLacksSelection(); }
    bool NextVertex() { return Redrawn(view_.StepVertex(true)); }
    bool PrevVertex() { return Redrawn(view_.StepVertex(false)); }

    const ModelView& View() const { return view_; }
    ModelView& View() { return view_; }

protected:
    void Redraw();
    // Redraws when done; passes done on.
    bool Redrawn(bool done);
    // The frame painted into a memory bitmap, then extra (if any) over it, then one blit.
    void PaintBuffered(plat::Dc& dc, ModelView::Frame& frame, const std::function<void(plat::Dc&)>& extra = {});
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;
    void OnMouseWheel(int delta, plat::Point screen, plat::WParam keys) override;

    ModelView view_;
};

} // namespace zev
