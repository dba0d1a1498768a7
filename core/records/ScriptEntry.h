#pragma once
// A measurement entry of the condition-monitoring script model: a project item
// extended by a small value record with a name and two numbers.
//
// Entry block: length (4 + item block + value block), the item block, then the
// value block:
//   4       length = 28 + 2 x name length in UTF-16 units
//   4 + 2n  name (byte count, UTF-16LE)
//   8       first number
//   4       word
//   8       second number
#include <cstdint>
#include <string>

#include "core/records/ProjectItem.h"

namespace k2200 {

class Stream;

class ScriptEntryValue {
public:
    // Reads the value block, starting from the defaults; fields the block does
    // not reach keep them.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t StoredSize() const;
    // Names, words and numbers equal; two numbers also when both are NaN. The
    // tag is not compared.
    bool operator==(const ScriptEntryValue& other) const;

    uint32_t tag = 0;  // in memory only
    std::string name;
    double first = 0.0;
    uint32_t word = 0;
    double second;  // no value

    ScriptEntryValue();
};

class ScriptEntry {
public:
    // The default item with the ANSI code page and the measurement kind.
    ScriptEntry();

    // Starts from the defaults; the item and the value are read only while the
    // entry block holds them.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t StoredSize() const;
    bool operator==(const ScriptEntry& other) const;

    k2200_item item;
    ScriptEntryValue value;

    static k2200_item DefaultItem();
};

} // namespace k2200
