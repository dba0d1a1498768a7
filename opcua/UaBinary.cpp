/*
 * Reads and writes the OPC UA binary encoding: little-endian numbers, length-prefixed strings and
 * arrays, and mask bytes that tell which optional fields follow. On the reading side the
 * fixed-size and text readers come down to take, which checks the bytes left before it moves the
 * position, and bad input ends in a DecodeError. Larger types are built from smaller ones, down to
 * variant and dataValue, with Depth limiting the nesting. The writer mirrors the reader field by
 * field and appends to out_, so a change to a layout has to be made on both sides.
 */
#include "opcua/UaBinary.h"

#include <bit>
#include <cstring>

#include "platform/ByteOrder.h"

namespace k2200::opcua {

namespace {
// Being noreturn, it can end a branch of a function that returns a value, such as the default case
// of scalar.
[[noreturn]] void fail(const char* what) { throw DecodeError(Status::BadDecodingError, what); }
} // namespace

// Counts one level of nesting for as long as the guard lives. A constructor that throws gets no
// destructor call, so the count is put back by hand before the throw.
UaReader::Depth::Depth(UaReader& reader) : r(reader) {
    if (++r.depth_ > r.maxDepth_) {
        --r.depth_;
        throw DecodeError(Status::BadEncodingLimitsExceeded, "nesting too deep");
    }
}

// Checks before it advances, so a failed read leaves the position where it was. The result points
// into the input buffer and is not a copy: callers load or copy from it at once.
const char* UaReader::take(size_t n) {
    if (n > left()) fail("truncated");
    const char* p = bytes_.data() + pos_;
    pos_ += n;
    return p;
}

// Any nonzero byte counts as true, not just 1.
bool UaReader::boolean() { return byte() != 0; }
uint8_t UaReader::byte() { return static_cast<uint8_t>(*take(1)); }
uint16_t UaReader::u16() { return plat::load_le<uint16_t>(take(2)); }
uint32_t UaReader::u32() { return plat::load_le<uint32_t>(take(4)); }
uint64_t UaReader::u64() { return plat::load_le<uint64_t>(take(8)); }
float UaReader::f32() { return std::bit_cast<float>(u32()); }
double UaReader::f64() { return std::bit_cast<double>(u64()); }

// A length of -1 is the null string and comes back as an empty one, the same as length 0; other
// negative lengths are refused. The check in take comes before the string is built, so a huge
// length in a short message allocates nothing.
std::string UaReader::string() {
    const int32_t n = i32();
    if (n < 0) {
        if (n != -1) fail("negative length");
        return {};
    }
    const char* p = take(static_cast<size_t>(n));
    return std::string(p, static_cast<size_t>(n));
}

Guid UaReader::guid() {
    Guid g;
    g.data1 = u32();
    g.data2 = u16();
    g.data3 = u16();
    std::memcpy(g.data4.data(), take(8), 8);
    return g;
}

// The low six bits choose the form; the two flag bits above them are left to the caller. Forms 0
// and 1 are compact: form 0 carries no namespace, which stays at its default, and form 1 has a
// one-byte namespace and a two-byte number.
NodeId UaReader::nodeIdBody(uint8_t enc) {
    NodeId id;
    switch (enc & 0x3F) {
    case 0: id.numeric = byte(); break;
    case 1:
        id.ns = byte();
        id.numeric = u16();
        break;
    case 2:
        id.ns = u16();
        id.numeric = u32();
        break;
    case 3:
        id.ns = u16();
        id.kind = NodeId::Kind::String;
        id.text = string();
        break;
    case 4:
        id.ns = u16();
        id.kind = NodeId::Kind::Guid;
        id.guid = guid();
        break;
    case 5:
        id.ns = u16();
        id.kind = NodeId::Kind::ByteString;
        id.text = byteString();
        break;
    default: fail("unknown NodeId encoding");
    }
    return id;
}

NodeId UaReader::nodeId() {
    const uint8_t enc = byte();
    // The expanded flags belong to ExpandedNodeId only.
    if ((enc & 0xC0) != 0) fail("expanded flags in a NodeId");
    return nodeIdBody(enc);
}

ExpandedNodeId UaReader::expandedNodeId() {
    const uint8_t enc = byte();
    ExpandedNodeId out;
    out.id = nodeIdBody(enc);
    // The optional parts follow the body in this fixed order, URI first, even though the flags
    // arrive ahead of it in the first byte.
    if (enc & 0x80) out.namespaceUri = string();
    if (enc & 0x40) out.serverIndex = u32();
    return out;
}

QualifiedName UaReader::qualifiedName() {
    QualifiedName q;
    q.ns = u16();
    q.name = string();
    return q;
}

// The has flags record what was present on the wire, so a present but empty text stays distinct
// from an absent one and localizedText in the writer can repeat the same mask.
LocalizedText UaReader::localizedText() {
    const uint8_t mask = byte();
    if (mask & ~0x03) fail("unknown LocalizedText mask");
    LocalizedText t;
    if (mask & 0x01) {
        t.hasLocale = true;
        t.locale = string();
    }
    if (mask & 0x02) {
        t.hasText = true;
        t.text = string();
    }
    return t;
}

// The body is kept as encoded bytes and not decoded here, so nested content costs no recursion.
// Encodings 1 and 2 both carry a length-prefixed body; 0 has none at all.
ExtensionObject UaReader::extensionObject() {
    ExtensionObject e;
    e.typeId = nodeId();
    e.encoding = byte();
    if (e.encoding > 2) fail("unknown ExtensionObject encoding");
    if (e.encoding != 0) e.body = byteString();
    return e;
}

// Guards the allocations that follow: a count is accepted only if that many elements of the
// smallest size could still fit. With 100 bytes left and elements of at least 4 bytes, 25 passes
// and 26 fails. The product is taken in 64 bits so it cannot wrap at 32. A null array (-1) is
// returned as 0, like an empty one.
uint32_t UaReader::arrayLength(size_t minElementSize) {
    const int32_t n = i32();
    if (n < -1) fail("negative array length");
    if (n <= 0) return 0;
    if (static_cast<uint64_t>(n) * minElementSize > left())
        throw DecodeError(Status::BadDecodingError, "array longer than the message");
    return static_cast<uint32_t>(n);
}

// The 4 is the length prefix, which even a null string has.
std::vector<std::string> UaReader::stringArray() {
    return array<std::string>([](UaReader& r) { return r.string(); }, 4);
}

std::vector<uint32_t> UaReader::u32Array() {
    return array<uint32_t>([](UaReader& r) { return r.u32(); }, 4);
}

// Types that share a wire layout share a reader, and the TypeId kept in the Variant tells them
// apart later. Variant and DataValue are refused by the default case, so a Variant cannot contain
// another one.
Scalar UaReader::scalar(TypeId type) {
    switch (type) {
    case TypeId::Boolean: return boolean();
    case TypeId::SByte: return sbyte();
    case TypeId::Byte: return byte();
    case TypeId::Int16: return i16();
    case TypeId::UInt16: return u16();
    case TypeId::Int32: return i32();
    case TypeId::UInt32:
    case TypeId::StatusCode: return u32();
    case TypeId::Int64:
    case TypeId::DateTime: return i64();
    case TypeId::UInt64: return u64();
    case TypeId::Float: return f32();
    case TypeId::Double: return f64();
    case TypeId::String:
    case TypeId::ByteString:
    case TypeId::XmlElement: return string();
    case TypeId::Guid: return guid();
    case TypeId::NodeId: return nodeId();
    case TypeId::ExpandedNodeId: return expandedNodeId();
    case TypeId::QualifiedName: return qualifiedName();
    case TypeId::LocalizedText: return localizedText();
    case TypeId::ExtensionObject: return extensionObject();
    default: fail("a Variant type this server does not take");
    }
}

namespace {
// The fewest bytes one encoded element of a type takes (for array checks).
size_t min_size(TypeId t) {
    switch (t) {
    case TypeId::Boolean:
    case TypeId::SByte:
    case TypeId::Byte:
    case TypeId::LocalizedText: return 1;
    case TypeId::NodeId:
    case TypeId::ExpandedNodeId:
    case TypeId::Int16:
    case TypeId::UInt16: return 2;
    case TypeId::ExtensionObject: return 3;
    case TypeId::Int64:
    case TypeId::UInt64:
    case TypeId::Double:
    case TypeId::DateTime: return 8;
    case TypeId::Guid: return 16;
    case TypeId::QualifiedName: return 6;
    default: return 4;
    }
}
} // namespace

// The first byte holds the type in its low six bits, 0x80 for an array and 0x40 for dimensions;
// 0x8C is thus an array of String (12). A scalar ends up with exactly one entry in values, a null
// Variant with none.
Variant UaReader::variant() {
    Depth depth(*this);
    const uint8_t enc = byte();
    Variant v;
    const uint8_t type = enc & 0x3F;
    if (type > static_cast<uint8_t>(TypeId::DiagnosticInfo)) fail("unknown Variant type");
    v.type = static_cast<TypeId>(type);
    if (v.type == TypeId::Null) {
        // Null has no body, so array or dimension bits on it make no sense and are refused.
        if (enc != 0) fail("flags on a null Variant");
        return v;
    }
    if (enc & 0x80) {
        v.array = true;
        const uint32_t n = arrayLength(min_size(v.type));
        v.values.reserve(n);
        for (uint32_t i = 0; i < n; ++i) v.values.push_back(scalar(v.type));
        if (enc & 0x40) {
            v.dimensions = array<int32_t>([](UaReader& r) { return r.i32(); }, 4);
            // The dimensions must multiply to the element count: six values fit {2, 3} but not {2,
            // 2}.
            uint64_t product = 1;
            for (int32_t d : v.dimensions) {
                if (d < 0) fail("negative array dimension");
                product *= static_cast<uint64_t>(d);
                // Stopping here also prevents overflow: product is at most n before each
                // multiplication, so both factors stay below 2^31 and the result fits in 64 bits.
                if (product > n) break;
            }
            if (v.dimensions.empty() || product != n) fail("array dimensions do not match the length");
        }
    } else {
        if (enc & 0x40) fail("dimensions on a scalar");
        v.values.push_back(scalar(v.type));
    }
    return v;
}

// Takes a level of depth itself, and variant takes another while the value is read.
DataValue UaReader::dataValue() {
    Depth depth(*this);
    const uint8_t mask = byte();
    if (mask & 0xC0) fail("unknown DataValue mask");
    DataValue d;
    if (mask & 0x01) {
        d.hasValue = true;
        d.value = variant();
    }
    if (mask & 0x02) {
        d.hasStatus = true;
        d.status = u32();
    }
    if (mask & 0x04) {
        d.hasSourceTimestamp = true;
        d.sourceTimestamp = dateTime();
    }
    // The fields do not follow the order of the bits: the source picoseconds (0x10) come right
    // after the source timestamp and before the server timestamp (0x08). Testing the bits in
    // numeric order would misread a message that has both.
    if (mask & 0x10) {
        d.hasSourcePicoseconds = true;
        d.sourcePicoseconds = u16();
    }
    if (mask & 0x08) {
        d.hasServerTimestamp = true;
        d.serverTimestamp = dateTime();
    }
    if (mask & 0x20) {
        d.hasServerPicoseconds = true;
        d.serverPicoseconds = u16();
    }
    return d;
}

// Nothing is kept, but the bytes must be consumed so that the next field is read from the right
// place. The inner info recurses, and a level can cost as little as one byte (0x40), so without
// Depth a long message could exhaust the stack.
void UaReader::skipDiagnosticInfo() {
    Depth depth(*this);
    const uint8_t mask = byte();
    if (mask & 0x80) fail("unknown DiagnosticInfo mask");
    // These four fields are all Int32, so their relative order makes no difference to skipping.
    for (uint8_t bit : {0x01, 0x02, 0x08, 0x04})
        if (mask & bit) (void)i32();
    if (mask & 0x10) (void)string();
    if (mask & 0x20) (void)u32();
    if (mask & 0x40) skipDiagnosticInfo();
}

// ---- writer

void UaWriter::u16(uint16_t v) { plat::append_le(out_, v); }
void UaWriter::u32(uint32_t v) { plat::append_le(out_, v); }
void UaWriter::u64(uint64_t v) { plat::append_le(out_, v); }
// Sends the bit pattern rather than a converted number, so NaN and signed zero survive.
void UaWriter::f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
void UaWriter::f64(double v) { u64(std::bit_cast<uint64_t>(v)); }

// An empty string is written with length 0, never as null (-1). The reader returns an empty string
// for both.
void UaWriter::string(std::string_view s) {
    i32(static_cast<int32_t>(s.size()));
    out_.append(s);
}

// Overwrites four bytes already in the buffer, for a value known only after later data has been
// written. The caller must have put a placeholder at that offset first, since nothing is appended
// here.
void UaWriter::patch_u32(size_t at, uint32_t v) { plat::store_le(out_.data() + at, v); }

void UaWriter::guid(const Guid& g) {
    u32(g.data1);
    u16(g.data2);
    u16(g.data3);
    out_.append(reinterpret_cast<const char*>(g.data4.data()), 8);
}

namespace {
// The NodeId encoding byte and body; `flags` are the ExpandedNodeId bits.
void write_node_id(UaWriter& w, const NodeId& id, uint8_t flags) {
    switch (id.kind) {
    case NodeId::Kind::Numeric:
        // Picks the shortest numeric form that fits: number 85 in namespace 0 takes two bytes,
        // number 5 in namespace 1 takes four, and number 70000 takes seven in any namespace.
        if (id.ns == 0 && id.numeric <= 0xFF) {
            w.byte(0x00 | flags);
            w.byte(static_cast<uint8_t>(id.numeric));
        } else if (id.ns <= 0xFF && id.numeric <= 0xFFFF) {
            w.byte(0x01 | flags);
            w.byte(static_cast<uint8_t>(id.ns));
            w.u16(static_cast<uint16_t>(id.numeric));
        } else {
            w.byte(0x02 | flags);
            w.u16(id.ns);
            w.u32(id.numeric);
        }
        break;
    case NodeId::Kind::String:
        w.byte(0x03 | flags);
        w.u16(id.ns);
        w.string(id.text);
        break;
    case NodeId::Kind::Guid:
        w.byte(0x04 | flags);
        w.u16(id.ns);
        w.guid(id.guid);
        break;
    case NodeId::Kind::ByteString:
        w.byte(0x05 | flags);
        w.u16(id.ns);
        w.byteString(id.text);
        break;
    }
}
} // namespace

void UaWriter::nodeId(const NodeId& id) { write_node_id(*this, id, 0); }

void UaWriter::expandedNodeId(const ExpandedNodeId& id) {
    // The flags go out in the first byte, ahead of the fields they announce, so these tests must
    // stay the same as the two below. An empty URI and server index 0 are simply left out.
    const uint8_t flags = static_cast<uint8_t>((id.namespaceUri.empty() ? 0 : 0x80) | (id.serverIndex ? 0x40 : 0));
    write_node_id(*this, id.id, flags);
    if (!id.namespaceUri.empty()) string(id.namespaceUri);
    if (id.serverIndex) u32(id.serverIndex);
}

void UaWriter::qualifiedName(const QualifiedName& q) {
    u16(q.ns);
    string(q.name);
}

void UaWriter::localizedText(const LocalizedText& t) {
    byte(static_cast<uint8_t>((t.hasLocale ? 1 : 0) | (t.hasText ? 2 : 0)));
    if (t.hasLocale) string(t.locale);
    if (t.hasText) string(t.text);
}

void UaWriter::extensionObject(const ExtensionObject& e) {
    nodeId(e.typeId);
    byte(e.encoding);
    if (e.encoding != 0) byteString(e.body);
}

// The layout follows the C++ type held in the Scalar, not the TypeId. The two must agree, for
// example int64_t for DateTime, or the reader would take the bytes for something else. Signed and
// unsigned types share a branch because the cast keeps the bits.
void UaWriter::scalar(TypeId type, const Scalar& s) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // An unset Scalar writes no bytes.
            if constexpr (std::is_same_v<T, std::monostate>) {
                (void)type;
            } else if constexpr (std::is_same_v<T, bool>) {
                boolean(v);
            } else if constexpr (std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t>) {
                byte(static_cast<uint8_t>(v));
            } else if constexpr (std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t>) {
                u16(static_cast<uint16_t>(v));
            } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) {
                u32(static_cast<uint32_t>(v));
            } else if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t>) {
                u64(static_cast<uint64_t>(v));
            } else if constexpr (std::is_same_v<T, float>) {
                f32(v);
            } else if constexpr (std::is_same_v<T, double>) {
                f64(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                string(v);
            } else if constexpr (std::is_same_v<T, Guid>) {
                guid(v);
            } else if constexpr (std::is_same_v<T, NodeId>) {
                nodeId(v);
            } else if constexpr (std::is_same_v<T, ExpandedNodeId>) {
                expandedNodeId(v);
            } else if constexpr (std::is_same_v<T, QualifiedName>) {
                qualifiedName(v);
            } else if constexpr (std::is_same_v<T, LocalizedText>) {
                localizedText(v);
            } else if constexpr (std::is_same_v<T, ExtensionObject>) {
                extensionObject(v);
            }
        },
        s);
}

void UaWriter::variant(const Variant& v) {
    if (v.type == TypeId::Null) {
        byte(0);
        return;
    }
    uint8_t enc = static_cast<uint8_t>(v.type);
    if (v.array) enc |= 0x80;
    // Dimensions are announced for arrays alone, because the reader refuses them on a scalar. The
    // array length is still written, and the dimensions follow after the elements.
    if (v.array && !v.dimensions.empty()) enc |= 0x40;
    byte(enc);
    if (v.array) {
        i32(static_cast<int32_t>(v.values.size()));
        for (const Scalar& s : v.values) scalar(v.type, s);
        if (!v.dimensions.empty()) {
            i32(static_cast<int32_t>(v.dimensions.size()));
            for (int32_t d : v.dimensions) i32(d);
        }
    } else {
        scalar(v.type, v.values.empty() ? Scalar{} : v.values.front());
    }
}

void UaWriter::dataValue(const DataValue& d) {
    // The mask is built from the same has flags that guard the writes below, which follow the
    // reader's order with picoseconds directly after their timestamp.
    const uint8_t mask = static_cast<uint8_t>((d.hasValue ? 0x01 : 0) | (d.hasStatus ? 0x02 : 0) |
                                              (d.hasSourceTimestamp ? 0x04 : 0) |
                                              (d.hasServerTimestamp ? 0x08 : 0) |
                                              (d.hasSourcePicoseconds ? 0x10 : 0) |
                                              (d.hasServerPicoseconds ? 0x20 : 0));
    byte(mask);
    if (d.hasValue) variant(d.value);
    if (d.hasStatus) u32(d.status);
    if (d.hasSourceTimestamp) dateTime(d.sourceTimestamp);
    if (d.hasSourcePicoseconds) u16(d.sourcePicoseconds);
    if (d.hasServerTimestamp) dateTime(d.serverTimestamp);
    if (d.hasServerPicoseconds) u16(d.serverPicoseconds);
}

// An empty vector is written as length 0, not as a null array.
void UaWriter::stringArray(const std::vector<std::string>& v) {
    i32(static_cast<int32_t>(v.size()));
    for (const auto& s : v) string(s);
}

void UaWriter::u32Array(const std::vector<uint32_t>& v) {
    i32(static_cast<int32_t>(v.size()));
    for (uint32_t x : v) u32(x);
}

} // namespace k2200::opcua
