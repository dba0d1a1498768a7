/*
 * Supplies the user text of a failed text-to-number conversion from the shared texts.
 */
#include "core/exceptions/TextConversionError.h"

#include "core/texts/CoreTexts.h"

namespace k2200::Exceptions {

std::string TextConversionError::GetText() const { return core_texts().InvalidText.Get(); }

} // namespace k2200::Exceptions
