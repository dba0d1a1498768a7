// The Vexel tree file ("script.vexel") through its parser and CFGVEXEL's check
// of its names, then published into an OPC UA server of its own and updated
// once: no name, depth or id may make any of them fail.
#include <cstdint>
#include <memory>
#include <mutex>

#include "fuzz/FuzzSupport.h"
#include "opcua/UaServer.h"
#include "server/data/VexelTree.h"
#include "server/ua/UaPublisher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    std::unique_ptr<k2200::service::VexelTree> tree;
    std::string error;
    if (!k2200::service::ParseVexelTree(fuzz::as_text(data, size), tree, error) || !tree) return 0;
    (void)k2200::service::VexelTreeNameTooLong(*tree);
    k2200::opcua::Server server{k2200::opcua::ServerConfig{}};
    std::recursive_mutex lock;
    k2200::service::UaPublisher ua(server, lock, {});
    k2200::service::PublishVexelTree(*tree, ua, size % 2 == 0, nullptr);
    k2200::service::UpdateVexelTree(*tree, ua, size % 2 == 0);
    (void)k2200::service::VexelDestinations(*tree);
    return 0;
}
