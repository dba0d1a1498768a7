#include "core/exceptions/TextConversionError.h"

namespace k2200::Exceptions {

k2200::TrText& text_conversion_error_text() {
    static k2200::TrText text("invalid text");
    return text;
}

std::string TextConversionError::GetText() const { return text_conversion_error_text().Get(); }

} // namespace k2200::Exceptions
