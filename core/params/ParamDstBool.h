#pragma once
// Boolean parameters: every bool is valid; the choices are true, then false. Two
// word styles: "on"/"off" (stored in English whatever the language) and
// "yes"/"no", both stored in English whatever the language, so that a stored
// value reads back after the language changed.
#include <string>

#include "core/params/ParamDstTemplate.h"

namespace k2200 {

class ParamDstBoolCommon : public ParamDstTemplate<bool> {
public:
    using ParamDstTemplate<bool>::ParamDstTemplate;

    ChoiceList GetChoices() const override;
    void CheckValue(const bool&) const override {}
};

class ParamDstBoolOnOff : public ParamDstBoolCommon {
public:
    using ParamDstBoolCommon::ParamDstBoolCommon;

    std::string FormatValue(const bool& value) const override;
    // Accepts the English words, "true"/"false" and the on/off and yes/no
    // words of the active language; anything else throws InvalidText.
    bool ParseValue(const std::string& text) const override;
    // Always the English "on" or "off".
    std::string GetStoredText() const override;
};

class ParamDstBoolYesNo : public ParamDstBoolCommon {
public:
    using ParamDstBoolCommon::ParamDstBoolCommon;

    std::string FormatValue(const bool& value) const override;
    // Accepts the yes/no and on/off words (active language or English) and
    // "true"/"false"; anything else throws InvalidText.
    bool ParseValue(const std::string& text) const override;
    // Always the English "yes" or "no".
    std::string GetStoredText() const override;
};

} // namespace k2200
