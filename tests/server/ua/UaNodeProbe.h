#pragma once
// Looks at a server's namespace-1 nodes by name, as the OPC UA side's tests do.
#include <string>

#include "opcua/UaServer.h"

namespace servertest {

inline const k2200::opcua::Node* FindUaNode(const k2200::opcua::Server& server, const std::string& name) {
    return server.addressSpace().find(k2200::opcua::NodeId(1, name));
}

inline k2200::opcua::DataValue ReadUaNode(const k2200::opcua::Server& server, const std::string& name) {
    k2200::opcua::DataValue v;
    server.readValue(k2200::opcua::NodeId(1, name), v);
    return v;
}

} // namespace servertest
