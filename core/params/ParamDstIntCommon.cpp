#include "core/params/ParamDstIntCommon.h"

#include "core/exceptions/TextConversionError.h"
#include "core/params/BeyondRange.h"
#include "core/params/ValueTexts.h"
#include "core/text/NumberText.h"

namespace k2200 {

std::string ParamDstInt32Common::FormatValue(const int32_t& value) const { return ValueToText(value); }

int32_t ParamDstInt32Common::ParseValue(const std::string& text) const {
    try {
        return text_to_int(text);
    } catch (const Exceptions::TextConversionError&) {
        throw_refused_number(*this, text);
    }
}

std::string ParamDstUInt32Common::FormatValue(const uint32_t& value) const { return ValueToText(value); }

uint32_t ParamDstUInt32Common::ParseValue(const std::string& text) const {
    try {
        return cstring_to_uint(text);
    } catch (const Exceptions::TextConversionError&) {
        throw_refused_number(*this, text);
    }
}

} // namespace k2200
