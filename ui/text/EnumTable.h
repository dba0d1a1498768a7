#pragma once
// The shape of most enumeration converters: a value passed by pointer picks
// one of a few section members by its position; a null pointer gives
// NoValueText and a value outside the table UnknownValueText. The members
// are read at the call, so the active language applies.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "ui/text/NumberFormat.h"

namespace ui {

template <typename T>
void FormatFromTable(std::string& out, const T* value, std::initializer_list<const std::string*> texts) {
    if (!value) {
        out = NoValueText;
        return;
    }
    const int64_t v = int64_t(*value);
    out = v >= 0 && v < int64_t(texts.size()) ? *texts.begin()[v] : std::string(UnknownValueText);
}

} // namespace ui
