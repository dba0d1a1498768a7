#pragma once
// The shape of most enumeration converters: a value picks one of a few
// section members by its position; a value outside the table gives
// UnknownValueText and, passed by pointer, a null pointer NoValueText (or
// the text a converter names instead). The members are read at the call,
// so the active language applies.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ui/text/NumberFormat.h"

namespace ui {

inline std::string TextFromTable(int64_t value, std::initializer_list<const std::string*> texts) {
    if (value < 0 || value >= int64_t(texts.size())) return std::string(UnknownValueText);
    return *texts.begin()[value];
}

template <typename T>
void FormatFromTable(std::string& out, const T* value, std::initializer_list<const std::string*> texts,
                     std::string_view nullText = NoValueText) {
    out = value ? TextFromTable(int64_t(*value), texts) : std::string(nullText);
}

} // namespace ui
