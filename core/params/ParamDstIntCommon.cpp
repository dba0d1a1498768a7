#include "core/params/ParamDstIntCommon.h"

#include "core/params/BeyondRange.h"
#include "core/params/ValueTexts.h"

namespace k2200 {

std::string ParamDstInt32Common::FormatValue(const int32_t& value) const { return ValueToText(value); }

int32_t ParamDstInt32Common::ParseValue(const std::string& text) const { return parse_typed_integer(*this, text); }

std::string ParamDstUInt32Common::FormatValue(const uint32_t& value) const { return ValueToText(value); }

uint32_t ParamDstUInt32Common::ParseValue(const std::string& text) const { return parse_typed_integer(*this, text); }

} // namespace k2200
