#pragma once
// Thrown by the text-to-number conversions for every failure: no number, a number
// out of range, or a value outside the range the caller asked for.
#include "core/exceptions/Exception.h"
#include "core/texts/TrText.h"

namespace k2200::Exceptions {

class TextConversionError : public Exception {
public:
    TextConversionError() = default;
    TextConversionError(const TextConversionError&) = default;
    TextConversionError& operator=(const TextConversionError&) = default;

    bool IsError() const override { return true; }
    // The words "invalid text" in the active language, read anew on each call.
    std::string GetText() const override;
};

// The translatable words of the error; the text sections register them under the
// key "InvalidText" of "Messages". Built on first use, so that a conversion run by
// another global's constructor finds it ready.
k2200::TrText& text_conversion_error_text();

} // namespace k2200::Exceptions
