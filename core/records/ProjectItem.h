#pragma once
// The project item record: one node of an analyser project's tree (root,
// machine, measuring place, measurement) and its item block.
//
// Item block (little-endian):
//   0   4       block length, counting itself: 86 + B + (1 + E when hasExtra, else 1)
//   4   4       id
//   8   50      name bytes
//   58  4 x 4   parentId, auxId, cellId, auxValue
//   74  8 + B   kind block: length (8 + B), kind, the body block of the kind (B bytes)
//   82+B 4      codePage
//   86+B 1      hasExtra
//   87+B E      extra block, only when hasExtra is set
// Body blocks: root an empty block (4), machine a block of 5 holding one byte;
// the measuring-place and measurement bodies are whole blocks of their own
// records, held here as their stored bytes (an empty block reads as the
// record's defaults).
// Extra block: length (44 + 13 n), n, n entry blocks {length 13, value, five
// flag bytes}, one block {length 36, four doubles}.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/ItemExtra.h"

namespace k2200 {

class Stream;

enum ItemKind : uint32_t {
    kItemRoot = 0,
    kItemMachine = 1,
    kItemMeasPlace = 2,
    kItemMeasurement = 3,
};

class k2200_item {
public:
    static constexpr size_t kNameSize = 50;
    static constexpr uint32_t kFixedSize = 86;
    // An empty block: a body record with all its defaults.
    static const std::vector<uint8_t>& EmptyBodyBlock();

    // The default item every reader starts from.
    static const k2200_item& Default();

    // Reads one item block, starting from the default item. False with the
    // stream's result code: 20 for a field cut short, a body or extra part
    // that claims more bytes than its block or the data holds, or an entry
    // count beyond the bytes of the extra block; 6 for a kind other than 0-3.
    bool Read(Stream& stream);
    // Writes one item block. False with the stream's result code; 6 for a kind
    // other than 0-3, 20 for a held body that is no whole block.
    bool Write(Stream& stream) const;
    // The block length Write announces.
    uint32_t StoredSize() const;
    // Identifiers, name bytes, kind, the body of the kind, code page, extra flag
    // and, when set, the extra record.
    bool Equals(const k2200_item& other) const;
    bool operator==(const k2200_item& other) const { return Equals(other); }
    // The name converted from its code page (each byte as a character when the
    // page cannot convert it).
    std::string GetName() const;
    // The narrow text cut to 49 bytes and terminated, with its code page.
    void SetName(std::string_view narrow, uint32_t textCodePage);

    uint32_t id = 0;
    char name[kNameSize] = {};  // narrow, in codePage; terminated when shorter than 50
    uint32_t parentId = 0;
    uint32_t auxId = 0;
    uint32_t cellId = 0;
    uint32_t auxValue = 0;
    uint32_t kind = kItemRoot;
    uint8_t machineValue = 0;
    // The stored body blocks of a measuring place and of a measurement (length
    // word included); every body exists whatever the kind, only that of the
    // kind is stored and compared.
    std::vector<uint8_t> measPlaceBlock = EmptyBodyBlock();
    std::vector<uint8_t> cellBlock = EmptyBodyBlock();
    uint32_t codePage = 0;  // 0: the system ANSI page
    uint8_t hasExtra = 0;
    ItemExtra extra;

private:
    // The body block length of the kind; 0 for an unknown kind.
    uint32_t BodySize() const;
};

} // namespace k2200
