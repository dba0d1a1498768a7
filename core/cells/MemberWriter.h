/*
 * Writes a member as a length-prefixed block in two passes over one Fields walk. member_block_size
 * runs the walk with MemberSizer to total the bytes; write_member_block opens the block with that
 * total and runs the walk again with MemberWriter. Both visitors must therefore agree on the bytes
 * of each field, nested record and obsolete block, or the announced length would not fit what
 * follows it. Nested records with a Fields walk go back through write_member_block and are sized
 * again there.
 */
#pragma once
// The field visitors that write a member of a cell record as its nested block
// and give that block's length in advance (see CellMembers.h). Each field is
// written at its own width; the reader's steps (Then) do nothing here; the
// blocks older versions stored are written empty. Internal to core/cells.
#include <type_traits>

#include "core/cells/CellMembers.h"
#include "core/streams/BlockWriter.h"

namespace k2200::cells_detail {

template <class T>
constexpr uint32_t field_width() {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, uint8_t>) {
        return 1;
    } else if constexpr (std::is_enum_v<T>) {
        // MemberWriter sends enums through WriteI32, so an enum of another width must not compile
        // here.
        static_assert(sizeof(T) == 4);
        return 4;
    } else {
        static_assert(std::is_arithmetic_v<T>);
        return sizeof(T);
    }
}

// Declared ahead because nested_size and member_block_size call each other through MemberSizer.
template <class M>
uint32_t member_block_size(M& member, DataType type);

// The length of a nested record's block.
template <class R>
uint32_t nested_size(R& record, DataType type) {
    if constexpr (requires { record.Fields(std::declval<class MemberSizer&>()); }) {
        return member_block_size(record, type);
    } else if constexpr (requires { R::SerializedSize(); }) {
        // Tried before kSerializedSize because a record can have both: OrdersParam stores 6 bytes
        // but gives 8 for its size in memory, and 8 would make the enclosing length wrong.
        return R::SerializedSize();
    } else if constexpr (requires { R::GetBlockLength(); }) {
        return R::GetBlockLength();
    } else {
        return R::kSerializedSize;
    }
}

class MemberSizer {
public:
    explicit MemberSizer(DataType type) : type_(type) {}
    DataType Type() const { return type_; }

    uint32_t length = 4;  // the length word

    template <class T>
    void operator()(T&) {
        // A member with a bool, a uint16_t and a double comes to 4 + 1 + 2 + 8 = 15.
        length += field_width<T>();
    }
    template <class R>
    void Nested(R& record) {
        length += nested_size(record, type_);
    }
    // An empty block counts as its bare length word, the counterpart of WriteEmptyBlock in
    // MemberWriter.
    void Obsolete(uint32_t&) { length += 4; }
    template <class F>
    void Then(F) {}

private:
    DataType type_;
};

template <class M>
uint32_t member_block_size(M& member, DataType type) {
    MemberSizer sizer(type);
    member.Fields(sizer);
    return sizer.length;
}

class MemberWriter {
public:
    MemberWriter(BlockWriter& writer, DataType type) : w_(writer), type_(type) {}
    DataType Type() const { return type_; }

    bool ok = true;

    template <class T>
    void operator()(T& field) {
        // After the first failure the rest of the walk writes nothing, and ok keeps the failure
        // for write_member_block.
        if (!ok) return;
        if constexpr (std::is_same_v<T, bool>) {
            ok = w_.WriteBool(field);
        } else if constexpr (std::is_enum_v<T>) {
            ok = w_.WriteI32(static_cast<int32_t>(field));
        } else if constexpr (std::is_same_v<T, uint8_t>) {
            ok = w_.WriteU8(field);
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            ok = w_.WriteU16(field);
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            ok = w_.WriteU32(field);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            ok = w_.WriteI32(field);
        } else if constexpr (std::is_same_v<T, float>) {
            ok = w_.WriteF32(field);
        } else {
            static_assert(std::is_same_v<T, double>);
            ok = w_.WriteF64(field);
        }
    }

    template <class R>
    void Nested(R& record);

    void Obsolete(uint32_t&) {
        if (ok) ok = w_.WriteEmptyBlock();
    }
    template <class F>
    void Then(F) {}

private:
    BlockWriter& w_;
    DataType type_;
};

// The member's nested block.
template <class M>
bool write_member_block(Stream& stream, M& member, DataType type) {
    BlockWriter block;
    if (!block.Open(stream, member_block_size(member, type))) return false;
    MemberWriter writer(block, type);
    member.Fields(writer);
    return writer.ok && block.Close();
}

template <class R>
void MemberWriter::Nested(R& record) {
    if (!ok) return;
    if constexpr (requires { record.Fields(*this); }) {
        // Goes straight to the stream beneath the open block; the enclosing length already
        // includes these bytes through MemberSizer::Nested.
        ok = write_member_block(*w_.GetStream(), record, type_);
    } else {
        ok = record.Write(*w_.GetStream());
    }
}

} // namespace k2200::cells_detail
