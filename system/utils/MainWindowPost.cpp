#include "system/utils/MainWindowPost.h"

#include <memory>
#include <mutex>

namespace utils {
namespace {

std::mutex& poster_lock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<MainWindowPoster>& poster() {
    static std::shared_ptr<MainWindowPoster> p;
    return p;
}

std::shared_ptr<MainWindowPoster> current() {
    std::lock_guard guard(poster_lock());
    return poster();
}

} // namespace

void SetMainWindowPoster(MainWindowPoster p) {
    auto next = p ? std::make_shared<MainWindowPoster>(std::move(p)) : nullptr;
    std::lock_guard guard(poster_lock());
    poster() = std::move(next);
}

bool HasMainWindowPoster() { return current() != nullptr; }

bool PostToMainWindow(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // Called outside the lock: a poster may take the window layer's queue lock.
    const std::shared_ptr<MainWindowPoster> p = current();
    return p && (*p)(msg, wParam, lParam);
}

} // namespace utils
