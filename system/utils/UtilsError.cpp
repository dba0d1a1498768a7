#include "system/utils/UtilsError.h"

#include <cerrno>

#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/InterfaceErrorSection.h"
#include "system/utils/SystemHelpers.h"
#include "system/utils/UserPrompt.h"

namespace utils {

namespace {

const std::string& LogChoice(const std::string& message, const std::string& logText) {
    return logText.empty() ? message : logText;
}

// Errno 0 means no system failure was recorded: its text ("Success") would
// only mislead the reader of the message.
std::string SystemTextOf(int code) {
    return code == 0 ? std::string() : GetSystemErrorText(static_cast<uint32_t>(code));
}

} // namespace

UtilsError::UtilsError(const std::string& message, const std::string& logText) {
    k2200::app_log().Log(0, LogChoice(message, logText));
    AddFront(message);
}

UtilsError::UtilsError(const std::string& message, const std::string& logText, const UtilsError& inner)
    : messages_(inner.messages_) {
    k2200::app_log().Log(0, LogChoice(message, logText));
    AddFront(message);
}

void UtilsError::AddFront(const std::string& text) {
    if (!text.empty())
        messages_.push_front(text);
}

void UtilsError::AddBack(const std::string& text) {
    if (!text.empty())
        messages_.push_back(text);
}

std::string UtilsError::GetFirstMessage() const {
    return messages_.empty() ? std::string() : messages_.front();
}

std::string UtilsError::GetDetails() const {
    std::string details;
    for (size_t i = 1; i < messages_.size(); ++i) {
        if (i > 1)
            details += '\n';
        details += messages_[i];
    }
    return details;
}

std::string UtilsError::Join(const std::string& separator) const {
    std::string joined;
    for (size_t i = 0; i < messages_.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += messages_[i];
    }
    return joined;
}

void UtilsError::Show() const {
    if (messages_.empty())
        return;
    GetUserPrompt().ShowMessage(GetFirstMessage(), GetDetails());
}

UtilsErrorWinError::UtilsErrorWinError(const std::string& message, const std::string& logText)
    : UtilsErrorWinError(message, logText, errno) {}

UtilsErrorWinError::UtilsErrorWinError(const std::string& message, const std::string& logText, int code) {
    const std::string systemText = SystemTextOf(code);
    k2200::app_log().Logf(0, "%s / 0x%x / %s", LogChoice(message, logText).c_str(),
                          static_cast<unsigned>(code), systemText.c_str());
    AddFront(systemText);
    AddFront(message);
}

UtilsErrorWinError::UtilsErrorWinError(const std::string& message, int code)
    : UtilsErrorWinError(message, message, code) {}

UtilsErrorHR::UtilsErrorHR(const std::string& message, const std::string& logText, int32_t result)
    : result_(result) {
    const std::string text = HResultText(result);
    const unsigned hex = static_cast<uint32_t>(result);
    k2200::app_log().Logf(0, "%s / %s (%x)", LogChoice(message, logText).c_str(), text.c_str(), hex);
    AddFront(k2200::format("%s (%x)", text.c_str(), hex));
    AddFront(message);
}

std::string HResultText(int32_t result) {
    const uint32_t value = static_cast<uint32_t>(result);
    if (value > 0x80040200u && value <= 0x8004FFFFu)
        return k2200::format("IDispatch error #%d", static_cast<int>(value - 0x80040200u));
    return k2200::format("Unknown error 0x%X", value);
}

std::shared_ptr<UtilsError> MakeError(k2200::ResultCode code) {
    // Read before anything here can disturb it.
    const int lastError = errno;
    if (code == k2200::RC_OK)
        return nullptr;
    const std::string message = k2200::InterfaceErrorToText(code);
    const std::string logText = k2200::InterfaceErrorDefaultText(code);
    if (code == k2200::RC_SYSTEM_ERROR || code == k2200::RC_WRITE || code == k2200::RC_READ ||
        code == k2200::RC_OPEN) {
        const k2200::ResultCode precise = k2200::result_from_error(lastError, code);
        if (precise != code)
            return MakeError(precise);
        return std::make_shared<UtilsErrorWinError>(message, logText, lastError);
    }
    return std::make_shared<UtilsError>(message, logText);
}

void ThrowOnError(k2200::ResultCode code) {
    if (code == k2200::RC_OK)
        return;
    const std::shared_ptr<UtilsError> error = MakeError(code);
    throw UtilsError(*error);
}

// no program calls this: the user actions throw their codes (ThrowOnError)
bool CheckResult(k2200::ResultCode code, const std::string& message, const std::string& logText) {
    if (code == k2200::RC_OK)
        return true;
    const std::shared_ptr<UtilsError> inner = MakeError(code);
    UtilsError(message, logText, *inner).Show();
    return false;
}

} // namespace utils
