#pragma once
// Thrown by the text-to-number conversions for every failure: no number, a number
// out of range, or a value outside the range the caller asked for.
#include "core/exceptions/Exception.h"

namespace k2200::Exceptions {

class TextConversionError : public Exception {
public:
    TextConversionError() = default;
    TextConversionError(const TextConversionError&) = default;
    TextConversionError& operator=(const TextConversionError&) = default;

    bool IsError() const override { return true; }
    // The words "invalid text" of the Messages section, read anew on each call.
    std::string GetText() const override;
};


} // namespace k2200::Exceptions
