#pragma once
// The binary encoding of the built-in types: explicit little-endian, every
// length and count checked against the bytes left before anything is sized
// from it, nesting bounded.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "opcua/UaTypes.h"

namespace k2200::opcua {

// A message that cannot be decoded; carries the Bad code to answer with.
class DecodeError : public std::runtime_error {
public:
    DecodeError(StatusCode code, const char* what) : std::runtime_error(what), code_(code) {}
    StatusCode code() const { return code_; }

private:
    StatusCode code_;
};

class UaReader {
public:
    explicit UaReader(std::string_view bytes, uint32_t maxDepth = 16) : bytes_(bytes), maxDepth_(maxDepth) {}

    size_t left() const { return bytes_.size() - pos_; }
    size_t position() const { return pos_; }
    std::string_view rest() const { return bytes_.substr(pos_); }

    bool boolean();
    uint8_t byte();
    int8_t sbyte() { return static_cast<int8_t>(byte()); }
    uint16_t u16();
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64();
    int64_t i64() { return static_cast<int64_t>(u64()); }
    float f32();
    double f64();
    plat::FileTime dateTime() { return i64(); }
    // String and ByteString: a null one reads as empty.
    std::string string();
    std::string byteString() { return string(); }
    Guid guid();
    NodeId nodeId();
    ExpandedNodeId expandedNodeId();
    QualifiedName qualifiedName();
    LocalizedText localizedText();
    ExtensionObject extensionObject();
    Variant variant();
    DataValue dataValue();
    void skipDiagnosticInfo();
    // An array's length: -1 (null) and 0 read as 0; a length that cannot fit
    // in the bytes left, at `minElementSize` bytes each, is refused.
    uint32_t arrayLength(size_t minElementSize = 1);
    std::vector<std::string> stringArray();
    std::vector<uint32_t> u32Array();

    template <typename T, typename F>
    std::vector<T> array(F read, size_t minElementSize = 1) {
        const uint32_t n = arrayLength(minElementSize);
        std::vector<T> out;
        out.reserve(n);
        for (uint32_t i = 0; i < n; ++i) out.push_back(read(*this));
        return out;
    }

private:
    const char* take(size_t n);
    Scalar scalar(TypeId type);
    NodeId nodeIdBody(uint8_t encoding);
    struct Depth {
        explicit Depth(UaReader& r);
        ~Depth() { --r.depth_; }
        UaReader& r;
    };

    std::string_view bytes_;
    size_t pos_ = 0;
    uint32_t depth_ = 0, maxDepth_;
};

class UaWriter {
public:
    std::string& bytes() { return out_; }
    std::string take() { return std::move(out_); }
    size_t size() const { return out_.size(); }

    void boolean(bool v) { byte(v ? 1 : 0); }
    void byte(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v);
    void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
    void f32(float v);
    void f64(double v);
    void dateTime(plat::FileTime t) { i64(t); }
    void string(std::string_view s);
    void nullString() { i32(-1); }
    void byteString(std::string_view s) { string(s); }
    void guid(const Guid& g);
    void nodeId(const NodeId& id);
    void expandedNodeId(const ExpandedNodeId& id);
    void qualifiedName(const QualifiedName& q);
    void localizedText(const LocalizedText& t);
    void extensionObject(const ExtensionObject& e);
    void variant(const Variant& v);
    void dataValue(const DataValue& v);
    void emptyDiagnostics() { i32(-1); } // a null DiagnosticInfo array
    void stringArray(const std::vector<std::string>& v);
    void u32Array(const std::vector<uint32_t>& v);
    void statusArray(const std::vector<StatusCode>& v) { u32Array(v); }
    // Patches a UInt32 written earlier (message sizes).
    void patch_u32(size_t at, uint32_t v);

private:
    void scalar(TypeId type, const Scalar& s);
    std::string out_;
};

} // namespace k2200::opcua
