#pragma once
// The base of threads that talk over a CommDev (the calibration bench's
// command thread derives from it). It wraps the device's reads and writes and
// records the first communication error as a text that the screen reads from
// another thread; later errors leave that text alone.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "system/threads/Thread.h"

class CommDev;

class CommThread : public Thread {
public:
    explicit CommThread(CommDev* device) : device_(device) {}

    // count = 0, then the device's read; a failure records "Error read".
    bool ReadSome(void* buffer, uint32_t size, uint32_t& count);
    // count = 0, then the device's write; a failure records "Error write".
    bool WriteSome(const void* data, uint32_t size, uint32_t& count);
    // The whole text; fewer bytes written than its length records "Error write timeout".
    bool WriteString(const std::string& text);
    // Records text as the error unless one is recorded already; a device in
    // error adds a line feed and its status text.
    void SetError(const std::string& text);
    std::string GetErrorText() const;
    bool IsOk() const;

protected:
    CommDev* Device() const { return device_; }

private:
    CommDev* device_;
    mutable std::mutex lock_;
    std::string errorText_;
    bool ok_ = true;
};

// Adds the buffers a line-parsing subclass works in.
template <typename Char>
class CommThreadStreamed : public CommThread {
public:
    static constexpr uint32_t kReceiveBytes = 1024;

    using CommThread::CommThread;

protected:
    std::basic_string<Char> text;
    std::array<Char, kReceiveBytes> receive{};
};
