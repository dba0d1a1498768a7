#pragma once
// Base of the core library's exception family. It does not derive from the
// standard exception: callers catch the family by this base.
#include <string>

namespace k2200::Exceptions {

class Exception {
public:
    virtual ~Exception() = default;
    // True for every error; a warning-like text answers false (the message box
    // caption depends on it).
    virtual bool IsError() const { return true; }
    // The user-visible message in the active language.
    virtual std::string GetText() const = 0;

protected:
    Exception() = default;
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
};

} // namespace k2200::Exceptions
