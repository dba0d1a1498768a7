// The bench's bytes as the command link reads them, one at a time, from a
// device that hands over the input and then fails: every reply is one
// well-formed reply, there is never more than one per command, and the link
// ends with the read error.
#include <cstring>
#include <thread>

#include "engine/comm/CommDev.h"
#include "fuzz/FuzzSupport.h"
#include "modules/calibration/KpThread.h"

namespace {

class InputDevice : public CommDev {
public:
    InputDevice(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool IsOk() const override { return ok_; }
    uint32_t GetError() const override { return ok_ ? 0 : 4; }
    std::string GetErrorText() const override { return ok_ ? "FT_OK" : "FT_IO_ERROR"; }
    bool Open(const std::string&) override { return true; }
    bool Close() override { return true; }
    // Hands over at most what is left: with 5 bytes remaining and a size of 8, count is 5 and the
    // call succeeds. The next call fails with count 0 and clears ok_, which nothing sets again, so
    // the error stays.
    bool Read(void* buffer, uint32_t size, uint32_t& count) override {
        count = 0;
        if (pos_ >= size_) return ok_ = false;
        const size_t n = std::min<size_t>(size, size_ - pos_);
        std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        count = static_cast<uint32_t>(n);
        return true;
    }
    // Takes everything and keeps it in written, where the checks look for replies once the link
    // has ended.
    bool Write(const void* data, uint32_t size, uint32_t& count) override {
        written.append(static_cast<const char*>(data), size);
        count = size;
        return true;
    }
    std::string written;

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// A configuration that is set waits in pending until GetValues copies it to the caller; the levels
// and frequencies are the same on each call.
class IdleEngine : public calibration::KpEngineControl {
public:
    bool Start() override { return running = true; }
    void Stop() override { running = false; }
    bool IsRunning() const override { return running; }
    void SetConfig(const k2200::KpConfig& config) override { k2200::KpConfig::CopyIfChanged(config, pending); }
    void GetValues(k2200::KpConfig& config, calibration::KpValues& values, bool& configChanged,
                   bool& valuesNew) override {
        configChanged = k2200::KpConfig::CopyIfChanged(pending, config);
        // Values are new only while the caller's stamp differs from 7. As the stamp is then set to
        // 7, passing the same object again reports nothing new.
        valuesNew = values.stamp != 7;
        values.stamp = 7;
        values.levels = {1.5};
        values.frequencies = {80};
    }
    bool running = false;
    k2200::KpConfig pending;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size > 16384) return 0;
    InputDevice device(data, size);
    IdleEngine engine;
    {
        calibration::KpThread link(&device, &engine, [] { return std::string("QR7"); });
        if (!link.Start()) fuzz::fail("the link did not start");
        // It ends by itself: at the read error, or at the stop command.
        while (link.IsThreadAlive()) std::this_thread::yield();
        link.Join();
        // A link that still reports no error needs a stop command as its reason, so an input
        // without an 'x' byte must end in an error.
        if (link.IsOk() && std::memchr(data, 'x', size) == nullptr) fuzz::fail("the link ended without a reason");
    }
    size_t commands = 0;
    // Each ';' counts as a possible command end, so "a;b;c" allows up to two replies.
    for (size_t i = 0; i < size; ++i) commands += data[i] == ';';
    size_t replies = 0;
    std::string_view rest = device.written;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        if (end == std::string_view::npos) fuzz::fail("a reply without its ';'");
        const std::string_view reply = rest.substr(0, end + 1);
        if (reply[0] != '1' && reply[0] != '0' && reply[0] != '?') fuzz::fail("a reply without a status");
        // A bare status such as "1;" has size 2 and needs no colon; a longer reply must have one
        // right after the status.
        if (reply.size() > 2 && reply[1] != ':') fuzz::fail("a payload without ':'");
        rest.remove_prefix(end + 1);
        ++replies;
    }
    if (replies > commands) fuzz::fail("more replies than commands");
    return 0;
}
