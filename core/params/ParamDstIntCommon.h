#pragma once
// Plain 32-bit integer parameters: decimal text form; a text is read whole as
// an exact integer ("1e3" is 1000); a number beyond the type throws the bound it
// passed, any other text (no number, a fraction) InvalidText. Caption,
// default, check and choices belong to the concrete classes.
#include <cstdint>
#include <string>

#include "core/params/ParamDstTemplate.h"

namespace k2200 {

class ParamDstInt32Common : public ParamDstTemplate<int32_t> {
public:
    using ParamDstTemplate<int32_t>::ParamDstTemplate;

    int32_t GetEditKind() const override { return kEditSignedInt; }
    std::string FormatValue(const int32_t& value) const override;
    // The whole text as an integer (parse_typed_integer).
    int32_t ParseValue(const std::string& text) const override;
};

class ParamDstUInt32Common : public ParamDstTemplate<uint32_t> {
public:
    using ParamDstTemplate<uint32_t>::ParamDstTemplate;

    int32_t GetEditKind() const override { return kEditUnsignedInt; }
    std::string FormatValue(const uint32_t& value) const override;
    // The whole text as an integer in 0..4294967295.
    uint32_t ParseValue(const std::string& text) const override;
};

} // namespace k2200
