#include "online/MeasScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "online/VexelProject.h"
#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StoredSize.h"
#include "core/streams/StreamFile.h"
#include "platform/ByteOrder.h"
#include "platform/Errno.h"

namespace k2200 {

namespace {

// The stream's code after a failure, never 0.
ResultCode failure_code(const Stream& stream, ResultCode fallback) {
    return stream.lastResult != RC_OK ? stream.lastResult : fallback;
}

bool fail_size(Stream& stream) {
    stream.lastResult = RC_SIZE_MISMATCH;
    return false;
}

// A list in the header block: its count, then the stored records; a count
// beyond the records stored adds default records, at most
// MeasScript::kMaxDefaultRecords of them (more is damage, 20).
template <typename Record>
bool read_record_list(BlockReader& block, std::vector<Record>& list) {
    list.clear();
    uint32_t count = 0;
    if (!block.ReadU32(count)) return false;
    uint32_t defaults = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Record record;
        if (block.HasMore()) {
            if (!block.ReadNested(record)) return false;
        } else if (++defaults > MeasScript::kMaxDefaultRecords) {
            return fail_size(*block.GetStream());
        }
        list.push_back(std::move(record));
    }
    return true;
}

template <typename Record>
bool write_record_list(BlockWriter& block, const std::vector<Record>& list) {
    if (!block.WriteU32(static_cast<uint32_t>(list.size()))) return false;
    for (const Record& record : list)
        if (!record.Write(*block.GetStream())) return false;
    return true;
}

template <typename Record>
uint32_t list_size(const std::vector<Record>& list, uint32_t (Record::*size)() const) {
    uint32_t total = 4;
    for (const Record& record : list) total += (record.*size)();
    return total;
}

template <typename Record>
bool lists_equal(const std::vector<Record>& a, const std::vector<Record>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

// Each card or measurement block takes at least its 4 length bytes, so a count
// the rest of the data cannot hold is damage before any list is sized by it.
bool count_fits(Stream& stream, uint32_t count) {
    const int64_t size = stream.Size();
    const int64_t position = stream.Tell();
    if (size < 0 || position < 0) return true;  // read record by record; the data's end stops it
    return static_cast<uint64_t>(count) * 4 <= static_cast<uint64_t>(size > position ? size - position : 0);
}

// Cards and measurements are read one after another in file order; each starts
// from its default record.
template <typename Record>
ResultCode read_blocks(Stream& stream, uint32_t count, std::vector<Record>& list) {
    list.clear();
    if (!count_fits(stream, count)) {
        fail_size(stream);
        return RC_SIZE_MISMATCH;
    }
    list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        list.emplace_back();
        if (!list.back().Read(stream)) return failure_code(stream, RC_READ);
    }
    return RC_OK;
}

} // namespace

// ---- ScriptParamBlock ----

bool ScriptParamBlock::Read(Stream& stream) {
    *this = ScriptParamBlock();
    BlockReader block;
    return block.Open(stream) && block.ReadI32(Number) && block.ReadU32(Word1) && block.ReadU8(Byte1) &&
           block.ReadU32(Word2) && block.ReadU8(Byte2) && block.ReadU8(Byte3) && block.ReadU32(TextLength) &&
           block.ReadBytes(Text.data(), kTextSize) && block.Close();
}

bool ScriptParamBlock::Write(Stream& stream) const {
    BlockWriter block;
    return block.Open(stream, kSize) && block.WriteI32(Number) && block.WriteU32(Word1) && block.WriteU8(Byte1) &&
           block.WriteU32(Word2) && block.WriteU8(Byte2) && block.WriteU8(Byte3) && block.WriteU32(kTextSize) &&
           block.WriteArray(Text.data(), kTextSize) && block.Close();
}

bool ScriptParamBlock::operator==(const ScriptParamBlock& other) const {
    if (Number != other.Number || Word1 != other.Word1 || Byte1 != other.Byte1 || Word2 != other.Word2 ||
        Byte2 != other.Byte2 || Byte3 != other.Byte3 || TextLength != other.TextLength)
        return false;
    const size_t compared = TextLength < kTextSize ? TextLength : kTextSize;
    return std::equal(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(compared), other.Text.begin());
}

// ---- ScriptLoop ----

uint32_t ScriptLoop::Size() const { return kFixedSize + stored_size_wstring(Name); }

bool ScriptLoop::Read(Stream& stream) {
    *this = ScriptLoop();
    BlockReader block;
    return block.Open(stream) && block.ReadBool(Flag) && block.ReadU32(LoopNo) && block.ReadU32(MeasId) &&
           block.ReadF64(ValueLow) && block.ReadF64(ValueHigh) && block.ReadF64(CurrentBelow) &&
           block.ReadF64(CurrentAbove) && block.ReadF64(FaultCurrent1) && block.ReadF64(FaultCurrent2) &&
           block.ReadWString(Name) && block.Close();
}

bool ScriptLoop::Write(Stream& stream) const {
    BlockWriter block;
    return block.Open(stream, Size()) && block.WriteU8(Flag) && block.WriteU32(LoopNo) && block.WriteU32(MeasId) &&
           block.WriteF64(ValueLow) && block.WriteF64(ValueHigh) && block.WriteF64(CurrentBelow) &&
           block.WriteF64(CurrentAbove) && block.WriteF64(FaultCurrent1) && block.WriteF64(FaultCurrent2) &&
           block.WriteWString(Name) && block.Close();
}

bool ScriptLoop::operator==(const ScriptLoop& other) const {
    return Flag == other.Flag && LoopNo == other.LoopNo && MeasId == other.MeasId &&
           equal_or_both_nan(ValueLow, other.ValueLow) && equal_or_both_nan(ValueHigh, other.ValueHigh) &&
           equal_or_both_nan(CurrentBelow, other.CurrentBelow) &&
           equal_or_both_nan(CurrentAbove, other.CurrentAbove) &&
           equal_or_both_nan(FaultCurrent1, other.FaultCurrent1) &&
           equal_or_both_nan(FaultCurrent2, other.FaultCurrent2) && Name == other.Name;
}

// ---- ScriptCard ----

bool ScriptCard::Read(Stream& stream) {
    *this = ScriptCard();
    BlockReader block;
    return block.Open(stream) && block.ReadNested(Settings) && block.ReadBytes(AcUsed.data(), 4) &&
           block.ReadBytes(DcUsed.data(), 4) && block.ReadU8(TachoUsed) && block.ReadBytes(Spare.data(), 32) &&
           block.Close();
}

bool ScriptCard::Write(Stream& stream) const {
    BlockWriter block;
    return block.Open(stream, Size()) && Settings.Write(stream) && block.WriteArray(AcUsed.data(), 4) &&
           block.WriteArray(DcUsed.data(), 4) && block.WriteU8(TachoUsed) && block.WriteArray(Spare.data(), 32) &&
           block.Close();
}

bool ScriptCard::operator==(const ScriptCard& other) const {
    return Settings == other.Settings && AcUsed == other.AcUsed && DcUsed == other.DcUsed &&
           TachoUsed == other.TachoUsed && Spare == other.Spare;
}

// ---- ScriptMeas ----

bool ScriptMeas::Read(Stream& stream) {
    Item = k2200_item::Default();
    BlockReader block;
    return block.Open(stream) && block.ReadNested(Item) && block.Close();
}

bool ScriptMeas::Write(Stream& stream) const {
    BlockWriter block;
    return block.Open(stream, Size()) && Item.Write(stream) && block.Close();
}

// ---- MeasScript ----

MeasScript::MeasScript() = default;

void MeasScript::InitFields() {
    MeasScript defaults;
    defaults.Cards.swap(Cards);
    defaults.Meases.swap(Meases);
    *this = std::move(defaults);
}

void MeasScript::Clear() {
    CardCount = 0;
    MeasCount = 0;
    Cards.clear();
    Meases.clear();
}

void MeasScript::SetCounts(uint32_t cards, uint32_t meases) {
    Clear();
    Cards.resize(cards);
    Meases.resize(meases);
    CardCount = cards;
    MeasCount = meases;
}

void MeasScript::SetCard(uint32_t index, const ScriptCard& card) {
    if (index < Cards.size()) Cards[index] = card;
}

void MeasScript::SetMeasItem(uint32_t index, const k2200_item& item) {
    if (index < Meases.size()) Meases[index].Item = item;
}

// no program calls this: the engine applies each card's settings to its own card
MeasPlaceSettings& MeasScript::GetCardSettingsChain(MeasPlaceSettings& out) const {
    out = MeasPlaceSettings();
    if (Cards.empty()) return out;
    out = Cards.front().Settings;
    MeasPlaceSettings* last = &out;
    for (size_t i = 1; i < Cards.size(); ++i) {
        last->next = std::make_unique<MeasPlaceSettings>(Cards[i].Settings);
        last = last->next.get();
    }
    return out;
}

uint32_t MeasScript::HeaderSize() const {
    return 54 + ScriptParamBlock::kSize + list_size(Relays, &ScriptRelay::StoredSize) +
           list_size(Loops, &ScriptLoop::Size) + list_size(Conditions, &ScriptCondition::StoredSize) +
           stored_size_wstring(ProjectName);
}

ResultCode MeasScript::ReadHeader(Stream& stream) {
    {
        MeasScript defaults;
        defaults.Cards.swap(Cards);
        defaults.Meases.swap(Meases);
        *this = std::move(defaults);
        Cards.clear();
        Meases.clear();
    }
    BlockReader block;
    bool ok = block.Open(stream) && block.ReadU32(CardCount) && block.ReadU32(MeasCount) &&
              block.ReadU32(MeasInterval);
    for (uint8_t& option : Options) ok = ok && block.ReadBool(option);
    ok = ok && block.ReadBytes(OptionBytes.data(), 32) && block.ReadNested(ParamBlock) &&
         read_record_list(block, Relays) && read_record_list(block, Loops) && read_record_list(block, Conditions) &&
         block.ReadBool(SpareFlag) && block.ReadWString(ProjectName) && block.ReadBool(DataLogger) && block.Close();
    return ok ? RC_OK : failure_code(stream, RC_READ);
}

ResultCode MeasScript::Read(Stream& stream) {
    unsigned char versionBytes[4];
    if (!stream.Read(versionBytes, 4)) return failure_code(stream, RC_READ);
    if (plat::load_le<uint32_t>(versionBytes) != kFileVersion) return RC_BAD_VERSION;
    ResultCode result = ReadHeader(stream);
    if (result == RC_OK) result = read_blocks(stream, CardCount, Cards);
    if (result == RC_OK) result = read_blocks(stream, MeasCount, Meases);
    return result;
}

bool MeasScript::WriteHeader(Stream& stream) {
    BlockWriter block;
    return block.Open(stream, HeaderSize()) && block.WriteU32(CardCount) && block.WriteU32(MeasCount) &&
           block.WriteU32(MeasInterval) && block.WriteArray(Options.data(), 4) &&
           block.WriteArray(OptionBytes.data(), 32) && ParamBlock.Write(stream) && write_record_list(block, Relays) &&
           write_record_list(block, Loops) && write_record_list(block, Conditions) && block.WriteU8(SpareFlag) &&
           block.WriteWString(ProjectName) && block.WriteU8(DataLogger) && block.Close();
}

ResultCode MeasScript::Write(Stream& stream) {
    unsigned char versionBytes[4];
    plat::store_le<uint32_t>(versionBytes, kFileVersion);
    if (!stream.Write(versionBytes, 4)) return failure_code(stream, RC_WRITE);
    CardCount = static_cast<uint32_t>(Cards.size());
    MeasCount = static_cast<uint32_t>(Meases.size());
    ParamBlock.TextLength = ScriptParamBlock::kTextSize;
    if (!WriteHeader(stream)) return failure_code(stream, RC_WRITE);
    for (const ScriptCard& card : Cards)
        if (!card.Write(stream)) return failure_code(stream, RC_WRITE);
    for (const ScriptMeas& meas : Meases)
        if (!meas.Write(stream)) return failure_code(stream, RC_WRITE);
    return RC_OK;
}

ResultCode MeasScript::LoadFile(const std::string& path) {
    Clear();
    StreamFile file;
    ResultCode result;
    if (!file.OpenRead(path)) {
        result = failure_code(file, RC_OPEN);
    } else {
        result = Read(file);
        file.Close();
    }
    if (result != RC_OK) Clear();
    return result;
}

ResultCode MeasScript::LoadFromDirectory(const std::string& directory) {
    return LoadFile(path_join(directory, kFileName));
}

ResultCode MeasScript::SaveVerified(const std::string& path) {
    // The script in place is replaced only by a copy that was read back equal,
    // so a failed or damaged save never costs the unit its working script.
    const std::string work = path + kTmpSuffix;
    ResultCode result;
    {
        StreamFile file;
        if (!file.Create(work)) return failure_code(file, RC_OPEN);
        result = Write(file);
        if (!file.Close() && result == RC_OK) result = failure_code(file, RC_WRITE);
    }
    if (result == RC_OK) {
        MeasScript check;
        check.LoadFile(work);
        if (!(check == *this)) result = RC_MISSING;
    }
    if (result == RC_OK && std::rename(work.c_str(), path.c_str()) != 0)
        result = plat::errno_to_result(errno, RC_WRITE);
    if (result != RC_OK) {
        std::error_code ignored;
        std::filesystem::remove(work, ignored);
    }
    return result;
}

void MeasScript::BuildFromProject(const VexelProjectDescription& project,
                                  const std::vector<MeasPlaceSettings>& slotSettings) {
    if (ProjectName.empty()) ProjectName = project.projectName;
    uint32_t highest = 0;
    for (const k2200_item& item : project.items) {
        uint8_t channel = 0;
        if (item.Cell().typeParam.GetChannel1(channel)) highest = std::max<uint32_t>(highest, channel);
    }
    // Numbers a script cannot hold would wrap onto another card's channel:
    // they are left out (the reader skips them already).
    for (const auto& [channel, sensor] : project.sensors) {
        if (channel > VexelProjectDescription::kMaxSensorKey) continue;
        highest = std::max(highest, channel);
    }
    for (const auto& [tacho, settings] : project.tachos) {
        if (tacho > VexelProjectDescription::kMaxTachoKey) continue;
        highest = std::max(highest, tacho * 4);
    }
    const size_t cardsNeeded = highest / 4 + 1;
    while (Cards.size() < cardsNeeded) {
        ScriptCard card;
        const size_t slot = Cards.size();
        if (slot < slotSettings.size()) card.Settings = slotSettings[slot];
        Cards.push_back(std::move(card));
    }
    CardCount = static_cast<uint32_t>(Cards.size());
    for (const auto& [channel, sensor] : project.sensors) {
        if (channel > VexelProjectDescription::kMaxSensorKey) {
            app_log().Logf(0, "Vexel: sensor of channel %u skipped", channel);
            continue;
        }
        ScriptCard& card = Cards[channel / 4];
        const uint32_t k = channel % 4;
        if (card.AcUsed[k] != 0) continue;  // marked by the stored script: kept
        card.AcUsed[k] = 1;
        card.Settings.sensors[k] = sensor;
    }
    for (const auto& [tacho, settings] : project.tachos) {
        if (tacho > VexelProjectDescription::kMaxTachoKey) {
            app_log().Logf(0, "Vexel: tacho %u skipped", tacho);
            continue;
        }
        ScriptCard& card = Cards[tacho];
        if (card.TachoUsed != 0) continue;
        card.TachoUsed = 1;
        card.Settings.tacho = settings;
    }
    for (const k2200_item& item : project.items) {
        ScriptMeas meas;
        meas.Item = item;
        Meases.push_back(std::move(meas));
    }
    MeasCount = static_cast<uint32_t>(Meases.size());
}

bool MeasScript::operator==(const MeasScript& other) const {
    return CardCount == other.CardCount && MeasCount == other.MeasCount && MeasInterval == other.MeasInterval &&
           Options == other.Options && OptionBytes == other.OptionBytes && ParamBlock == other.ParamBlock &&
           lists_equal(Relays, other.Relays) && lists_equal(Loops, other.Loops) &&
           lists_equal(Conditions, other.Conditions) && SpareFlag == other.SpareFlag &&
           ProjectName == other.ProjectName && DataLogger == other.DataLogger && lists_equal(Cards, other.Cards) &&
           lists_equal(Meases, other.Meases);
}

} // namespace k2200
