#pragma once
// Windows that show memory bitmaps: BmpWnd shows one picture stretched over
// its client area; BitmapPlayer plays the BMP files of a folder as an
// animation and shows a blurred copy of the first frame while disabled.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Window.h"
#include "ui/pictures/MemBitmap.h"

namespace ui {

class BmpWnd : public plat::Window {
public:
    // The colour left out when the picture is drawn over the look's background.
    static constexpr plat::Color kTransparent = plat::RGB(150, 123, 21);
    MemBitmap& Picture() { return picture_; }

protected:
    void OnPaint(plat::Dc& dc) override;

private:
    MemBitmap picture_;
};

class BitmapPlayer : public plat::Window {
public:
    static constexpr std::uintptr_t kTimerBackwards = 1;
    static constexpr std::uintptr_t kTimerForwards = 2;

    // Hidden child with an empty rectangle and id 1.
    bool Create(plat::Window& parent);
    // Chooses the size sub-folder "<w>x<h>" with the largest height not above
    // maxHeight and loads its BMP files in name order; true with at least one
    // frame. makeDisabled builds the blurred picture of frame 0.
    bool Load(const std::string& folder, int maxHeight, bool makeDisabled);
    void Clear();
    // Steps every interval ms, or with a total above 0 every interval × (total /
    // frame count) ms; a total below the frame count keeps the interval.
    void Play(bool backwards, int intervalMs, int totalMs = 0);
    void Stop();
    void MoveTo(int x, int y);
    void MoveBottomRightTo(int x, int y);
    plat::Size GetFrameSize() const;

    int FrameCount() const { return static_cast<int>(frames_.size()); }
    int CurrentFrame() const { return currentFrame_; }
    bool IsPlaying() const { return playing_; }
    bool HasDisabledPicture() const { return hasDisabledPicture_; }
    const MemBitmap& DisabledPicture() const { return disabledPicture_; }
    std::uint32_t TimerPeriod() const { return period_; }

    // The size folder among the sub-folders of folder (empty when none fits).
    static std::string ChooseSizeFolder(const std::string& folder, int maxHeight);
    // Each pixel becomes the mean of its 5 × 5 neighbourhood (clipped to the
    // picture); a mean above 250 in all three colours becomes grey 230.
    static void MakeBlurred(const MemBitmap& source, MemBitmap& target);

protected:
    void OnPaint(plat::Dc& dc) override;
    void OnTimer(std::uintptr_t id) override;
    void OnEnable(bool enabled) override;
    void OnDestroy() override;

private:
    void StopTimers();

    std::vector<std::unique_ptr<MemBitmap>> frames_;
    bool hasDisabledPicture_ = false;
    MemBitmap disabledPicture_;
    int currentFrame_ = 0;
    bool playing_ = false;
    std::uint32_t period_ = 0;
};

} // namespace ui
