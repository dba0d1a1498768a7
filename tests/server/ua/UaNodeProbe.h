#pragma once
// Looks at a server's namespace-1 nodes by name, as the OPC UA side's tests do.
#include <string>

#include "opcua/UaServer.h"

namespace servertest {

inline const k2200::opcua::Node* FindUaNode(const k2200::opcua::Server& server, const std::string& name) {
    return server.addressSpace().find(k2200::opcua::NodeId(1, name));
}

// The node's value as last written; an unknown node reads BadNodeIdUnknown.
inline k2200::opcua::DataValue ReadUaNode(const k2200::opcua::Server& server, const std::string& name) {
    if (const k2200::opcua::Node* n = FindUaNode(server, name)) return n->value;
    k2200::opcua::DataValue v;
    v.hasStatus = true;
    v.status = k2200::opcua::Status::BadNodeIdUnknown;
    return v;
}

} // namespace servertest
