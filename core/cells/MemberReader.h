#pragma once
// The field visitor that reads a member of a cell record from its nested
// block (see CellMembers.h). Each field is read only while the block has bytes
// left; a field cut short by the end of the data fails with 20. The steps of
// the walk (Then) run only while reading succeeds. Internal to core/cells.
#include <type_traits>

#include "core/cells/CellMembers.h"
#include "core/streams/BlockReader.h"

namespace k2200::cells_detail {

class MemberReader {
public:
    MemberReader(BlockReader& reader, DataType type) : r_(reader), type_(type) {}

    bool ok = true;

    DataType Type() const { return type_; }

    template <class T>
    void operator()(T& field) {
        if (!ok) return;
        if constexpr (std::is_same_v<T, bool>) {
            ok = r_.ReadBool(field);
        } else if constexpr (std::is_enum_v<T>) {
            static_assert(sizeof(T) == 4);
            int32_t stored = static_cast<int32_t>(field);
            ok = r_.ReadI32(stored);
            field = static_cast<T>(stored);
        } else if constexpr (std::is_same_v<T, uint8_t>) {
            ok = r_.ReadU8(field);
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            ok = r_.ReadU16(field);
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            ok = r_.ReadU32(field);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            ok = r_.ReadI32(field);
        } else if constexpr (std::is_same_v<T, float>) {
            ok = r_.ReadF32(field);
        } else {
            static_assert(std::is_same_v<T, double>);
            ok = r_.ReadF64(field);
        }
    }

    template <class Record>
    void Nested(Record& record) {
        if (ok) ok = r_.ReadNested(record);
    }

    void Obsolete(uint32_t& length) {
        if (ok) ok = r_.SkipBlock(length);
    }

    template <class F>
    void Then(F step) {
        if (ok) step();
    }

private:
    BlockReader& r_;
    DataType type_;
};

// Older blocks stored the number of averages only in the byte: a count below
// 2 takes the byte's value, and the byte becomes 1.
template <class M>
void fix_averages(M& m) {
    if constexpr (requires { m.avgnum; m.avgnum_old; }) {
        if (m.avgnum < 2) {
            m.avgnum = m.avgnum_old;
            m.avgnum_old = 1;
        }
    }
}

// The member's nested block, read over the member's current values.
template <class M>
bool read_member_block(Stream& stream, M& member, DataType type) {
    BlockReader block;
    if (!block.Open(stream)) {
        if (stream.lastResult == RC_END_OF_DATA) stream.lastResult = RC_SIZE_MISMATCH;
        return false;
    }
    MemberReader reader(block, type);
    member.Fields(reader);
    if (!reader.ok) return false;
    fix_averages(member);
    return block.Close();
}

} // namespace k2200::cells_detail
