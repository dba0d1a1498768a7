/*
 * Keeps a descriptor from being closed twice: fd_ is cleared before the close, even when that
 * close fails.
 */
#include "graphs/support/HandleGuard.h"

#include <unistd.h>

namespace k2200 {

HandleGuard& HandleGuard::Set(int fd) {
    // Setting the descriptor already held must leave it open.
    if (fd != fd_) Close();
    fd_ = fd;
    return *this;
}

void HandleGuard::Close() { (void)CloseChecked(); }

bool HandleGuard::CloseChecked() {
    if (fd_ == -1) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
}

} // namespace k2200
