#include "core/params/ParamDstBool.h"

#include "core/params/Choices.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

ChoiceList ParamDstBoolCommon::GetChoices() const {
    static constexpr bool kValues[] = {true, false};
    return MakeChoices(kValues, false);
}

std::string ParamDstBoolOnOff::FormatValue(const bool& value) const {
    const CoreTexts& t = core_texts();
    return ValueWord(value ? t.On : t.Off);
}

bool ParamDstBoolOnOff::ParseValue(const std::string& text) const {
    const CoreTexts& t = core_texts();
    if (text == t.On.GetDefault()) return true;
    if (text == t.Off.GetDefault()) return false;
    if (text == "true") return true;
    if (text == "false") return false;
    if (t.On.Matches(text)) return true;
    if (t.Off.Matches(text)) return false;
    if (t.Yes.Matches(text)) return true;
    if (t.No.Matches(text)) return false;
    throw Exceptions::InvalidText(this);
}

std::string ParamDstBoolOnOff::GetStoredText() const {
    const CoreTexts& t = core_texts();
    return Value() ? t.On.GetDefault() : t.Off.GetDefault();
}

std::string ParamDstBoolYesNo::FormatValue(const bool& value) const {
    const CoreTexts& t = core_texts();
    return value ? t.Yes.Get() : t.No.Get();
}

std::string ParamDstBoolYesNo::GetStoredText() const {
    const CoreTexts& t = core_texts();
    return Value() ? t.Yes.GetDefault() : t.No.GetDefault();
}

bool ParamDstBoolYesNo::ParseValue(const std::string& text) const {
    const CoreTexts& t = core_texts();
    if (t.Yes.Matches(text)) return true;
    if (t.No.Matches(text)) return false;
    if (t.On.Matches(text)) return true;
    if (t.Off.Matches(text)) return false;
    if (text == "true") return true;
    if (text == "false") return false;
    throw Exceptions::InvalidText(this);
}

} // namespace k2200
