#pragma once
// One dialog editing a setting of several channels at once: per dialog item,
// whether the channels agree on its value (1), disagree (2) or whether the
// user changed it (3); 0 is not compared yet. The dialog blanks the items that
// differ, and the caller afterwards copies only the changed items to every
// channel. Items outside the array are ignored by the setters.
#include <cstdint>
#include <string>
#include <vector>

class EditStates {
public:
    enum State : int32_t { kUnset = 0, kSame = 1, kDiffers = 2, kChanged = 3 };
    // The size the screens that edit all channels use.
    static constexpr size_t kDialogItems = 203;

    EditStates() = default;

    // n states, all unset.
    void Resize(size_t n);
    size_t Count() const { return states_.size(); }
    // Differs makes 2 whatever the state was (a change included); same makes
    // an unset item 1 and keeps any other state.
    void Merge(size_t item, bool same);
    void Set(size_t item, int32_t state);
    void MarkChanged(size_t item);
    void MarkAllChanged();
    bool IsChanged(size_t item) const;
    // True outside the array.
    bool Differs(size_t item) const;
    bool IsSame(size_t item) const;
    bool AnyChanged() const;
    int32_t Get(size_t item) const { return item < states_.size() ? states_[item] : kUnset; }

private:
    std::vector<int32_t> states_;
};

// The unsigned 16-bit number at the start of the text (leading blanks
// skipped, reading stops at the first character that is not part of it);
// std::ios_base::failure when there is none or it does not fit.
uint16_t ParseUInt16(const std::string& text);
