#pragma once
// A descriptor that a poll waits on and another thread makes readable (an
// eventfd): the stop or a new piece of work wakes a thread that sleeps in
// poll on its sockets. Fd() is -1 when the system gives none; such a thread
// then looks at its flags now and then.
namespace plat {

class WakeFd {
public:
    WakeFd();
    ~WakeFd();
    WakeFd(const WakeFd&) = delete;
    WakeFd& operator=(const WakeFd&) = delete;

    int Fd() const { return fd_; }
    bool IsValid() const { return fd_ >= 0; }
    // Readable from now until Drain; safe from any thread.
    void Notify() const;
    // Readable no more (a wake that comes after this one stays).
    void Drain() const;
    // Gives the descriptor up without closing it: for an owner whose thread
    // may still poll it.
    void Abandon() { fd_ = -1; }

private:
    int fd_;
};

} // namespace plat
