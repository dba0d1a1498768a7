#pragma once
// The nodes a server holds: namespace 0 (the folders, types and Server object
// that clients browse) and the owner's nodes in namespace 1 and up.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "opcua/UaTypes.h"

namespace k2200::opcua {

// Called before a client's write of a variable's Value is stored; a Bad result
// refuses the write with that code.
using WriteCallback = std::function<StatusCode(const NodeId& node, const DataValue& value, void* context)>;

struct Reference {
    NodeId type;
    NodeId target;
    bool forward = true;
};

struct Node {
    NodeId id;
    NodeClass nodeClass = NodeClass::Object;
    QualifiedName browseName;
    LocalizedText displayName, description;
    uint32_t writeMask = 0;
    // Types.
    bool isAbstract = false, symmetric = false;
    LocalizedText inverseName;
    // Objects.
    uint8_t eventNotifier = 0;
    // Variables and variable types.
    DataValue value;
    NodeId dataType;
    int32_t valueRank = -2;
    bool scalarValue = false;  // scalars pass the rank check (VariableAttributes)
    std::vector<uint32_t> arrayDimensions;
    uint8_t accessLevel = kAccessRead;
    double minimumSamplingInterval = 0;
    // A value computed at each read (the server's clock and status).
    std::function<DataValue()> dynamicValue;

    std::vector<Reference> references;
    // Counts the writes of the value: sampling skips a node that has not changed.
    uint64_t version = 0;
    void* context = nullptr;
    WriteCallback onWrite;
};

class AddressSpace;

// A variable of the owner resolved once for its repeated writes: the node
// found again only after a removal, which may have moved or deleted it.
struct VariableHandle {
    NodeId id;
    Node* node = nullptr;
    uint64_t removals = 0;
};

class AddressSpace {
public:
    const Node* find(const NodeId& id) const;
    Node* find(const NodeId& id);
    // Adds a node with a reference from `parent` (when not null) and a
    // HasTypeDefinition reference (when `typeDefinition` is not null).
    StatusCode add(Node node, const NodeId& parent, const NodeId& referenceType, const NodeId& typeDefinition);
    // Adds a reference in both directions (forward in the source, inverse in the target).
    void addReference(const NodeId& source, const NodeId& type, const NodeId& target);
    // Removes a node, its references and those of other nodes to it; the
    // children it has by hierarchical references go too unless another
    // parent holds them.
    StatusCode remove(const NodeId& id);
    bool isSubtypeOf(const NodeId& type, const NodeId& base) const;
    NodeId typeDefinition(const Node& node) const;
    size_t size() const { return nodes_.size(); }
    // Changes with every removal: a Node pointer taken at the same count still
    // points at a live node.
    uint64_t removals() const { return removals_; }
    // The handle's node, found again when a node was removed since (null: gone).
    Node* resolve(VariableHandle& handle);

private:
    std::map<NodeId, Node> nodes_;
    uint64_t removals_ = 0;
};

struct ApplicationInfo {
    std::string applicationUri = "urn:k2200:opcua:server";
    std::string productUri = "urn:k2200:opcua";
    std::string applicationName = "k2200 OPC UA server";
    std::string manufacturerName = "k2200";
    std::string productName = "k2200 OPC UA stack";
    std::string softwareVersion = "1.0.0";
    std::string buildNumber = "1";
    plat::FileTime buildDate = 0;
};

// Fills namespace 0. `now` gives the server's current time (UTC ticks) for
// ServerStatus; `startTime` is when the server started.
void build_namespace_zero(AddressSpace& space, const ApplicationInfo& app, std::vector<std::string> namespaces,
                          plat::FileTime startTime, std::function<plat::FileTime()> now);

// The encoded ServerStatusDataType of a running server.
ExtensionObject encode_server_status(const ApplicationInfo& app, plat::FileTime startTime, plat::FileTime now);

} // namespace k2200::opcua
