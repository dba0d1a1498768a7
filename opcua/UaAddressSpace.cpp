/*
 * Keeps a server's nodes in a map keyed by NodeId and fills in the standard nodes of namespace 0.
 * Links are stored twice, forward in the source node and inverse in the target; remove and
 * isSubtypeOf both rely on the inverse half. add refuses a node whose parent, reference type or
 * type definition is not there yet, so build_namespace_zero goes in order: reference types, object
 * types and folders, data types, variable types, then the Server object with its variables. A
 * pointer from find stays good until its node is removed, and removals_ counts removals so that
 * resolve knows when to look again.
 */
#include "opcua/UaAddressSpace.h"

#include <algorithm>
#include <set>

#include "opcua/UaBinary.h"

namespace k2200::opcua {

const Node* AddressSpace::find(const NodeId& id) const {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

// Trusts the cached pointer while no removal has happened since it was taken. Adding nodes does
// not disturb it, because std::map never moves its elements on insert. Use a handle with one
// AddressSpace: the count of another one could match by chance.
Node* AddressSpace::resolve(VariableHandle& handle) {
    // The null test matters for a fresh handle: its count of 0 equals that of a space with no
    // removals yet, so the counts alone would skip the first lookup. It also makes a handle whose
    // node was missing search again on the next call, which finds a node added later.
    if (handle.removals != removals_ || !handle.node) {
        handle.node = find(handle.id);
        handle.removals = removals_;
    }
    return handle.node;
}

Node* AddressSpace::find(const NodeId& id) {
    auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : &it->second;
}

void AddressSpace::addReference(const NodeId& source, const NodeId& type, const NodeId& target) {
    Node* s = find(source);
    Node* t = find(target);
    // With either end missing nothing is stored and the caller is not told, so a link never exists
    // in one direction alone. The reference type is not looked up here; add checks it before
    // calling. Repeated calls store repeated references.
    if (!s || !t) return;
    s->references.push_back({type, target, true});
    t->references.push_back({type, source, false});
}

StatusCode AddressSpace::add(Node node, const NodeId& parent, const NodeId& referenceType,
                             const NodeId& typeDefinition) {
    // All checks come before the insert, so a refused node leaves the map and the other nodes
    // untouched. A duplicate id gets the same code as a null one. The reference type is looked at
    // just when there is a parent to link from.
    if (node.id.is_null()) return Status::BadNodeIdInvalid;
    if (nodes_.count(node.id)) return Status::BadNodeIdInvalid;
    if (!parent.is_null() && !find(parent)) return Status::BadNodeIdUnknown;
    if (!parent.is_null() && !find(referenceType)) return Status::BadReferenceTypeIdInvalid;
    if (!typeDefinition.is_null() && !find(typeDefinition)) return Status::BadNodeIdUnknown;
    // A copy, because node is moved into the map on the next line while the id is still needed for
    // the references. These have to follow the insert, since addReference looks up both ends.
    const NodeId id = node.id;
    nodes_.emplace(id, std::move(node));
    if (!parent.is_null()) addReference(parent, referenceType, id);
    if (!typeDefinition.is_null()) addReference(id, ns0(Id::HasTypeDefinition), typeDefinition);
    return Status::Good;
}

// Works in two phases: while the node still exists, collect what depends on it; then erase it,
// clean up its neighbours and recurse into the orphaned children.
StatusCode AddressSpace::remove(const NodeId& id) {
    Node* node = find(id);
    if (!node) return Status::BadNodeIdUnknown;
    // Children (forward hierarchical references) that have no other parent go too.
    const NodeId hierarchical = ns0(Id::HierarchicalReferences);
    std::vector<NodeId> children;
    for (const Reference& r : node->references) {
        if (!r.forward || r.target == id || !isSubtypeOf(r.type, hierarchical)) continue;
        const Node* child = find(r.target);
        // Namespace 0 nodes are never taken along with a parent; they go away only by a direct
        // call with their own id.
        if (!child || child->id.ns == 0) continue;
        // Counts the inverse hierarchical references of the child. The node being removed is still
        // linked, so it counts as one: a child held by two folders gives 2 and stays, a child held
        // by this node alone gives 1 and goes.
        size_t parents = 0;
        for (const Reference& up : child->references)
            parents += !up.forward && isSubtypeOf(up.type, hierarchical) ? 1 : 0;
        if (parents == 1) children.push_back(r.target);
    }
    // The targets are copied because the erase destroys the node and its reference list. Since
    // addReference writes both directions, these targets are also the nodes that hold a reference
    // back, and no scan of the whole map is needed.
    std::vector<NodeId> targets;
    for (const Reference& r : node->references) targets.push_back(r.target);
    nodes_.erase(id);
    // Makes resolve look up its handles again. The recursive calls below raise the count once more
    // for each node they erase.
    ++removals_;
    for (const NodeId& t : targets) {
        // A reference of the node to itself finds nothing here, as the node is already gone.
        if (Node* other = find(t)) {
            auto& refs = other->references;
            refs.erase(std::remove_if(refs.begin(), refs.end(), [&](const Reference& r) { return r.target == id; }),
                       refs.end());
        }
    }
    // An earlier child's removal may have taken a later one with it, hence the second lookup. The
    // vector holds copies of the ids, so the recursive call can go on using its id after erasing
    // the node.
    for (const NodeId& c : children)
        if (find(c)) remove(c);
    return Status::Good;
}

// Climbs from type to its supertypes through the inverse HasSubtype references. For HasProperty
// against HierarchicalReferences it passes Aggregates and HasChild and matches on the fourth
// comparison. A type counts as a subtype of itself, and as the comparison comes before the lookup,
// this holds even for an id with no node.
bool AddressSpace::isSubtypeOf(const NodeId& type, const NodeId& base) const {
    NodeId current = type;
    // Single inheritance; the depth bound guards against a cycle.
    for (int depth = 0; depth < 64; ++depth) {
        if (current == base) return true;
        const Node* n = find(current);
        if (!n) return false;
        const NodeId* super = nullptr;
        for (const Reference& r : n->references)
            if (!r.forward && r.type == ns0(Id::HasSubtype)) super = &r.target;
        if (!super) return false;
        current = *super;
    }
    return false;
}

// Returns a null NodeId when the node has no forward HasTypeDefinition reference, as with the type
// nodes built below.
NodeId AddressSpace::typeDefinition(const Node& node) const {
    for (const Reference& r : node.references)
        if (r.forward && r.type == ns0(Id::HasTypeDefinition)) return r.target;
    return {};
}

// Writes the fields in the order the ServerStatusDataType structure fixes: there are no tags in
// the binary form, so a swapped or missing field shifts the rest. The build information sits
// inline, from productUri to buildDate, without an ExtensionObject wrapper of its own.
ExtensionObject encode_server_status(const ApplicationInfo& app, plat::FileTime startTime, plat::FileTime now) {
    UaWriter w;
    w.dateTime(startTime);
    w.dateTime(now);
    w.i32(0); // Running
    w.string(app.productUri);
    w.string(app.manufacturerName);
    w.string(app.productName);
    w.string(app.softwareVersion);
    w.string(app.buildNumber);
    w.dateTime(app.buildDate);
    // Seconds until shutdown and shutdown reason; the separate variables 2992 and 2993 in
    // build_namespace_zero hold the same values.
    w.u32(0);
    w.localizedText({});
    ExtensionObject e;
    e.typeId = ns0(Id::ServerStatusEncoding);
    // Marks the body as a byte string; with 0, UaWriter::extensionObject would leave the body out.
    e.encoding = 1;
    e.body = w.take();
    return e;
}

namespace {

// The browse name is put in namespace 0, so this helper suits standard nodes and not those of the
// owner.
Node named(NodeId id, NodeClass cls, const std::string& name) {
    Node n;
    n.id = std::move(id);
    n.nodeClass = cls;
    n.browseName = {0, name};
    n.displayName = {"", name};
    return n;
}

// Sets the value alone, with no status code or timestamps.
DataValue good_value(Variant v) {
    DataValue d;
    d.hasValue = true;
    d.value = std::move(v);
    return d;
}

} // namespace

void build_namespace_zero(AddressSpace& s, const ApplicationInfo& app, std::vector<std::string> namespaces,
                          plat::FileTime startTime, std::function<plat::FileTime()> now) {
    const NodeId none;
    const NodeId hasSubtype = ns0(Id::HasSubtype);

    // Reference types: HasSubtype must exist before any subtype reference.
    struct RefType {
        uint32_t id, super;
        const char* name;
        const char* inverse;
        bool isAbstract, symmetric;
    };
    // A super of 0 marks the root of the tree, and an empty inverse name leaves inverseName unset.
    const RefType refTypes[] = {
        {Id::References, 0, "References", "", true, true},
        {Id::HierarchicalReferences, Id::References, "HierarchicalReferences", "InverseHierarchicalReferences", true, false},
        {Id::NonHierarchicalReferences, Id::References, "NonHierarchicalReferences", "", true, true},
        {Id::HasChild, Id::HierarchicalReferences, "HasChild", "ChildOf", true, false},
        {Id::Aggregates, Id::HasChild, "Aggregates", "AggregatedBy", true, false},
        {Id::HasSubtype, Id::HasChild, "HasSubtype", "SubtypeOf", false, false},
        {Id::HasComponent, Id::Aggregates, "HasComponent", "ComponentOf", false, false},
        {Id::HasProperty, Id::Aggregates, "HasProperty", "PropertyOf", false, false},
        {Id::Organizes, Id::HierarchicalReferences, "Organizes", "OrganizedBy", false, false},
        {Id::HasEventSource, Id::HierarchicalReferences, "HasEventSource", "EventSourceOf", false, false},
        {Id::HasNotifier, Id::HasEventSource, "HasNotifier", "NotifierOf", false, false},
        {Id::HasTypeDefinition, Id::NonHierarchicalReferences, "HasTypeDefinition", "TypeDefinitionOf", false, false},
        {Id::HasModellingRule, Id::NonHierarchicalReferences, "HasModellingRule", "ModellingRuleOf", false, false},
        {Id::HasEncoding, Id::NonHierarchicalReferences, "HasEncoding", "EncodingOf", false, false},
        {Id::HasDescription, Id::NonHierarchicalReferences, "HasDescription", "DescriptionOf", false, false},
        {Id::GeneratesEvent, Id::NonHierarchicalReferences, "GeneratesEvent", "GeneratedBy", false, false},
    };
    // Two passes: the nodes go in without parents first, then they are linked. Adding them with
    // parents would fail from the second row on, because add requires the HasSubtype node and that
    // comes later in the table.
    for (const RefType& r : refTypes) {
        Node n = named(ns0(r.id), NodeClass::ReferenceType, r.name);
        n.isAbstract = r.isAbstract;
        n.symmetric = r.symmetric;
        if (*r.inverse) n.inverseName = {"", r.inverse};
        s.add(std::move(n), none, none, none);
    }
    for (const RefType& r : refTypes)
        if (r.super) s.addReference(ns0(r.super), hasSubtype, ns0(r.id));

    // Folders.
    auto folder = [&](uint32_t id, const char* name, uint32_t parent) {
        s.add(named(ns0(id), NodeClass::Object, name), parent ? ns0(parent) : none, ns0(Id::Organizes), none);
    };
    // The supertype must have been added already. The result of add is not looked at, so a type
    // listed too early would be missing without notice; the same goes for the folder, data type
    // and variable helpers.
    auto objectType = [&](uint32_t id, const char* name, uint32_t super, bool isAbstract) {
        Node n = named(ns0(id), NodeClass::ObjectType, name);
        n.isAbstract = isAbstract;
        s.add(std::move(n), super ? ns0(super) : none, hasSubtype, none);
    };
    objectType(Id::BaseObjectType, "BaseObjectType", 0, false);
    objectType(Id::FolderType, "FolderType", Id::BaseObjectType, false);
    objectType(Id::ServerType, "ServerType", Id::BaseObjectType, false);
    folder(Id::RootFolder, "Root", 0);
    folder(Id::ObjectsFolder, "Objects", Id::RootFolder);
    folder(Id::TypesFolder, "Types", Id::RootFolder);
    folder(Id::ViewsFolder, "Views", Id::RootFolder);
    folder(Id::ObjectTypesFolder, "ObjectTypes", Id::TypesFolder);
    folder(Id::VariableTypesFolder, "VariableTypes", Id::TypesFolder);
    folder(Id::DataTypesFolder, "DataTypes", Id::TypesFolder);
    folder(Id::ReferenceTypesFolder, "ReferenceTypes", Id::TypesFolder);
    // The folder helper passes no type definition, so the folders are linked to FolderType here.
    for (uint32_t f : {Id::RootFolder, Id::ObjectsFolder, Id::TypesFolder, Id::ViewsFolder, Id::ObjectTypesFolder,
                       Id::VariableTypesFolder, Id::DataTypesFolder, Id::ReferenceTypesFolder})
        s.addReference(ns0(f), ns0(Id::HasTypeDefinition), ns0(Id::FolderType));
    // Just the root of a type tree hangs in its folder; clients reach the other types by following
    // HasSubtype from there.
    s.addReference(ns0(Id::ReferenceTypesFolder), ns0(Id::Organizes), ns0(Id::References));
    s.addReference(ns0(Id::ObjectTypesFolder), ns0(Id::Organizes), ns0(Id::BaseObjectType));

    // Data types.
    struct DataTypeRow {
        uint32_t id, super;
        const char* name;
        bool isAbstract;
    };
    // Rows are added in this order, so a supertype has to stand above its subtypes: 26 (Number)
    // before 27 (Integer), and 27 before 6 (Int32).
    const DataTypeRow dataTypes[] = {
        {Id::BaseDataType, 0, "BaseDataType", true}, {1, 24, "Boolean", false}, {26, 24, "Number", true},
        {27, 26, "Integer", true}, {28, 26, "UInteger", true}, {2, 27, "SByte", false}, {3, 28, "Byte", false},
        {4, 27, "Int16", false}, {5, 28, "UInt16", false}, {6, 27, "Int32", false}, {7, 28, "UInt32", false},
        {8, 27, "Int64", false}, {9, 28, "UInt64", false}, {10, 26, "Float", false}, {11, 26, "Double", false},
        {12, 24, "String", false}, {13, 24, "DateTime", false}, {14, 24, "Guid", false},
        {15, 24, "ByteString", false}, {16, 24, "XmlElement", false}, {17, 24, "NodeId", false},
        {18, 24, "ExpandedNodeId", false}, {19, 24, "StatusCode", false}, {20, 24, "QualifiedName", false},
        {21, 24, "LocalizedText", false}, {22, 24, "Structure", true}, {23, 24, "DataValue", false},
        {25, 24, "DiagnosticInfo", false}, {29, 24, "Enumeration", true},
        {Id::ServerStatusDataType, 22, "ServerStatusDataType", false}, {Id::BuildInfo, 22, "BuildInfo", false},
        {Id::ServerState, 29, "ServerState", false},
    };
    for (const DataTypeRow& d : dataTypes) {
        Node n = named(ns0(d.id), NodeClass::DataType, d.name);
        n.isAbstract = d.isAbstract;
        s.add(std::move(n), d.super ? ns0(d.super) : none, hasSubtype, none);
    }
    s.addReference(ns0(Id::DataTypesFolder), ns0(Id::Organizes), ns0(Id::BaseDataType));
    // An ExtensionObject names the encoding node, not the data type, as its typeId. The
    // HasEncoding reference lets a client get from that id back to the type.
    for (auto [encoding, type] : {std::pair{Id::ServerStatusEncoding, Id::ServerStatusDataType},
                                  std::pair{Id::BuildInfoEncoding, Id::BuildInfo}}) {
        s.add(named(ns0(encoding), NodeClass::Object, "Default Binary"), ns0(type), ns0(Id::HasEncoding), none);
    }

    // Variable types.
    auto variableType = [&](uint32_t id, const char* name, uint32_t super, bool isAbstract, uint32_t dataType) {
        Node n = named(ns0(id), NodeClass::VariableType, name);
        n.isAbstract = isAbstract;
        n.dataType = ns0(dataType);
        n.valueRank = -2;
        s.add(std::move(n), super ? ns0(super) : none, hasSubtype, none);
    };
    variableType(Id::BaseVariableType, "BaseVariableType", 0, true, Id::BaseDataType);
    variableType(Id::BaseDataVariableType, "BaseDataVariableType", Id::BaseVariableType, false, Id::BaseDataType);
    variableType(Id::PropertyType, "PropertyType", Id::BaseVariableType, false, Id::BaseDataType);
    variableType(Id::ServerStatusType, "ServerStatusType", Id::BaseDataVariableType, false, Id::ServerStatusDataType);
    variableType(Id::BuildInfoType, "BuildInfoType", Id::BaseDataVariableType, false, Id::BuildInfo);
    s.addReference(ns0(Id::VariableTypesFolder), ns0(Id::Organizes), ns0(Id::BaseVariableType));

    // The Server object.
    Node server = named(ns0(Id::Server), NodeClass::Object, "Server");
    s.add(std::move(server), ns0(Id::ObjectsFolder), ns0(Id::Organizes), ns0(Id::ServerType));
    // Takes either a fixed value or a function that computes it at read time; callers leave the
    // other one empty. The parent must exist, so ServerStatus comes before its components and
    // BuildInfo (2260) before its own.
    auto variable = [&](uint32_t id, const char* name, uint32_t parent, uint32_t ref, uint32_t type,
                        uint32_t dataType, int32_t rank, DataValue value, std::function<DataValue()> dynamic) {
        Node n = named(ns0(id), NodeClass::Variable, name);
        n.dataType = ns0(dataType);
        n.valueRank = rank;
        n.value = std::move(value);
        n.dynamicValue = std::move(dynamic);
        n.minimumSamplingInterval = 1000;
        s.add(std::move(n), ns0(parent), ns0(ref), ns0(type));
    };
    variable(Id::ServerArray, "ServerArray", Id::Server, Id::HasProperty, Id::PropertyType, Id::String, 1,
             good_value(Variant::list<std::string>(TypeId::String, {app.applicationUri})), nullptr);
    // A namespace's index is its position in this array, and index 0 belongs to the OPC UA
    // namespace. The caller's first entry therefore becomes index 1. The vector was passed by
    // value, so the caller's own list keeps its order.
    namespaces.insert(namespaces.begin(), "http://opcfoundation.org/UA/");
    variable(Id::NamespaceArray, "NamespaceArray", Id::Server, Id::HasProperty, Id::PropertyType, Id::String, 1,
             good_value(Variant::list<std::string>(TypeId::String, namespaces)), nullptr);
    variable(2267, "ServiceLevel", Id::Server, Id::HasProperty, Id::PropertyType, Id::Byte, -1,
             good_value(Variant::scalar<uint8_t>(TypeId::Byte, 255)), nullptr);
    // The lambda lives in the node and runs long after this function has returned, so app,
    // startTime and now are captured by copy; references would dangle.
    variable(Id::ServerStatus, "ServerStatus", Id::Server, Id::HasComponent, Id::ServerStatusType,
             Id::ServerStatusDataType, -1, {}, [app, startTime, now] {
                 return good_value(Variant::scalar(TypeId::ExtensionObject, encode_server_status(app, startTime, now())));
             });
    const uint32_t status = Id::ServerStatus;
    variable(2257, "StartTime", status, Id::HasComponent, Id::BaseDataVariableType, 13, -1,
             good_value(Variant::scalar<int64_t>(TypeId::DateTime, startTime)), nullptr);
    // Calls the clock separately from ServerStatus, so the two times can differ slightly when both
    // are read.
    variable(2258, "CurrentTime", status, Id::HasComponent, Id::BaseDataVariableType, 13, -1, {},
             [now] { return good_value(Variant::scalar<int64_t>(TypeId::DateTime, now())); });
    // Must agree with the state written by encode_server_status, which does not read this node.
    variable(2259, "State", status, Id::HasComponent, Id::BaseDataVariableType, Id::ServerState, -1,
             good_value(Variant::scalar<int32_t>(TypeId::Int32, 0)), nullptr);
    variable(2992, "SecondsTillShutdown", status, Id::HasComponent, Id::BaseDataVariableType, 7, -1,
             good_value(Variant::scalar<uint32_t>(TypeId::UInt32, 0)), nullptr);
    variable(2993, "ShutdownReason", status, Id::HasComponent, Id::BaseDataVariableType, 21, -1,
             good_value(Variant::scalar(TypeId::LocalizedText, LocalizedText{})), nullptr);
    // Encoded once, as the build information does not change while the server runs. The field
    // order has to match the inline copy in encode_server_status.
    ExtensionObject buildInfo;
    {
        UaWriter w;
        for (const std::string* t : {&app.productUri, &app.manufacturerName, &app.productName, &app.softwareVersion,
                                     &app.buildNumber})
            w.string(*t);
        w.dateTime(app.buildDate);
        buildInfo.typeId = ns0(Id::BuildInfoEncoding);
        buildInfo.encoding = 1;
        buildInfo.body = w.take();
    }
    variable(2260, "BuildInfo", status, Id::HasComponent, Id::BuildInfoType, Id::BuildInfo, -1,
             good_value(Variant::scalar(TypeId::ExtensionObject, buildInfo)), nullptr);
    // The pointers refer to app, which outlives the loop below; the nodes receive the strings
    // themselves.
    const std::pair<uint32_t, std::pair<const char*, const std::string*>> buildTexts[] = {
        {2261, {"ProductUri", &app.productUri}},       {2262, {"ManufacturerName", &app.manufacturerName}},
        {2263, {"ProductName", &app.productName}},     {2264, {"SoftwareVersion", &app.softwareVersion}},
        {2265, {"BuildNumber", &app.buildNumber}},
    };
    for (const auto& [id, text] : buildTexts)
        variable(id, text.first, 2260, Id::HasComponent, Id::BaseDataVariableType, Id::String, -1,
                 good_value(Variant::scalar(TypeId::String, *text.second)), nullptr);
    variable(2266, "BuildDate", 2260, Id::HasComponent, Id::BaseDataVariableType, 13, -1,
             good_value(Variant::scalar<int64_t>(TypeId::DateTime, app.buildDate)), nullptr);
}

} // namespace k2200::opcua
