/*
 * Keeps one measurement's item description together with its last reading (header and payload),
 * and loads the limit and OPC name tables from UTF-16 JSON files. An engine block enters through
 * SetEngineReading, which unpacks it into the header, the item's type parameters and the payload;
 * GetReading packs header and payload into a length-prefixed record that SetReading can unpack
 * again. Item, header, payload and validity flag are shared between callers under lock_, while
 * freshness rests on a tick value and a flag that are read without it. The table loaders turn an
 * unreadable or malformed file into an empty table.
 */
#include "server/data/ServerMeas.h"

#include <json/json.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/cells/DataCellTypeParam.h"
#include "core/json/Json.h"
#include "core/streams/StreamMem.h"
#include "platform/ByteOrder.h"
#include "platform/Encoding.h"
#include "platform/Time.h"

namespace k2200::service {
namespace {

// Header status bits of the ICP errors of channels 1, 2 and 3.
constexpr uint32_t kIcpErrorBits = 0x4 | 0x8 | 0x20;
// A reading fetched 499 ms ago is still fresh, one fetched 500 ms ago is stale.
constexpr uint32_t kFreshMs = 500;

std::string auto_name(const k2200_item& item) {
    char buffer[k2200_item::kAutoNameCapacity + 1] = {};
    item.MakeAutoName(buffer, 256, true);
    return std::string(buffer, ::strnlen(buffer, 255));
}

// A parse error gives a null value, which fails the callers' isArray test and so ends as an empty
// table.
Json::Value parse_utf16_json(std::string_view fileBytes) {
    const std::string text = plat::utf16le_bytes_to_utf8(fileBytes);
    Json::Value root;
    std::string error;
    if (!json_parse_text(error, text.data(), text.data() + text.size(), root)) return Json::Value();
    return root;
}

std::string member_text(const Json::Value& object, const char* key) {
    std::string out;
    if (const Json::Value* v = json_find(object, key)) json_get_string(*v, out);
    return out;
}

// A file that cannot be opened looks the same as an empty one to the callers.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

MeasClass MeasClassForType(int32_t dataType) {
    switch (dataType) {
    case 1: case 6: case 12: case 15: case 17: case 18: case 20: case 53: return MeasClass::Double;
    case 9: return MeasClass::OrdA;
    case 10: return MeasClass::APS;
    case 23: return MeasClass::Korim;
    default: return MeasClass::Generic;
    }
}

// The field must have room for kNameFieldSize bytes. Zeroing all of it and copying at most one
// byte less keeps a terminating zero after the longest name.
void WriteNameField(uint8_t* field, std::string_view name) {
    std::memset(field, 0, kNameFieldSize);
    // A cut inside a character would leave text the reader cannot decode.
    const size_t n = plat::utf8_prefix_length(name, kNameFieldSize - 1);
    std::memcpy(field, name.data(), n);
}

// ---- IK58Meas -----------------------------------------------------------------

IK58Meas::IK58Meas(const k2200_item& item) : item_(item), name_(auto_name(item)) {}

// The lock is needed because SetEngineReading can replace the type parameters while another thread
// asks.
int32_t IK58Meas::DataType() const {
    std::lock_guard<std::mutex> hold(lock_);
    return int32_t(item_.Cell().typeParam.type);
}

bool IK58Meas::GetItemRecord(std::vector<uint8_t>& out) const {
    std::lock_guard<std::mutex> hold(lock_);
    out.clear();
    StreamMem stream;
    stream.OpenVector(&out);
    if (!item_.Write(stream)) {
        // The stream writes straight into out, so a failed write may have left part of a record
        // there.
        out.clear();
        return false;
    }
    return true;
}

bool IK58Meas::GetReading(std::vector<uint8_t>& out) const {
    std::lock_guard<std::mutex> hold(lock_);
    out.clear();
    if (!readingValid_) return false;
    // Layout: 4-byte header length, header, 4-byte payload length, payload. With the 131-byte
    // header and 10 payload bytes the record has 149 bytes, the second length at offset 135 and
    // the payload at 139.
    out.assign(8 + MeasHeader::kSize + payload_.size(), 0);
    plat::store_le<uint32_t>(out.data(), MeasHeader::kSize);
    uint8_t header[MeasHeader::kSize];
    header_.ToBytes(header);
    std::memcpy(out.data() + 4, header, MeasHeader::kSize);
    plat::store_le<uint32_t>(out.data() + 4 + MeasHeader::kSize, uint32_t(payload_.size()));
    if (!payload_.empty()) std::memcpy(out.data() + 8 + MeasHeader::kSize, payload_.data(), payload_.size());
    return true;
}

bool IK58Meas::SetReading(const uint8_t* data, size_t length) {
    std::lock_guard<std::mutex> hold(lock_);
    // Validity is dropped first, so a rejected block leaves the old header and payload in place
    // but no longer valid.
    readingValid_ = false;
    if (!data || length < 4) return false;
    const int32_t h = plat::load_le<int32_t>(data);
    // The header field holds 131 bytes; a longer header is no reading of ours.
    if (h > int32_t(MeasHeader::kSize)) return false;
    // A zero or negative header length means that no header follows; the stored one then stays as
    // it is.
    const size_t headerBytes = h > 0 ? size_t(h) : 0;
    if (length < 8 + headerBytes) return false;
    const int32_t p = plat::load_le<int32_t>(data + 4 + headerBytes);
    if (p < 0) return false;
    // The check above guarantees that this subtraction cannot wrap below zero.
    if (p > 0 && length - 8 - headerBytes < size_t(p)) return false;
    if (headerBytes > 0) {
        uint8_t bytes[MeasHeader::kSize];
        // Starting from the current header lets a shorter one replace just its leading bytes:
        // after a 61-byte header, the status at offset 61 keeps its old value.
        header_.ToBytes(bytes);
        std::memcpy(bytes, data + 4, headerBytes);
        header_.FromBytes(bytes);
    }
    payload_.assign(data + 8 + headerBytes, data + 8 + headerBytes + p);
    readingValid_ = true;
    return true;
}

void IK58Meas::SetNoData() {
    std::lock_guard<std::mutex> hold(lock_);
    header_.status |= kStatusNoData;
    payload_.clear();
    // Marked valid so that GetReading hands out the header with the no-data bit instead of
    // failing.
    readingValid_ = true;
}

// Both parts are copied under one lock, so they belong to the same reading. They are copied even
// when the result is false.
bool IK58Meas::CopyReading(MeasHeader& header, std::vector<uint8_t>& payload) const {
    std::lock_guard<std::mutex> hold(lock_);
    header = header_;
    payload = payload_;
    return readingValid_;
}

MeasHeader IK58Meas::Header() const {
    std::lock_guard<std::mutex> hold(lock_);
    return header_;
}

bool IK58Meas::ReadingValid() const {
    std::lock_guard<std::mutex> hold(lock_);
    return readingValid_;
}

// ---- CK58ServerMeas -------------------------------------------------------------

CK58ServerMeas::CK58ServerMeas(const k2200_item& item, MeasClass measClass, TickSource ticks)
    : IK58Meas(item), class_(measClass), ticks_(ticks ? std::move(ticks) : TickSource(plat::tick_count)),
      limit_(invalid_value()) {}

// The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives 32 ms.
bool CK58ServerMeas::IsFresh() const {
    // Never updated: stale whatever the tick count says.
    return everUpdated_.load() && uint32_t(ticks_() - lastUpdate_.load()) < kFreshMs;
}

void CK58ServerMeas::MarkFetched() {
    // The tick is stored before the flag, so a thread that sees the flag set never compares with
    // an unset tick.
    lastUpdate_ = ticks_();
    everUpdated_ = true;
}

// The caller must hold lock_. Clearing engineReadingStored_ keeps a later keepOld call from
// preserving this state as if it were a reading.
void CK58ServerMeas::MarkNotAvailable(bool dropPayload) {
    if (dropPayload) payload_.clear();
    engineReadingStored_ = false;
    header_.status = kStatusNotAvailable;
}

bool CK58ServerMeas::SetEngineReading(const uint8_t* data, size_t length, size_t& consumed, bool keepOld) {
    // Done before any check, so a failed block also counts as fetched and the measurement is not
    // stale again until kFreshMs has passed.
    MarkFetched();
    std::lock_guard<std::mutex> hold(lock_);
    consumed = 0;
    if (!data || length < MeasHeader::kSize) {
        header_ = MeasHeader();
        const plat::FileTime utc = plat::filetime_now();
        plat::FileTime now = utc;
        if (!plat::utc_to_local(utc, now)) now = utc;
        header_.timeStamp = now;
        header_.startTime = now;
        MarkNotAvailable(true);
        readingValid_ = false;
        return false;
    }
    const uint32_t newStatus = plat::load_le<uint32_t>(data + 61);
    // With keepOld, a stored reading of a published measurement gives way only to status 0 or one
    // with an ICP error bit: 0x10 keeps the old reading, 0x14 replaces it. When the old one is
    // kept, consumed stays 0.
    if (keepOld && engineReadingStored_ && Published() && newStatus != 0 && (newStatus & kIcpErrorBits) == 0)
        return true;
    payload_.clear();
    uint8_t bytes[MeasHeader::kSize];
    std::memcpy(bytes, data, MeasHeader::kSize);
    header_.FromBytes(bytes);
    engineReadingStored_ = true;
    consumed = MeasHeader::kSize;

    StreamMem stream;
    const size_t rest = length - MeasHeader::kSize;
    DataCellTypeParam& params = item_.Cell().typeParam;
    // Parsed into a copy, so a failed read leaves the item's own parameters unchanged.
    DataCellTypeParam read = params;
    if (rest == 0 || !stream.OpenReadOnly(data + MeasHeader::kSize, uint32_t(rest)) || !read.Read(stream)) {
        readingValid_ = false;
        MarkNotAvailable(false);
        return false;
    }
    params = std::move(read);
    consumed += size_t(stream.Tell());
    const size_t payloadLength = header_.dataSize;
    // The payload length comes from the block's own header, so it is checked against the bytes
    // left after header and parameters before anything is copied.
    if (length - consumed < payloadLength) {
        MarkNotAvailable(false);
        return false;
    }
    readingValid_ = true;
    payload_.assign(data + consumed, data + consumed + payloadLength);
    consumed += payloadLength;
    return true;
}

// ---- limits and OPC names ---------------------------------------------------------

std::vector<LimitLine> ParseLimitLines(std::string_view fileBytes) {
    std::vector<LimitLine> lines;
    const Json::Value root = parse_utf16_json(fileBytes);
    if (!root.isArray()) return lines;
    for (const Json::Value& element : root) {
        if (!element.isObject()) continue;
        LimitLine line;
        if (const Json::Value* lim = json_find(element, "LIM")) json_get_double(*lim, line.lim);
        line.line = member_text(element, "LINE");
        line.unit = member_text(element, "UNIT");
        lines.push_back(std::move(line));
    }
    return lines;
}

std::map<std::string, std::string> ParseOpcNames(std::string_view fileBytes) {
    std::map<std::string, std::string> names;
    const Json::Value root = parse_utf16_json(fileBytes);
    if (!root.isArray()) return names;
    for (const Json::Value& element : root) {
        if (!element.isObject()) continue;
        // When an ORIG name occurs twice, the later entry wins.
        names[member_text(element, "ORIG")] = member_text(element, "NEW");
    }
    return names;
}

std::vector<LimitLine> LoadLimitLines(const std::string& path) { return ParseLimitLines(file_bytes(path)); }

std::map<std::string, std::string> LoadOpcNames(const std::string& path) { return ParseOpcNames(file_bytes(path)); }

// The first match wins. The pointer refers into lines and lasts only as long as that vector is
// unchanged.
const LimitLine* FindLimitLine(const std::vector<LimitLine>& lines, std::string_view name) {
    for (const LimitLine& line : lines)
        if (line.line == name) return &line;
    return nullptr;
}

std::string OpcNameFor(const std::map<std::string, std::string>& names, const std::string& name, bool removeIdPrefix) {
    const auto it = names.find(name);
    if (it == names.end()) return {};
    std::string out = it->second;
    const size_t underscore = out.find('_');
    // Only a prefix of one to four characters before the first underscore is removed: "K12_Level"
    // becomes "Level", while "_Level" and "Speed_1" stay whole.
    if (removeIdPrefix && underscore != std::string::npos && underscore >= 1 && underscore <= 4)
        out.erase(0, underscore + 1);
    return out;
}

} // namespace k2200::service
