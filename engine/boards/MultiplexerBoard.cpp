/*
 * Drives the channel multiplexer over its serial port and publishes the outcome of each switch.
 * Switch reserves the port, sends INIT; if the board is not yet initialised, then the MPX command,
 * then the supply commands of the channels whose state differs, and releases the port.
 * initialised_ carries the result between calls: a failed step leaves it false, so the next call
 * begins with INIT; again.
 */
#include "engine/boards/MultiplexerBoard.h"

#include <cstring>
#include <mutex>

#include "core/text/Format.h"
#include "settings/store/ModuleSettings.h"

utils::SerialPortSettings MultiplexerBoard::PortSettings() {
    const MultiplexerSettings& mux = ModuleSettings::Global().multiplexer;
    utils::SerialPortSettings settings;
    settings.port = mux.port;
    settings.baud = mux.baud;
    return settings;
}

bool MultiplexerBoard::IsFitted() { return PortSettings().port > 0; }

std::unique_ptr<MultiplexerBoard> MultiplexerBoard::Create() {
    if (!IsFitted()) return nullptr;
    return std::make_unique<MultiplexerBoard>(PortSettings());
}

namespace {

std::mutex g_muxSinkLock;
MultiplexerStatusSinkFactory g_muxSinkFactory;

} // namespace

void SetMultiplexerStatusSinkFactory(MultiplexerStatusSinkFactory factory) {
    std::lock_guard guard(g_muxSinkLock);
    g_muxSinkFactory = std::move(factory);
}

MultiplexerBoard::MultiplexerBoard(const utils::SerialPortSettings& settings, utils::ReservationRegistry* registry)
    : device_(registry) {
    device_.SetName(kName, settings);
    {
        // The lock is held while the factory runs, so a factory must not call
        // SetMultiplexerStatusSinkFactory itself: the mutex is not recursive.
        std::lock_guard guard(g_muxSinkLock);
        if (g_muxSinkFactory) sink_ = g_muxSinkFactory();
    }
    // Publishes the starting record {2, 1, 0, 0} before the first switch.
    if (sink_) sink_->Write(statusRecord_);
}

namespace {

bool send_ack(utils::SerialDevice& device, const std::string& command, bool log, bool acceptErr1) {
    return device.SendAckExact(command.c_str(), command.size(), true, log, acceptErr1);
}

} // namespace

bool MultiplexerBoard::SendChannel(int32_t channel, bool icpOn, bool log) {
    // ICP supply on means AC coupling off first; off means ICP off first.
    const std::string first = icpOn ? k2200::format("ACDC:%d,0;", channel) : k2200::format("ICP:%d,0;", channel);
    const std::string second = icpOn ? k2200::format("ICP:%d,1;", channel) : k2200::format("ACDC:%d,1;", channel);
    // A first command that fails stops the pair, so the second is not sent while the first one's
    // effect is unknown.
    return send_ack(device_, first, log, true) && send_ack(device_, second, log, true);
}

bool MultiplexerBoard::Switch(int32_t code, int32_t boardsPerSource, const uint8_t icpFlags[4]) {
    const bool wasInitialised = initialised_;
    const bool log = !wasInitialised;
    if (!device_.Reserve(log, true, false)) {
        // Without the port the board's state is no longer relied on; the next switch starts with
        // INIT;.
        initialised_ = false;
    } else {
        bool sendMpx = true;
        if (!initialised_) {
            if (send_ack(device_, "INIT;", true, false)) {
                initialised_ = true;
                // Stores the opposite of each wanted state (flag 1 stores 0), so the comparison
                // below finds all four channels different and sends them.
                for (int c = 0; c < 4; ++c) channelIcp_[c] = icpFlags[c] ? 0 : 1;
            } else {
                sendMpx = false;
            }
        }
        if (sendMpx) {
            // The second number is the complement's low byte: code 0x12 gives "MPX:12,ed;".
            const std::string mpx =
                k2200::format("MPX:%x,%x;", static_cast<unsigned>(code), static_cast<unsigned>(~code & 0xff));
            initialised_ = send_ack(device_, mpx, log, false);
            if (initialised_ && boardsPerSource == 1) {
                for (int c = 0; c < 4 && initialised_; ++c) {
                    const uint8_t wanted = icpFlags[c] ? 1 : 0;
                    if ((channelIcp_[c] ? 1 : 0) == wanted) continue;
                    // Stored first: a failure makes the next switch send every channel again.
                    channelIcp_[c] = wanted;
                    initialised_ = SendChannel(c, wanted != 0, log);
                }
            }
        }
        device_.Release(!(wasInitialised && initialised_));
    }
    statusRecord_[1] = device_.GetStatus();
    statusRecord_[2] = device_.GetAnswerCode();
    // A failed switch keeps the old position: if code 2 succeeds and code 4 then fails, the record
    // still shows 2 beside the new device status and answer code.
    if (initialised_) statusRecord_[3] = code;
    // Also after a switch whose port could not be reserved.
    if (sink_) sink_->Write(statusRecord_);
    return initialised_;
}
