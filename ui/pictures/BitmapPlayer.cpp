/*
 * Draws one stretched picture in BmpWnd, and in BitmapPlayer flips through BMP frames from a
 * folder on a window timer. Load picks a size sub-folder and fills frames_; Play then starts a
 * timer whose ticks in OnTimer move currentFrame_ and ask for a repaint. OnPaint draws that frame
 * or, while the window is disabled, the blurred copy made by Load. The window must be created and
 * the frames loaded before Play can animate anything. Stop ends the timers but keeps the frames
 * for another Play, while Clear drops them too.
 */
#include "ui/pictures/BitmapPlayer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "platform/Encoding.h"
#include "ui/widgets/GuiResources.h"

namespace ui {
namespace fs = std::filesystem;

void BmpWnd::OnPaint(plat::Dc& dc) {
    // The background goes first because pixels of the transparent colour let it show through; with
    // an empty picture it is all that is seen.
    dc.FillRect(GetClientRect(), GuiResources::Global().brLook[15]);
    picture_.DrawTransparentStretched(dc, GetClientRect(), kTransparent);
}

namespace {

// The entries of a folder in name order (the listing order of the original
// file system, and the same on every run); false when it cannot be listed.
bool list_folder(const std::string& folder, std::vector<fs::directory_entry>& entries) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        k2200::app_log().Logf(0, "Loading bitmaps ERROR FindFirstFile %s", k2200::path_join(folder, "*").c_str());
        return false;
    }
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // A failure midway ends the walk and the entries gathered so far are still returned with
        // true.
        entries.push_back(*it);
    }
    // Paths compare as text, so 10.bmp comes before 2.bmp; frame numbers need leading zeros to
    // play in order.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    return true;
}

// "<width>x<height>" with both parts decimal numbers.
bool read_size_name(const std::string& name, int& height) {
    int width = 0;
    int consumed = 0;
    if (std::sscanf(name.c_str(), "%dx%d%n", &width, &height, &consumed) != 2) return false;
    // The %n position must be the end of the name, which refuses trailing text: 320x240old matches
    // both numbers but stops after 7 of 10 characters.
    return consumed == static_cast<int>(name.size());
}

bool is_thumbs_file(const std::string& name) { return plat::utf8_to_lower(name) == "thumbs.db"; }

} // namespace

bool BitmapPlayer::Create(plat::Window& parent) {
    // Without WS_VISIBLE the window stays hidden until MoveTo or MoveBottomRightTo gives it a size
    // and shows it.
    return plat::Window::Create(&parent, plat::Rect{}, plat::WS_CHILD | plat::WS_CLIPSIBLINGS, 1);
}

std::string BitmapPlayer::ChooseSizeFolder(const std::string& folder, int maxHeight) {
    std::vector<fs::directory_entry> entries;
    // The result can be ignored: a folder that cannot be listed gives no entries, so the empty
    // path is returned.
    list_folder(folder, entries);
    std::string best;
    int bestHeight = 0;
    for (const fs::directory_entry& entry : entries) {
        std::error_code ec;
        const std::string name = entry.path().filename().string();
        int height = 0;
        if (name.empty() || name[0] == '.' || !entry.is_directory(ec) || !read_size_name(name, height)) continue;
        // With folders 100x80, 150x120 and 200x160 and a maxHeight of 130, 150x120 is taken. Of
        // equal heights the first in name order stays, since only a greater one replaces it.
        if (height <= maxHeight && (best.empty() || height > bestHeight)) {
            best = entry.path().string();
            bestHeight = height;
        }
    }
    return best;
}

bool BitmapPlayer::Load(const std::string& folder, int maxHeight, bool makeDisabled) {
    // The old frames go before the folder is looked up, so a failed load leaves the player empty
    // rather than showing the previous animation.
    Clear();
    currentFrame_ = 0;
    const std::string chosen = ChooseSizeFolder(folder, maxHeight);
    if (chosen.empty()) {
        k2200::app_log().Log(0, "Loading bitmaps ERROR path empty");
        return false;
    }
    std::vector<fs::directory_entry> entries;
    list_folder(chosen, entries);
    for (const fs::directory_entry& entry : entries) {
        std::error_code ec;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.' || entry.is_directory(ec)) continue;
        const std::string path = k2200::path_join(chosen, name);
        if (is_thumbs_file(name)) {
            k2200::app_log().Logf(0, "Deleting thumbs: %s", path.c_str());
            // The error code form does not throw on a failed delete, and the file is skipped
            // either way.
            fs::remove(path, ec);
            continue;
        }
        // A file that fails is logged and left out, so the remaining ones still form an animation.
        try {
            auto frame = std::make_unique<MemBitmap>();
            if (frame->LoadBmp(path))
                frames_.push_back(std::move(frame));
            else
                k2200::app_log().Logf(0, "Loading bitmaps ERROR load from file %s", path.c_str());
        } catch (const std::exception&) {
            k2200::app_log().Logf(0, "Loading bitmaps ERROR exception occured %s", path.c_str());
        }
    }
    if (frames_.empty()) {
        k2200::app_log().Log(0, "Loading bitmaps ERROR no bitmaps");
        return false;
    }
    if (makeDisabled) {
        MakeBlurred(*frames_[0], disabledPicture_);
        // The target stays empty when its Create refuses the size, and the flag then keeps OnPaint
        // from using it.
        hasDisabledPicture_ = !disabledPicture_.IsEmpty();
    }
    return true;
}

void BitmapPlayer::MakeBlurred(const MemBitmap& source, MemBitmap& target) {
    // Reading from a snapshot avoids taking the source's lock for each pixel.
    const plat::Bitmap frame = source.Snapshot();
    const int w = frame.Width(), h = frame.Height();
    if (!target.Create(w, h)) return;
    // Summed-area tables of the three planes give each clipped 5 × 5 mean.
    const size_t stride = static_cast<size_t>(w) + 1;
    std::vector<std::int64_t> sums[3];
    // One extra row and column of zeros stand before the picture, so the sums below need no
    // special case at the left and top edges.
    for (auto& s : sums) s.assign(stride * (static_cast<size_t>(h) + 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const plat::Color c = frame.GetPixel(x, y);
            const int planes[3] = {plat::GetRValue(c), plat::GetGValue(c), plat::GetBValue(c)};
            for (int p = 0; p < 3; ++p) {
                auto& s = sums[p];
                // Each cell holds the sum of all pixels above and to the left, its own included;
                // the last term removes the corner that both neighbours counted.
                s[(y + 1) * stride + x + 1] =
                    planes[p] + s[y * stride + x + 1] + s[(y + 1) * stride + x] - s[y * stride + x];
            }
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The upper bounds are exclusive. In a picture of at least 5 × 5, pixel (0, 0)
            // averages 3 × 3 = 9 pixels and an inner one 25, so dividing by n keeps borders from
            // darkening.
            const int x0 = std::max(0, x - 2), x1 = std::min(w, x + 3);
            const int y0 = std::max(0, y - 2), y1 = std::min(h, y + 3);
            const std::int64_t n = static_cast<std::int64_t>(x1 - x0) * (y1 - y0);
            int mean[3];
            for (int p = 0; p < 3; ++p) {
                const auto& s = sums[p];
                mean[p] = static_cast<int>((s[y1 * stride + x1] - s[y0 * stride + x1] - s[y1 * stride + x0] +
                                            s[y0 * stride + x0]) / n);
            }
            const bool white = mean[0] > 250 && mean[1] > 250 && mean[2] > 250;
            target.SetPixel(x, y, white ? plat::RGB(230, 230, 230) : plat::RGB(mean[0], mean[1], mean[2]));
        }
}

void BitmapPlayer::Clear() {
    playing_ = false;
    // Lowering the flag is enough to retire the disabled picture, whose bitmap itself is kept
    // until the next blur.
    hasDisabledPicture_ = false;
    // The check lets Load run, through Clear, before the window exists.
    if (IsCreated()) StopTimers();
    frames_.clear();
}

void BitmapPlayer::StopTimers() {
    KillTimer(kTimerBackwards);
    KillTimer(kTimerForwards);
}

void BitmapPlayer::Play(bool backwards, int intervalMs, int totalMs) {
    // Both timers are ended first, so that changing direction cannot leave two of them stepping
    // the same frame.
    StopTimers();
    currentFrame_ = 0;
    Invalidate();
    // A disabled or empty player has already been set to frame 0 and repainted, but gets no timer.
    if (!IsWindowEnabled() || frames_.empty()) return;
    const int count = static_cast<int>(frames_.size());
    int period = intervalMs;
    // The step is the interval times whole frames per total; a total shorter
    // than one step per frame would give a period of 0, so the interval holds.
    if (totalMs > 0 && totalMs / count > 0) period = intervalMs * (totalMs / count);
    // The division drops the remainder: 10 frames, an interval of 20 and a total of 45 give 20 × 4
    // = 80 ms. The floor of 1 covers an interval of zero or less.
    period_ = static_cast<std::uint32_t>(std::max(period, 1));
    SetTimer(backwards ? kTimerBackwards : kTimerForwards, period_);
    playing_ = true;
    Invalidate();
}

void BitmapPlayer::Stop() {
    playing_ = false;
    StopTimers();
    currentFrame_ = 0;
    Invalidate();
}

void BitmapPlayer::MoveTo(int x, int y) {
    const plat::Size size = GetFrameSize();
    MoveWindow(plat::MakeRect(x, y, size.cx, size.cy));
    ShowWindow(true);
}

// no program calls this: no animation is placed by its bottom-right corner
void BitmapPlayer::MoveBottomRightTo(int x, int y) {
    const plat::Size size = GetFrameSize();
    MoveWindow(plat::Rect{x - size.cx, y - size.cy, x, y});
    ShowWindow(true);
}

// The first frame sets the size for the whole animation, so Load must come before the move
// methods; without frames the size is empty.
plat::Size BitmapPlayer::GetFrameSize() const { return frames_.empty() ? plat::Size{} : frames_[0]->GetSize(); }

void BitmapPlayer::OnPaint(plat::Dc& dc) {
    // Also covers repaints with no frames, as after Clear, which does not reset currentFrame_.
    if (currentFrame_ < 0 || currentFrame_ >= static_cast<int>(frames_.size())) return;
    if (IsWindowEnabled())
        frames_[static_cast<size_t>(currentFrame_)]->DrawAt(dc, 0, 0);
    else if (hasDisabledPicture_)
        disabledPicture_.DrawAt(dc, 0, 0);
}

void BitmapPlayer::OnTimer(std::uintptr_t id) {
    const int count = static_cast<int>(frames_.size());
    if (count == 0) return;
    // Both directions wrap round: with 4 frames, backwards shows 0, 3, 2, 1, 0 and forwards 0, 1,
    // 2, 3, 0.
    if (id == kTimerBackwards)
        currentFrame_ = currentFrame_ <= 0 ? count - 1 : currentFrame_ - 1;
    else
        currentFrame_ = currentFrame_ + 1 >= count ? 0 : currentFrame_ + 1;
    Invalidate();
}

// Only repaints, to switch between frame and blurred picture; a running timer is not stopped here.
void BitmapPlayer::OnEnable(bool) { Invalidate(); }

void BitmapPlayer::OnDestroy() { Clear(); }

} // namespace ui
