#include "tests/peers/SimulatedBoard.h"

#include <algorithm>
#include <cstring>

namespace testpeers {

namespace {

void PutBe32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

} // namespace

SimulatedBoard::SimulatedBoard(std::string description, std::string serial)
    : description_(std::move(description)), serial_(std::move(serial)) {}

int32_t SimulatedBoard::SampleCode(int32_t ch, uint64_t k) {
    // A saw tooth per channel that covers both signs, far from overload.
    const int64_t span = 4000000;
    const int64_t v = static_cast<int64_t>((k * (97 + 31 * static_cast<uint64_t>(ch)) + 12345u * ch) % span);
    return static_cast<int32_t>(v - span / 2);
}

bool SimulatedBoard::TachoBit(uint64_t k) { return k % 50 < 3; }

uint16_t SimulatedBoard::DcWord(int32_t i, uint32_t f) { return static_cast<uint16_t>(1000 * (i + 1) + f % 100); }

uint8_t SimulatedBoard::Checksum(const uint8_t* bytes, size_t n) {
    uint8_t x = 0;
    while (n--) x = static_cast<uint8_t>(x ^ *bytes++);
    return x;
}

void SimulatedBoard::InjectSetupFault(SetupFault fault, int times) {
    std::lock_guard guard(lock_);
    for (int i = 0; i < times; ++i) setupFaults_.push_back(fault);
}

void SimulatedBoard::InjectZeroReadAt(uint64_t n) {
    std::lock_guard guard(lock_);
    zeroReadAt_ = n;
}

void SimulatedBoard::InjectFlashReadFault(size_t offset) {
    std::lock_guard guard(lock_);
    flashReadFault_ = offset;
}

void SimulatedBoard::SetSilent(bool silent) {
    std::lock_guard guard(lock_);
    silent_ = silent;
}

std::vector<std::array<uint8_t, 62>> SimulatedBoard::Commands() const {
    std::lock_guard guard(lock_);
    return commands_;
}

std::vector<uint8_t> SimulatedBoard::CommandCodes() const {
    std::lock_guard guard(lock_);
    std::vector<uint8_t> codes;
    for (const auto& c : commands_) codes.push_back(c[0]);
    return codes;
}

bool SimulatedBoard::Streaming() const {
    std::lock_guard guard(lock_);
    return streaming_;
}

uint8_t SimulatedBoard::IcpPowerBits() const {
    std::lock_guard guard(lock_);
    return icpPower_;
}

uint64_t SimulatedBoard::StreamedBytes() const {
    std::lock_guard guard(lock_);
    return streamed_;
}

plat::UsbStatus SimulatedBoard::OnWrite(const uint8_t* data, uint32_t n, uint32_t& accepted) {
    std::lock_guard guard(lock_);
    accepted = n;
    for (uint32_t i = 0; i < n; ++i) {
        if (flashBytesDue_ > 0) {
            flash[flash.size() - flashBytesDue_] = data[i];
            --flashBytesDue_;
            continue;
        }
        pending_.push_back(data[i]);
        if (pending_.size() == 62) {
            std::array<uint8_t, 62> command;
            std::copy(pending_.begin(), pending_.end(), command.begin());
            pending_.clear();
            commands_.push_back(command);
            HandleCommand(command);
        }
    }
    return plat::kUsbOk;
}

void SimulatedBoard::HandleCommand(const std::array<uint8_t, 62>& command) {
    const uint8_t n = command[2];
    // The board ignores a command whose check byte is wrong.
    if (command[1] != 0xFF || n < 3 || n > 61 || Checksum(command.data(), n) != command[n]) return;
    switch (command[0]) {
    case 0x05:
        AnswerSetup(command);
        break;
    case 0xDE:
        out_.clear();
        streaming_ = true;
        streamed_ = 0;
        sampleIndex_ = 0;
        frameNumber_ = 0;
        QueueHead();
        break;
    case 0xDD:
        streaming_ = false;
        service_ = false;
        out_.clear();
        QueueAck(0xDD);
        break;
    case 0xB4:
        QueueAck(0xB4);
        QueueAck(0xB4);
        break;
    case 0x09:
        service_ = command[4] != 0;
        break;
    case 0xAE: {
        std::array<uint8_t, 62> answer{};
        const bool good = flashCode.size() == 7 && std::memcmp(command.data() + 3, flashCode.data(), 7) == 0;
        answer[0] = good ? 0xAE : 0x00;
        answer[1] = 0xAE;
        answer[2] = 61;
        answer[61] = Checksum(answer.data(), 61);
        out_.insert(out_.end(), answer.begin(), answer.end());
        break;
    }
    case 0xFD: {
        const size_t start = out_.size();
        out_.insert(out_.end(), flash.begin(), flash.end());
        if (flashReadFault_ < flash.size()) {
            out_[start + flashReadFault_] ^= 0x5A;
            flashReadFault_ = SIZE_MAX;
        }
        break;
    }
    case 0xFE:
        flashBytesDue_ = flash.size();
        break;
    default:
        break;
    }
}

void SimulatedBoard::AnswerSetup(const std::array<uint8_t, 62>& command) {
    SetupFault fault = SetupFault::None;
    if (!setupFaults_.empty()) {
        fault = setupFaults_.front();
        setupFaults_.pop_front();
    }
    if (fault == SetupFault::Silence) return;
    std::array<uint8_t, 62> answer{};
    answer[0] = 0x5A;
    answer[1] = fault == SetupFault::RetryAnswer ? 0xEF : fault == SetupFault::WrongCode ? 0x06 : 0x05;
    answer[2] = 61;
    answer[4] = icpPower_;
    answer[6] = static_cast<uint8_t>(((channelMap[0] & 3) << 6) | ((channelMap[1] & 3) << 4) |
                                     ((channelMap[2] & 3) << 2) | (channelMap[3] & 3));
    for (int i = 0; i < 6; ++i) PutBe32(answer.data() + 13 + 4 * i, FloatBits(calibration[i]));
    answer[61] = Checksum(answer.data(), 61);
    if (fault == SetupFault::WrongChecksum) answer[61] ^= 0x5A;
    out_.insert(out_.end(), answer.begin(), answer.end());
    if (fault != SetupFault::None) return;
    // The power of a channel's ICP supply follows the enable and ICP bits.
    const uint8_t bits = command[4];
    enabledBits_ = bits & 0xF0;
    uint8_t power = 0;
    for (int i = 0; i < 4; ++i)
        if ((bits & (0x80 >> i)) && (bits & (0x08 >> i))) power |= static_cast<uint8_t>(0x08 >> i);
    icpPower_ = power;
}

void SimulatedBoard::QueueAck(uint8_t command) {
    std::array<uint8_t, 62> answer{};
    answer[0] = 0x5A;
    answer[1] = command;
    answer[2] = 61;
    answer[61] = Checksum(answer.data(), 61);
    out_.insert(out_.end(), answer.begin(), answer.end());
}

std::array<int32_t, 4> SimulatedBoard::FrameMap() const {
    std::array<bool, 4> seen{};
    for (int32_t c : channelMap) {
        if (c < 0 || c > 3 || seen[c]) return {0, 1, 2, 3};
        seen[c] = true;
    }
    return channelMap;
}

void SimulatedBoard::QueueHead() {
    uint8_t head[16] = {'Q', 'R', '7'};
    head[3] = static_cast<uint8_t>(frameNumber_ & 0xFF);
    head[6] = 0;
    for (int i = 0; i < 4; ++i) {
        const uint16_t w = DcWord(i, frameNumber_);
        head[7 + 2 * i] = static_cast<uint8_t>(w >> 8);
        head[8 + 2 * i] = static_cast<uint8_t>(w);
    }
    head[15] = Checksum(head, 15);
    out_.insert(out_.end(), head, head + 16);
}

void SimulatedBoard::QueueFrame() {
    const std::array<int32_t, 4> map = FrameMap();
    for (int32_t g = 0; g < groupsPerFrame; ++g) {
        uint8_t tacho = 0;
        for (int j = 0; j < 8; ++j) {
            for (int place = 0; place < 4; ++place) {
                const int32_t ch = map[place];
                if (!(enabledBits_ & (0x80 >> ch))) continue;
                const uint32_t code = static_cast<uint32_t>(SampleCode(ch, sampleIndex_)) & 0xFFFFFF;
                out_.push_back(static_cast<uint8_t>(code));
                out_.push_back(static_cast<uint8_t>(code >> 8));
                out_.push_back(static_cast<uint8_t>(code >> 16));
            }
            if (TachoBit(sampleIndex_)) tacho |= static_cast<uint8_t>(1 << j);
            ++sampleIndex_;
        }
        out_.push_back(tacho);
    }
    ++frameNumber_;
    QueueHead();
}

plat::UsbStatus SimulatedBoard::OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) {
    std::lock_guard guard(lock_);
    got = 0;
    if (silent_) return plat::kUsbOk;
    if (service_ && out_.empty()) {
        std::array<uint8_t, 62> answer{};
        answer[0] = 0x5A;
        answer[1] = 0x09;
        answer[2] = 61;
        answer[18] = static_cast<uint8_t>(battery >> 8);
        answer[19] = static_cast<uint8_t>(battery);
        answer[26] = static_cast<uint8_t>(temperatureIn >> 8);
        answer[27] = static_cast<uint8_t>(temperatureIn);
        answer[28] = static_cast<uint8_t>(temperatureOut >> 8);
        answer[29] = static_cast<uint8_t>(temperatureOut);
        PutBe32(answer.data() + 30, static_cast<uint32_t>(periodCount));
        answer[61] = Checksum(answer.data(), 61);
        out_.insert(out_.end(), answer.begin(), answer.end());
    }
    // The first head is not part of the counted stream.
    const bool headPending = streaming_ && streamed_ == 0 && sampleIndex_ == 0 && out_.size() == 16;
    if (streaming_ && !headPending) {
        if (streamed_ < zeroReadAt_ && streamed_ + n > zeroReadAt_) {
            zeroReadAt_ = UINT64_MAX;
            return plat::kUsbOk;
        }
        while (out_.size() < n) QueueFrame();
    }
    got = static_cast<uint32_t>(std::min<size_t>(n, out_.size()));
    std::copy_n(out_.begin(), got, buffer);
    out_.erase(out_.begin(), out_.begin() + got);
    if (streaming_ && !headPending) streamed_ += got;
    return plat::kUsbOk;
}

} // namespace testpeers
