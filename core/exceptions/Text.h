#pragma once
// A ready message for the user, not an error: a dependent setting was adjusted
// and the user is told why.
#include <cstdint>
#include <string>
#include <utility>

#include "core/exceptions/Exception.h"

namespace k2200::Exceptions {

class Text : public Exception {
public:
    Text(std::string message, int32_t code) : message_(std::move(message)), code_(code) {}

    bool IsError() const override { return false; }
    std::string GetText() const override { return message_; }
    int32_t GetCode() const { return code_; }

private:
    std::string message_;
    int32_t code_;
};

} // namespace k2200::Exceptions
