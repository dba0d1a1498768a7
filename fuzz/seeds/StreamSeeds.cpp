// Seeds of the targets that play streams and files: frames of the tests' own
// frame writer and the simulated board, Pulsora and Wendle device, recorded as
// they send them; generator and project files from their own writers.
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

#include "core/projects/ProjectAnalyser.h"
#include "core/recordings/RecordingHeader.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamMem.h"
#include "engine/sources/BoardPackets.h"
#include "engine/sources/wendle/WendleProtocol.h"
#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/seeds/Seeds.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/peers/SimulatedBoard.h"
#include "tests/peers/SimulatedPulsora.h"
#include "tests/peers/SimulatedWendle.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes options(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

std::string input(const Bytes& head, const std::vector<std::string>& parts) {
    std::vector<std::string> all{std::string(head.begin(), head.end())};
    all.insert(all.end(), parts.begin(), parts.end());
    return fuzz::join_parts(all);
}

Bytes concat(std::initializer_list<Bytes> pieces) {
    Bytes out;
    for (const Bytes& p : pieces) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Frames of the tests' frame writer: a ramp on the enabled channels, the DC
// words and the numbers from `first` on.
Bytes frames(int groups, std::array<bool, 4> enabled, uint8_t first, int count, bool headFirst = false,
             uint8_t icp = 0) {
    Bytes out;
    for (int f = 0; f < count; ++f) {
        std::array<std::vector<int32_t>, 4> codes;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < groups * 8; ++i) codes[c].push_back((f * groups * 8 + i) * 977 * (c + 1) % 8000000 - 4000000);
        std::vector<uint8_t> tacho(static_cast<size_t>(groups), static_cast<uint8_t>(f % 3 ? 0 : 0x11));
        const auto head = enginetest::make_head(static_cast<uint8_t>(first + f), icp,
                                                {uint16_t(1000 + f), 2000, 30000, 65535});
        const Bytes frame = enginetest::make_frame(groups, {0, 1, 2, 3}, enabled, codes, tacho, head, headFirst);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

std::string coefficient_head(const char* name, int lines) {
    std::ifstream in(std::string(K2200_SOURCE_DIR) + "/data/coefficients/" + name);
    std::string text, line;
    for (int i = 0; i < lines && std::getline(in, line); ++i) text += line + "\n";
    return text;
}

// ---- the simulated board, driven through its own byte interface ----

Bytes board_read(testpeers::SimulatedBoard& board, uint32_t n) {
    Bytes out(n);
    uint32_t got = 0;
    board.OnRead(out.data(), n, got);
    out.resize(got);
    return out;
}

void board_write(testpeers::SimulatedBoard& board, const BoardPackets::Packet& packet) {
    uint32_t accepted = 0;
    board.OnWrite(packet.data(), static_cast<uint32_t>(packet.size()), accepted);
}

BoardPackets::Packet setup_command(uint8_t frequencyCode) {
    BoardPackets::SetupFields fields;
    fields.frequencyCode = frequencyCode;
    fields.enabled = {true, false, false, false};
    BoardPackets::Packet command = BoardPackets::SetupCommand(fields);
    command[0] = BoardPackets::kCmdSetup;
    BoardPackets::Seal(command, BoardPackets::kFullLength);
    return command;
}

// The setup answer, the first head and `bytes` of the stream after it.
void board_stream(Bytes& answer, Bytes& head, Bytes& stream, uint32_t bytes) {
    testpeers::SimulatedBoard board("QR7", "S1");
    board.groupsPerFrame = 1024;
    board_write(board, setup_command(*BoardPackets::FrequencyCode(65536)));
    answer = board_read(board, BoardPackets::kPacketSize);
    board_write(board, BoardPackets::StartCommand());
    head = board_read(board, BoardPackets::kHeadSize);
    stream = board_read(board, bytes);
}

// ---- the simulated Wendle device, asked over its TCP link ----

// What the device sends until it pauses for waitMs, at most limit bytes.
Bytes wendle_answer(int fd, int waitMs, size_t limit = 1u << 20) {
    Bytes out;
    uint8_t buffer[65536];
    while (out.size() < limit) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

// The answers to the set-up commands, and data packets.
void wendle_session(size_t dataBytes, Bytes& answers, Bytes& data) {
    using namespace k2200::wendle;
    testpeers::SimulatedWendle sim{testpeers::SimulatedWendle::Config{}};
    const auto& config = sim.GetConfig();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(sim.TcpPort());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) fuzz::fail("no simulated Wendle device");
    auto send = [&](const std::vector<uint8_t>& packet) {
        if (::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(packet.size()))
            fuzz::fail("the simulated Wendle device took no command");
    };
    Bytes out;
    send(BuildBatteryStatusReadPacket(config.commandKey));
    out = concat({out, wendle_answer(fd, 300)});
    send(BuildSetConfigJsonPacket(config.jsonKey, "{}"));
    out = concat({out, wendle_answer(fd, 300)});
    k2200::SignalSourceSetup setup;
    setup.settings.fs = 65536;
    setup.settings.acEnabled = {true, true, false, false};
    WendleDeviceInfo device;
    device.words[2] = config.channelCount;
    for (size_t i = 0; i < 6; ++i) device.channelFactors[i] = config.factors[i];
    for (uint32_t c = 0; c < 2; ++c) {
        setup.sensors[c].sourceType = k2200::Sensor::kSourceDevice;
        setup.sensors[c].sourceSerial = config.serial;
        setup.sensors[c].sourceChannel = c + 1;
    }
    send(BuildConfigurationPacket(config.commandKey, 65536, BuildChannelPlan(setup, device)));
    out = concat({out, wendle_answer(fd, 300)});
    send(BuildGetConfigJsonPacket(config.jsonKey, "secret"));
    out = concat({out, wendle_answer(fd, 300)});
    send(BuildScanStartPacket(config.commandKey, kSamplesPerBlock));
    data.clear();
    while (data.size() < dataBytes) {
        const Bytes more = wendle_answer(fd, 500, dataBytes - data.size());
        if (more.empty()) break;
        data.insert(data.end(), more.begin(), more.end());
    }
    send(BuildScanStopPacket(config.commandKey));
    ::close(fd);
    data.resize(std::min(data.size(), dataBytes));
    answers = out;
}

template <typename Record>
std::string written(Record record) {
    std::vector<uint8_t> bytes;
    k2200::StreamMem mem;
    mem.OpenVector(&bytes);
    record.Write(mem);
    return std::string(bytes.begin(), bytes.end());
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

} // namespace

K2200_SEEDS(board_data_path) {
    const std::string profile = "[LOG DC]\nchannels=0,1,3\ninterval sec=0\nhistory sec=60\nfiles=2\n";
    // A linearisation design of its own for keys up to 10^6 (the key is the
    // rate): five sections passing the signal, unit gains.
    std::string lin = " pass-through\n1000000\n";
    for (int i = 0; i < 5; ++i) lin += "1 0 0 1 0 0\n";
    lin += "0\n1\n1\n";
    const std::string damagedLin = coefficient_head("hp.txt", 40);
    using fuzz::ScriptedStream;
    // A board, one channel, 16 groups: numbered frames, then the same frames
    // again (out of sequence), handed over whole.
    seeds.Add("board_numbered_then_repeated",
              input(options({0x05, 0, 0x11, 15, 1, 0, 0x01, 0}),
                    {profile, lin, ScriptedStream::Script(3, 0, frames(16, {1, 0, 0, 0}, 0, 4), frames(16, {1, 0, 0, 0}, 4, 2))}));
    // Four channels with DC logging and the canceller, cut into pieces of 13 x 7 bytes.
    seeds.Add("board_four_channels_cut",
              input(options({0x25, 1, 0xff, 7, 2, 0x01, 0x0f, 0}),
                    {profile, lin, ScriptedStream::Script(6, 7, {}, frames(8, {1, 1, 1, 1}, 0, 3))}));
    // Heads first, amplitude tacho and trigger on channel 1, a stream that begins inside a frame.
    const Bytes headFirst = frames(16, {1, 1, 0, 0}, 0, 6, true);
    seeds.Add("board_head_first_amplitude_tacho",
              input(options({0x03, 0, 0x33, 15, 0, 0x19, 0, 0}),
                    {"[LOG DC]\nchannels=1\ninterval sec=1\n", "", ScriptedStream::Script(2, 0, {}, headFirst)}));
    // A stream that begins inside a frame, and a design the rate lies above.
    seeds.Add("board_cut_into_and_damaged_lin",
              input(options({0x01, 0, 0x33, 15, 0, 0, 0, 0}),
                    {profile, damagedLin,
                     ScriptedStream::Script(1, 0, Bytes(headFirst.begin() + 100, headFirst.begin() + 900), headFirst)}));
    // The Pulsora's frames (its own writer), external trigger, an ICP fault stop.
    testpeers::SimulatedPulsora pulsora(2, 16, 0, 8);
    Bytes pulsoraFrames;
    for (uint64_t f = 0; f < 4; ++f) pulsoraFrames = concat({pulsoraFrames, pulsora.Frame(f)});
    seeds.Add("pulsora_frames", input(options({0x4c, 0, 0x03, 15, 1, 0x02, 0x03, 0}),
                                      {"", "", ScriptedStream::Script(4, 3, {}, pulsoraFrames)}));
    // An ICP fault in the heads with the stop on.
    seeds.Add("board_icp_fault_stop",
              input(options({0x0d, 0, 0x01, 15, 0, 0, 0x01, 0}),
                    {"", "", ScriptedStream::Script(2, 0, {}, frames(16, {1, 0, 0, 0}, 0, 2, false, 0x80))}));
}

K2200_SEEDS(device_links) {
    using fuzz::ScriptedStream;
    Bytes answer, head, stream;
    board_stream(answer, head, stream, 3 * 25616);
    // The board link: setup answer, an answer, packets to drain, then silence.
    seeds.Add("board_link_answers",
              input(options({0, 0, 0x01, 0}), {ScriptedStream::Script(3, 0, concat({answer, answer}), answer)}));
    // A first setup answer cut short: the second try gets the whole answer.
    seeds.Add("board_link_retry",
              input(options({0, 0, 0x01, 0}),
                    {ScriptedStream::Script(1, 2, Bytes(answer.begin(), answer.begin() + 30), concat({answer, answer}))}));
    // The board source: setup, head and a stream of two ring blocks and more.
    seeds.Add("board_source_stream",
              input(options({1, 0, 0x01, 0}),
                    {ScriptedStream::Script(1, 0, concat({answer, head}), stream)}));
    seeds.Add("board_source_cut_stream",
              input(options({1, 0, 0x01, 0}), {ScriptedStream::Script(1, 200, concat({answer, head}), stream)}));
    // The flash read: the access answer and the flash contents.
    {
        testpeers::SimulatedBoard board("QR7", "S1");
        board.flashCode = "FUZZ001";
        for (size_t i = 0; i < board.flash.size(); ++i) board.flash[i] = static_cast<uint8_t>(i * 7);
        board_write(board, BoardPackets::FlashAccessCommand("FUZZ001"));
        const Bytes access = board_read(board, BoardPackets::kPacketSize);
        board_write(board, BoardPackets::FlashReadCommand());
        const Bytes flash = board_read(board, BoardPackets::kFlashSize);
        seeds.Add("board_flash", input(options({2}), {ScriptedStream::Script(0, 0, concat({access, flash}), {})}));
    }
    // The Pulsora: the stream begins inside a frame; two channels at 1024 groups.
    {
        testpeers::SimulatedPulsora pulsora(2, 1024, 0, 4);
        const Bytes f0 = pulsora.Frame(0);
        const Bytes tail(f0.begin() + 30000, f0.end());
        seeds.Add("pulsora_stream", input(options({3, 0, 0x03, 0}),
                                          {ScriptedStream::Script(1, 0, tail, concat({pulsora.Frame(1), pulsora.Frame(2)}))}));
    }
    // The command channel: answers, one cut, then silence.
    seeds.Add("bench_answers", input(options({4}), {ScriptedStream::Script(2, 1, {'A', 'C', 'K', ';'},
                                                                           {'I', 'D', ' ', 'K', '-', 'B', 'E', 'N', 'C', 'H', ';'})}));
    // The Wendle device: set-up answers and two data packets.
    Bytes wendleAnswers, wendleData;
    wendle_session(2 * 4 * 3 * 8192 + 64, wendleAnswers, wendleData);
    seeds.Add("wendle_session",
              input(options({5, 0, 0x03, 3}), {ScriptedStream::Script(1, 0, wendleAnswers, wendleData)}));
    // The multiplexer board: acknowledgements, a refusal, an answer without its end.
    const std::string acks = "ACK;ACK;ACK;ACK;ACK;ACK;ERR:1;ACK;ERR:4;ACK;";
    seeds.Add("multiplexer_answers",
              input(options({6, 3, 0x5a, 1}), {ScriptedStream::Script(0, 0, Bytes(acks.begin(), acks.end()), {})}));
    seeds.Add("multiplexer_garbage",
              input(options({6, 0x41, 0x0f, 1}), {ScriptedStream::Script(2, 0, {'A', 'C', 'K', ';'},
                                                                          Bytes(16, 'X'))}));
}

K2200_SEEDS(generator_play) {
    const std::string sines = "frequency;amplitude;phase\nHz;;deg\n50;1;90\r\n\r\n120;0.25;0\n";
    seeds.Add("sines", fuzz::join_parts({R"({"type":"sines","path":"$W/s.txt"})", "", sines}));
    seeds.Add("sines_fft", fuzz::join_parts({R"({"type":"sines fft","path":"$W/s.txt"})", "", sines}));
    // The file that once kept a "sines fft" load busy for minutes: blank lines only.
    seeds.Add("sines_fft_blank_lines",
              fuzz::join_parts({R"({"type":"sines fft","path":"$W/s.txt"})", "", "h\nh\n" + std::string(65536, '\n')}));
    seeds.Add("nested_from_file",
              fuzz::join_parts({R"({"type":"sum","generators":[{"type":"from file","path":"$W/b.json"},)"
                                R"({"type":"from file","path":"$W/missing.json"}]})",
                                R"({"type":"mul","generators":[{"type":"sines fft","path":"$W/s.txt"},)"
                                R"({"type":"from file","path":"$W/b.json"}]})",
                                sines}));
    // "from record" over a recording of the recording writer with frames of the tests' writer.
    k2200::RecordingHeader h;
    h.setup.settings.fs = 65536;
    h.setup.settings.acEnabled = {1, 1, 0, 0};
    h.setup.blockLength = 16;
    h.setup.startTime = 132'000'000'000'000'000;
    h.requested = h.setup.settings;
    seeds.Add("from_record",
              fuzz::join_parts({R"({"type":"cascade","generators":[{"type":"from record","name":"r","sample1":10,)"
                                R"("sample2":100,"delay":5},{"type":"sines","path":"$W/s.txt"}],"lengths":[0.05]})",
                                "", sines, written(h), text(frames(16, {1, 1, 0, 0}, 0, 2))}));
}

K2200_SEEDS(order_and_sets) {
    seeds.Add("order_kept", fuzz::join_parts({"0", "pump\nfan\nmotor\n", "fan\nmotor\npump\ngearbox"}));
    seeds.Add("order_sorted_and_stale", fuzz::join_parts({"0", "a\nB\nc\nzz\n", "c\nB\na"}));
    seeds.Add("order_last_line_cut", fuzz::join_parts({"0", "z\r\ny\nx", "x\ny\nz\r"}));
    // A project of the project writer: a machine with a place of two measurements and an empty place.
    const std::string folder = fuzz::work_dir() + "/seed_project";
    k2200::ProjectAnalyser p;
    k2200::k2200_item root = k2200::k2200_item::Default();
    root.id = 1;
    p.NewWithRoot(&root);
    k2200::k2200_item* machine = nullptr;
    p.AddNew(&machine, 1, k2200::ProjectAnalyser::kNoId, "pump", 0, true);
    const uint32_t machineId = machine->id;
    k2200::k2200_item* place = nullptr;
    p.AddNew(&place, machineId, k2200::ProjectAnalyser::kNoId, "route A", 0, true);
    const uint32_t placeId = place->id;
    k2200::k2200_item* m = nullptr;
    p.AddNew(&m, placeId, k2200::ProjectAnalyser::kNoId, "overall", 0, true);
    p.AddNew(&m, placeId, k2200::ProjectAnalyser::kNoId, "waveform", 0, true);
    p.AddNew(&place, machineId, k2200::ProjectAnalyser::kNoId, "route B", 0, true);
    std::filesystem::create_directories(folder + "/P");
    p.SaveAs(folder, "P");
    std::ifstream in(folder + "/P/script", std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    seeds.Add("set_of_two_measurements", fuzz::join_parts({"1", script, ""}));
}
