/*
 * Keeps one small state number per dialog item. Comparisons are merged in channel by channel, user
 * edits are marked on top, and the queries read the result back. Resize has to come first, because
 * an empty table silently drops merges and marks.
 */
#include "settings/support/EditStates.h"

#include <algorithm>
#include <locale>
#include <sstream>

// Existing entries are overwritten too, so resizing to the same count also forgets earlier
// comparisons and changes.
void EditStates::Resize(size_t n) { states_.assign(n, kUnset); }

void EditStates::Merge(size_t item, bool same) {
    if (item >= states_.size()) return;
    // Merging true, false, true takes an unset item through 1, 2, 2: one disagreement sticks.
    int32_t& state = states_[item];
    if (!same)
        state = kDiffers;
    else if (state == kUnset)
        state = kSame;
}

void EditStates::Set(size_t item, int32_t state) {
    if (item < states_.size()) states_[item] = state;
}

void EditStates::MarkChanged(size_t item) { Set(item, kChanged); }

void EditStates::MarkAllChanged() { std::fill(states_.begin(), states_.end(), kChanged); }

bool EditStates::IsChanged(size_t item) const { return item < states_.size() && states_[item] == kChanged; }

bool EditStates::Differs(size_t item) const { return item >= states_.size() || states_[item] == kDiffers; }

// Unset and changed items count as the same, which makes this the exact opposite of Differs.
bool EditStates::IsSame(size_t item) const { return item < states_.size() && states_[item] != kDiffers; }

bool EditStates::AnyChanged() const {
    return std::any_of(states_.begin(), states_.end(), [](int32_t s) { return s == kChanged; });
}

// no program calls this: no parameter dialog reads a 16-bit number
uint16_t ParseUInt16(const std::string& text) {
    std::istringstream in(text);
    // The classic locale knows no digit grouping, so "1,234" gives 1 whatever the global locale
    // is.
    in.imbue(std::locale::classic());
    in.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    // A sign is not part of an unsigned number here.
    const auto first = text.find_first_not_of(" \t\n\v\f\r");
    if (first != std::string::npos && (text[first] == '-' || text[first] == '+'))
        throw std::ios_base::failure("not an unsigned number");
    // 70000 does not fit and sets failbit, which the exception mask above turns into a throw.
    unsigned short value = 0;
    in >> value;
    return value;
}
