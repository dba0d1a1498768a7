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
// Body blocks: root an empty block (4), machine a block of 5 holding one byte,
// the measuring-place settings block, the data-cell block.
// Extra block: length (44 + 13 n), n, n entry blocks {length 13, value, five
// flag bytes}, one block {length 36, four doubles}.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/DataCell.h"
#include "core/records/ItemExtra.h"
#include "core/records/MeasPlaceSettings.h"

namespace Json {
class Value;
}

namespace k2200 {

class Stream;

enum ItemKind : uint32_t {
    kItemRoot = 0,
    kItemMachine = 1,
    kItemMeasPlace = 2,
    kItemMeasurement = 3,
};

// The kind of an item and the body of each kind; every body exists whatever
// the kind, only that of the kind is stored and compared.
struct ItemSettings {
    struct RootBody {
        uint32_t size = sizeof(RootBody);  // not stored
    };
    struct MachineBody {
        uint32_t size = sizeof(MachineBody);  // not stored
        uint8_t machineValue = 0;
    };

    // The same kind and the body of that kind equal.
    bool operator==(const ItemSettings& other) const;
    bool operator!=(const ItemSettings& other) const { return !(*this == other); }
    // The body block length of the kind; 0 for an unknown kind.
    uint32_t BodySize() const;

    uint32_t size = 0;  // not stored
    uint32_t kind = kItemRoot;
    RootBody root;
    MachineBody machine;
    MeasPlaceSettings measPlace;
    DataCell cell;
};

class k2200_item {
public:
    static constexpr size_t kNameSize = 50;
    static constexpr uint32_t kFixedSize = 86;
    // GetAutoName's buffer.
    static constexpr unsigned kAutoNameCapacity = 511;

    // The default item every reader starts from.
    static const k2200_item& Default();

    // Reads one item block, starting from the default item. False with the
    // stream's result code: 20 for a field cut short or a body or extra part
    // that claims more bytes than its block or the data holds; 6 for a kind
    // other than 0-3; the body's own codes.
    bool Read(Stream& stream);
    // Writes one item block. False with the stream's result code; 6 for a kind
    // other than 0-3.
    bool Write(Stream& stream) const;
    // The block length Write announces.
    uint32_t StoredSize() const;
    // Identifiers, name bytes, kind, the body of the kind, code page, extra flag
    // and, when set, the extra record. The extension document takes no part.
    bool Equals(const k2200_item& other) const;
    bool operator==(const k2200_item& other) const { return Equals(other); }
    bool operator!=(const k2200_item& other) const { return !Equals(other); }
    // The name converted from its code page (each byte as a character when the
    // page cannot convert it).
    std::string GetName() const;
    // The narrow text cut to 49 bytes and terminated, with its code page.
    void SetName(std::string_view narrow, uint32_t textCodePage);

    // The item's alarm limits in its project's extension document: the entry
    // of member "limits" keyed by the decimal id; null without one.
    Json::Value GetLimits() const;

    // ---- automatic names ----
    // The automatic name as narrow text: "%03u_root", "%03u_machine",
    // "%03u_measplace", or for a measurement the "%03u_" prefix (withPrefix)
    // and the part of its cell's type (its source type without the prefix).
    // Each step formats into what is left of the capacity; the result of the
    // last step: the characters written, -1 when a step did not fit (the
    // buffer then holds the cut text).
    int MakeAutoName(char* buffer, unsigned capacity, bool withPrefix) const;
    // The automatic name into the name field, with the given code page.
    void SetAutoName(uint32_t textCodePage);
    int FormatAutoName(char* buffer, unsigned capacity) const { return MakeAutoName(buffer, capacity, true); }
    std::string GetAutoName() const;

    // Convenience views of the settings.
    uint32_t Kind() const { return settings.kind; }
    MeasPlaceSettings& Place() { return settings.measPlace; }
    const MeasPlaceSettings& Place() const { return settings.measPlace; }
    DataCell& Cell() { return settings.cell; }
    const DataCell& Cell() const { return settings.cell; }

    const Json::Value* extensionDoc = nullptr;  // the project's, in memory only
    uint32_t id = 0;
    char name[kNameSize] = {};  // narrow, in codePage; terminated when shorter than 50
    uint32_t parentId = 0;
    uint32_t auxId = 0;
    uint32_t cellId = 0;
    uint32_t auxValue = 0;
    ItemSettings settings;
    uint32_t codePage = 0;  // 0: the system ANSI page
    uint8_t hasExtra = 0;
    ItemExtra extra;
};

// The default item as a measuring place with the default place settings.
void make_default_measplace_item(k2200_item& item);
// The default item as a measurement with the default cell, cell parameters
// and graph settings, valid.
void make_default_measurement_item(k2200_item& item);

} // namespace k2200
