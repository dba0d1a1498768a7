#pragma once
// The strips that preview a played recording above the graphs. LayerWnd keeps
// the slow drawing (envelopes) in layer 0 and the fast-changing drawing
// (markers, texts) in layer 1, which starts as a copy of layer 0.
// LayerWndRecPreview shows one channel's envelope with the play position;
// LayerWndRecPreviewAll stacks every channel and lets the user select, zoom
// and pan a sample range. Both redraw on a timer while the preview worker
// fills points.
#include <memory>
#include <string>
#include <vector>

#include "graphs/plot/SignalWindowKinds.h"
#include "graphs/preview/PreviewRanges.h"
#include "graphs/preview/RecordPreview.h"
#include "platform/gui/Bitmap.h"
#include "platform/gui/Window.h"
#include "ui/keys/Ftion.h"

class LayerWnd : public plat::Window {
public:
    void SetLayerCount(int n);
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    const plat::Bitmap& Layer(int i) const { return layers_[static_cast<size_t>(i)]; }

protected:
    // The drawing context of layer i (a copy of layer i - 1 for i > 0); it
    // lives until EndLayer.
    plat::Dc& BeginLayer(int i);
    void EndLayer();
    virtual void OnLayout() = 0;

    void OnSize(int cx, int cy) override;
    void OnPaint(plat::Dc& dc) override;

    int cx_ = 0, cy_ = 0;
    plat::Rect client_;

private:
    std::vector<plat::Bitmap> layers_;
    std::unique_ptr<plat::Dc> dc_;
};

class LayerWndRecPreview : public LayerWnd {
public:
    static constexpr std::uintptr_t kBusyTimer = 1;
    static constexpr std::uint32_t kBusyMs = 500;

    LayerWndRecPreview();
    ~LayerWndRecPreview() override;

    bool Create(RecordPreview* recording, plat::Window* parent, const plat::Rect& rect, int id);
    void Activate(bool active, bool shown);
    bool IsActive() const { return active_; }
    void Refresh();
    void RefreshPosition();

    void StepBack(int repeat);
    void StepForward(int repeat);
    void NextChannel();
    void PrevChannel();
    // The key entries: steps accelerated by the held key's repeat count.
    void StepBackKey();
    void StepForwardKey();
    // The soft buttons and info texts of the layer while it takes the keys.
    void UpdateButtons();
    // "Volume" over "overload" while the playback clips, else the volume + 50.
    static void ShowAudioVolume();
    bool CanStepBack() const;
    bool CanStepForward() const;
    bool HasNext() const;
    bool HasPrev() const;
    bool HasChannelChoice() const { return HasNext() || HasPrev(); }
    // Without an open recording the keys serve the audio volume.
    bool CanStepBackOrVolumeUp() const;
    bool CanStepForwardOrVolumeDown() const;

    // The key commands the screens bind (repeatable).
    FtionVoid<LayerWndRecPreview> cmdStepBack{this, &LayerWndRecPreview::StepBackKey};
    FtionVoid<LayerWndRecPreview> cmdStepForward{this, &LayerWndRecPreview::StepForwardKey};
    FtionVoid<LayerWndRecPreview> cmdPrevChannel{this, &LayerWndRecPreview::PrevChannel};
    FtionVoid<LayerWndRecPreview> cmdNextChannel{this, &LayerWndRecPreview::NextChannel};

    // Blocks per step: max(1, range / axis pixels) (an axis of fewer than one
    // pixel counts as one) times (max(0, repeat - 10) / 5 + 1).
    static uint32_t StepBlocks(uint32_t range, int axisPixels, int repeat);

    const k2200::SignalWindowProporcional& PlotArea() const { return plot_; }
    const std::string& TitleText() const { return title_; }
    const std::string& PositionText() const { return positionText_; }
    // The marker's pixel column of the last drawing (-1: none).
    int MarkerX() const { return markerX_; }

protected:
    void OnLayout() override;
    void OnTimer(std::uintptr_t id) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;

private:
    void DrawPreview();
    void DrawPosition();
    void StepTo(int64_t block);

    RecordPreview* recording_ = nullptr;
    k2200::SignalWindowProporcional plot_;
    plat::Rect textRect_;
    bool active_ = false, shown_ = false;
    std::string title_, positionText_;
    int markerX_ = -1;
};

class LayerWndRecPreviewAll : public LayerWnd {
public:
    static constexpr std::uintptr_t kBusyTimer = 1;
    static constexpr std::uint32_t kBusyMs = 100;
    enum Mode { kSelection = 0, kZoom = 1, kMove = 2 };

    LayerWndRecPreviewAll();
    ~LayerWndRecPreviewAll() override;

    bool Create(RecordPreview* recording, plat::Window* parent, const plat::Rect& rect, int id);

    void KeyLeft(int repeat);
    void KeyRight(int repeat);
    void KeyUp(int repeat);
    void KeyDown(int repeat);
    void NextMode();
    void SetMode(int m) { mode_ = m; }
    int GetMode() const { return mode_; }
    bool IsModeAvailable(int m) const;
    void CentreSelection();
    bool GetSelection(uint32_t& startBlock, uint32_t& endBlock) const;
    void Refresh();

    void SelectionLeft(int repeat);
    void SelectionRight(int repeat);
    void SelectionShorter(int repeat);
    void SelectionLonger(int repeat);
    void ZoomInX(int repeat);
    void ZoomOutX(int repeat);
    void MoveXLeft(int repeat);
    void MoveXRight(int repeat);
    void ZoomInY(int repeat);
    void ZoomOutY(int repeat);
    void MoveYUp(int repeat);
    void MoveYDown(int repeat);

    // The sample under a point of an item's plot, -1 outside every plot.
    int64_t PointToPosition(int x, int y) const;

    const PreviewRanges& Ranges() const { return ranges_; }
    uint32_t ItemCount() const { return static_cast<uint32_t>(items_.size()); }
    const k2200::SignalWindowProporcional& ItemWindow(uint32_t i) const { return *items_[i]; }
    const std::string& ItemTitle(uint32_t i) const { return titles_[i]; }
    // The bracket's pixel columns of the last drawing.
    int BracketLeft() const { return bracketX1_; }
    int BracketRight() const { return bracketX2_; }

protected:
    void OnLayout() override;
    void OnTimer(std::uintptr_t id) override;
    void OnMouse(std::uint32_t msg, plat::Point client, plat::WParam keys) override;

private:
    void DrawItems();
    void DrawSelection();
    int64_t StepFor(int repeat) const;
    // Validation, layer 1 redrawn (and layer 0 with the preview range when
    // the view changed), invalidated.
    void AfterCommand(bool viewChanged);

    RecordPreview* recording_ = nullptr;
    std::vector<std::unique_ptr<k2200::SignalWindowProporcional>> items_;
    std::vector<std::string> titles_;
    std::vector<plat::Color> colours_;
    plat::Rect textRect_;
    bool grabStart_ = false;
    bool busy_ = false;
    int mode_ = kSelection;
    PreviewRanges ranges_;
    int bracketX1_ = -1, bracketX2_ = -1;
};
