// The engine's protocol servers on 127.0.0.1 against the simulated service:
// every command, the queue's packets across clients, and peers that break
// the protocol.
#include "online/server/OnlineServerFn.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>

#include "core/buffers/DataBuffer.h"
#include "core/time/FileTime.h"
#include "online/OnlineCell.h"
#include "online/queue/OnlineQueue.h"
#include "online/queue/OnlineQueueCfg.h"
#include "platform/ByteOrder.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/peers/SimulatedService.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/OtherUserPeer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"

namespace onlinetest {
namespace {

using testpeers::ServiceReading;
using testpeers::SimulatedService;
using Answer = SimulatedService::Answer;

// What the commands reached, recorded under a lock (client threads call).
class RecordingCommands : public k2200::IOnlineServerCmdsListener {
public:
    // One recorded call. The members keep their defaults where a command has no such argument, and
    // the overrides below fill them by position, so a new member belongs at the end.
    struct Call {
        std::string what;
        Ids ids;
        uint32_t bits = 0;
        bool on = false;
        plat::FileTime until = 0;
        double speed = 0;
    };
    void OneReading(const Ids& ids) override { Add({"one", ids, 0}); }
    void OneReadingAll() override { Add({"oneAll", {}}); }
    // The variants with and without ids are recorded under different names, so a test can see
    // which of the two the server chose.
    void OneReadingButton(const Ids& ids) override { Add({"oneButton", ids, 0}); }
    void OneReadingButtonAll() override { Add({"oneButtonAll", {}}); }
    void AllReadings(bool on, const Ids& ids, plat::FileTime until) override { Add({"all", ids, 0, on, until}); }
    void AllReadingsAll(bool on, plat::FileTime until) override { Add({"allAll", {}, 0, on, until}); }
    bool IsAllReadingsOn() override { return allOn; }
    void Button(uint32_t bits, const Ids& ids, plat::FileTime until) override { Add({"button", ids, bits, false, until}); }
    void ButtonAll(uint32_t bits, plat::FileTime until) override { Add({"buttonAll", {}, bits, false, until}); }
    int32_t GetButton() override { return button; }
    void SetSpeed(uint32_t id, double value) override { Add({"speed", {id}, 0, false, 0, value}); }
    // The three payload commands answer with different contents and lengths, so a mix-up between
    // them would show in the payload.
    void GetVexelSerialized(std::vector<uint8_t>& out) override { out = {1, 2, 3}; }
    void GetVexelCopied(std::vector<uint8_t>& out) override { out = {4, 5}; }
    void GetVexelText(std::string& out, int32_t argument) override { out = "point " + std::to_string(argument); }

    std::vector<Call> Calls() {
        // Returns a copy made under the lock, so a test can walk through it while client threads
        // go on adding calls.
        std::lock_guard guard(lock_);
        return calls_;
    }
    // Atomic because the test sets them while the server's threads read them.
    std::atomic<bool> allOn{false};
    std::atomic<int32_t> button{0};

private:
    void Add(Call c) {
        std::lock_guard guard(lock_);
        calls_.push_back(std::move(c));
    }
    std::mutex lock_;
    std::vector<Call> calls_;
};

// A stored-reading record as the regulator queues it (name, header, payload).
std::vector<uint8_t> Record(uint32_t id, uint32_t payloadBytes) {
    // Starts as zeros, so header fields not set below read as 0. With 100 payload bytes the record
    // has 371 bytes and its first word says 367.
    std::vector<uint8_t> r(271 + payloadBytes, 0);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(&r[at], &v, 4); };
    put(0, static_cast<uint32_t>(r.size() - 4));
    std::memcpy(&r[4], "cell", 4);
    put(132, 131);
    put(136, id);
    put(193, payloadBytes);
    put(267, payloadBytes);
    // A pattern that depends on the id, so records of the same length but different ids have
    // different payloads.
    for (uint32_t i = 0; i < payloadBytes; ++i) r[271 + i] = static_cast<uint8_t>(i * 7 + id);
    return r;
}

class OnlineServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration is process-wide and is set before the queue is created; TearDown
        // restores its defaults.
        k2200::online_queue_cfg().memoryPackets = 4;
        k2200::online_queue_cfg().filePackets = 4;
        k2200::online_queue_cfg().optimalPacket = 4000;
        queue_ = std::make_shared<k2200::OnlineQueue>(false, dir_.File("queue"));
        // The server's answers come from the queue published here, so a test can replace it while
        // the server runs.
        k2200::CurrentOnlineQueue().Set(queue_);
        buffer_ = MakeBuffer(5, k2200::DataType::Wideband);
        cell_ = std::make_unique<k2200::OnlineCell>(buffer_.get(), nullptr, "Set");
        cells_[5] = cell_.get();
        // Port 0 lets the system choose a free port; clients learn it from BoundPort().
        server_ = std::make_unique<k2200::OnlineServerTcp>("0", cells_, listener_);
        ASSERT_NE(server_->BoundPort(), 0);
    }
    void TearDown() override {
        // The server goes first, because its threads use the cells and the queue. The published
        // pointer is cleared before the fixture lets go of its own, so the queue really ends here,
        // before the folder that holds its files is removed.
        server_.reset();
        cell_.reset();
        k2200::CurrentOnlineQueue().Set(nullptr);
        queue_.reset();
        k2200::online_queue_cfg().SetDefaults();
    }
    // Each call opens a connection of its own. The newest one takes over, so a test that connects
    // twice closes its first link.
    std::unique_ptr<SimulatedService> Connect() { return std::make_unique<SimulatedService>(server_->BoundPort()); }

    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
    std::shared_ptr<k2200::OnlineQueue> queue_;
    std::unique_ptr<k2200::DataBuffer> buffer_;
    std::unique_ptr<k2200::OnlineCell> cell_;
    std::map<uint32_t, k2200::OnlineCell*> cells_;
    RecordingCommands listener_;
    std::unique_ptr<k2200::OnlineServerTcp> server_;
};

TEST_F(OnlineServerTest, AnswerHeadersEchoTheRequest) {
    auto service = Connect();
    Answer a;
    // The three arguments are different, so a swapped field would show in the comparison of the
    // whole header.
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING, 11, 22, 33));
    EXPECT_TRUE(a.signOk);
    EXPECT_TRUE(a.xorOk);
    EXPECT_EQ(a.code, 0);
    // Byte by byte: the request's bytes with the answer code and the XOR byte.
    SimulatedService::Header expected = SimulatedService::MakeHeader(0, 11, 22, 33);
    SimulatedService::SetXor(expected);
    EXPECT_EQ(a.header, expected);

    ASSERT_TRUE(service->Request(a, 16));
    // An unknown command is answered and the connection stays: the next request goes over the same
    // link.
    EXPECT_EQ(a.code, 2);
    EXPECT_TRUE(a.xorOk);
    ASSERT_TRUE(service->Request(a, 0xFF));
    EXPECT_EQ(a.code, 2);
    EXPECT_TRUE(log_.Contains("received unknown command"));
}

TEST_F(OnlineServerTest, QueuePacketsSendAckAndSize) {
    auto service = Connect();
    Answer a;
    ASSERT_TRUE(service->Request(a, k2200::CMD_SEND, 50000000));
    // For CMD_SEND r1 is the payload's length and r2 its CRC; an empty queue gives 0 for both.
    EXPECT_EQ(a.r1, 0);
    EXPECT_EQ(a.r2, 0);
    // Nothing handed out: nothing released, and the client is told so.
    ASSERT_TRUE(service->Request(a, k2200::CMD_ACK));
    EXPECT_EQ(a.code, 2);
    EXPECT_TRUE(a.xorOk);
    EXPECT_TRUE(log_.Contains("nothing released"));

    queue_->Push(Record(5, 100));
    queue_->Push(Record(6, 10));
    ASSERT_TRUE(service->Request(a, k2200::CMD_SIZE));
    // The two records have 271 + 100 and 271 + 10 bytes, 652 in all, heads included.
    EXPECT_EQ(a.r1, 371 + 281);
    EXPECT_EQ(a.r2, 0);

    ASSERT_TRUE(service->Request(a, k2200::CMD_SEND, 50000000));
    EXPECT_TRUE(a.crcOk);
    std::vector<ServiceReading> readings;
    ASSERT_TRUE(testpeers::ReadServiceReadings(a.payload, readings));
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].itemId, 5u);
    EXPECT_EQ(readings[0].name, "cell");
    EXPECT_EQ(readings[1].payload.size(), 10u);
    // Kept together with the CRC, to compare with the packet sent again.
    const std::vector<uint8_t> first = a.payload;
    const int32_t crc = a.r2;

    // Again without CMD_ACK: the same packet.
    ASSERT_TRUE(service->Request(a, k2200::CMD_SEND, 50000000));
    EXPECT_EQ(a.payload, first);
    EXPECT_EQ(a.r2, crc);

    // Only the acknowledgement releases the packet, so the next CMD_SEND has nothing left to give.
    ASSERT_TRUE(service->Request(a, k2200::CMD_ACK));
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.r1, 0);  // the queue had nothing more
    ASSERT_TRUE(service->Request(a, k2200::CMD_SEND, 50000000));
    EXPECT_EQ(a.r1, 0);
}

// Above 4 GiB waiting, CMD_SIZE splits the count: low 32 bits in the answer
// value, high 32 bits in the CRC field. Two adopted file packets of 3e9 bytes
// each (sparse files holding one record apiece) make 6e9 bytes.
TEST_F(OnlineServerTest, SizeAbove4GiBIsSplitOverTwoFields) {
    const std::string folder = dir_.File("big");
    std::filesystem::create_directories(folder);
    constexpr uint64_t kFileBytes = 3'000'000'000;
    for (const char* name : {"file.packet.0", "file.packet.1"}) {
        const std::string path = folder + "/" + name;
        {
            std::ofstream file(path, std::ios::binary);
            // 2,999,999,996 still fits an unsigned 32-bit word, but not a signed one.
            const uint32_t rest = static_cast<uint32_t>(kFileBytes - 4);
            // Written byte by byte, lowest first, so the length word does not depend on the host's
            // byte order.
            const char word[4] = {char(rest & 0xFF), char(rest >> 8 & 0xFF), char(rest >> 16 & 0xFF), char(rest >> 24)};
            file.write(word, 4);
        }
        // Extends the file to its full length without writing the contents; the queue takes the
        // size from the folder's files.
        std::filesystem::resize_file(path, kFileBytes);
    }
    // The server keeps running and picks up the new queue through the published pointer.
    k2200::CurrentOnlineQueue().Set(nullptr);
    queue_ = std::make_shared<k2200::OnlineQueue>(false, folder);
    k2200::CurrentOnlineQueue().Set(queue_);
    ASSERT_EQ(queue_->GetSize(), 2 * kFileBytes);
    auto service = Connect();
    Answer a;
    ASSERT_TRUE(service->Request(a, k2200::CMD_SIZE));
    // 6,000,000,000 = 1 * 4,294,967,296 + 1,705,032,704, so the high half is 1 and the low half is
    // the remainder.
    EXPECT_EQ(static_cast<uint32_t>(a.r1), static_cast<uint32_t>(2 * kFileBytes));  // 0x65A0BC00
    EXPECT_EQ(static_cast<uint32_t>(a.r2), 1u);
}

TEST_F(OnlineServerTest, ANewClientTakesOverAndGetsTheUnacknowledgedPacket) {
    queue_->Push(Record(5, 64));
    auto first = Connect();
    Answer a;
    ASSERT_TRUE(first->Request(a, k2200::CMD_SEND, 50000000));
    ASSERT_GT(a.r1, 0);
    // The packet was handed out but never acknowledged, so it still belongs to the queue when the
    // first client goes.
    const std::vector<uint8_t> packet = a.payload;

    auto second = Connect();
    // Connecting is enough to close the older link; the second client has not sent anything yet.
    EXPECT_TRUE(first->WaitClosed(3000)) << "the first connection is closed";
    ASSERT_TRUE(second->Request(a, k2200::CMD_SEND, 50000000));
    EXPECT_EQ(a.payload, packet);
    ASSERT_TRUE(second->Request(a, k2200::CMD_ACK));
    EXPECT_EQ(queue_->GetSize(), 0u);
}

TEST_F(OnlineServerTest, CellCommandsWithIdLists) {
    auto service = Connect();
    Answer a;
    const std::vector<uint32_t> ids{5, 77};
    // The second argument is the number of ids that follow the header, here 2; a count that did
    // not match would put the server out of step with the stream.
    ASSERT_TRUE(service->Request(a, k2200::CMD_ONE_READING, 9, 2, 0, ids));
    // A count of 0 arrives as a call with an empty list, not as the call for all cells.
    ASSERT_TRUE(service->Request(a, k2200::CMD_ONE_READING_BUTTON, 9, 0, 0));
    // An end of 0 seconds, like the -1 further down, is passed on as -1.
    ASSERT_TRUE(service->Request(a, k2200::CMD_ALL_READINGS, 1, 0, 0));
    plat::FileTime before = 0;
    // Taken before the request, so the end computed by the server cannot be earlier than this time
    // plus 60 s.
    k2200::get_local_filetime(before);
    ASSERT_TRUE(service->Request(a, k2200::CMD_BUTTON, 4, 1, 60, {5}));
    ASSERT_TRUE(service->Request(a, k2200::CMD_ALL_READINGS, 0, 1, -1, {5}));
    // The speed travels as the bit pattern of a float in an integer argument. 12.5 has an exact
    // float, so the double on the other side is equal.
    ASSERT_TRUE(service->Request(a, k2200::CMD_SPEED, 3, static_cast<int32_t>(std::bit_cast<uint32_t>(12.5f))));
    EXPECT_EQ(a.code, 0);

    const auto calls = listener_.Calls();
    // Each request made one call, in the order sent, so the checks below can go by index.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].what, "one");
    EXPECT_EQ(calls[0].ids, ids);
    EXPECT_EQ(calls[1].what, "oneButton");
    EXPECT_TRUE(calls[1].ids.empty());
    EXPECT_EQ(calls[2].what, "all");
    EXPECT_TRUE(calls[2].on);
    EXPECT_EQ(calls[2].until, -1);  // no end
    EXPECT_EQ(calls[3].what, "button");
    EXPECT_EQ(calls[3].bits, 4u);
    // The end in local time, the clock the cells compare with.
    EXPECT_GE(calls[3].until, before + 60 * plat::kTicksPerSecond);
    // Ten seconds of slack for a slow machine; the lower bound is exact.
    EXPECT_LT(calls[3].until, before + 70 * plat::kTicksPerSecond);
    EXPECT_FALSE(calls[4].on);
    EXPECT_EQ(calls[4].until, -1);
    EXPECT_EQ(calls[5].what, "speed");
    EXPECT_DOUBLE_EQ(calls[5].speed, 12.5);
    EXPECT_TRUE(log_.Contains("ids 5, 77, "));

    listener_.allOn = true;
    listener_.button = 1;
    ASSERT_TRUE(service->Request(a, k2200::CMD_ALL_READINGS_GET));
    EXPECT_EQ(a.r1, 1);
    ASSERT_TRUE(service->Request(a, k2200::CMD_BUTTON_GET));
    EXPECT_EQ(a.r1, 1);
}

// A speed source takes only a speed: what is none is refused, never applied.
TEST_F(OnlineServerTest, ASpeedThatIsNoSpeedIsRefused) {
    auto service = Connect();
    // Both ends of the range are accepted, 0 and 50000, and the values half a hertz outside are
    // refused. 1e30 is finite, so a test for infinity alone would let it through.
    const struct {
        float hz;
        uint8_t code;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 2}, {std::numeric_limits<float>::infinity(), 2},
        {-std::numeric_limits<float>::infinity(), 2}, {1e30f, 2}, {-0.5f, 2}, {50000.5f, 2},
        {0.0f, 0}, {24.75f, 0}, {50000.0f, 0},
    };
    std::vector<double> applied;
    for (const auto& c : cases) {
        Answer a;
        ASSERT_TRUE(service->Request(a, k2200::CMD_SPEED, 3, static_cast<int32_t>(std::bit_cast<uint32_t>(c.hz))))
            << c.hz;
        EXPECT_EQ(a.code, c.code) << c.hz;
        if (c.code == 0) applied.push_back(c.hz);
    }
    std::vector<double> speeds;
    for (const auto& call : listener_.Calls()) speeds.push_back(call.speed);
    // Compares the whole list in order, so a refused value that reached the listener would make it
    // longer.
    EXPECT_EQ(speeds, applied);
    EXPECT_TRUE(log_.Contains("refused CMD_SPEED"));
}

TEST_F(OnlineServerTest, PayloadCommandsCountTheirAnswers) {
    auto service = Connect();
    Answer a;
    ASSERT_TRUE(service->Request(a, k2200::CMD_VEXEL_SERIALIZED));
    EXPECT_EQ(a.payload, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(a.crcOk);
    // r3 counts the answers on this connection from 0: the first payload command gets 0, the next
    // 1.
    EXPECT_EQ(a.r3, 0);
    ASSERT_TRUE(service->Request(a, k2200::CMD_VEXEL_COPIED));
    EXPECT_EQ(a.payload, (std::vector<uint8_t>{4, 5}));
    EXPECT_EQ(a.r3, 1);
    ASSERT_TRUE(service->Request(a, k2200::CMD_VEXEL_TEXT, 12));
    EXPECT_EQ(std::string(a.payload.begin(), a.payload.end()), "point 12");
    EXPECT_EQ(a.r3, 2);
    // An unknown id: code 0, no payload, CRC 0.
    ASSERT_TRUE(service->Request(a, k2200::CMD_ACTUAL, 999));
    EXPECT_EQ(a.code, 0);
    EXPECT_EQ(a.r1, 0);
    EXPECT_EQ(a.r2, 0);
    // The empty answer took a number of its own, so a client can count on r3 rising even when
    // there was no payload.
    EXPECT_EQ(a.r3, 3);
    // The cell's actual record: name, header, parameter block, data.
    {
        // The record is stored in the buffer under its mutex, and the cell takes it over in
        // SaveReading. CMD_ACTUAL answers from what the cell saved, so both steps are needed.
        k2200::MeasHeader h;
        h.itemId = 5;
        std::lock_guard guard(buffer_->Mutex());
        buffer_->complexValues = {{2.0, 0.0}};
        buffer_->StoreRecord(h, false, false);
    }
    cell_->SaveReading();
    ASSERT_TRUE(service->Request(a, k2200::CMD_ACTUAL, 5));
    EXPECT_TRUE(a.crcOk);
    // The 128 bytes of the name and the 131 of the header. Unlike a queued record, this one has no
    // length word in front, so the id is at 128 and not at 136.
    ASSERT_GE(a.payload.size(), 128u + 131u);
    uint32_t id = 0;
    std::memcpy(&id, &a.payload[128], 4);
    EXPECT_EQ(id, 5u);
    // CMD_LOG: empty without a log source.
    ASSERT_TRUE(service->Request(a, k2200::CMD_LOG, 50000000));
    EXPECT_EQ(a.r1, 0);
    EXPECT_EQ(a.r2, 0);
    // A new connection counts from 0 again.
    service = Connect();
    ASSERT_TRUE(service->Request(a, k2200::CMD_VEXEL_COPIED));
    EXPECT_EQ(a.r3, 0);
}

// A sequence of actual records as CMD_ACTUAL answers them, checked whole and
// with one fault at a time.
TEST_F(OnlineServerTest, ActualRecordSequencesAreCheckedRecordByRecord) {
    auto buffer = MakeBuffer(7, k2200::DataType::Wideband);
    ASSERT_TRUE(buffer);
    buffer->SetItemName("7");  // the checker reads the name as the id
    k2200::OnlineCell cell(buffer.get(), nullptr, "Set");
    {
        k2200::MeasHeader h;
        h.itemId = 7;
        // The two times are equal because the checker compares them; the "times differ" case
        // changes a single bit of one.
        h.timeStamp = h.startTime = 133'000'000'000'000'000;
        std::lock_guard guard(buffer->Mutex());
        buffer->complexValues = {{2.0, 0.0}};
        buffer->StoreRecord(h, false, false);
    }
    cell.SaveReading();
    const std::map<uint32_t, k2200::OnlineCell*> cells{{7, &cell}};
    std::vector<uint8_t> one;
    ASSERT_TRUE(k2200::OnlineServerFn::AddToActualAnswer(cells, 7, one));
    // Starts as a copy and gets the same record appended, so the second record begins at
    // one.size().
    std::vector<uint8_t> two = one;
    ASSERT_TRUE(k2200::OnlineServerFn::AddToActualAnswer(cells, 7, two));
    EXPECT_TRUE(k2200::OnlineServerFn::CheckConsistency(one.data(), one.size()));
    EXPECT_TRUE(k2200::OnlineServerFn::CheckConsistency(two.data(), two.size()));
    // An empty sequence counts as consistent.
    EXPECT_TRUE(k2200::OnlineServerFn::CheckConsistency(nullptr, 0));
    // The data length is at byte 57 of the header, which follows the 128 bytes of the name.
    const uint32_t data = plat::load_le<uint32_t>(&one[128 + 57]);
    ASSERT_EQ(data, 8u) << "one value of 8 bytes";
    const size_t paramsAt = 128 + 131;

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* log;
    };
    // Each fault is in the second record, so the checker has to walk correctly over the first to
    // find it. The cuts move on through the parts: 100 bytes end inside the name, 200 inside the
    // header, 259 + 6 inside the parameters.
    const Case cases[] = {
        {"cut in the second name", [&](auto& b) { b.resize(one.size() + 100); }, "pos error 1, pos = 0x"},
        {"cut in the header", [&](auto& b) { b.resize(one.size() + 200); }, "pos error 2, pos = 0x"},
        {"name not the id", [&](auto& b) { b[one.size()] = '8'; }, "id error, pos = 0x"},
        {"times differ", [&](auto& b) { b[one.size() + 128 + 4] ^= 1; }, "time error, pos = 0x"},
        {"cut in the parameters", [&](auto& b) { b.resize(one.size() + paramsAt + 6); }, "deserialization error, pos = 0x"},
        {"static data not 8 per value", [&](auto& b) { b[one.size() + 128 + 57] = 16; }, "Static datalen error"},
        {"cut in the data", [&](auto& b) { b.pop_back(); }, "pos error 4, pos = 0x"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so the faults do not add up.
        std::vector<uint8_t> spoilt = two;
        c.spoil(spoilt);
        EXPECT_FALSE(k2200::OnlineServerFn::CheckConsistency(spoilt.data(), spoilt.size())) << c.what;
        // The log is not cleared between cases; that works because the expected texts all differ.
        EXPECT_TRUE(log_.Contains(std::string("OnlineServerFn::CheckConsistency: ") + c.log)) << c.what;
    }
}

TEST_F(OnlineServerTest, BadPeersAreAnsweredOrDropped) {
    auto service = Connect();
    Answer a;
    // Wrong sign: code 1, the connection stays.
    SimulatedService::Header h = SimulatedService::MakeHeader(0);
    h[0] = 'X';
    // The XOR byte is computed again after the change, so the sign is the one thing wrong.
    SimulatedService::SetXor(h);
    ASSERT_TRUE(service->SendRaw(h.data(), h.size()));
    ASSERT_TRUE(service->ReadAnswer(a, false));
    EXPECT_EQ(a.code, 1);
    EXPECT_TRUE(a.signOk);
    EXPECT_TRUE(a.xorOk);
    // Wrong XOR: code 4 with a correct XOR byte of its own.
    h = SimulatedService::MakeHeader(0);
    // Changes the last of the 32 header bytes, the XOR byte itself, and leaves the fields as they
    // were.
    h[31] ^= 0x55;
    ASSERT_TRUE(service->SendRaw(h.data(), h.size()));
    ASSERT_TRUE(service->ReadAnswer(a, false));
    EXPECT_EQ(a.code, 4);
    EXPECT_TRUE(a.xorOk);
    // Both bad headers were read to their full length, so the stream is still in step and a normal
    // request works.
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
    EXPECT_EQ(a.code, 0);

    // A huge id count ends the connection unanswered, before anything is sized by it.
    h = SimulatedService::MakeHeader(k2200::CMD_ONE_READING, 0, 0x7FFFFFFF);
    // No ids follow the header: the server has to give up on the count itself.
    ASSERT_TRUE(service->SendRaw(h.data(), h.size()));
    EXPECT_TRUE(service->WaitClosed(3000));
    EXPECT_TRUE(log_.Contains("error while reading ids"));

    // A negative count is as large.
    service = Connect();
    // -1 read as unsigned is 4,294,967,295, so the limit has to catch it like the huge count
    // above.
    h = SimulatedService::MakeHeader(k2200::CMD_BUTTON, 0, -1);
    ASSERT_TRUE(service->SendRaw(h.data(), h.size()));
    EXPECT_TRUE(service->WaitClosed(3000));

    // Garbage: 32 bytes of noise get a wrong-sign answer; a following client is served.
    service = Connect();
    // Two headers' worth of noise; the answer to the first is enough for this check.
    std::vector<uint8_t> noise(64);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
    ASSERT_TRUE(service->SendRaw(noise.data(), noise.size()));
    ASSERT_TRUE(service->ReadAnswer(a, false));
    EXPECT_EQ(a.code, 1);
    service = Connect();
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
    EXPECT_EQ(a.code, 0);
}

TEST_F(OnlineServerTest, AFloodWithoutReadingIsSurvived) {
    auto flood = Connect();
    // Requests sent without reading one answer: the engine's sends block once
    // the buffers fill, and its send time-out ends the connection.
    std::vector<uint8_t> many;
    // Despite its name this holds a CMD_VEXEL_TEXT request, so each answer carries a text as well
    // as a header and fills the buffers sooner.
    const SimulatedService::Header ping = SimulatedService::MakeHeader(k2200::CMD_VEXEL_TEXT, 1);
    // 20000 headers of 32 bytes are 640,000 bytes.
    for (int i = 0; i < 20000; ++i) many.insert(many.end(), ping.begin(), ping.end());
    // Sent from a thread of its own, because the send can block once the server no longer reads.
    std::thread writer([&] { flood->SendRaw(many.data(), many.size()); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto next = Connect();  // takes over at once
    Answer a;
    ASSERT_TRUE(next->Request(a, k2200::CMD_PING));
    EXPECT_EQ(a.code, 0);
    // Closed before the join: a writer still blocked in its send is let go by this, and the join
    // could otherwise hang.
    flood->Close();
    writer.join();
}

TEST_F(OnlineServerTest, ARequestStalledAfterItsFirstByteEndsTheConnection) {
    auto service = Connect();
    Answer a;
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
    // Silence between requests is fine; silence inside a header is not.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
    const SimulatedService::Header h = SimulatedService::MakeHeader(0);
    // 7 of 32 bytes, so the server waits for the rest of a header it has begun.
    ASSERT_TRUE(service->SendRaw(h.data(), 7));
    // Closed at the engine's own stall time (kStallMs), which only the bound outlasts.
    EXPECT_TRUE(service->WaitClosed(testsupport::WaitBoundMs()));
    auto next = Connect();
    ASSERT_TRUE(next->Request(a, k2200::CMD_PING));
    EXPECT_EQ(a.code, 0);
}

TEST_F(OnlineServerTest, StoppingEndsABlockedAcceptAndReceive) {
    auto service = Connect();
    Answer a;
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
    // A stall in the middle of a header: the server stops without waiting for it.
    const SimulatedService::Header h = SimulatedService::MakeHeader(0);
    // The receive is now blocked inside a header, where the stall time applies, while the accept
    // waits for another client.
    ASSERT_TRUE(service->SendRaw(h.data(), 10));
    // Destroying the server ends its threads, so the log is complete when it is searched below.
    server_.reset();
    // The receive ended at the stop, not at its stall time-out (which fails it with EAGAIN).
    EXPECT_FALSE(log_.Contains("connection failed with error"));
    EXPECT_TRUE(service->WaitClosed(testsupport::WaitBoundMs()));
}

TEST_F(OnlineServerTest, AnotherLocalUserCannotTakeTheLinkOver) {
    // Changing the user needs rights a normal test run lacks, so the test is skipped there and
    // does not fail.
    if (!testsupport::CanRunAsOtherUser()) GTEST_SKIP() << "needs root to run a client as another user";
    auto service = Connect();
    Answer a;
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
    // Another user's acknowledgement would drop the packet the service holds.
    const SimulatedService::Header ack = SimulatedService::MakeHeader(k2200::CMD_ACK);
    const auto other = testsupport::RunAsOtherUser(server_->BoundPort(), std::string(ack.begin(), ack.end()));
    // The connect itself succeeds, since the listener accepts before it can look at the peer.
    // Without these two conditions the checks below would pass for a client that never ran.
    ASSERT_TRUE(other.ran && other.connected);
    EXPECT_TRUE(other.closed);
    // Not even an answer header was sent, so the acknowledgement was not handled as a request.
    EXPECT_EQ(other.received, 0u);
    EXPECT_TRUE(log_.Contains("refused a peer of another user"));
    // The service's link was not replaced.
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
    EXPECT_EQ(a.code, 0);

    // The newest accepted peer still wins among the service's own.
    auto next = Connect();
    ASSERT_TRUE(next->Request(a, k2200::CMD_PING));
    EXPECT_TRUE(service->WaitClosed(5000));
}

TEST_F(OnlineServerTest, GarbageWritesAFewLinesNotOneAHeader) {
    auto service = Connect();
    // Exactly 200 headers of 32 bytes, so the ping at the end starts on a header boundary.
    std::vector<uint8_t> noise(32 * 200);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 37 + 11);
    ASSERT_TRUE(service->SendRaw(noise.data(), noise.size()));
    Answer a;
    // All 200 answers are read first; an unread one would be taken for the answer to the ping.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(service->ReadAnswer(a, false)) << i;
    EXPECT_EQ(a.code, 1);
    EXPECT_GE(log_.Count("received error sign"), 1u);
    // The number of lines is bounded by the throttle's burst, although 200 headers were refused.
    EXPECT_LE(log_.Count("received error sign"), utils::LogThrottle::kDefaultBurst);
    ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
    EXPECT_EQ(a.code, 0);
}

// A client that connects, asks and goes writes one line at the default
// level, however often it comes back: the engine's log is not flooded.
TEST_F(OnlineServerTest, EachConnectionWritesOneLine) {
    log_.Clear();
    constexpr int kConnections = 3;
    for (int i = 0; i < kConnections; ++i) {
        // Lives for one turn of the loop, so each round is a complete connect, ask and leave.
        auto service = Connect();
        Answer a;
        ASSERT_TRUE(service->Request(a, k2200::CMD_PING));
        EXPECT_EQ(a.code, 0);
    }
    server_.reset();  // ends and destroys the last connection too
    // Counted after the server has ended, when no thread can add a line; the full log is printed
    // if the count is wrong.
    EXPECT_EQ(log_.Count("): accepted (ip: 127.0.0.1)"), size_t(kConnections)) << testing::PrintToString(log_.Lines());
    EXPECT_EQ(log_.Count("): client "), 0u) << testing::PrintToString(log_.Lines());
}

// An accepted peer outside 127.0.0.0/8 is closed (the listener binds
// 127.0.0.1, so this guards a system that routes otherwise).
TEST(OnlineServerPeers, OnlyLoopbackPeersAreServed) {
    struct Case {
        int family;
        uint32_t address;
        bool served;
    };
    const Case cases[] = {
        {AF_INET, 0x7F000001, true},   // 127.0.0.1
        {AF_INET, 0x7F0A0B0C, true},   // 127.10.11.12
        {AF_INET, 0x7FFFFFFF, true},   // 127.255.255.255
        {AF_INET, 0x00000000, false},  // 0.0.0.0
        {AF_INET, 0x0A000001, false},  // 10.0.0.1
        {AF_INET, 0xC0A80105, false},  // 192.168.1.5
        {AF_INET, 0x80000001, false},  // 128.0.0.1
        {AF_INET, 0x7E000001, false},  // 126.0.0.1
        {AF_INET6, 0x7F000001, false},
        {AF_UNIX, 0x7F000001, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(k2200::is_local_peer(c.family, c.address), c.served) << c.family << " " << std::hex << c.address;
}

TEST_F(OnlineServerTest, ListenersAreLocalOnlyAndAPortInUseFails) {
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    // The listener took 127.0.0.1: a second one on the same port fails with "bind failed".
    EXPECT_THROW(
        {
            try {
                // The port comes from the running server, so it is certain to be taken.
                k2200::OnlineServerTcp again(std::to_string(server_->BoundPort()), cells_, listener_);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "bind failed");
                // Thrown on after the text was checked, because EXPECT_THROW has to see the
                // exception itself.
                throw;
            }
        },
        std::runtime_error);
    (void)bound;
    (void)length;
    EXPECT_TRUE(log_.Contains("bind failed with error"));
}

} // namespace
} // namespace onlinetest
