#include "core/records/ProjectItem.h"

#include <algorithm>
#include <cstring>

#include "core/numeric/NumericHelpers.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/text/CodePages.h"
#include "platform/ByteOrder.h"

namespace k2200 {

namespace {

bool fail(Stream& stream, ResultCode code) {
    stream.lastResult = code;
    return false;
}

// A held body is a whole block: at least its length word, which gives its size.
bool is_whole_block(const std::vector<uint8_t>& block) {
    return block.size() >= 4 && plat::load_le<uint32_t>(block.data()) == block.size();
}

// Reads a nested block as its bytes. Its length must lie inside the enclosing
// block and the data before anything is sized by it.
bool read_block_bytes(BlockReader& outer, std::vector<uint8_t>& bytes) {
    Stream& stream = *outer.GetStream();
    const int64_t start = stream.Tell();
    if (start < 0) return fail(stream, RC_READ);
    uint8_t word[4];
    if (!stream.Read(word, 4))
        return fail(stream, stream.lastResult == RC_END_OF_DATA ? RC_SIZE_MISMATCH : stream.lastResult);
    const uint32_t length = plat::load_le<uint32_t>(word);
    const int64_t end = start + static_cast<int64_t>(length);
    if (length < 4 || end > outer.EndPosition() || end > stream.Size()) return fail(stream, RC_SIZE_MISMATCH);
    bytes.assign(word, word + 4);
    bytes.resize(length);
    if (length > 4 && !stream.Read(bytes.data() + 4, length - 4))
        return fail(stream, stream.lastResult == RC_END_OF_DATA ? RC_SIZE_MISMATCH : stream.lastResult);
    return true;
}

} // namespace

const std::vector<uint8_t>& k2200_item::EmptyBodyBlock() {
    static const std::vector<uint8_t> block{4, 0, 0, 0};
    return block;
}

const k2200_item& k2200_item::Default() {
    static const k2200_item item;
    return item;
}

uint32_t k2200_item::BodySize() const {
    switch (kind) {
        case kItemRoot: return 4;
        case kItemMachine: return 5;
        case kItemMeasPlace: return static_cast<uint32_t>(measPlaceBlock.size());
        case kItemMeasurement: return static_cast<uint32_t>(cellBlock.size());
        default: return 0;
    }
}

uint32_t k2200_item::StoredSize() const {
    return kFixedSize + BodySize() + 1 + (hasExtra ? extra.StoredSize() : 0);
}

bool k2200_item::Read(Stream& stream) {
    *this = Default();
    BlockReader block;
    if (!block.Open(stream) || !block.ReadU32(id) || !block.ReadBytes(name, kNameSize) ||
        !block.ReadU32(parentId) || !block.ReadU32(auxId) || !block.ReadU32(cellId) ||
        !block.ReadU32(auxValue))
        return false;

    if (block.HasMore()) {
        BlockReader kindBlock;
        if (!kindBlock.Open(stream) || !kindBlock.ReadU32(kind)) return false;
        const bool body = kindBlock.HasMore();
        switch (kind) {
            case kItemRoot:
                if (body) {
                    BlockReader rootBlock;
                    if (!rootBlock.Open(stream) || !rootBlock.Close()) return false;
                }
                break;
            case kItemMachine:
                if (body) {
                    BlockReader machineBlock;
                    if (!machineBlock.Open(stream) || !machineBlock.ReadU8(machineValue) ||
                        !machineBlock.Close())
                        return false;
                }
                break;
            case kItemMeasPlace:
                if (body && !read_block_bytes(kindBlock, measPlaceBlock)) return false;
                break;
            case kItemMeasurement:
                if (body && !read_block_bytes(kindBlock, cellBlock)) return false;
                break;
            default:
                return fail(stream, RC_UNKNOWN_LEVEL);
        }
        if (!kindBlock.Close()) return false;
    }

    if (!block.ReadU32(codePage)) return false;
    hasExtra = 0;
    if (block.HasMore() && !block.ReadBool(hasExtra)) return false;
    if (hasExtra && !block.ReadNested(extra)) return false;
    return block.Close();
}

bool k2200_item::Write(Stream& stream) const {
    if (kind > kItemMeasurement) return fail(stream, RC_UNKNOWN_LEVEL);
    const std::vector<uint8_t>* held = kind == kItemMeasPlace     ? &measPlaceBlock
                                       : kind == kItemMeasurement ? &cellBlock
                                                                  : nullptr;
    if (held && !is_whole_block(*held)) return fail(stream, RC_SIZE_MISMATCH);

    BlockWriter block;
    if (!block.Open(stream, StoredSize()) || !block.WriteU32(id) || !block.WriteRaw(name, kNameSize) ||
        !block.WriteU32(parentId) || !block.WriteU32(auxId) || !block.WriteU32(cellId) ||
        !block.WriteU32(auxValue))
        return false;

    BlockWriter kindBlock;
    if (!kindBlock.Open(stream, BodySize() + 8) || !kindBlock.WriteU32(kind)) return false;
    if (held) {
        if (!kindBlock.WriteRaw(held->data(), static_cast<uint32_t>(held->size()))) return false;
    } else {
        BlockWriter body;
        if (!body.Open(stream, BodySize())) return false;
        if (kind == kItemMachine && !body.WriteU8(machineValue)) return false;
        if (!body.Close()) return false;
    }
    if (!kindBlock.Close()) return false;

    if (!block.WriteU32(codePage) || !block.WriteU8(hasExtra)) return false;
    if (hasExtra && !extra.Write(stream)) return false;
    return block.Close();
}

bool k2200_item::Equals(const k2200_item& other) const {
    if (id != other.id || std::strncmp(name, other.name, kNameSize) != 0 || parentId != other.parentId ||
        auxId != other.auxId || cellId != other.cellId || auxValue != other.auxValue || kind != other.kind)
        return false;
    switch (kind) {
        case kItemMachine:
            if (machineValue != other.machineValue) return false;
            break;
        case kItemMeasPlace:
            if (measPlaceBlock != other.measPlaceBlock) return false;
            break;
        case kItemMeasurement:
            if (cellBlock != other.cellBlock) return false;
            break;
        default:
            break;
    }
    if (codePage != other.codePage || hasExtra != other.hasExtra) return false;
    return !hasExtra || extra == other.extra;
}

std::string k2200_item::GetName() const {
    return narrow_to_cstring(std::string_view(name, strnlen(name, kNameSize)), static_cast<int32_t>(codePage));
}

void k2200_item::SetName(std::string_view narrow, uint32_t textCodePage) {
    codePage = textCodePage;
    std::memset(name, 0, kNameSize);
    const size_t n = std::min(narrow.find('\0') == std::string_view::npos ? narrow.size() : narrow.find('\0'),
                              kNameSize - 1);
    std::memcpy(name, narrow.data(), n);
}

} // namespace k2200
