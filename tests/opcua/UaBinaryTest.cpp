#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "opcua/UaBinary.h"
#include "tests/opcua/UaTestClient.h"

namespace k2200::opcua {
namespace {

using test::hex;
using test::unhex;

struct Image {
    const char* name;
    std::function<void(UaWriter&)> write;
    const char* bytes;
    std::function<bool(UaReader&)> readBack;
};

Guid sample_guid() { return {0x72962B91, 0xFA75, 0x4AE6, {0x8D, 0x28, 0xB4, 0x04, 0xDC, 0x7D, 0xAF, 0x63}}; }

// Byte images written from the encoding tables and their examples.
const Image kImages[] = {
    {"Boolean", [](UaWriter& w) { w.boolean(true); }, "01", [](UaReader& r) { return r.boolean(); }},
    {"Int16", [](UaWriter& w) { w.u16(static_cast<uint16_t>(-2)); }, "FE FF", [](UaReader& r) { return r.i16() == -2; }},
    {"UInt32", [](UaWriter& w) { w.u32(1000000000); }, "00 CA 9A 3B", [](UaReader& r) { return r.u32() == 1000000000; }},
    {"Int64", [](UaWriter& w) { w.i64(-1); }, "FF FF FF FF FF FF FF FF", [](UaReader& r) { return r.i64() == -1; }},
    {"Float", [](UaWriter& w) { w.f32(-6.5f); }, "00 00 D0 C0", [](UaReader& r) { return r.f32() == -6.5f; }},
    {"Double", [](UaWriter& w) { w.f64(1.0); }, "00 00 00 00 00 00 F0 3F", [](UaReader& r) { return r.f64() == 1.0; }},
    {"String", [](UaWriter& w) { w.string("\xE6\xB0\xB4" "Boy"); }, "06 00 00 00 E6 B0 B4 42 6F 79",
     [](UaReader& r) { return r.string() == "\xE6\xB0\xB4" "Boy"; }},
    {"null String", [](UaWriter& w) { w.nullString(); }, "FF FF FF FF", [](UaReader& r) { return r.string().empty(); }},
    {"DateTime", [](UaWriter& w) { w.dateTime(plat::kUnixEpochTicks); }, "00 80 3E D5 DE B1 9D 01",
     [](UaReader& r) { return r.dateTime() == plat::kUnixEpochTicks; }},
    {"Guid", [](UaWriter& w) { w.guid(sample_guid()); }, "91 2B 96 72 75 FA E6 4A 8D 28 B4 04 DC 7D AF 63",
     [](UaReader& r) { return r.guid() == sample_guid(); }},
    {"NodeId two-byte", [](UaWriter& w) { w.nodeId(ns0(72)); }, "00 48", [](UaReader& r) { return r.nodeId() == ns0(72); }},
    {"NodeId four-byte", [](UaWriter& w) { w.nodeId(NodeId(5, 1025)); }, "01 05 01 04",
     [](UaReader& r) { return r.nodeId() == NodeId(5, 1025); }},
    {"NodeId numeric", [](UaWriter& w) { w.nodeId(NodeId(300, 70000)); }, "02 2C 01 70 11 01 00",
     [](UaReader& r) { return r.nodeId() == NodeId(300, 70000); }},
    {"NodeId string", [](UaWriter& w) { w.nodeId(NodeId(1, std::string("Hot\xE6\xB0\xB4"))); },
     "03 01 00 06 00 00 00 48 6F 74 E6 B0 B4",
     [](UaReader& r) { return r.nodeId() == NodeId(1, std::string("Hot\xE6\xB0\xB4")); }},
    {"NodeId guid",
     [](UaWriter& w) {
         NodeId id;
         id.ns = 4;
         id.kind = NodeId::Kind::Guid;
         id.guid = sample_guid();
         w.nodeId(id);
     },
     "04 04 00 91 2B 96 72 75 FA E6 4A 8D 28 B4 04 DC 7D AF 63",
     [](UaReader& r) { return r.nodeId().guid == sample_guid(); }},
    {"NodeId bytes", [](UaWriter& w) { w.nodeId(NodeId::bytes(2, "\x01\x02")); }, "05 02 00 02 00 00 00 01 02",
     [](UaReader& r) { return r.nodeId() == NodeId::bytes(2, "\x01\x02"); }},
    {"ExpandedNodeId with URI and server",
     [](UaWriter& w) { w.expandedNodeId({ns0(72), "urn:a", 3}); }, "C0 48 05 00 00 00 75 72 6E 3A 61 03 00 00 00",
     [](UaReader& r) { return r.expandedNodeId() == ExpandedNodeId{ns0(72), "urn:a", 3}; }},
    {"QualifiedName", [](UaWriter& w) { w.qualifiedName({1, "Ab"}); }, "01 00 02 00 00 00 41 62",
     [](UaReader& r) { return r.qualifiedName() == QualifiedName{1, "Ab"}; }},
    {"LocalizedText", [](UaWriter& w) { w.localizedText({"en", "Text"}); },
     "03 02 00 00 00 65 6E 04 00 00 00 54 65 78 74",
     [](UaReader& r) { return r.localizedText() == LocalizedText{"en", "Text"}; }},
    {"LocalizedText empty", [](UaWriter& w) { w.localizedText({}); }, "00",
     [](UaReader& r) { return r.localizedText() == LocalizedText{}; }},
    {"ExtensionObject", [](UaWriter& w) { w.extensionObject({ns0(811), 1, "\x07"}); }, "01 00 2B 03 01 01 00 00 00 07",
     [](UaReader& r) { return r.extensionObject() == ExtensionObject{ns0(811), 1, "\x07"}; }},
    {"Variant Int32", [](UaWriter& w) { w.variant(Variant::scalar<int32_t>(TypeId::Int32, -1)); }, "06 FF FF FF FF",
     [](UaReader& r) { return r.variant() == Variant::scalar<int32_t>(TypeId::Int32, -1); }},
    {"Variant Int32 array", [](UaWriter& w) { w.variant(Variant::list<int32_t>(TypeId::Int32, {1, 2})); },
     "86 02 00 00 00 01 00 00 00 02 00 00 00",
     [](UaReader& r) { return r.variant() == Variant::list<int32_t>(TypeId::Int32, {1, 2}); }},
    {"Variant matrix",
     [](UaWriter& w) {
         Variant v = Variant::list<uint8_t>(TypeId::Byte, {1, 2, 3, 4, 5, 6});
         v.dimensions = {2, 3};
         w.variant(v);
     },
     "C3 06 00 00 00 01 02 03 04 05 06 02 00 00 00 02 00 00 00 03 00 00 00",
     [](UaReader& r) { return r.variant().dimensions == std::vector<int32_t>{2, 3}; }},
    {"Variant null", [](UaWriter& w) { w.variant({}); }, "00", [](UaReader& r) { return r.variant().empty(); }},
    {"DataValue",
     [](UaWriter& w) {
         DataValue d;
         d.hasValue = d.hasStatus = d.hasSourceTimestamp = true;
         d.value = Variant::scalar(TypeId::Boolean, true);
         d.status = 0x80340000;
         d.sourceTimestamp = plat::kUnixEpochTicks;
         w.dataValue(d);
     },
     "07 01 01 00 00 34 80 00 80 3E D5 DE B1 9D 01",
     [](UaReader& r) {
         const DataValue d = r.dataValue();
         return d.status == 0x80340000 && d.sourceTimestamp == plat::kUnixEpochTicks && !d.hasServerTimestamp;
     }},
};

TEST(UaBinary, ByteImagesAndRoundTrips) {
    for (const Image& image : kImages) {
        SCOPED_TRACE(image.name);
        UaWriter w;
        image.write(w);
        EXPECT_EQ(hex(w.bytes()), image.bytes);
        const std::string bytes = unhex(image.bytes);
        UaReader r(bytes);
        EXPECT_TRUE(image.readBack(r));
        EXPECT_EQ(r.left(), 0u);
    }
}

TEST(UaBinary, DiagnosticInfoIsSkippedWhole) {
    // Symbolic id, additional info, inner status code and an inner diagnostic info with a locale.
    const std::string bytes = unhex("71 05 00 00 00 02 00 00 00 68 69 00 00 34 80 08 01 00 00 00 AA");
    UaReader r(bytes);
    r.skipDiagnosticInfo();
    EXPECT_EQ(r.left(), 1u);
}

struct Malformed {
    const char* name;
    const char* bytes;
    std::function<void(UaReader&)> read;
    StatusCode code;
};

TEST(UaBinary, MalformedInputIsRefusedBeforeAllocating) {
    const Malformed cases[] = {
        {"truncated UInt32", "01 02 03", [](UaReader& r) { (void)r.u32(); }, Status::BadDecodingError},
        {"string longer than the bytes", "FF FF FF 7F 41", [](UaReader& r) { (void)r.string(); },
         Status::BadDecodingError},
        {"negative string length", "FE FF FF FF", [](UaReader& r) { (void)r.string(); }, Status::BadDecodingError},
        {"array of a billion", "86 00 CA 9A 3B 00", [](UaReader& r) { (void)r.variant(); }, Status::BadDecodingError},
        {"unknown NodeId form", "07 00", [](UaReader& r) { (void)r.nodeId(); }, Status::BadDecodingError},
        {"expanded flags in a NodeId", "80 01", [](UaReader& r) { (void)r.nodeId(); }, Status::BadDecodingError},
        {"unknown Variant type", "3F", [](UaReader& r) { (void)r.variant(); }, Status::BadDecodingError},
        {"dimensions that do not match", "C3 02 00 00 00 01 02 01 00 00 00 03 00 00 00",
         [](UaReader& r) { (void)r.variant(); }, Status::BadDecodingError},
        {"unknown DataValue mask", "40", [](UaReader& r) { (void)r.dataValue(); }, Status::BadDecodingError},
        {"unknown ExtensionObject encoding", "00 00 03", [](UaReader& r) { (void)r.extensionObject(); },
         Status::BadDecodingError},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = unhex(c.bytes);
        UaReader r(bytes);
        try {
            c.read(r);
            ADD_FAILURE() << "accepted";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.code(), c.code);
        }
    }
}

TEST(UaBinary, NestingDepthIsBounded) {
    // Diagnostic infos nested a hundred deep.
    std::string bytes(100, '\x40');
    bytes.push_back('\0');
    UaReader r(bytes, 16);
    try {
        r.skipDiagnosticInfo();
        FAIL() << "accepted";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.code(), Status::BadEncodingLimitsExceeded);
    }
}

TEST(UaBinary, HelloAndAcknowledgeImages) {
    Hello h;
    h.receiveBufferSize = 65536;
    h.sendBufferSize = 65536;
    h.endpointUrl = "opc.tcp://a";
    EXPECT_EQ(hex(encode_hello(h)), "48 45 4C 46 2B 00 00 00 00 00 00 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 "
                                    "00 00 0B 00 00 00 6F 70 63 2E 74 63 70 3A 2F 2F 61");
    EXPECT_EQ(decode_hello(encode_hello(h)).endpointUrl, "opc.tcp://a");
    Acknowledge a{0, 8192, 8192, 0, 0};
    EXPECT_EQ(hex(encode_acknowledge(a)),
              "41 43 4B 46 1C 00 00 00 00 00 00 00 00 20 00 00 00 20 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(hex(encode_error(Status::BadTcpMessageTooLarge, "")), "45 52 52 46 10 00 00 00 00 00 80 80 00 00 00 00");
}

} // namespace
} // namespace k2200::opcua
