// The OPC UA server's message decoding: the first byte picks a stage (raw
// bytes on a new connection, after Hello, after OpenSecureChannel, inside an
// activated session, or one encoded value); the rest is what the client sends
// next. Afterwards the fake clock runs on so that time-outs, sampling and
// publishing see what the input left behind. An encoded value must encode
// back to bytes that decode and encode the same again.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/OpcUaFuzzSession.h"

using namespace fuzz::opcua;

namespace {

std::string round_trip(uint8_t kind, std::string_view bytes, bool& ok) {
    UaReader r(bytes);
    UaWriter w;
    ok = true;
    try {
        switch (kind % 7) {
        case 0: w.variant(r.variant()); break;
        case 1: w.dataValue(r.dataValue()); break;
        case 2: w.nodeId(r.nodeId()); break;
        case 3: w.expandedNodeId(r.expandedNodeId()); break;
        case 4: w.localizedText(r.localizedText()); break;
        case 5: w.extensionObject(r.extensionObject()); break;
        case 6: w.qualifiedName(r.qualifiedName()); break;
        }
    } catch (const DecodeError&) {
        ok = false;
    }
    return w.take();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Stage stage = static_cast<Stage>(data[0] % kStages);
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (stage == kOneValue) {
        if (rest.empty()) return 0;
        bool ok = false;
        const std::string once = round_trip(static_cast<uint8_t>(rest[0]), rest.substr(1), ok);
        if (!ok) {
            UaReader r(rest.substr(1));
            try {
                r.skipDiagnosticInfo();
            } catch (const DecodeError&) {
            }
            return 0;
        }
        const std::string twice = round_trip(static_cast<uint8_t>(rest[0]), once, ok);
        if (!ok) fuzz::fail("an encoded value does not decode");
        if (twice != once) fuzz::fail("an encoded value encodes differently after a round trip");
        return 0;
    }
    Clock clock;
    auto server = make_server(clock);
    const uint64_t connection = server->openConnection("127.0.0.1", "uid 1");
    Counters counters;
    server->receive(connection, stage_start(stage, counters));
    if (stage >= kAfterHello && !server->isOpen(connection)) fuzz::fail("the stage's start was refused");
    if (stage == kInSession && server->sessionCount() != 1) fuzz::fail("no session after the start");
    (void)server->takeOutput(connection);
    server->receive(connection, rest);
    // A second client, of another account, is served whatever the first one sent.
    const uint64_t other = server->openConnection("127.0.0.1", "uid 2");
    Counters c2;
    server->receive(other, stage_start(kAfterOpen, c2));
    for (int i = 0; i < 30; ++i) {
        clock.ms += 100;
        server->runTimers();
    }
    (void)server->takeOutput(connection);
    const std::string answer = server->takeOutput(other);
    if (answer.size() < 8 || answer.compare(0, 3, "ACK") != 0 || !server->isOpen(other))
        fuzz::fail("a second client was not served");
    return 0;
}
