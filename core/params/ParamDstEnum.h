#pragma once
// Enumeration parameters over 32-bit enumerations. Values are stored in
// settings files as their number ("3"), never as their text, so stored
// settings do not depend on the language. A value without a text shows
// "undef".
//
// ParamDstEnum: allowed values, offered values and a text table indexed by the
// value. ParamDstEnum2: allowed values; the class formats each value itself.
// ParamDstEnum3: allowed values and a map from value to text.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/params/ParamDstTemplate.h"
#include "core/params/ValueTexts.h"
#include "core/text/NumberText.h"
#include "core/texts/CoreTexts.h"

namespace k2200 {

// The stored form shared by the three enumeration templates.
template <class E>
class ParamDstEnumBase : public ParamDstTemplate<E> {
    static_assert(std::is_enum_v<E> && sizeof(E) == 4);

public:
    using ParamDstTemplate<E>::ParamDstTemplate;

    // The valid values, in order.
    virtual std::vector<E> GetAllowed() const = 0;

    // Member of GetAllowed(), else InvalidValue.
    void CheckValue(const E& value) const override { this->FindInList(value, GetAllowed()); }

    // The value as an unsigned decimal number.
    std::string GetStoredText() const override { return ValueToText(uint32_t(this->Value())); }
    // A number in 0..4294967295 (else TextConversionError), then SetValue.
    void SetStoredText(const std::string& text) override {
        const uint32_t number = cstring_to_uint(text);
        this->SetValue(static_cast<E>(static_cast<std::underlying_type_t<E>>(number)));
    }

protected:
    ChoiceList ChoicesOf(const std::vector<E>& values) const {
        ChoiceList list;
        list.reserve(values.size() + 1);
        for (const E& v : values) list.push_back(std::make_shared<const VariableTemplate<E>>(v));
        return list;
    }
    // A text as the translated-texts flag asks; "undef" for none.
    std::string WordOf(const TrText* text) const {
        return this->ValueWord(text ? *text : core_texts().Undef);
    }
};

template <class E>
class ParamDstEnum : public ParamDstEnumBase<E> {
public:
    using ParamDstEnumBase<E>::ParamDstEnumBase;

    // The values offered in the choice list, in display order.
    virtual std::vector<E> GetOffered() const { return this->GetAllowed(); }
    // Entry i is the text of value i.
    virtual std::vector<const TrText*> GetTexts() const = 0;

    // The offered values, then the current value when it is not among them,
    // so that the list always shows the current setting.
    ChoiceList GetChoices() const override {
        const std::vector<E> offered = GetOffered();
        ChoiceList list = this->ChoicesOf(offered);
        if (std::find(offered.begin(), offered.end(), this->Value()) == offered.end())
            list.push_back(std::make_shared<const VariableTemplate<E>>(this->Value()));
        return list;
    }
    std::string FormatValue(const E& value) const override {
        const std::vector<const TrText*> texts = GetTexts();
        const uint32_t index = uint32_t(value);
        return this->WordOf(index < texts.size() ? texts[index] : nullptr);
    }
    // The index of the first text that matches; none: InvalidText.
    E ParseValue(const std::string& text) const override {
        const std::vector<const TrText*> texts = GetTexts();
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] && texts[i]->Matches(text))
                return static_cast<E>(static_cast<std::underlying_type_t<E>>(i));
        throw Exceptions::InvalidText(this);
    }
};

template <class E>
class ParamDstEnum2 : public ParamDstEnumBase<E> {
public:
    using ParamDstEnumBase<E>::ParamDstEnumBase;

    ChoiceList GetChoices() const override { return this->ChoicesOf(this->GetAllowed()); }
    // The first allowed value whose formatted text equals the text exactly.
    E ParseValue(const std::string& text) const override {
        for (const E& v : this->GetAllowed())
            if (this->FormatValue(v) == text) return v;
        throw Exceptions::InvalidText(this);
    }
};

template <class E>
class ParamDstEnum3 : public ParamDstEnumBase<E> {
public:
    using ParamDstEnumBase<E>::ParamDstEnumBase;

    virtual std::map<E, const TrText*> GetTextMap() const = 0;

    ChoiceList GetChoices() const override { return this->ChoicesOf(this->GetAllowed()); }
    std::string FormatValue(const E& value) const override {
        const std::map<E, const TrText*> map = GetTextMap();
        const auto it = map.find(value);
        return this->WordOf(it != map.end() ? it->second : nullptr);
    }
    // In ascending value order, the first text that matches; none: InvalidText.
    E ParseValue(const std::string& text) const override {
        for (const auto& [value, word] : GetTextMap())
            if (word && word->Matches(text)) return value;
        throw Exceptions::InvalidText(this);
    }
};

} // namespace k2200
