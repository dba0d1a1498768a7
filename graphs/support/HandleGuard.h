#pragma once
// Owns one file descriptor and closes it once. -1 means none.
namespace k2200 {

class HandleGuard {
public:
    HandleGuard() = default;
    explicit HandleGuard(int fd) : fd_(fd) {}
    ~HandleGuard() { Close(); }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;

    // Takes the descriptor; one already held is closed first so it never leaks.
    HandleGuard& Set(int fd);
    int Get() const { return fd_; }
    // Closes the descriptor when there is one; the guard then holds none.
    void Close();
    // True when there was nothing to close or the close succeeded. A close
    // interrupted by a signal is not retried: the descriptor is gone either
    // way on Linux, and a retry could close one another thread just opened.
    bool CloseChecked();

private:
    int fd_ = -1;
};

} // namespace k2200
