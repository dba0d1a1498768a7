#include "platform/gui/HeadlessBackend.h"

#include "platform/gui/Dc.h"
#include "platform/gui/Image.h"

#include <chrono>

namespace plat {

HeadlessBackend::HeadlessBackend(Size screen) : size_(screen), frame_(screen.cx, screen.cy) {}

namespace {

std::uint64_t monotonic_ms()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

} // namespace

std::uint64_t HeadlessBackend::NowMs()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (realTime_)
        now_ = monotonic_ms() - realStartMs_;
    return now_;
}

void HeadlessBackend::SetRealTime(bool on)
{
    std::lock_guard<std::mutex> lock(mutex_);
    realTime_ = on;
    // The real clock continues from the virtual time reached so far.
    if (on)
        realStartMs_ = monotonic_ms() - now_;
}

// no program calls this: the virtual clock the tests drive (a headless program runs in real time)
void HeadlessBackend::AdvanceClock(std::uint64_t ms)
{
    std::lock_guard<std::mutex> lock(mutex_);
    now_ += ms;
}

void HeadlessBackend::Wait(std::optional<std::uint64_t> untilMs)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (woken_) {
        woken_ = false;
        return;
    }
    if (realTime_) {
        // Until the timer is due or a post wakes the desktop; with nothing due, a
        // bounded wait so that a missed wake costs little.
        const std::uint64_t now = monotonic_ms() - realStartMs_;
        const std::uint64_t ms = untilMs ? (*untilMs > now ? *untilMs - now : 0) : 50;
        cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return woken_; });
        woken_ = false;
        return;
    }
    if (untilMs && autoAdvance_) {
        if (*untilMs > now_)
            now_ = *untilMs;
        return;
    }
    // Nothing scheduled: only a post from another thread can bring work. The real-time
    // bound keeps a stuck test from hanging without a trace of where.
    cv_.wait_for(lock, std::chrono::milliseconds(50), [this] { return woken_; });
    woken_ = false;
}

void HeadlessBackend::Wake()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = true;
    }
    cv_.notify_all();
}

void HeadlessBackend::Present(const Bitmap& screen, const Rect& dirty)
{
    Dc dc(frame_);
    dc.BitBlt(dirty.left, dirty.top, dirty.Width(), dirty.Height(), screen, dirty.left, dirty.top);
    ++presents_;
}

k2200::ResultCode HeadlessBackend::SaveSnapshot(const std::string& path) const { return save_png(frame_, path); }

} // namespace plat
