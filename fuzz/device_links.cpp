// The receive loops of the devices, each over a peer that sends the scripted
// stream (FuzzStreams.h) and takes whatever is written to it. The input has
// two parts: option bytes and the stream script. Option byte 0 picks the loop:
//   0 the board link: setup answers with their tries, an answer, draining,
//     the stop command with its draining, raw reads;
//   1 the board source: setup, the head and the blocks of the stream
//     (SignalSourceHw::ReadBlock) through the ring until the stream ends;
//   2 the board's flash read;
//   3 the Pulsora source: the head sync and the stream through the ring;
//   4 the command channel (CommDevFtdi through a CommThread): answers read
//     until the link is silent;
//   5 the Wendle source over TCP on 127.0.0.1: the set-up answers
//     (ReceivePacket) and the data packets (ReadBlock) through the ring;
//   6 the multiplexer board on a pseudo-terminal: two switches, the second
//     with other ICP channels, each command answered from the stream.
// Option bytes 1-3: rate, AC (low nibble) and DC channels, and for the board
// link its board number, for the Wendle device its channel count (mod 9) and
// the shift of the sensors' device channels (high nibble).
// Every wait is on a StepClock or ends with the stream, so no input waits.
#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/boards/MultiplexerBoard.h"
#include "engine/comm/CommDevFtdi.h"
#include "engine/comm/CommThread.h"
#include "engine/sources/BoardLink.h"
#include "engine/sources/BoardSettings.h"
#include "engine/sources/SignalSourceHw.h"
#include "engine/sources/SignalSourcePulsora.h"
#include "engine/sources/wendle/SignalSourceWendle.h"
#include "fuzz/FuzzClock.h"
#include "fuzz/FuzzPty.h"
#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/instrument/WendlePool.h"
#include "system/serial/ComPorts.h"
#include "system/serial/ReservationRegistry.h"
#include "system/serial/SerialCom.h"
#include "system/usbserial/FtdiLibrary.h"

namespace {

constexpr int32_t kRates[] = {65536, 32768, 196608, 8192};
// Two ring blocks of the board and a few Wendle packets.
constexpr size_t kMaxStream = 3u << 18;
// Blocks taken from a source's ring at most.
constexpr int kMaxBlocks = 64;

k2200::SignalSourceSettings Record(const uint8_t* options) {
    k2200::SignalSourceSettings r;
    r.fs = kRates[options[1] % std::size(kRates)];
    for (uint32_t c = 0; c < 4; ++c) {
        r.acEnabled[c] = (options[2] >> c) & 1;
        r.dcEnabled[c] = (options[2] >> (4 + c)) & 1;
    }
    return r;
}

// Takes the blocks of a started source until it ends, then stops it.
void Drain(SignalSource& source) {
    uint8_t* block = nullptr;
    uint32_t length = 0;
    for (int i = 0; i < kMaxBlocks && source.GetNextBlock(block, length); ++i)
        if (length != source.GetBlockBytes()) fuzz::fail("a block of the wrong size was handed over");
    source.StopTransfer();
}

void BoardLinkLoop(const uint8_t* options) {
    BoardLink link;
    link.SetName("QR7_0");
    link.SetClock(std::make_shared<fuzz::StepClock>());
    link.SetPowerUpWait([] {});
    if (!link.Open("QR7", plat::UsbOpenBy::Description)) fuzz::fail("the fake board did not open");
    BoardPackets::Packet command{};
    command[3] = options[2];
    BoardPackets::Packet answer{};
    if (link.SendSetup(command, answer, options[3] % 8))
        if (BoardPackets::CheckAnswer(answer, BoardPackets::kCmdSetup) != BoardPackets::AnswerError::None)
            fuzz::fail("a setup answer that fails its check was taken");
    link.ReceiveAnswer(answer.data(), BoardPackets::kPacketSize, true);
    link.DrainAnswers(BoardLink::kDrainMs);
    link.SendStop();
    uint8_t raw[4096];
    for (uint32_t got = 1; got != 0;) link.Read(raw, sizeof raw, got);
    link.Close();
}

// Sets the source up as its device does and takes its stream through the ring.
template <typename Source, typename Connect>
void SourceLoop(const uint8_t* options, Connect connect) {
    InstrumentStatus status;
    Source source;
    source.SetClock(std::make_shared<fuzz::StepClock>());
    source.SetStatus(&status);
    if (!connect(source)) fuzz::fail("the fake device did not open");
    source.SetRecordSettings(Record(options));
    try {
        if (source.Setup() && source.StartTransfer(0)) Drain(source);
    } catch (const SignalSourceError&) {
        // A rate the device does not run: refused before anything is sent.
    }
    source.Close();
}

void FlashLoop() {
    BoardSettings::Global().flashAccessCode = "FUZZ001";
    SignalSourceHw source;
    source.SetClock(std::make_shared<fuzz::StepClock>());
    uint8_t flash[BoardPackets::kFlashSize];
    source.ReadFlash(flash);
    source.Disconnect();
}

// The command channel's reading as a bench thread does it, on the caller's thread.
class AnswerReader : public CommThreadStreamed<char> {
public:
    using CommThreadStreamed<char>::CommThreadStreamed;
    ~AnswerReader() override { Join(); }

    void ReadAnswers() {
        WriteString("*IDN?;");
        for (int i = 0; i < 1000; ++i) {
            uint32_t count = 0;
            if (!ReadSome(receive.data(), kReceiveBytes, count) || count == 0) break;
            if (count > kReceiveBytes) fuzz::fail("a read claims more bytes than its buffer");
            text.append(receive.data(), count);
            // Whole answers end in ';'; what follows the last one waits for more.
            const size_t end = text.rfind(';');
            if (end != std::string::npos) text.erase(0, end + 1);
        }
    }

protected:
    void Run() override {}
};

void CommLoop() {
    CommDevFtdi device;
    if (!device.Open("K-BENCH")) fuzz::fail("the fake bench did not open");
    device.SetTimeouts(10, 10);
    AnswerReader reader(&device);
    reader.ReadAnswers();
    reader.GetErrorText();
    device.Close();
}

// ---- Wendle over loopback ----

class OnePool : public WendlePool {
public:
    explicit OnePool(uint16_t port) { info_.address = "127.0.0.1", info_.port = port; }
    void Start() override {}
    void Stop() override {}
    bool GetDevice(uint32_t, WendleDeviceInfo& info, int32_t& status) override {
        info = info_;
        status = 0;
        return true;
    }
    void ResetDevice(uint32_t) override {}
    void RemoveDevice(uint32_t) override {}
    WendleDeviceInfo& Info() { return info_; }

private:
    WendleDeviceInfo info_;
};

// The device's side: a listening socket made once; each input is one
// connection that gets the stream and then the end of the stream.
class WendlePeer {
public:
    WendlePeer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(listen_, 4) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            fuzz::fail("no loopback socket for the Wendle peer");
        port_ = ntohs(a.sin_port);
    }
    uint16_t Port() const { return port_; }
    // Accepts the source's connection and sends the stream from a thread of
    // its own (the source reads while the peer writes).
    void Serve(std::vector<uint8_t> bytes) {
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) fuzz::fail("the Wendle source did not connect");
        writer_ = std::thread([fd, bytes = std::move(bytes)] {
            size_t sent = 0;
            while (sent < bytes.size()) {
                const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            // What the source sends is read and dropped until it closes.
            char sink[4096];
            while (::recv(fd, sink, sizeof sink, 0) > 0) {
            }
            ::close(fd);
        });
    }
    void Finish() {
        if (writer_.joinable()) writer_.join();
    }

private:
    int listen_ = -1;
    uint16_t port_ = 0;
    std::thread writer_;
};

void WendleLoop(const uint8_t* options, fuzz::ScriptedStream stream) {
    static WendlePeer peer;
    OnePool pool(peer.Port());
    pool.Info().words[2] = options[3] % 9;
    for (size_t i = 0; i < 6; ++i) pool.Info().channelFactors[i] = 1000.0f * static_cast<float>(i + 1);
    utils::WendleDeviceSettings settings;
    settings.commandKey = 0x57E1D001u;
    settings.jsonKey = 0x57E1D002u;
    std::vector<uint8_t> bytes(stream.Size());
    bytes.resize(stream.Take(bytes.data(), static_cast<uint32_t>(bytes.size())));
    InstrumentStatus status;
    SourceSlot slot;
    for (uint32_t c = 0; c < 4; ++c) {
        k2200::Sensor* s = slot.GetAcChannel(c);
        s->sourceType = k2200::Sensor::kSourceDevice;
        s->sourceSerial = 4711;
        s->sourceChannel = (c + 1 + (options[3] >> 4)) % 7;
    }
    {
        SignalSourceWendle source(4711, &pool, settings);
        source.Init(&slot);
        source.SetStatus(&status);
        source.SetClock(std::make_shared<fuzz::StepClock>());
        source.SetLinkTimeoutMs(5000);
        if (!source.Connect()) fuzz::fail("the Wendle source did not connect");
        peer.Serve(std::move(bytes));
        if (source.SetRecordSettings(Record(options)) && source.Setup() && source.StartTransfer(0)) Drain(source);
        source.Close();
    }
    peer.Finish();
}

// ---- the multiplexer board on a pseudo-terminal ----

// A few dozen answers at most; a pseudo-terminal holds 4 KiB.
constexpr size_t kMaxSerialBytes = 2048;

void MultiplexerLoop(const uint8_t* options, fuzz::ScriptedStream stream) {
    std::vector<uint8_t> bytes(std::min(stream.Size(), kMaxSerialBytes));
    bytes.resize(stream.Take(bytes.data(), static_cast<uint32_t>(bytes.size())));
    const fuzz::PtyLine line(7, bytes.data(), bytes.size());
    {
        const auto registryHolder = fuzz::PtyLine::Registry();
        utils::ReservationRegistry& registry = *registryHolder;
        utils::SerialPortSettings settings;
        settings.port = 7;
        MultiplexerBoard board(settings, &registry);
        uint8_t icp[4] = {};
        for (int c = 0; c < 4; ++c) icp[c] = (options[2] >> c) & 1;
        const int32_t boards = options[3] & 1 ? 1 : 2;
        board.Switch(options[1], boards, icp);
        for (int c = 0; c < 4; ++c) icp[c] = (options[2] >> (4 + c)) & 1;
        board.Switch(options[1] + 1, boards, icp);
        if (board.GetStatusRecord()[0] != 2) fuzz::fail("the status record lost its kind");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 2);
    uint8_t options[4] = {};
    std::copy_n(parts[0].data(), std::min<size_t>(parts[0].size(), sizeof options), options);
    fuzz::ScriptedStream stream(parts[1], kMaxStream);
    const uint8_t loop = options[0] % 7;
    if (loop == 5) {
        WendleLoop(options, std::move(stream));
        return 0;
    }
    if (loop == 6) {
        MultiplexerLoop(options, std::move(stream));
        return 0;
    }

    // Each input finds the boards unknown, as after a start.
    BoardTable::Global().Clear();
    auto driver = std::make_shared<plat::FakeUsbDriver>();
    const char* description = loop == 3 ? SignalSourcePulsora::kDescription : loop == 4 ? "K-BENCH" : "QR7";
    driver->Add(std::make_shared<fuzz::StreamUsbDevice>(description, "FZ0001", std::move(stream)));
    utils::FtdiLibrary::Load([&](std::string&) -> std::shared_ptr<plat::UsbSerialDriver> { return driver; });
    switch (loop) {
    case 0: BoardLinkLoop(options); break;
    case 1: SourceLoop<SignalSourceHw>(options, [](SignalSourceHw& s) { return s.ConnectByDescription("QR7"); }); break;
    case 2: FlashLoop(); break;
    case 3: SourceLoop<SignalSourcePulsora>(options, [](SignalSourcePulsora& s) { return s.Connect(); }); break;
    default: CommLoop(); break;
    }
    if (driver->OpenPorts() != 0) fuzz::fail("a port was left open");
    utils::FtdiLibrary::Unload();
    return 0;
}
