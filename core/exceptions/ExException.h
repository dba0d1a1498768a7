#pragma once
// The errors of the JSON-document parameters: one message each, thrown by
// value. An Error rejects a value (nothing was stored); a Warning is thrown
// after the value was stored, to show the message and keep the value.
#include <string>
#include <utility>

namespace k2200::Ex {

class Exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& GetMessage() const { return message_; }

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

} // namespace k2200::Ex
