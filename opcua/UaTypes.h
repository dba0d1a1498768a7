/*
 * Plain value types that carry protocol data between the wire code and the rest of the stack,
 * together with the numbers the protocol fixes for them. NodeId is the base: ExpandedNodeId and
 * ExtensionObject embed it, Scalar can hold these structures, Variant pairs a vector of Scalars
 * with a type id, and DataValue adds status and times to a Variant. The type id and the stored
 * alternatives are set separately, so code that fills a Variant has to keep them in step. Equality
 * is member by member, so fields not in use take part in it too.
 */
#pragma once
// The built-in types of the OPC UA binary protocol as this stack holds them in
// memory. Text is UTF-8; DateTime is plat::FileTime (100-ns ticks since 1601 UTC,
// the protocol's own epoch and unit).
#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/Time.h"

namespace k2200::opcua {

using StatusCode = uint32_t;

// The status codes this stack answers with.
namespace Status {
// The top bit marks a failure, and the named codes leave the low 16 bits zero. Those bits are free
// for extra information such as OverflowBits, so mask them off before comparing a data value's
// status with a name.
constexpr StatusCode Good = 0;
constexpr StatusCode GoodSubscriptionTransferred = 0x002D0000;
constexpr StatusCode BadUnexpectedError = 0x80010000;
constexpr StatusCode BadInternalError = 0x80020000;
constexpr StatusCode BadEncodingError = 0x80060000;
constexpr StatusCode BadDecodingError = 0x80070000;
constexpr StatusCode BadEncodingLimitsExceeded = 0x80080000;
constexpr StatusCode BadTimeout = 0x800A0000;
constexpr StatusCode BadServiceUnsupported = 0x800B0000;
constexpr StatusCode BadShutdown = 0x800C0000;
constexpr StatusCode BadNothingToDo = 0x800F0000;
constexpr StatusCode BadTooManyOperations = 0x80100000;
constexpr StatusCode BadUserAccessDenied = 0x801F0000;
constexpr StatusCode BadIdentityTokenInvalid = 0x80200000;
constexpr StatusCode BadIdentityTokenRejected = 0x80210000;
constexpr StatusCode BadSecureChannelIdInvalid = 0x80220000;
constexpr StatusCode BadSessionIdInvalid = 0x80250000;
constexpr StatusCode BadSessionClosed = 0x80260000;
constexpr StatusCode BadSessionNotActivated = 0x80270000;
constexpr StatusCode BadSubscriptionIdInvalid = 0x80280000;
constexpr StatusCode BadRequestHeaderInvalid = 0x802A0000;
constexpr StatusCode BadTimestampsToReturnInvalid = 0x802B0000;
constexpr StatusCode BadNodeIdInvalid = 0x80330000;
constexpr StatusCode BadNodeIdUnknown = 0x80340000;
constexpr StatusCode BadAttributeIdInvalid = 0x80350000;
constexpr StatusCode BadIndexRangeInvalid = 0x80360000;
constexpr StatusCode BadDataEncodingUnsupported = 0x80390000;
constexpr StatusCode BadNotReadable = 0x803A0000;
constexpr StatusCode BadNotWritable = 0x803B0000;
constexpr StatusCode BadOutOfRange = 0x803C0000;
constexpr StatusCode BadNotSupported = 0x803D0000;
constexpr StatusCode BadMonitoringModeInvalid = 0x80410000;
constexpr StatusCode BadMonitoredItemIdInvalid = 0x80420000;
constexpr StatusCode BadMonitoredItemFilterUnsupported = 0x80440000;
constexpr StatusCode BadContinuationPointInvalid = 0x804A0000;
constexpr StatusCode BadNoContinuationPoints = 0x804B0000;
constexpr StatusCode BadReferenceTypeIdInvalid = 0x804C0000;
constexpr StatusCode BadBrowseDirectionInvalid = 0x804D0000;
constexpr StatusCode BadSecurityModeRejected = 0x80540000;
constexpr StatusCode BadSecurityPolicyRejected = 0x80550000;
constexpr StatusCode BadTooManySessions = 0x80560000;
constexpr StatusCode BadBrowseNameInvalid = 0x80600000;
constexpr StatusCode BadViewIdUnknown = 0x806B0000;
constexpr StatusCode BadNoMatch = 0x806F0000;
constexpr StatusCode BadMaxAgeInvalid = 0x80700000;
constexpr StatusCode BadWriteNotSupported = 0x80730000;
constexpr StatusCode BadTypeMismatch = 0x80740000;
constexpr StatusCode BadTooManySubscriptions = 0x80770000;
constexpr StatusCode BadTooManyPublishRequests = 0x80780000;
constexpr StatusCode BadNoSubscription = 0x80790000;
constexpr StatusCode BadSequenceNumberUnknown = 0x807A0000;
constexpr StatusCode BadMessageNotAvailable = 0x807B0000;
constexpr StatusCode BadTcpServerTooBusy = 0x807D0000;
constexpr StatusCode BadTcpMessageTypeInvalid = 0x807E0000;
constexpr StatusCode BadTcpSecureChannelUnknown = 0x807F0000;
constexpr StatusCode BadTcpMessageTooLarge = 0x80800000;
constexpr StatusCode BadTcpNotEnoughResources = 0x80810000;
constexpr StatusCode BadTcpInternalError = 0x80820000;
constexpr StatusCode BadTcpEndpointUrlInvalid = 0x80830000;
constexpr StatusCode BadSecureChannelClosed = 0x80860000;
constexpr StatusCode BadSecureChannelTokenUnknown = 0x80870000;
constexpr StatusCode BadSequenceNumberInvalid = 0x80880000;
constexpr StatusCode BadInvalidArgument = 0x80AB0000;
constexpr StatusCode BadRequestTooLarge = 0x80B80000;
constexpr StatusCode BadResponseTooLarge = 0x80B90000;
constexpr StatusCode BadProtocolVersionUnsupported = 0x80BE0000;
constexpr StatusCode BadTooManyMonitoredItems = 0x80DB0000;
// Info bits of a data value's status: the queue lost a value.
constexpr StatusCode OverflowBits = 0x0480;
} // namespace Status

// Tests only the top bit, so info bits do not matter: 0x80070480 is bad and 0x00000480 is not. A
// status of uncertain severity, 0x40000000 and up, does not count as bad either.
inline bool is_bad(StatusCode s) { return (s & 0x80000000u) != 0; }

// The built-in type ids of a Variant.
enum class TypeId : uint8_t {
    // The numbers run on from Boolean = 1, which makes String 12, ByteString 15 and DiagnosticInfo
    // 25. They are the ids used on the wire, so an entry inserted in the middle would shift the
    // ones after it. DataValue, Variant and DiagnosticInfo have an id here but no alternative in
    // Scalar.
    Null = 0, Boolean = 1, SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double,
    String, DateTime, Guid, ByteString, XmlElement, NodeId, ExpandedNodeId, StatusCode,
    QualifiedName, LocalizedText, ExtensionObject, DataValue, Variant, DiagnosticInfo
};

// Kept as four fields because the binary encoding treats them differently: the first three are
// little-endian integers, while data4 is eight bytes in their given order.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0, data3 = 0;
    std::array<uint8_t, 8> data4{};
    // Defaulting the three-way comparison also supplies ==, which NodeId's own comparisons need
    // for their guid member.
    auto operator<=>(const Guid&) const = default;
};

// The kind says which identifier member counts: numeric, guid, or text for both String and
// ByteString. Leave the others at their defaults, because comparison looks at them all and a
// leftover text would make two equal numeric ids differ.
struct NodeId {
    enum class Kind : uint8_t { Numeric, String, Guid, ByteString };
    uint16_t ns = 0;
    Kind kind = Kind::Numeric;
    uint32_t numeric = 0;
    std::string text; // String or ByteString identifier
    Guid guid;

    NodeId() = default;
    NodeId(uint16_t n, uint32_t id) : ns(n), numeric(id) {}
    NodeId(uint16_t n, std::string s) : ns(n), kind(Kind::String), text(std::move(s)) {}
    // Builds a String id first and then changes the kind. The same bytes as a String id and as a
    // ByteString id are therefore two different nodes.
    static NodeId bytes(uint16_t n, std::string b) {
        NodeId id(n, std::move(b));
        id.kind = Kind::ByteString;
        return id;
    }
    // Only the numeric id 0 of namespace 0 is null, which is also what the default constructor
    // gives. An empty string id in namespace 0 is not null.
    bool is_null() const { return ns == 0 && kind == Kind::Numeric && numeric == 0; }
    // Orders by namespace, then kind, then the identifier members in declaration order, so a
    // NodeId can be the key of a sorted container.
    auto operator<=>(const NodeId&) const = default;
    bool operator==(const NodeId&) const = default;
};

// A node of namespace 0 by its number.
inline NodeId ns0(uint32_t id) { return NodeId(0, id); }

// Equality compares the parts as written: a node named through namespaceUri does not equal the
// same node named through its namespace index.
struct ExpandedNodeId {
    NodeId id;
    std::string namespaceUri; // empty: none
    uint32_t serverIndex = 0;
    bool operator==(const ExpandedNodeId&) const = default;
};

struct QualifiedName {
    uint16_t ns = 0;
    std::string name;
    bool operator==(const QualifiedName&) const = default;
};

struct LocalizedText {
    std::string locale;
    std::string text;
    // These flags keep an absent part apart from an empty one. A default LocalizedText has
    // neither, and so differs from LocalizedText("", ""), whose hasText is true.
    bool hasLocale = false, hasText = false;
    LocalizedText() = default;
    // hasLocale is worked out from the member, not from the parameter, which has been moved from
    // by then. This works because locale is declared before hasLocale, and members are initialised
    // in declaration order. An empty locale counts as absent, an empty text as present.
    LocalizedText(std::string l, std::string t)
        : locale(std::move(l)), text(std::move(t)), hasLocale(!locale.empty()), hasText(true) {}
    bool operator==(const LocalizedText&) const = default;
};

// A structure kept in its encoded form: the stack decodes only the few it serves.
struct ExtensionObject {
    NodeId typeId;       // the binary encoding id
    uint8_t encoding = 0; // 0 no body, 1 binary, 2 XML
    std::string body;
    bool operator==(const ExtensionObject&) const = default;
};

// One value of a Variant; the Variant's type id says what the storage means
// (DateTime is kept as int64, StatusCode as uint32, ByteString and XmlElement as
// std::string).
using Scalar = std::variant<std::monostate, bool, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t,
                            int64_t, uint64_t, float, double, std::string, Guid, NodeId, ExpandedNodeId,
                            QualifiedName, LocalizedText, ExtensionObject>;

// Three shapes must stay distinct: null (type Null, no values), a scalar (array false, one value)
// and a list (array true, zero or more values).
struct Variant {
    TypeId type = TypeId::Null;
    bool array = false;
    std::vector<Scalar> values;      // one for a scalar
    // The values themselves stay in one flat vector: dimensions {2, 3} go with six values.
    std::vector<int32_t> dimensions; // multi-dimensional arrays only

    // Goes by the type alone, so a list of Int32 with no elements is not empty.
    bool empty() const { return type == TypeId::Null; }
    template <typename T>
    static Variant scalar(TypeId t, T v) {
        // The C++ type of v picks the alternative in Scalar, and t is not checked against it. Pass
        // exactly the storage type: an int64_t for DateTime, a uint32_t for StatusCode. An int16_t
        // passed with TypeId::Int32 would be stored as int16_t under the wrong id.
        Variant out;
        out.type = t;
        out.values.emplace_back(std::move(v));
        return out;
    }
    template <typename T>
    static Variant list(TypeId t, std::vector<T> vs) {
        Variant out;
        out.type = t;
        out.array = true;
        // The vector was taken by value, so its elements can be moved out. The dimensions stay
        // empty, which means a one-dimensional array.
        for (auto& v : vs) out.values.emplace_back(std::move(v));
        return out;
    }
    bool operator==(const Variant&) const = default;
};

// The has flags tell which parts are present, and the other members keep their defaults. A value
// without a status still reads as Good, yet it does not equal one that states Good explicitly,
// because the flags are compared as well.
struct DataValue {
    Variant value;
    StatusCode status = Status::Good;
    plat::FileTime sourceTimestamp = 0, serverTimestamp = 0;
    uint16_t sourcePicoseconds = 0, serverPicoseconds = 0;
    bool hasValue = false, hasStatus = false, hasSourceTimestamp = false, hasServerTimestamp = false;
    bool hasSourcePicoseconds = false, hasServerPicoseconds = false;
    bool operator==(const DataValue&) const = default;
};

// Each class is a single bit, so several can be combined in a mask: Object and Variable together
// give 3. Unspecified sets no bit.
enum class NodeClass : uint32_t {
    Unspecified = 0, Object = 1, Variable = 2, Method = 4, ObjectType = 8, VariableType = 16,
    ReferenceType = 32, DataType = 64, View = 128
};

// Counts up from 1, so Value is 13 and AccessLevelEx is 27; 0 is no attribute. The numbers are the
// protocol's, so the order must not change.
enum class AttributeId : uint32_t {
    NodeId = 1, NodeClass, BrowseName, DisplayName, Description, WriteMask, UserWriteMask, IsAbstract,
    Symmetric, InverseName, ContainsNoLoops, EventNotifier, Value, DataType, ValueRank, ArrayDimensions,
    AccessLevel, UserAccessLevel, MinimumSamplingInterval, Historizing, Executable, UserExecutable,
    DataTypeDefinition, RolePermissions, UserRolePermissions, AccessRestrictions, AccessLevelEx
};

// Access level bits of a variable.
constexpr uint8_t kAccessRead = 0x01, kAccessWrite = 0x02;

// Numbers of namespace 0 that the stack uses by name.
namespace Id {
// The data type nodes share their numbers with TypeId: Boolean is 1 and String is 12 in both.
// Structure matches ExtensionObject (22), and BaseDataType matches Variant (24).
constexpr uint32_t Boolean = 1, Byte = 3, Double = 11, String = 12, Structure = 22, BaseDataType = 24;
// These types form a tree. NonHierarchicalReferences and HierarchicalReferences derive from
// References, and HasComponent and HasProperty reach HierarchicalReferences by way of Aggregates
// and HasChild.
constexpr uint32_t References = 31, NonHierarchicalReferences = 32, HierarchicalReferences = 33,
                   HasChild = 34, Organizes = 35, HasEventSource = 36, HasModellingRule = 37,
                   HasEncoding = 38, HasDescription = 39, HasTypeDefinition = 40, GeneratesEvent = 41,
                   Aggregates = 44, HasSubtype = 45, HasProperty = 46, HasComponent = 47, HasNotifier = 48;
constexpr uint32_t BaseObjectType = 58, FolderType = 61, BaseVariableType = 62, BaseDataVariableType = 63,
                   PropertyType = 68;
constexpr uint32_t RootFolder = 84, ObjectsFolder = 85, TypesFolder = 86, ViewsFolder = 87,
                   ObjectTypesFolder = 88, VariableTypesFolder = 89, DataTypesFolder = 90,
                   ReferenceTypesFolder = 91;
constexpr uint32_t Server = 2253, ServerArray = 2254, NamespaceArray = 2255, ServerStatus = 2256,
                   ServerType = 2004, ServerStatusType = 2138, BuildInfoType = 3051;
// A data type and its binary encoding are separate nodes. ExtensionObject::typeId takes the
// encoding's number, 864 for a server status, not 862.
constexpr uint32_t ServerStatusDataType = 862, ServerStatusEncoding = 864, ServerState = 852,
                   BuildInfo = 338, BuildInfoEncoding = 340;
} // namespace Id

} // namespace k2200::opcua
