#pragma once
// Errors of the expression machinery. Every failure of the parser, the trees,
// the operations and the compiled forms is one of these three; callers tell an
// unfinished formula (ExceptionUncomplete) from one that can never become valid
// (ExceptionCritical) by class alone.
#include <exception>
#include <string>
#include <utility>

namespace Lepton {

class Exception : public std::exception {
public:
    explicit Exception(std::string messageIn) : message(std::move(messageIn)) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};

// The tokens ran out, or a closing parenthesis is missing.
class ExceptionUncomplete : public Exception {
public:
    using Exception::Exception;
};

// A token stands where none of its kind can.
class ExceptionCritical : public Exception {
public:
    using Exception::Exception;
};

} // namespace Lepton
