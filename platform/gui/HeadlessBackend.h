#pragma once
// A screen without a display: a virtual clock that tests move on, the latest composed
// frame kept in memory for pixel checks and PNG snapshots. Input is injected through
// the Desktop's Inject... calls. While the desktop waits for a timer, the clock jumps
// straight to it (unless turned off), so timed behaviour runs instantly and in order.
#include "platform/ResultCodes.h"
#include "platform/gui/Backend.h"

#include <condition_variable>
#include <mutex>

namespace plat {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(Size screen = {1024, 768});

    Size ScreenSize() const override { return size_; }
    Size VirtualScreenSize() const override { return virtualSize_.cx > 0 ? virtualSize_ : size_; }
    Rect FrameInsets() const override { return insets_; }
    // Settings standing for the system's: the span of all screens and the window frame.
    void SetVirtualScreenSize(Size s) { virtualSize_ = s; }
    void SetFrameInsets(const Rect& insets) { insets_ = insets; }
    std::uint64_t NowMs() override;
    void PollEvents(Desktop& desktop) override { (void)desktop; }
    void Wait(std::optional<std::uint64_t> untilMs) override;
    void Wake() override;
    void Present(const Bitmap& screen, const Rect& dirty) override;

    void AdvanceClock(std::uint64_t ms);
    void SetAutoAdvance(bool on) { autoAdvance_ = on; }
    // The program without a display: the clock follows the monotonic clock and a
    // wait for a timer really waits (no jumps, no AdvanceClock).
    void SetRealTime(bool on);
    bool IsRealTime() const { return realTime_; }
    const Bitmap& Frame() const { return frame_; }
    k2200::ResultCode SaveSnapshot(const std::string& path) const;
    int PresentCount() const { return presents_; }

private:
    Size size_;
    Size virtualSize_;
    Rect insets_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::uint64_t now_ = 0;
    bool woken_ = false;
    bool autoAdvance_ = true;
    bool realTime_ = false;
    std::uint64_t realStartMs_ = 0;
    Bitmap frame_;
    int presents_ = 0;
};

} // namespace plat
