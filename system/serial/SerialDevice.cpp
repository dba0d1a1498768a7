#include "system/serial/SerialDevice.h"

#include <cctype>
#include <cstring>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "system/serial/ReservationRegistry.h"
#include "system/utils/SystemHelpers.h"

namespace utils {

SerialDevice::SerialDevice(ReservationRegistry* registry)
    : registry_(registry), verbose_(k2200::app_log().GetLevel() > 0) {}

SerialDevice::~SerialDevice() {
    if (port_ && port_->IsOpen()) {
        k2200::app_log().Logf(0, "%s: returning...", name_.c_str());
        ReturnPort(false);
        k2200::app_log().Logf(0, "%s: returned", name_.c_str());
    } else if (port_) {
        ReturnPort(false);
    }
}

std::shared_ptr<ReservationRegistry> SerialDevice::Registry() const {
    // A registry given by the caller lives as long as the caller says: no share.
    if (registry_) return std::shared_ptr<ReservationRegistry>(std::shared_ptr<ReservationRegistry>(), registry_);
    return ReservationRegistry::Get();
}

void SerialDevice::SetName(const std::string& boardName, const SerialPortSettings& settings) {
    name_ = k2200::format("%s (COM%d)", boardName.c_str(), settings.port);
    settings_ = settings;
}

bool SerialDevice::Reserve(bool log, bool logErrors, bool pauseAfterOpen) {
    const bool logNow = verbose_ || log;
    const bool logErrorsNow = verbose_ || logErrors;
    if (logNow) k2200::app_log().Logf(0, "%s: reserving...", name_.c_str());
    lender_ = Registry();
    port_ = lender_ ? lender_->Reserve(name_, settings_, logNow, logErrorsNow, pauseAfterOpen) : nullptr;
    if (!port_) {
        lender_.reset();
        status_ = kConnectionError;
        return false;
    }
    if (logNow) k2200::app_log().Logf(0, "%s: reserved", name_.c_str());
    status_ = kOk;
    return true;
}

void SerialDevice::ReturnPort(bool close) {
    if (!port_) return;
    lender_->Release(port_, close);
    lender_.reset();
}

void SerialDevice::Release(bool log) {
    if (!port_ || !port_->IsOpen()) return;
    const bool logNow = verbose_ || log;
    if (logNow) k2200::app_log().Logf(0, "%s: returning...", name_.c_str());
    ReturnPort(false);
    if (logNow) k2200::app_log().Logf(0, "%s: returned", name_.c_str());
}

void SerialDevice::ErrorPath(const char* operation, const std::string& command) {
    status_ = kConnectionError;
    const int err = port_->LastError();
    if (err == 0) {
        k2200::app_log().Logf(0, "%s: Error while %s / cmd = %s / %s timeout", name_.c_str(), operation,
                              command.c_str(), operation);
    } else {
        k2200::app_log().Logf(0, "%s: Error while %s / cmd = %s / error = %d (%s)", name_.c_str(), operation,
                              command.c_str(), err, GetSystemErrorText(static_cast<uint32_t>(err)).c_str());
    }
    ReturnPort(true);
}

bool SerialDevice::SendCommand(const char* command, size_t length, bool log) {
    if (!port_ || !port_->IsOpen()) return false;
    const std::string text(command, length);
    const int level = verbose_ || log ? 0 : 1;
    k2200::app_log().Logf(level, "%s: sending %s", name_.c_str(), text.c_str());
    if (!port_->Write(command, length)) {
        ErrorPath("writing", text);
        return false;
    }
    std::memset(answer_, 0, sizeof answer_);
    for (size_t n = 0; n < kMaxAnswer; ++n) {
        uint8_t byte = 0;
        if (!port_->ReadByte(byte)) {
            ErrorPath("reading", text);
            return false;
        }
        answer_[n] = static_cast<char>(byte);
        if (byte == ';') {
            k2200::app_log().Logf(level, "%s: received %s", name_.c_str(), answer_);
            status_ = kOk;
            return true;
        }
    }
    HandleUnexpectedAnswer(text.c_str(), true, false);
    return false;
}

int32_t SerialDevice::ParseErrorCode(const char* answer) {
    if (std::strncmp(answer, "ERR:", 4) != 0) return -1;
    const char* p = answer + 4;
    // As a "%x" conversion reads: white space, an optional sign and "0x".
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) p += 2;
    uint32_t value = 0;
    bool any = false;
    for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
        const char c = *p;
        const uint32_t digit = c <= '9' ? c - '0' : k2200::ascii_to_lower(c) - 'a' + 10;
        value = value * 16 + digit;  // wraps as the conversion into 32 bits does
        any = true;
    }
    if (!any) return -1;
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

void SerialDevice::HandleUnexpectedAnswer(const char* command, bool log, bool acceptErr1) {
    const int32_t code = ParseErrorCode(answer_);
    if (code == 1 && acceptErr1) return;
    if (verbose_ || log)
        k2200::app_log().Logf(0, "%s: UNEXPECTED ANSWER %s -> %s", name_.c_str(), command, answer_);
    status_ = kUnexpectedAnswer;
    answerCode_ = code;
    // Code 4: the board refused this command; the line itself is fine.
    if (code != 4) ReturnPort(true);
}

bool SerialDevice::SendAckExact(const char* command, size_t length, bool logUnexpected, bool logExchange,
                                bool acceptErr1) {
    return SendAck(false, command, length, logUnexpected, logExchange, acceptErr1);
}

bool SerialDevice::SendAck(bool prefixOnly, const char* command, size_t length, bool logUnexpected,
                           bool logExchange, bool acceptErr1) {
    if (!SendCommand(command, length, verbose_ || logExchange)) return false;
    const bool acknowledged =
        prefixOnly ? std::strncmp(answer_, "ACK", 3) == 0 : std::strcmp(answer_, "ACK;") == 0;
    if (!acknowledged) HandleUnexpectedAnswer(std::string(command, length).c_str(), verbose_ || logUnexpected, acceptErr1);
    return status_ == kOk;
}

std::string SerialDevice::GetStatusText() const {
    switch (status_) {
    case kNotUsed: return "not used";
    case kOk: return "ok";
    case kConnectionError: return "connection error";
    case kUnexpectedAnswer: return k2200::format("unexpected answer %d", answerCode_);
    default: return {};
    }
}

} // namespace utils
