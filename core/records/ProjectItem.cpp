#include "core/records/ProjectItem.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <json/value.h>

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

} // namespace

// ---- ItemSettings -------------------------------------------------------------

bool ItemSettings::operator==(const ItemSettings& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case kItemMachine: return machine.machineValue == o.machine.machineValue;
        case kItemMeasPlace: return measPlace == o.measPlace;
        case kItemMeasurement: return cell == o.cell;
        default: return true;
    }
}

uint32_t ItemSettings::BodySize() const {
    switch (kind) {
        case kItemRoot: return 4;
        case kItemMachine: return 5;
        case kItemMeasPlace: return measPlace.GetSerializedSize();
        case kItemMeasurement: return cell.GetSerializedSize();
        default: return 0;
    }
}

namespace {

bool read_settings(BlockReader& outer, ItemSettings& settings) {
    Stream& stream = *outer.GetStream();
    BlockReader kindBlock;
    if (!kindBlock.Open(stream) || !kindBlock.ReadU32(settings.kind)) return false;
    const bool body = kindBlock.HasMore();
    switch (settings.kind) {
        case kItemRoot:
            if (body) {
                BlockReader rootBlock;
                if (!rootBlock.Open(stream) || !rootBlock.Close()) return false;
            }
            break;
        case kItemMachine:
            if (body) {
                BlockReader machineBlock;
                if (!machineBlock.Open(stream) || !machineBlock.ReadU8(settings.machine.machineValue) ||
                    !machineBlock.Close())
                    return false;
            }
            break;
        case kItemMeasPlace:
            if (!kindBlock.ReadNested(settings.measPlace)) return false;
            break;
        case kItemMeasurement:
            if (!kindBlock.ReadNested(settings.cell)) return false;
            break;
        default:
            return fail(stream, RC_UNKNOWN_LEVEL);
    }
    return kindBlock.Close();
}

bool write_settings(Stream& stream, const ItemSettings& settings) {
    BlockWriter kindBlock;
    if (!kindBlock.Open(stream, settings.BodySize() + 8) || !kindBlock.WriteU32(settings.kind)) return false;
    switch (settings.kind) {
        case kItemMeasPlace:
            if (!settings.measPlace.Write(stream)) return false;
            break;
        case kItemMeasurement:
            if (!settings.cell.Write(stream)) return false;
            break;
        default: {
            BlockWriter body;
            if (!body.Open(stream, settings.BodySize())) return false;
            if (settings.kind == kItemMachine && !body.WriteU8(settings.machine.machineValue)) return false;
            if (!body.Close()) return false;
        }
    }
    return kindBlock.Close();
}

} // namespace

// ---- k2200_item ----------------------------------------------------------------

const k2200_item& k2200_item::Default() {
    static const k2200_item item;
    return item;
}

uint32_t k2200_item::StoredSize() const {
    return kFixedSize + settings.BodySize() + 1 + (hasExtra ? extra.StoredSize() : 0);
}

bool k2200_item::Read(Stream& stream) {
    *this = Default();
    BlockReader block;
    if (!block.Open(stream) || !block.ReadU32(id) || !block.ReadBytes(name, kNameSize) ||
        !block.ReadU32(parentId) || !block.ReadU32(auxId) || !block.ReadU32(cellId) ||
        !block.ReadU32(auxValue))
        return false;
    if (block.HasMore() && !read_settings(block, settings)) return false;
    if (!block.ReadU32(codePage)) return false;
    hasExtra = 0;
    if (block.HasMore() && !block.ReadBool(hasExtra)) return false;
    if (hasExtra && !block.ReadNested(extra)) return false;
    return block.Close();
}

bool k2200_item::Write(Stream& stream) const {
    if (settings.kind > kItemMeasurement) return fail(stream, RC_UNKNOWN_LEVEL);
    BlockWriter block;
    if (!block.Open(stream, StoredSize()) || !block.WriteU32(id) || !block.WriteRaw(name, kNameSize) ||
        !block.WriteU32(parentId) || !block.WriteU32(auxId) || !block.WriteU32(cellId) ||
        !block.WriteU32(auxValue) || !write_settings(stream, settings))
        return false;
    if (!block.WriteU32(codePage) || !block.WriteU8(hasExtra)) return false;
    if (hasExtra && !extra.Write(stream)) return false;
    return block.Close();
}

bool k2200_item::Equals(const k2200_item& other) const {
    if (id != other.id || std::strncmp(name, other.name, kNameSize) != 0 || parentId != other.parentId ||
        auxId != other.auxId || cellId != other.cellId || auxValue != other.auxValue || settings != other.settings)
        return false;
    if (codePage != other.codePage || hasExtra != other.hasExtra) return false;
    return !hasExtra || extra == other.extra;
}

Json::Value k2200_item::GetLimits() const {
    if (!extensionDoc || !extensionDoc->isObject() || !extensionDoc->isMember("limits")) return Json::Value();
    const Json::Value& limits = (*extensionDoc)["limits"];
    const std::string key = std::to_string(id);
    if (!limits.isObject() || !limits.isMember(key)) return Json::Value();
    return limits[key];
}

void make_default_measplace_item(k2200_item& item) {
    item = k2200_item::Default();
    item.settings.kind = kItemMeasPlace;
    item.settings.measPlace = MeasPlaceSettings();
}

void make_default_measurement_item(k2200_item& item) {
    item = k2200_item::Default();
    item.settings.kind = kItemMeasurement;
    item.settings.cell = DataCell();
    item.settings.cell.typeParam = DataCellTypeParam::Default();
    item.settings.cell.graph = GraphSettings();
    item.settings.cell.valid = true;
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
