// A small OPC UA server for black-box client tests: folders, a variable of
// each built-in type, a writable one with a write callback, one that changes
// every 50 ms and one removed on request. Prints "port N" once listening and
// runs until SIGTERM or SIGINT.
//
//   opcua_test_server [--port N] [--user NAME:PASSWORD]... [--allow-transfer]
//                     [--no-anonymous] [--max-sessions N] [--max-subscriptions N]
//                     [--max-items N] [--max-publish N] [--max-continuation N]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "opcua/UaServer.h"

using namespace k2200::opcua;

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

class TestAccess : public AccessControl {
public:
    std::map<std::string, std::string> users;
    bool anonymous = true, transfer = false;
    bool allowAnonymous() const override { return anonymous; }
    bool checkUser(const std::string& user, const std::string& password, std::string& identity) const override {
        auto it = users.find(user);
        if (it == users.end() || it->second != password) return false;
        identity = user;
        return true;
    }
    bool allowTransfer(const SessionIdentity& a, const SessionIdentity& b) const override {
        return transfer && a == b;
    }
};

DataValue value_of(Variant v) {
    DataValue d;
    d.hasValue = true;
    d.value = std::move(v);
    return d;
}

} // namespace

int main(int argc, char** argv) {
    ServerConfig config;
    config.port = 0;
    auto access = std::make_shared<TestAccess>();
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&]() -> uint32_t {
            if (!next) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            ++i;
            return static_cast<uint32_t>(std::strtoul(next, nullptr, 10));
        };
        if (arg == "--port") {
            config.port = static_cast<uint16_t>(number());
        } else if (arg == "--user" && next) {
            const std::string pair = next;
            ++i;
            const size_t colon = pair.find(':');
            if (colon != std::string::npos) access->users[pair.substr(0, colon)] = pair.substr(colon + 1);
        } else if (arg == "--allow-transfer") {
            access->transfer = true;
        } else if (arg == "--no-anonymous") {
            access->anonymous = false;
        } else if (arg == "--max-sessions") {
            // N for the one peer (a peer never fills the whole table).
            config.limits.maxSessionsPerPeer = number();
            config.limits.maxSessions = 2 * config.limits.maxSessionsPerPeer;
        } else if (arg == "--max-subscriptions") {
            config.limits.maxSubscriptions = number();
        } else if (arg == "--max-items") {
            config.limits.maxMonitoredItemsPerSubscription = number();
        } else if (arg == "--max-publish") {
            config.limits.maxPublishRequestsPerSession = number();
        } else if (arg == "--max-continuation") {
            config.limits.maxContinuationPoints = number();
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    config.accessControl = access;
    config.limits.minPublishingIntervalMs = 50;
    config.limits.minSamplingIntervalMs = 50;
    config.logger = [](LogLevel level, const std::string& text) {
        if (level >= LogLevel::Info) std::fprintf(stderr, "opcua: %s\n", text.c_str());
    };
    Server server(config);

    const NodeId plant(1, "Plant");
    server.addObject(plant, ns0(Id::ObjectsFolder), {1, "Plant"}, {"", "Plant"});
    const NodeId types(1, "Types");
    server.addObject(types, plant, {1, "Types"}, {"", "Types"});
    server.addObject(NodeId(1, "Line1"), plant, {1, "Line1"}, {"", "Line 1"});
    server.addObject(NodeId(1, "Line2"), plant, {1, "Line2"}, {"", "Line 2"});
    auto variable = [&](const std::string& name, const NodeId& parent, uint32_t dataType, Variant v,
                        uint8_t access = kAccessRead | kAccessWrite, int32_t rank = -1) {
        VariableAttributes spec;
        spec.id = NodeId(1, name);
        spec.parent = parent;
        spec.browseName = {1, name};
        spec.displayName = {"", name};
        spec.dataType = ns0(dataType);
        spec.valueRank = rank;
        spec.accessLevel = access;
        spec.value = value_of(std::move(v));
        const StatusCode s = server.addVariable(spec);
        if (s != Status::Good) std::fprintf(stderr, "cannot add %s: 0x%08X\n", name.c_str(), s);
    };
    Guid guid{0x72962B91, 0xFA75, 0x4AE6, {0x8D, 0x28, 0xB4, 0x04, 0xDC, 0x7D, 0xAF, 0x63}};
    variable("Boolean", types, 1, Variant::scalar(TypeId::Boolean, true));
    variable("SByte", types, 2, Variant::scalar<int8_t>(TypeId::SByte, -5));
    variable("Byte", types, 3, Variant::scalar<uint8_t>(TypeId::Byte, 200));
    variable("Int16", types, 4, Variant::scalar<int16_t>(TypeId::Int16, -1234));
    variable("UInt16", types, 5, Variant::scalar<uint16_t>(TypeId::UInt16, 54321));
    variable("Int32", types, 6, Variant::scalar<int32_t>(TypeId::Int32, -123456789));
    variable("UInt32", types, 7, Variant::scalar<uint32_t>(TypeId::UInt32, 4000000000u));
    variable("Int64", types, 8, Variant::scalar<int64_t>(TypeId::Int64, -1234567890123LL));
    variable("UInt64", types, 9, Variant::scalar<uint64_t>(TypeId::UInt64, 12345678901234ULL));
    variable("Float", types, 10, Variant::scalar(TypeId::Float, 1.5f));
    variable("Double", types, 11, Variant::scalar(TypeId::Double, 3.25));
    variable("String", types, 12, Variant::scalar(TypeId::String, std::string("Lüfter NDE")));
    variable("DateTime", types, 13, Variant::scalar<int64_t>(TypeId::DateTime, 133000000000000000LL));
    variable("Guid", types, 14, Variant::scalar(TypeId::Guid, guid));
    variable("ByteString", types, 15, Variant::scalar(TypeId::ByteString, std::string("\x01\x02\x03", 3)));
    variable("NodeId", types, 17, Variant::scalar(TypeId::NodeId, NodeId(1, "Plant")));
    variable("StatusCode", types, 19, Variant::scalar<uint32_t>(TypeId::StatusCode, 0x80310000u));
    variable("QualifiedName", types, 20, Variant::scalar(TypeId::QualifiedName, QualifiedName{1, "Name"}));
    variable("LocalizedText", types, 21, Variant::scalar(TypeId::LocalizedText, LocalizedText{"en", "Text"}));
    variable("DoubleArray", types, 11, Variant::list<double>(TypeId::Double, {1.0, 2.0, 3.0}),
             kAccessRead | kAccessWrite, 1);
    variable("ReadOnly", plant, 11, Variant::scalar(TypeId::Double, 7.0), kAccessRead);
    variable("Writable", plant, 11, Variant::scalar(TypeId::Double, 0.0));
    variable("WriteCount", plant, 7, Variant::scalar<uint32_t>(TypeId::UInt32, 0), kAccessRead);
    variable("Counter", plant, 6, Variant::scalar<int32_t>(TypeId::Int32, 0), kAccessRead);
    variable("Removable", plant, 11, Variant::scalar(TypeId::Double, 1.0), kAccessRead);
    variable("RemoveNow", plant, 1, Variant::scalar(TypeId::Boolean, false));
    const NodeId many(1, "Many");
    server.addObject(many, plant, {1, "Many"}, {"", "Many"});
    for (int i = 0; i < 25; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Item%02d", i);
        variable(name, many, 11, Variant::scalar(TypeId::Double, static_cast<double>(i)), kAccessRead);
    }

    // The writable variable counts accepted writes and refuses values out of range.
    uint32_t writes = 0;
    server.setWriteCallback(NodeId(1, "Writable"), [&](const NodeId&, const DataValue& v, void*) -> StatusCode {
        const double x = std::get<double>(v.value.values.front());
        if (x > 1e6) return 0x803C0000; // BadOutOfRange
        ++writes;
        DataValue count = value_of(Variant::scalar(TypeId::UInt32, writes));
        server.writeValue(NodeId(1, "WriteCount"), count);
        return Status::Good;
    });
    bool removeRequested = false;
    server.setWriteCallback(NodeId(1, "RemoveNow"), [&](const NodeId&, const DataValue& v, void*) -> StatusCode {
        removeRequested = std::get<bool>(v.value.values.front());
        return Status::Good;
    });

    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
    if (server.start() != Status::Good) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    std::printf("port %u\n", server.port());
    std::fflush(stdout);
    int32_t counter = 0;
    auto nextTick = std::chrono::steady_clock::now();
    while (!g_stop) {
        // Wait for a client or the stack's timed work, at most until the next tick.
        const auto untilTick = std::chrono::duration_cast<std::chrono::milliseconds>(
            nextTick - std::chrono::steady_clock::now()).count();
        server.wait(static_cast<int>(std::clamp<int64_t>(untilTick, 0, 50)));
        server.iterate();
        if (removeRequested) {
            removeRequested = false;
            server.removeNode(NodeId(1, "Removable"));
        }
        if (std::chrono::steady_clock::now() >= nextTick) {
            nextTick += std::chrono::milliseconds(50);
            server.writeValue(NodeId(1, "Counter"), value_of(Variant::scalar(TypeId::Int32, ++counter)));
        }
    }
    server.shutdown();
    return 0;
}
