#pragma once
// The error family of the utility layer. One error carries a chain of messages
// in the active language, from the outermost context (shown as the caption) to
// the root cause, and writes an English line to the application log when it is
// built, so the log keeps the story even when the error is later swallowed.
//
// Not derived from std::exception: thrown and caught by value, copied freely.
// Catch sites catch UtilsErrorUserAbort (rethrown unchanged, never shown) and
// UtilsError; they wrap a caught error as UtilsError(message, log text, caught).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/ResultCodes.h"

namespace utils {

class UtilsError {
public:
    // An empty chain and no log line: a silent failure (Show displays nothing).
    UtilsError() = default;
    // Logs the log text (the message when the log text is empty) at level 0,
    // then holds [message].
    UtilsError(const std::string& message, const std::string& logText);
    // The same log line, then holds [message, the inner chain ...].
    UtilsError(const std::string& message, const std::string& logText, const UtilsError& inner);

    // Adding an empty text does nothing.
    void AddFront(const std::string& text);
    void AddBack(const std::string& text);

    // The front message; empty for an empty chain.
    std::string GetFirstMessage() const;
    // Every message after the first, separated by line feeds.
    std::string GetDetails() const;
    // All messages, front to back, with the separator between two of them.
    std::string Join(const std::string& separator) const;
    // Shows the first message as caption and the others, one per line, as
    // text, through the user prompt; nothing for an empty chain. UI thread only.
    void Show() const;

    const std::deque<std::string>& Messages() const { return messages_; }

private:
    std::deque<std::string> messages_;
};

// The user cancelled: an empty chain, no log line.
class UtilsErrorUserAbort : public UtilsError {
public:
    UtilsErrorUserAbort() = default;
};

// A failed system call. The code is an errno value; its system text (strerror)
// follows the message in the chain, unless the system has none for it.
class UtilsErrorWinError : public UtilsError {
public:
    // With the calling thread's errno, read before anything else.
    UtilsErrorWinError(const std::string& message, const std::string& logText);
    // Logs "<log text or message> / 0x<code> / <system text>" at level 0 and
    // holds [message, system text].
    UtilsErrorWinError(const std::string& message, const std::string& logText, int code);
    // The message stands in the log line as well.
    UtilsErrorWinError(const std::string& message, int code);
};

// A failed call that returned an HRESULT (signed 32-bit).
class UtilsErrorHR : public UtilsError {
public:
    // Logs "<log text or message> / <HRESULT text> (<hex>)" at level 0 and
    // holds [message, "<HRESULT text> (<hex>)"].
    UtilsErrorHR(const std::string& message, const std::string& logText, int32_t result);
    int32_t GetResult() const { return result_; }

private:
    int32_t result_ = 0;
};

// The text of an HRESULT. This system keeps no message table for them, so it
// is always the standard fallback: "IDispatch error #<n>" for the dispatch
// range above 0x80040200 up to 0x8004FFFF, otherwise "Unknown error 0x<hex>".
std::string HResultText(int32_t result);

// The error for a shared result code; null for 0. The message is the code's
// text in the active language, the log text its English default. For codes 1,
// 24, 25 and 26 the calling thread's errno refines the code (missing path 11,
// exists 9, disk full 23, bad name 12); when it does not, the error carries the
// system text of that errno.
std::shared_ptr<UtilsError> MakeError(k2200::ResultCode code);

// Returns for 0; otherwise throws the error of MakeError as a plain UtilsError.
void ThrowOnError(k2200::ResultCode code);

// Runs the body; a UtilsError it throws comes out wrapped as
// UtilsError(message, logText, inner). A cancellation passes unchanged.
template <typename Body>
void WrapUtilsErrors(const std::string& message, const std::string& logText, Body&& body) {
    try {
        body();
    } catch (const UtilsErrorUserAbort&) {
        throw;
    } catch (const UtilsError& inner) {
        throw UtilsError(message, logText, inner);
    }
}

// For user actions: true for 0; otherwise shows UtilsError(message, log text,
// the code's error) and returns false.
bool CheckResult(k2200::ResultCode code, const std::string& message, const std::string& logText);

} // namespace utils
