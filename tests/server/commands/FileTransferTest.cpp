// Send File and Recv File through a command server over loopback: content
// passes in pieces, and a transfer that fails leaves the old file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "server/commands/CommandContext.h"
#include "server/commands/CommandServer.h"
#include "server/host/ServiceLog.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "tests/server/commands/CommandClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;
using servertest::Client;
using servertest::Request;
using servertest::ResultOf;

namespace {

// A fixed field of 1024 bytes, filled up with zero bytes; a longer text would be cut without
// notice.
std::string path_field(const std::string& text) {
    std::string f = text;
    f.resize(1024, '\0');
    return f;
}

// The same seed gives the same bytes in each run, and content without a pattern shows up pieces
// that are lost, repeated or out of order.
std::string random_bytes(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (char& c : out) c = char(generator());
    return out;
}

// Copies the bytes in host order, so the value is right on a little-endian machine; the caller
// makes sure that offset + 4 lies within the string.
uint32_t le32_at(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

class FileTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::canonical(dir.Path()).string();
        std::filesystem::create_directories(dir.Path() / "Data" / "queue");
        paths = ServicePaths::ForRoot(root);
        settings = std::make_unique<ServiceSettings>(paths.settingsFile);
        ServiceLog::Instance().Open(dir.File("Data/Pellion.log"), dir.File("Data/opc.log"));
        CommandContext context;
        context.paths = &paths;
        context.settings = settings.get();
        RegisterFileCommands(table, context);
        // RegisterFileCommands is the only other source of commands here, so Ping gets its own
        // answer for code 0.
        table.Register(0, [](const CommandRequest&, CommandAnswer& a) { a.result = kResultDone; });
        CommandServer::Options options;
        // Port 0 lets the system choose a free port, which the tests get from server.Port().
        options.port = 0;
        ASSERT_EQ(server.Start(options), 0);
    }
    void TearDown() override {
        // The server stops first, so its connections can still log while they end.
        server.Stop();
        ServiceLog::Instance().Close();
    }
    std::string Log() { return testsupport::ReadFile(dir.File("Data/Pellion.log")); }
    // The files of Data/ besides the log and the queue folder.
    std::vector<std::string> DataFiles() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/Data")) {
            const std::string name = entry.path().filename().string();
            if (name != "queue" && name.find(".log") == std::string::npos) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Counts overlapping matches, as the search goes on one character after the last hit: "aa" is
    // found twice in "aaa".
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // The question marks stand for a missing answer, so that it is not taken for a done one.
    // Success shows that the server still finds the start of the next request on this connection.
    bool Ping(Client& c) { return c.Send(Request(0)) && ResultOf(c.Answer().value_or("?????")) == kResultDone; }

    testsupport::TempDir dir;
    std::string root;
    ServicePaths paths;
    std::unique_ptr<ServiceSettings> settings;
    CommandTable table;
    CommandServer server{table};
};

TEST_F(FileTransferTest, LargeFilesPassBothWaysWhole) {
    // 3145735 bytes: the size is odd, so pieces of any even size end with a short one.
    const std::string content = random_bytes((3u << 20) + 7, 1);
    Client client(server.Port());
    ASSERT_TRUE(client.Send(Request(3, path_field("Data/big.bin") + content)));
    EXPECT_EQ(client.Answer(20000).value_or("?????"), std::string(4, '\0'));
    EXPECT_EQ(testsupport::ReadFile(root + "/Data/big.bin"), content);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"big.bin"}) << "no work file left";

    ASSERT_TRUE(client.Send(Request(4, path_field("SERVERPATHData/big.bin"))));
    // The header holds 12 bytes of name, the length at offset 12 and the CRC at 16. The length
    // counts 4 result bytes plus the content, here 3145739.
    const auto header = client.Read(20, 20000);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->substr(0, 12), "BROLT_SOCKET");
    ASSERT_EQ(le32_at(*header, 12), 4 + content.size());
    const auto payload = client.Read(4 + content.size(), 20000);
    ASSERT_TRUE(payload);
    // The CRC in the header is the whole payload's, as the client checks it.
    EXPECT_EQ(le32_at(*header, 16), testpeers::SimulatedEngineLink::Crc32(
                                        reinterpret_cast<const uint8_t*>(payload->data()), payload->size()));
    EXPECT_EQ(ResultOf(*payload), kResultDone);
    EXPECT_TRUE(payload->compare(4, std::string::npos, content) == 0);
    EXPECT_TRUE(Ping(client));
}

TEST_F(FileTransferTest, ASendFileThatFailsOnTheWayLeavesTheOldFile) {
    const std::string old = "the old content";
    const std::string request = Request(3, path_field("Data/kept.bin") + random_bytes(1u << 20, 2));
    // The block header is made for the whole request of 1049604 bytes (4 + 1024 + 1048576), so
    // both cut cases announce more than they send. Half of it is 524802 bytes: the code, the path
    // and 523774 bytes of content.
    const std::string block = servertest::Block(request);
    std::string badCrc = block;
    // Flips one bit of the CRC and leaves the length alone, so the mismatch can only show once the
    // whole request has arrived.
    badCrc[16] = char(badCrc[16] ^ 1);
    struct Case {
        const char* name;
        std::string bytes; // then the client closes
    } cases[] = {
        {"wrong CRC", badCrc + request},
        {"cut after half the content", block + request.substr(0, request.size() / 2)},
        {"cut after the path", block + request.substr(0, 4 + 1024)},
    };
    size_t closed = 0;
    for (const Case& c : cases) {
        testsupport::WriteFile(root + "/Data/kept.bin", old);
        {
            Client client(server.Port());
            ASSERT_TRUE(client.SendRaw(c.bytes)) << c.name;
            // Only this case can wait for the server to close: in the cut ones the server still
            // expects bytes, and the client has to go first.
            if (std::string(c.name) == "wrong CRC") {
                EXPECT_TRUE(client.ClosedByPeer()) << "closed without an answer";
            }
        }
        // The server has ended the connection.
        ++closed;
        // The log grows over all cases, so the count has to reach 1, 2 and then 3. The files are
        // checked only after the server has logged the end, as it works on its own time.
        ASSERT_TRUE(testsupport::Eventually([&] { return Count(Log(), "WD close socket... Err") == closed; }))
            << c.name;
        EXPECT_EQ(testsupport::ReadFile(root + "/Data/kept.bin"), old) << c.name;
        EXPECT_EQ(DataFiles(), std::vector<std::string>{"kept.bin"}) << c.name << ": the work file is gone";
    }
    EXPECT_NE(Log().find("SQLSOCK_ERR: 3!"), std::string::npos);
}

TEST_F(FileTransferTest, ARefusedSendFileIsAnsweredAfterItsContent) {
    // The content of a refused or failed write is still read, so the next
    // request is understood.
    Client client(server.Port());
    const std::string content = random_bytes(1u << 20, 3);
    const struct {
        const char* path;
        // The first path leads out of the root and the second names an existing folder, hence the
        // two different results.
        int32_t result;
    } cases[] = {{"../outside.bin", kResultCannotCreate}, {"Data/queue", kResultFailed}};
    for (const auto& c : cases) {
        ASSERT_TRUE(client.Send(Request(3, path_field(c.path) + content))) << c.path;
        EXPECT_EQ(ResultOf(client.Answer(20000).value_or("?????")), c.result) << c.path;
        EXPECT_TRUE(Ping(client)) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root).parent_path() / "outside.bin"));
}

TEST_F(FileTransferTest, AFileChangedWhileSentNeverArrivesWhole) {
    const std::string content = random_bytes(32u << 20, 4);
    const std::string file = root + "/Data/moving.bin";
    testsupport::WriteFile(file, content);
    // A small receive buffer and no reading: the server waits inside the
    // answer, far from its end, while the file changes at its end.
    Client client(server.Port(), "127.0.0.1", nullptr, 64 * 1024);
    ASSERT_TRUE(client.Send(Request(4, path_field("Data/moving.bin"))));
    const auto header = client.Read(20, 20000);
    ASSERT_TRUE(header);
    ASSERT_EQ(le32_at(*header, 12), 4 + content.size());
    // Opened without O_TRUNC and overwritten with 7 bytes for 7: the file keeps its length, so its
    // size cannot reveal the change.
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "changed", 7, off_t(content.size() - 7)), 7);
    ::close(fd);
    // Counts payload bytes only, since the header has been read already; a whole answer would come
    // to 4 + content.size().
    size_t received = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        pollfd p{client.Fd(), POLLIN, 0};
        // Gives up after 20 seconds of silence, so a stalled server cannot hang the test.
        if (::poll(&p, 1, 20000) <= 0) break;
        const ssize_t got = ::recv(client.Fd(), buffer.data(), buffer.size(), 0);
        if (got <= 0) break;
        received += size_t(got);
    }
    EXPECT_LT(received, 4 + content.size()) << "the block ends short of its announced length";
    EXPECT_NE(Log().find("Answer data changed while sent, closing connection"), std::string::npos);
}

} // namespace
