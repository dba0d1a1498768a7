#pragma once
// The online unit's condition measurement script ("script.k58"): one card
// record per measurement card with its measuring-place settings and the
// channels that take them, the measurements (project items), the condition
// entries, the measurement interval, the relay and current-loop outputs of the
// I/O board, a parameter block, option flags, the project name and the
// data-logger flag.
//
// File: uint32 version 1, the header block, CardCount card blocks, MeasCount
// measurement blocks. Every block starts with its length (counting itself);
// readers take shorter blocks (missing fields keep defaults) and skip unknown
// trailing bytes. Counts never size anything beyond the bytes present (20).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records/MeasPlaceSettings.h"
#include "core/records/ProjectItem.h"
#include "core/records/RelaySettings.h"
#include "core/records/ScriptEntry.h"
#include "platform/ResultCodes.h"

namespace k2200 {

class Stream;
struct VexelProjectDescription;

// Fixed parameter block, stored as 223 bytes whatever TextLength says.
struct ScriptParamBlock {
    static constexpr uint32_t kSize = 223;
    static constexpr uint32_t kTextSize = 200;

    bool Read(Stream& stream);
    // Writes TextLength as 200 (the script's Write sets the field first).
    bool Write(Stream& stream) const;
    uint32_t Size() const { return kSize; }
    // The first TextLength bytes of Text (at most 200) count.
    bool operator==(const ScriptParamBlock& other) const;

    int32_t Number = -1;
    uint32_t Word1 = 0;
    uint8_t Byte1 = 0;
    uint32_t Word2 = 0;
    uint8_t Byte2 = 0;
    uint8_t Byte3 = 0;
    uint32_t TextLength = kTextSize;
    std::array<uint8_t, kTextSize> Text{};
};

// A current-loop output of the I/O board (4-20 mA from a measurement's value).
struct ScriptLoop {
    static constexpr uint32_t kFixedSize = 61;

    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t Size() const;
    // Doubles equal or both NaN.
    bool operator==(const ScriptLoop& other) const;

    uint8_t Flag = 0;
    uint32_t LoopNo = 0;
    uint32_t MeasId = 0;
    double ValueLow = 0.0;
    double ValueHigh = 32.0;
    double CurrentBelow = 4.0;
    double CurrentAbove = 20.0;
    double FaultCurrent1 = 3.5;   // while the reading has an ICP error
    double FaultCurrent2 = 24.0;  // while it is overloaded
    std::string Name;             // UTF-8; stored as UTF-16
};

// One measurement card: its settings and which of its channels take them
// (a flag counts only when it is exactly 1).
struct ScriptCard {
    static constexpr uint32_t kFlagBytes = 41;

    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t Size() const { return Settings.GetSerializedSize() + 4 + kFlagBytes; }
    bool operator==(const ScriptCard& other) const;

    MeasPlaceSettings Settings;
    std::array<uint8_t, 4> AcUsed{};
    std::array<uint8_t, 4> DcUsed{};
    uint8_t TachoUsed = 0;
    std::array<uint8_t, 32> Spare{};
};

struct ScriptMeas {
    ScriptMeas() : Item(k2200_item::Default()) {}
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t Size() const { return Item.StoredSize() + 4; }
    bool operator==(const ScriptMeas& other) const { return Item.Equals(other.Item); }

    k2200_item Item;
};

using ScriptRelay = RelaySettings;
using ScriptCondition = ScriptEntry;

class MeasScript {
public:
    static constexpr uint32_t kFileVersion = 1;
    static constexpr const char* kFileName = "script.k58";
    // Records a list count may add beyond those stored in the header block.
    static constexpr uint32_t kMaxDefaultRecords = 128;

    MeasScript();

    // Every field but Cards and Meases back to its default.
    void InitFields();
    // No cards, no measurements; every other field kept.
    void Clear();
    // Clear, then that many default cards and measurements.
    void SetCounts(uint32_t cards, uint32_t meases);
    // Out-of-range indexes change nothing.
    void SetCard(uint32_t index, const ScriptCard& card);
    // The channel (card) records as the service reads them: the count, and
    // the record at an index, or null when the index is not below the count.
    uint32_t GetChannelCount() const { return uint32_t(Cards.size()); }
    const ScriptCard* GetChannel(size_t index) const { return index < Cards.size() ? &Cards[index] : nullptr; }
    void SetMeasItem(uint32_t index, const k2200_item& item);
    void SetSpareFlag(bool flag) { SpareFlag = flag ? 1 : 0; }
    // The first card's settings with every further card's settings chained
    // behind them; the default settings when there is no card.
    MeasPlaceSettings& GetCardSettingsChain(MeasPlaceSettings& out) const;

    // Reads the file from the stream's position into this script (empty lists
    // expected); 0 or a result code (3 for another version).
    ResultCode Read(Stream& stream);
    // Writes the file; refreshes both counts and sets ParamBlock.TextLength to 200.
    ResultCode Write(Stream& stream);
    // On failure the card and measurement lists are empty and both counts 0.
    ResultCode LoadFile(const std::string& path);
    ResultCode LoadFromDirectory(const std::string& directory);
    // Writes a work copy beside path, reads it back, and replaces path with it
    // only when it reads back equal (19 otherwise; path then stays as it was).
    ResultCode SaveVerified(const std::string& path);

    // Adds the cards and measurements of a condition project: cards up to
    // the highest channel in use (settings from the instrument's slot of the
    // same index, else the defaults), the project's sensors and tachos on
    // channels not yet marked, the project's items after the measurements
    // already present. The project name is taken only when the script has none.
    void BuildFromProject(const VexelProjectDescription& project, const std::vector<MeasPlaceSettings>& slotSettings);

    bool operator==(const MeasScript& other) const;
    bool operator!=(const MeasScript& other) const { return !(*this == other); }

    uint32_t CardCount = 0;
    uint32_t MeasCount = 0;
    uint32_t MeasInterval = 0;  // seconds
    std::array<uint8_t, 4> Options{1, 0, 0, 0};
    std::array<uint8_t, 32> OptionBytes{};
    ScriptParamBlock ParamBlock;
    std::vector<ScriptRelay> Relays;
    std::vector<ScriptLoop> Loops;
    std::vector<ScriptCondition> Conditions;
    uint8_t SpareFlag = 0;
    std::string ProjectName;  // UTF-8; stored as UTF-16
    uint8_t DataLogger = 0;
    std::vector<ScriptCard> Cards;
    std::vector<ScriptMeas> Meases;

private:
    ResultCode ReadHeader(Stream& stream);
    bool WriteHeader(Stream& stream);
    uint32_t HeaderSize() const;
};

} // namespace k2200
