#include "core/cells/GraphSettings.h"

#include "core/params/GraphPropertiesGlobals.h"

#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"

namespace k2200 {

namespace {

template <typename E>
bool read_enum(BlockReader& b, E& value) {
    uint32_t raw = static_cast<uint32_t>(value);
    if (!b.ReadU32(raw)) return false;
    value = static_cast<E>(raw);
    return true;
}

template <typename E>
bool write_enum(BlockWriter& b, E value) {
    return b.WriteU32(static_cast<uint32_t>(value));
}

bool write_flags(BlockWriter& b, const bool* flags, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (!b.WriteBool(flags[i])) return false;
    return true;
}

bool same(double a, double b) { return equal_or_both_nan(a, b); }

} // namespace

bool read_flags(BlockReader& block, bool* flags, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i)
        if (!block.ReadBool(flags[i])) return false;
    return true;
}

bool read_u32_list(BlockReader& block, std::vector<uint32_t>& values) {
    values.clear();
    uint32_t n = 0;
    if (!block.ReadU32(n)) return false;
    if (n == 0) return true;
    Stream& stream = *block.GetStream();
    const int64_t position = stream.Tell();
    if (position < 0) {
        stream.lastResult = RC_READ;
        return false;
    }
    // Values are read while inside the block: a count beyond its bytes gives
    // what the block holds, never an allocation sized by the count. A block
    // that claims more than the data holds fails as a cut field does.
    const int64_t end = block.EndPosition();
    const int64_t size = stream.Size();
    if (size < end && static_cast<int64_t>(n) * 4 > size - position) {
        stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    const int64_t left = end - position;
    const uint64_t present = left > 0 ? (static_cast<uint64_t>(left) + 3) / 4 : 0;
    values.resize(present < n ? present : n);
    return values.empty() || block.ReadArray(values.data(), static_cast<uint32_t>(values.size()));
}

bool write_u32_list(BlockWriter& block, const std::vector<uint32_t>& values) {
    return block.WriteU32(static_cast<uint32_t>(values.size())) &&
           block.WriteArray(values.data(), static_cast<uint32_t>(values.size()));
}

bool is_code121_valid(uint32_t code) { return code == 0 || code == 1; }

bool GraphSettings::IsCode121Valid() const { return is_code121_valid(code121); }

void GraphSettings::NormaliseCode121() {
    if (!IsCode121Valid()) code121 = 0;
}

void GraphSettings::ClearFlags91() {
    for (int i = 0; i < 5; ++i) flags91[i] = false;
}

ValueTypes GraphSettings::GetValueType(ValueTypes defaultType) const {
    if (valueType != ValueTypes::Undef) return valueType;
    if (defaultType != ValueTypes::Undef) return defaultType;
    return ValueTypes::Rms;
}

bool GraphSettings::operator==(const GraphSettings& o) const {
    return flag4 == o.flag4 && word5 == o.word5 && word9 == o.word9 && word13 == o.word13 && word17 == o.word17 &&
           word21 == o.word21 && same(scale25, o.scale25) && same(scale33, o.scale33) && axeX == o.axeX &&
           axeY == o.axeY && word50 == o.word50 && same(value54, o.value54) && flag62 == o.flag62 &&
           byte63 == o.byte63 && code64 == o.code64 && code68 == o.code68 && flag72 == o.flag72 &&
           word73 == o.word73 && valueType == o.valueType && usePeaksList == o.usePeaksList &&
           flag82 == o.flag82 && same(value83, o.value83) && flags91 == o.flags91 && word97 == o.word97 &&
           word101 == o.word101 && graphLines == o.graphLines && word109 == o.word109 && word113 == o.word113 &&
           word117 == o.word117 && code121 == o.code121 && flags125 == o.flags125 && unit == o.unit &&
           word172 == o.word172 && word176 == o.word176 && same(value180, o.value180) &&
           same(value188, o.value188) && word196 == o.word196 && word200 == o.word200 && word204 == o.word204 &&
           list == o.list;
}

bool GraphSettings::Read(Stream& stream) {
    *this = GraphSettings();
    BlockReader b;
    return b.Open(stream) && b.ReadBool(flag4) && b.ReadU32(word5) && b.ReadU32(word9) && b.ReadU32(word13) &&
           b.ReadU32(word17) && b.ReadU32(word21) && b.ReadF64(scale25) && b.ReadF64(scale33) &&
           read_enum(b, axeX) && read_enum(b, axeY) && b.ReadBool(flag49) && b.ReadU32(word50) &&
           b.ReadF64(value54) && b.ReadBool(flag62) && b.ReadU8(byte63) && b.ReadU32(code64) &&
           b.ReadU32(code68) && b.ReadBool(flag72) && b.ReadU32(word73) && read_enum(b, valueType) &&
           b.ReadBool(usePeaksList) && b.ReadBool(flag82) && b.ReadF64(value83) &&
           read_flags(b, flags91.data(), 6) && b.ReadU32(word97) && b.ReadU32(word101) &&
           read_enum(b, graphLines) && b.ReadU32(word109) && b.ReadU32(word113) && b.ReadU32(word117) &&
           b.ReadU32(code121) && read_flags(b, flags125.data(), 11) && b.ReadNested(unit) && b.ReadU32(word172) &&
           b.ReadU32(word176) && b.ReadF64(value180) && b.ReadF64(value188) && b.ReadU32(word196) &&
           b.ReadU32(word200) && b.ReadU32(word204) && read_u32_list(b, list) && b.Close();
}

bool GraphSettings::Write(Stream& stream) const {
    BlockWriter b;
    return b.Open(stream, GetSerializedSize()) && b.WriteBool(flag4) && b.WriteU32(word5) && b.WriteU32(word9) &&
           b.WriteU32(word13) && b.WriteU32(word17) && b.WriteU32(word21) && b.WriteF64(scale25) &&
           b.WriteF64(scale33) && write_enum(b, axeX) && write_enum(b, axeY) && b.WriteBool(flag49) &&
           b.WriteU32(word50) && b.WriteF64(value54) && b.WriteBool(flag62) && b.WriteU8(byte63) &&
           b.WriteU32(code64) && b.WriteU32(code68) && b.WriteBool(flag72) && b.WriteU32(word73) &&
           write_enum(b, valueType) && b.WriteBool(usePeaksList) && b.WriteBool(flag82) && b.WriteF64(value83) &&
           write_flags(b, flags91.data(), 6) && b.WriteU32(word97) && b.WriteU32(word101) &&
           write_enum(b, graphLines) && b.WriteU32(word109) && b.WriteU32(word113) && b.WriteU32(word117) &&
           b.WriteU32(code121) && write_flags(b, flags125.data(), 11) && unit.Write(stream) &&
           b.WriteU32(word172) && b.WriteU32(word176) && b.WriteF64(value180) && b.WriteF64(value188) &&
           b.WriteU32(word196) && b.WriteU32(word200) && b.WriteU32(word204) && write_u32_list(b, list) &&
           b.Close();
}

std::pair<Unit, Unit> GetFrespAxisUnits(uint32_t code, const Unit& first, const Unit& second,
                                        const GraphPropertiesGlobals* globals) {
    if (!globals || code < 1 || code > 6) return {first, second};
    const Unit force = globals->GetForceUnit();
    const Unit other = code == 1 || code == 4   ? globals->GetAccelerationUnit()
                       : code == 2 || code == 5 ? globals->GetVelocityUnit()
                                                : globals->GetDisplacementUnit();
    return code <= 3 ? std::pair{force, other} : std::pair{other, force};
}

} // namespace k2200
