// Seeds of the targets that play a peer of a socket loop: the engine's answers
// from the engine protocol's own header writer, the command port's blocks
// around the committed request seeds, and the simulated Wendle device's
// discovery answers as it sends them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sources/wendle/WendleProtocol.h"
#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"
#include "online/OnlineMessage.h"
#include "server/commands/CommandSocket.h"
#include "tests/peers/SimulatedWendle.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// ---- the engine link ----

// An answer header for a command with its answer code and a1/a2, then the payload.
std::string engine_answer(uint8_t command, uint8_t code = 0, const std::string& payload = {},
                          int32_t announced = -1, bool spoilCrc = false) {
    k2200::MessageHeader h{};
    k2200::SetMessageSign(h.data());
    h[k2200::MessageField::kCommand] = command;
    h[k2200::MessageField::kAnswerCode] = code;
    const uint32_t crc = k2200::MessageCrc32(payload.data(), payload.size()) ^ (spoilCrc ? 0x5A5A5A5Au : 0u);
    k2200::SetMessageInt(h.data(), k2200::MessageField::kAnswerValue,
                         announced >= 0 ? announced : int32_t(payload.size()));
    k2200::SetMessageInt(h.data(), k2200::MessageField::kCrc, int32_t(crc));
    k2200::SetMessageCheck(h.data());
    return std::string(h.begin(), h.end()) + payload;
}

std::string link_input(const Bytes& calls, const std::vector<std::string>& answers) {
    std::vector<std::string> parts{text(calls)};
    parts.insert(parts.end(), answers.begin(), answers.end());
    return fuzz::join_parts(parts);
}

// ---- the command port ----

std::string block(const std::string& payload) {
    return k2200::service::MakeBlockHeader(reinterpret_cast<const uint8_t*>(payload.data()),
                                           uint32_t(payload.size())) +
           payload;
}

std::string request_seed(const char* name) {
    std::ifstream in(std::string(K2200_SOURCE_DIR) + "/fuzz/corpus/command_request/seed-" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- the Wendle device ----

// The simulated device's answer to one discovery request.
std::string discovery_answer(testpeers::SimulatedWendle& sim) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(sim.UdpPort());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const Bytes request = k2200::wendle::BuildParamRequest();
    ::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    std::string out;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) == 1) {
        char buffer[2048];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) out.assign(buffer, size_t(n));
    }
    ::close(fd);
    if (out.empty()) fuzz::fail("the simulated Wendle device did not answer");
    return out;
}

} // namespace

K2200_SEEDS(engine_link) {
    // Call bytes: 4 GetActual, 0 Ack, 1 queue packet, 3 queue size, 6 Vexel
    // text, 7 start all readings (ids from the byte's top bits), 13 state,
    // 15 speed, 16 close.
    const std::string ping = engine_answer(0);
    seeds.Add("actual", link_input({4}, {ping, engine_answer(6, 0, "five!")}));
    seeds.Add("both_links", link_input({4, 0, 3, 13}, {ping, engine_answer(6, 0, "data link"), ping,
                                                       engine_answer(2, 0, "", 1), engine_answer(5, 0, "", 7),
                                                       engine_answer(9, 0, "", 0)}));
    seeds.Add("refused_then_again",
              link_input({4, 4}, {ping, engine_answer(6, 2), ping, engine_answer(6, 0, std::string(300, 'x'))}));
    seeds.Add("announced_capacity", link_input({1, 1}, {ping, engine_answer(1, 0, "ten bytes!", 50'000'000), ping,
                                                        engine_answer(1, 0, "")}));
    seeds.Add("wrong_crc_kept_link",
              link_input({6, 6}, {ping, engine_answer(15, 0, "text", -1, true), engine_answer(15, 0, "text")}));
    seeds.Add("savings", link_input({7 + 2 * 17, 16, 15}, {ping, engine_answer(8), ping, engine_answer(12)}));
    // Two answers in one part: the second is read for the next request.
    seeds.Add("answers_ahead", link_input({3, 3}, {ping + engine_answer(5, 0, "", 3), engine_answer(5, 0, "", 4)}));
}

K2200_SEEDS(command_server) {
    seeds.Add("ping", block(request_seed("ping")));
    seeds.Add("requests", block(request_seed("version")) + block(request_seed("exists")) +
                              block(request_seed("system-time")) + block(request_seed("ping")));
    seeds.Add("file_then_cut", block(request_seed("send-file")) + block(request_seed("recv-file")).substr(0, 30));
    std::string spoiled = block(request_seed("ping"));
    spoiled[16] ^= 0x55;
    seeds.Add("bad_crc_then_ping", spoiled + block(request_seed("ping")));
    std::string tooLong = block("");
    tooLong[14] = 0x20;  // 2 MB, above the target's block limit
    seeds.Add("too_long", tooLong);
    seeds.Add("short_request", block(request_seed("short")) + block(request_seed("version")));
}

K2200_SEEDS(wendle_discovery_loop) {
    testpeers::SimulatedWendle::Config config;
    testpeers::SimulatedWendle first(config);
    config.serial = 4712;
    config.channelCount = 6;
    testpeers::SimulatedWendle second(config);
    const std::string good = discovery_answer(first);
    const std::string other = discovery_answer(second);
    first.Faults().spoofedAddress = true;
    const std::string spoofed = discovery_answer(first);
    first.Faults().spoofedAddress = false;
    first.Faults().wrongCode = true;
    const std::string wrongCode = discovery_answer(first);
    seeds.Add("one_device", fuzz::join_parts({"", good}));
    seeds.Add("two_devices", fuzz::join_parts({"", good, other}));
    seeds.Add("empty_short_long_then_device",
              fuzz::join_parts({"", "", good.substr(0, 100), good + std::string(72, '\0'), good}));
    seeds.Add("spoofed_and_wrong_code", fuzz::join_parts({"", spoofed, wrongCode, other}));
}
