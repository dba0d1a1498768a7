/*
 * Builds buffers, fakes the surroundings they talk to, and reads and writes data files byte by
 * byte. A test usually stores records through a buffer under headers from Header, then hands the
 * file's bytes to ParseFile and compares offsets and values with what it stored. RawHeader and
 * Doubles go the other way and produce file bytes by hand, so that a buffer can be given input it
 * did not write itself. All of the byte helpers work by shifting, lowest byte first.
 */
#pragma once
// Shared pieces of the buffer tests: measurement items of a type, a project
// that records what buffers tell it, and a parser of data files written from
// the file layout (header offsets, length-prefixed blocks), independent of the
// code under test.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/buffers/DataBuffer.h"
#include "core/buffers/ProjectAnalyserView.h"
#include "core/params/GraphPropertiesGlobals.h"
#include "core/records/ProjectItem.h"
#include "core/streams/Stream.h"

namespace buffertest {

inline k2200::k2200_item MakeItem(k2200::DataType type, uint32_t id) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().typeParam.SetType(type, 0, true);
    return item;
}

// A buffer of class T for an item of the type.
template <class T>
std::unique_ptr<k2200::FinalBuffer<T>> MakeBuffer(k2200::DataType type, uint32_t id = 7) {
    auto b = std::make_unique<k2200::FinalBuffer<T>>();
    // The id given here selects the data file and is stamped into the headers written, so buffers
    // that share a folder need different ids.
    b->SetItem(MakeItem(type, id));
    return b;
}

// Calls that report a change are appended to vectors in call order, and queries answer from public
// fields set by the test. Nothing is fed back: UpdateItem does not alter what FindItem returns.
class RecordingProject : public k2200::ProjectAnalyserView {
public:
    const k2200::k2200_item* FindItem(uint32_t id) const override {
        // The result points into items, so adding to that vector later can leave it dangling. With
        // duplicate ids the first entry wins.
        for (const auto& i : items)
            if (i.id == id) return &i;
        return nullptr;
    }
    int32_t UpdateItem(const k2200::k2200_item& item, bool update) override {
        // The two vectors grow together, so updates[i] and updateFlags[i] describe the same call.
        updates.push_back(item);
        updateFlags.push_back(update);
        return 0;
    }
    int32_t StoreAndSaveItem(const k2200::k2200_item& item, bool other, int32_t) override {
        saved.push_back(item);
        savedOther.push_back(other);
        return saveResult;
    }
    const Json::Value& GetItemJson(uint32_t id) const override {
        // Static because a reference is returned; a local value would be gone before the caller
        // could look at it.
        static const Json::Value none;
        return id == jsonId ? json : none;
    }
    void UpdateItemAlarms(uint32_t id, int32_t a, int32_t b) override { alarms.push_back({int32_t(id), a, b}); }
    bool FindReference(uint32_t id, k2200::Stream*& stream) override {
        referenceAsks.push_back(id);
        // Assigned even when the answer is false, so the caller is left with null and not with its
        // old pointer.
        stream = referenceStream;
        return referenceStream != nullptr;
    }
    void GetBandList(std::vector<k2200::ProjectBandEntry>& out, uint32_t) const override { out = bands; }

    std::vector<k2200::k2200_item> items;
    std::vector<k2200::k2200_item> updates;
    std::vector<bool> updateFlags;
    std::vector<k2200::k2200_item> saved;
    std::vector<bool> savedOther;
    int32_t saveResult = 0;
    uint32_t jsonId = 0;
    Json::Value json;
    std::vector<std::vector<int32_t>> alarms;
    std::vector<uint32_t> referenceAsks;
    k2200::Stream* referenceStream = nullptr;
    std::vector<k2200::ProjectBandEntry> bands;
};

// Graph globals with settable answers.
class FakeGraphGlobals : public k2200::GraphPropertiesGlobals {
public:
    bool IsPhaseRange360() const override { return phase360; }
    int32_t GetDefaultDetectType() const override { return detectType; }
    k2200::Unit GetForceUnit() const override { return force; }
    k2200::Unit GetAccelerationUnit() const override { return acceleration; }
    k2200::Unit GetVelocityUnit() const override { return velocity; }
    k2200::Unit GetDisplacementUnit() const override { return displacement; }

    bool phase360 = false;
    int32_t detectType = 3;
    k2200::Unit force{k2200::kUnitNewton, k2200::kNoPrefix};
    k2200::Unit acceleration{k2200::kUnitG, k2200::kNoPrefix};
    k2200::Unit velocity{k2200::kUnitMeterPerSecond, 5};  // mm/s
    k2200::Unit displacement{k2200::kUnitMeter, 6};      // µm
};

// ---- the file layout, read independently ----

inline uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    // The bytes 39 30 00 00 give 0x3039, or 12345. Without the uint8_t cast, a byte of 0x80 or
    // more would be sign-extended where char is signed and would fill the upper bits with ones.
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return v;
}
inline int64_t I64(const std::string& b, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | uint8_t(b[at + size_t(i)]);
    return int64_t(v);
}
inline double F64(const std::string& b, size_t at) {
    uint64_t v = uint64_t(I64(b, at));
    double d;
    // Copies the bit pattern; a cast would convert the integer's numeric value instead.
    std::memcpy(&d, &v, 8);
    return d;
}

// start and dataStart are offsets into the whole file, which lets a test check that records touch
// and where a cut has to fall.
struct RawRecord {
    size_t start = 0;
    uint32_t itemId = 0;
    int64_t time = 0;
    int64_t startTime = 0;
    uint8_t avgByte = 0;
    uint8_t flags[3] = {0, 0, 0};
    uint32_t count = 0;
    uint32_t dataSize = 0;
    uint32_t status = 0;
    uint32_t avgCount = 0;
    uint32_t word127 = 0;
    std::vector<uint32_t> blockLengths;  // as their length words say
    size_t dataStart = 0;
    std::string data;
};

// Records until the bytes end; stops (ok false) at a record cut short.
inline std::vector<RawRecord> ParseFile(const std::string& b, bool* ok = nullptr) {
    // Complete records in front of the damage are still returned, so only ok tells a damaged file
    // from a whole one. Empty input gives no records and ok true.
    std::vector<RawRecord> out;
    size_t at = 0;
    if (ok) *ok = true;
    while (at < b.size()) {
        RawRecord r;
        r.start = at;
        // U32 and I64 do no range checks, so the full fixed header of 131 bytes must be present
        // before any field is read.
        if (b.size() - at < 131) {
            if (ok) *ok = false;
            break;
        }
        r.itemId = U32(b, at);
        r.time = I64(b, at + 4);
        r.startTime = I64(b, at + 12);
        r.avgByte = uint8_t(b[at + 24]);
        for (int i = 0; i < 3; ++i) r.flags[i] = uint8_t(b[at + 29 + size_t(i)]);
        r.count = U32(b, at + 53);
        r.dataSize = U32(b, at + 57);
        r.status = U32(b, at + 61);
        r.avgCount = U32(b, at + 87);
        r.word127 = U32(b, at + 127);
        at += 131;
        bool cut = false;
        for (int i = 0; i < 3 && !cut; ++i) {
            if (!r.flags[i]) continue;
            if (b.size() - at < 4) {
                cut = true;
                break;
            }
            const uint32_t len = U32(b, at);
            r.blockLengths.push_back(len);
            // The length counts its own word: 40 means 4 bytes of length and 36 of content. A
            // length of 0 would make the next block start at the same position again.
            if (len < 4 || b.size() - at < len) cut = true;
            else at += len;
        }
        // Must come before substr, which would silently return a shorter string for a cut record.
        if (cut || b.size() - at < r.dataSize) {
            if (ok) *ok = false;
            break;
        }
        r.dataStart = at;
        r.data = b.substr(at, r.dataSize);
        at += r.dataSize;
        out.push_back(std::move(r));
    }
    return out;
}

// A header of the given time with the given count (other fields 0, word 127 1).
inline k2200::MeasHeader Header(int64_t time, uint32_t count, uint32_t status = 0) {
    k2200::MeasHeader h;
    h.timeStamp = time;
    h.startTime = time;
    h.valueCount = count;
    h.status = status;
    return h;
}

// The 131 bytes of a header, written by hand (for hand-made files).
inline std::string RawHeader(uint32_t itemId, int64_t time, uint32_t count, uint32_t dataSize,
                             uint8_t byte86 = 0, uint32_t word127 = 1) {
    // Bytes not set below stay zero, including the block flags at 29 to 31, so the values of a
    // hand-made record start right at byte 131.
    std::string h(131, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    auto put64 = [&](size_t at, int64_t v) {
        for (int i = 0; i < 8; ++i) h[at + size_t(i)] = char((uint64_t(v) >> (8 * i)) & 0xFF);
    };
    put32(0, itemId);
    put64(4, time);
    put64(12, time);
    put32(53, count);
    put32(57, dataSize);
    h[86] = char(byte86);
    put32(127, word127);
    return h;
}

// Matches what F64 reads: 1.5 has the bits 0x3FF8000000000000 and becomes six zero bytes, then F8
// 3F.
inline std::string Doubles(const std::vector<double>& v) {
    std::string s;
    for (double d : v) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        for (int i = 0; i < 8; ++i) s.push_back(char((u >> (8 * i)) & 0xFF));
    }
    return s;
}

} // namespace buffertest
