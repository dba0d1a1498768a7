/*
 * Stores a script entry as an outer block around two inner ones, the project item and a small
 * value record. Each level computes its own stored size, and the outer length is built from the
 * inner ones. All of them work on the same stream, so the item must come before the value on both
 * sides.
 */
#include "core/records/ScriptEntry.h"

#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StoredSize.h"
#include "platform/Encoding.h"

namespace k2200 {

namespace {
constexpr uint32_t kValueFixedSize = 4 + 8 + 4 + 8;  // length, first, word, second
}

ScriptEntryValue::ScriptEntryValue() : second(invalid_value()) {}

// The name's part includes its 4-byte count: a name of 5 UTF-16 units gives 24 + 4 + 10 = 38.
uint32_t ScriptEntryValue::StoredSize() const { return kValueFixedSize + stored_size_wstring(name); }

bool ScriptEntryValue::Read(Stream& stream) {
    *this = ScriptEntryValue();
    BlockReader block;
    return block.Open(stream) && block.ReadWString(name) && block.ReadF64(first) && block.ReadU32(word) &&
           block.ReadF64(second) && block.Close();
}

bool ScriptEntryValue::Write(Stream& stream) const {
    BlockWriter block;
    return block.Open(stream, StoredSize()) && block.WriteWString(name) && block.WriteF64(first) &&
           block.WriteU32(word) && block.WriteF64(second) && block.Close();
}

// A plain comparison would make a NaN differ from itself, and so a value from its own copy.
bool ScriptEntryValue::operator==(const ScriptEntryValue& other) const {
    return name == other.name && equal_or_both_nan(first, other.first) && word == other.word &&
           equal_or_both_nan(second, other.second);
}

k2200_item ScriptEntry::DefaultItem() {
    k2200_item item = k2200_item::Default();
    item.codePage = static_cast<uint32_t>(plat::kAnsiCodePage);
    // The kind selects which body the item stores and compares, here the data cell.
    item.settings.kind = kItemMeasurement;
    return item;
}

ScriptEntry::ScriptEntry() : item(DefaultItem()) {}

// The 4 is the entry block's own length word.
uint32_t ScriptEntry::StoredSize() const { return 4 + item.StoredSize() + value.StoredSize(); }

bool ScriptEntry::Read(Stream& stream) {
    // A value block that is absent means the defaults, also in a reused entry.
    item = DefaultItem();
    value = ScriptEntryValue();
    BlockReader block;
    if (!block.Open(stream)) return false;
    if (block.HasMore() && !item.Read(stream)) return false;
    // An entry block that ends after the item is valid and leaves the value at its defaults.
    if (block.HasMore() && !value.Read(stream)) return false;
    return block.Close();
}

bool ScriptEntry::Write(Stream& stream) const {
    BlockWriter block;
    return block.Open(stream, StoredSize()) && item.Write(stream) && value.Write(stream) && block.Close();
}

bool ScriptEntry::operator==(const ScriptEntry& other) const {
    return item.Equals(other.item) && value == other.value;
}

} // namespace k2200
