#pragma once
// The preview strip of a module screen for a played stored recording: the
// record-preview layer over the recording's envelope preview and play
// position. The program installs the maker; a strip is made only while the
// instrument plays a stored recording.
#include <memory>

#include "app/screens/ScreenKeys.h"
#include "app/screens/ScreenModul.h"
#include "graphs/preview/RecPreviewLayers.h"
#include "graphs/preview/RecordPreview.h"

class StoredRecording;
struct PreviewChannel;

// What the preview layers read of a stored recording: its preview columns
// are the points, its selected preview channel the current item.
class StoredRecordPreview : public RecordPreview {
public:
    explicit StoredRecordPreview(StoredRecording& recording) : rec_(recording) {}

    void EnsurePreview() override;
    bool IsOpen() const override { return true; }
    std::string Name() const override;
    bool IsBusy() const override;
    uint32_t Update() override;
    uint32_t PointCount() const override;
    std::string Reason() const override;

    uint32_t ItemCount() const override;
    uint32_t CurrentItem() const override;
    void NextItem() override;
    void PrevItem() override;
    Item GetItem(uint32_t i) const override;
    // The selected preview channel and its scale, each taken under the
    // recording's channel lock.
    Item GetCurrentItem() const override;

    uint32_t LastBlock() const override;
    uint32_t Position() const override;
    void SetPosition(uint32_t block) override;
    double BlockToPoint(uint32_t block) const override;
    uint32_t PointToBlock(double point) const override;
    int64_t PositionTime() const override;
    int64_t Duration() const override;

    int64_t SampleCount() const override;
    int64_t SamplingFrequency() const override;
    int64_t StartTime() const override;
    double SampleToPoint(int64_t sample) const override;
    void SetRange(int64_t low, int64_t high) override;
    void SelectionToBlocks(int64_t start, int64_t end, uint32_t& startBlock, uint32_t& endBlock) const override;
    void SelectionTimes(int64_t start, int64_t end, int64_t& startOffset, int64_t& length) const override;

private:
    // The item of a preview channel, without its scale (none for null).
    Item ItemOf(const PreviewChannel* channel) const;

    StoredRecording& rec_;
};

// Also the preview that the screen's key layer 1 drives: the cursor and
// channel keys are the layer's commands, the volume the player's.
class PreviewStripLayer : public PreviewStrip, public screens::PreviewKeys {
public:
    explicit PreviewStripLayer(StoredRecording& recording) : preview_(recording) {}

    bool Create(plat::Window& parent, const plat::Rect& rect) override;
    // The strip shows itself as the active window (a frame) while active.
    void Activate(bool active) override { layer_.Activate(active, true); }
    bool IsActive() const override { return layer_.IsActive(); }
    void Refresh() override { layer_.Refresh(); }
    plat::Window& StripWindow() override { return layer_; }
    LayerWndRecPreview& Layer() { return layer_; }
    screens::PreviewKeys* Keys() override { return this; }

    // ---- screens::PreviewKeys ----
    void Activate() override { layer_.Activate(true, true); }
    screens::KeyPairCmds Cursor() override;
    screens::KeyPairCmds Channel() override;
    bool Overloaded() const override;
    int VolumeStep() const override;
    bool Muted() const override;

private:
    StoredRecordPreview preview_;
    LayerWndRecPreview layer_;
};

// Makes the module screens show the strip while a stored recording plays.
void InstallPreviewStripLayer(ModuleScreenServices& services);
