#include "engine/sources/BoardLink.h"

#include <span>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "system/power/PowerUpTimeMark.h"
#include "settings/instrument/BoardTable.h"

using namespace BoardPackets;

namespace {

k2200::Logger& Log() { return k2200::app_log(); }

} // namespace

std::mutex& BoardLink::FtdiLock() {
    static std::mutex lock;
    return lock;
}

BoardLink::BoardLink() : clock_(SourceClock::Real()) {}

BoardLink::~BoardLink() { Close(); }

void BoardLink::SetClock(std::shared_ptr<SourceClock> clock) { clock_ = clock ? std::move(clock) : SourceClock::Real(); }

void BoardLink::ReportError(int32_t code) {
    if (errorSink_) errorSink_(code);
}

bool BoardLink::Open(const std::string& key, plat::UsbOpenBy by) {
    Close();
    const std::shared_ptr<plat::UsbSerialDriver> driver = plat::usb_serial_driver();
    plat::UsbStatus status = plat::kUsbInvalidHandle;
    if (driver) {
        std::lock_guard guard(FtdiLock());
        status = driver->Open(key, by, port_);
    }
    Note(status);
    if (status != plat::kUsbOk) {
        Log().Logf(0, "%s: connect ERROR Cannot Open (Status = %d)", name_.c_str(), static_cast<int>(status));
        port_.reset();
        return false;
    }
    if (!port_) {
        Log().Logf(0, "%s: connect ERROR (Handle)", name_.c_str());
        return false;
    }
    Log().Logf(-1, "%s: connect OK (handle = %p)", name_.c_str(), Handle());
    struct Step {
        const char* text;
        std::function<plat::UsbStatus()> call;
    };
    const Step steps[] = {
        {"%s: connect ERROR FT_SetTimeouts = %d", [&] { return port_->SetTimeouts(kReadTimeoutMs, kWriteTimeoutMs); }},
        {"%s: connect ERROR FT_SetUSBParameters = %d",
         [&] { return port_->SetTransferSizes(kInTransferBytes, kOutTransferBytes); }},
        {"%s: connect ERROR FT_SetLatencyTimer = %d", [&] { return port_->SetLatency(kCommandLatencyMs); }},
    };
    for (const Step& step : steps) {
        status = step.call();
        Note(status);
        if (status != plat::kUsbOk) {
            Log().Logf(0, step.text, name_.c_str(), static_cast<int>(status));
            Close();
            return false;
        }
    }
    return true;
}

plat::UsbStatus BoardLink::Close() {
    if (!port_) return plat::kUsbOk;
    std::lock_guard guard(FtdiLock());
    const plat::UsbStatus status = port_->Close();
    port_.reset();
    Note(status);
    return status;
}

bool BoardLink::GetSerial(std::string& serial) {
    if (!port_) return false;
    const plat::UsbStatus status = port_->GetSerial(serial);
    Note(status);
    return status == plat::kUsbOk;
}

bool BoardLink::WriteLogged(const uint8_t* data, uint32_t n, bool logOk) {
    uint32_t written = 0;
    const plat::UsbStatus status = port_ ? port_->Write(data, n, written) : plat::kUsbInvalidHandle;
    Note(status);
    const std::span<const uint8_t> bytes(data, n);
    if (status == plat::kUsbOk && written == n) {
        if (logOk && Log().IsEnabled(-1)) Log().Log(-1, name_ + ": send command OK" + HexDump(bytes));
        return true;
    }
    Log().Log(0, k2200::format("%s: send command ERROR (status=%d, %d sent)", name_.c_str(), static_cast<int>(status),
                                static_cast<int>(written)) + HexDump(bytes));
    return false;
}

bool BoardLink::SendCommand(const Packet& packet) { return WriteLogged(packet.data(), kPacketSize, true); }

bool BoardLink::WriteQuiet(const uint8_t* data, uint32_t n) { return WriteLogged(data, n, false); }

bool BoardLink::ReceiveAnswer(uint8_t* buffer, uint32_t n, bool logOk) {
    uint32_t got = 0;
    const plat::UsbStatus status = port_ ? port_->Read(buffer, n, got) : plat::kUsbInvalidHandle;
    Note(status);
    if (status != plat::kUsbOk) {
        Log().Logf(0, "%s: receive response ERROR (Status = %d)", name_.c_str(), static_cast<int>(status));
        return false;
    }
    if (got != n) {
        Log().Logf(0, "%s: receive response ERROR (Received = %d)", name_.c_str(), static_cast<int>(got));
        return false;
    }
    if (logOk && Log().IsEnabled(-1))
        Log().Log(-1, name_ + ": receive response OK" + HexDump(std::span<const uint8_t>(buffer, n)));
    return true;
}

void BoardLink::DrainAnswers(uint32_t ms) {
    if (!port_) return;
    Note(port_->SetTimeouts(kDrainReadTimeoutMs, kWriteTimeoutMs));
    const uint32_t start = ClockNow().TickCount();
    Packet scrap{};
    for (;;) {
        uint32_t got = 0;
        const plat::UsbStatus status = port_->Read(scrap.data(), kPacketSize, got);
        Note(status);
        if (status != plat::kUsbOk || got == 0) break;
        if (ClockNow().TickCount() - start >= ms) break;
    }
    Note(port_->SetTimeouts(kReadTimeoutMs, kWriteTimeoutMs));
}

bool BoardLink::SendStop() {
    const bool sent = SendCommand(StopCommand());
    if (sent) DrainAnswers(kDrainMs);
    return sent;
}

void BoardLink::WaitPowerUp() {
    if (powerUpWait_) {
        powerUpWait_();
        return;
    }
    if (const uint32_t left = utils::PowerUpTimeMark::WaitLeft(ClockNow().TickCount())) ClockNow().Sleep(left);
}

bool BoardLink::SendSetup(Packet& command, Packet& answer, int32_t boardNumber) {
    WaitPowerUp();
    command[0] = kCmdSetup;
    Seal(command, kFullLength);
    if (boardNumber >= 0 && boardNumber < static_cast<int32_t>(BoardTable::kBoards))
        BoardTable::Global().SetIcpFlags(static_cast<uint32_t>(boardNumber), IcpFlagsOf(command));
    struct Failure {
        int32_t code;
        const char* text;
    };
    static constexpr Failure kNotSent{5, "%s: cmd setup ERROR (not sent)"};
    static constexpr Failure kNotReceived{6, "%s: cmd setup ERROR (not received)"};
    static constexpr Failure kChecksum{7, "%s: cmd setup ERROR (chsum)"};
    static constexpr Failure kAnswer{8, "%s: cmd setup ERROR (answer)"};
    constexpr int kTries = 3;
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        // A stale answer of an earlier try must not be taken for this one's.
        answer.fill(0);
        const Failure* failure = nullptr;
        if (!SendCommand(command)) {
            failure = &kNotSent;
        } else if (!ReceiveAnswer(answer.data(), kPacketSize)) {
            failure = &kNotReceived;
        } else {
            switch (CheckAnswer(answer, kCmdSetup)) {
            case AnswerError::None: return true;
            case AnswerError::WrongCode: failure = &kAnswer; break;
            case AnswerError::WrongChecksum: failure = &kChecksum; break;
            }
        }
        if (attempt == kTries) {
            ReportError(failure->code);
            Log().Logf(0, failure->text, name_.c_str());
            return false;
        }
        if (answer[1] == kAnswerRetry && SendCommand(ClearCommand())) DrainAnswers(kDrainMs);
        ClockNow().Sleep(kRetryPauseMs);
    }
    return false;
}

plat::UsbStatus BoardLink::SetLatency(uint8_t ms) {
    const plat::UsbStatus status = port_ ? port_->SetLatency(ms) : plat::kUsbInvalidHandle;
    Note(status);
    return status;
}

plat::UsbStatus BoardLink::Read(void* buffer, uint32_t n, uint32_t& got) {
    got = 0;
    const plat::UsbStatus status = port_ ? port_->Read(buffer, n, got) : plat::kUsbInvalidHandle;
    Note(status);
    return status;
}
