#pragma once
// Inputs of the targets that play a peer's byte stream or several files: the
// input is cut into parts, and a stream part describes the bytes a device
// sends (a prefix once, then a body repeated, handed out in cuts), so that a
// short input stands for a long stream with frames cut anywhere, repeated and
// out of sequence.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/usbserial/FakeUsbSerial.h"

namespace fuzz {

// The separator of the parts of an input.
inline constexpr std::string_view kPartSeparator = "\n@@\n";

// The input cut at each separator into at most `count` parts, the last holding
// the rest unsplit; missing parts are empty.
std::vector<std::string_view> split_parts(const uint8_t* data, size_t size, size_t count);
// The parts joined again (for the seed maker).
std::string join_parts(const std::vector<std::string>& parts);

// [repeat][cut][prefix length, 2 bytes little-endian][prefix][body]: the
// prefix once, then the body `repeat` times, at most maxBytes in all. Each
// Take hands out at most `cut` x 13 bytes (all that is asked for when cut is
// 0); at the end it hands out nothing, as a read whose time-out passed.
class ScriptedStream {
public:
    static constexpr size_t kCutUnit = 13;

    ScriptedStream() = default;
    ScriptedStream(std::string_view script, size_t maxBytes);
    // The script's bytes for a stream (for the seed maker).
    static std::string Script(uint8_t repeat, uint8_t cut, const std::vector<uint8_t>& prefix,
                              const std::vector<uint8_t>& body);

    uint32_t Take(uint8_t* out, uint32_t n);
    size_t Left() const { return bytes_.size() - pos_; }
    size_t Size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    size_t cut_ = 0;
};

// A device of the fake USB-serial driver that answers every read from a
// scripted stream and takes every write.
class StreamUsbDevice : public plat::FakeUsbDevice {
public:
    StreamUsbDevice(std::string description, std::string serial, ScriptedStream stream)
        : description_(std::move(description)), serial_(std::move(serial)), stream_(std::move(stream)) {}

    std::string Description() const override { return description_; }
    std::string Serial() const override { return serial_; }
    plat::UsbStatus OnWrite(const uint8_t*, uint32_t n, uint32_t& accepted) override {
        accepted = n;
        return plat::kUsbOk;
    }
    plat::UsbStatus OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) override {
        std::lock_guard lock(lock_);
        got = stream_.Take(buffer, n);
        return plat::kUsbOk;
    }

private:
    std::string description_;
    std::string serial_;
    std::mutex lock_;
    ScriptedStream stream_;
};

} // namespace fuzz
