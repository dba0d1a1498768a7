#pragma once
// The errors of the JSON-document parameters: one message each, thrown by
// value. An Error rejects a value (nothing was stored); a Warning is thrown
// after the value was stored, to show the message and keep the value.
// Callers of the alarm-limit setup may also catch them as standard exceptions.
#include <exception>
#include <string>
#include <utility>

namespace k2200::Ex {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& GetMessage() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class Error : public Exception {
public:
    using Exception::Exception;
};

class Warning : public Exception {
public:
    using Exception::Exception;
};

// A typed text that is no value of the parameter (empty, no number, a number
// followed by more): the dialog names the row it was typed into, as it does
// for every row that cannot read its text.
class UnreadableText : public Error {
public:
    using Error::Error;
};

// A value at or below the bound the parameter's values must lie above; the
// bound as the text to show.
class NotAbove : public Error {
public:
    NotAbove(std::string message, std::string bound) : Error(std::move(message)), bound_(std::move(bound)) {}
    const std::string& GetBound() const { return bound_; }

private:
    std::string bound_;
};

} // namespace k2200::Ex
