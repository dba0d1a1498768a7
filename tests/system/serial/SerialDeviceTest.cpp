/*
 * Runs SerialDevice, SerialCom and ReservationRegistry against a PtyPeer placed at a numbered port
 * in a temporary folder. In the device tests TableBoard decides what the peer answers; a test
 * reserves the port through a device, sends a command, then compares the device's status and code,
 * the registry's holder and the captured log. The fixture owns the registry and the board, while
 * devices and peers are locals of the test bodies and so go first. The reboot tests use SerialCom
 * links directly, give them a restart function that throws, returns or hangs, and record power
 * requests instead of carrying them out.
 */
#include "system/serial/SerialDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "system/process/SystemPower.h"
#include "system/serial/ReservationRegistry.h"
#include "system/utils/UtilsError.h"
#include "tests/support/Eventually.h"
#include "tests/system/serial/PtyPeer.h"
#include "tests/system/serial/SerialTestSupport.h"

namespace {

using serialtest::PtyPeer;
using utils::ReservationRegistry;
using utils::SerialCom;
using utils::SerialDevice;
using utils::SerialPortSettings;

// A board that answers each command from a table; unknown commands get silence.
class TableBoard {
public:
    void Set(const std::string& command, const std::string& answer) {
        // Tests change the table while a peer holding the responder is already up, so Set and the
        // responder take the same mutex.
        std::lock_guard lock(mutex_);
        answers_[command] = answer;
    }
    // The returned function keeps a pointer to this board, so the board must outlive each peer
    // using it. Keys are stored without the ';' that ends the command on the line ("CMD" for
    // "CMD;"), while answers carry their own.
    PtyPeer::Responder Responder() {
        return [this](const std::string& command) {
            std::lock_guard lock(mutex_);
            const auto it = answers_.find(command);
            return it == answers_.end() ? std::string() : it->second;
        };
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> answers_;
};

class SerialDeviceTest : public serialtest::SerialTest {
protected:
    // The registry builds its links through the second function. The function handed to SerialCom
    // is the one Restart runs; here it does nothing.
    SerialDeviceTest()
        : registry([](uint32_t) {}, [](int32_t) { return std::make_unique<SerialCom>([](int32_t) {}); }) {}

    // Devices hold a plain pointer to this registry, so it has to live longer than they do.
    ReservationRegistry registry;
    TableBoard board;
};

TEST_F(SerialDeviceTest, ANegativePortFailsAtOnce) {
    SerialDevice device(&registry);
    device.SetName("MULTIPLEXER", SerialPortSettings{-1, 115200});
    EXPECT_EQ(device.GetName(), "MULTIPLEXER (COM-1)");
    EXPECT_EQ(device.GetStatusText(), "not used");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(device.Reserve(true, true, false));
    // An upper bound on the time: a Reserve that kept waiting for port -1 would return the same
    // false but fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WaitBound());
    EXPECT_EQ(device.GetStatus(), SerialDevice::kConnectionError);
    EXPECT_EQ(device.GetStatusText(), "connection error");
}

// Each answer to "CMD;" under the two acknowledgement forms: the result, the
// status, the code, and whether the port is still held afterwards.
TEST_F(SerialDeviceTest, ClassifiesAnswers) {
    struct Case {
        const char* answer;
        bool prefixOnly;
        bool acceptErr1;
        bool acknowledged;
        // 1 stands for an acknowledged command, 3 for an unexpected answer.
        int32_t status;
        // The number read as hexadecimal after "ERR:", or -1 when the answer has none. Compared
        // only for status 3.
        int32_t code;
        // Acknowledged commands and ERR:4 leave the port with the device; the other answers in the
        // table make it give the port up.
        bool held;
    };
    // "ACKX;" passes only when the prefix is enough. "ERR:1;" counts as an acknowledgement when
    // acceptErr1 is set and is otherwise an error with code 1. acceptErr1 does not help "ERR:zz;",
    // whose code cannot be read. "ERR:1f;" gives 31, which shows the base is sixteen.
    const Case cases[] = {
        {"ACK;", false, false, true, 1, 0, true},
        {"ACK;", true, false, true, 1, 0, true},
        {"ACKX;", true, false, true, 1, 0, true},
        {"ACKX;", false, false, false, 3, -1, false},
        {";", false, false, false, 3, -1, false},
        {"ERR:4;", false, false, false, 3, 4, true},
        {"ERR:1;", false, true, true, 1, 0, true},
        {"ERR:1;", false, false, false, 3, 1, false},
        {"ERR:zz;", false, true, false, 3, -1, false},
        {"ERR:1f;", true, false, false, 3, 0x1f, false},
        {"123456789012345", false, false, false, 3, -1, false},  // fifteen bytes, no ';'
        {"\x01\xfe#!\x7f\x80 garbage.", false, false, false, 3, -1, false},  // garbage, fifteen bytes
    };
    // One peer serves all the cases, so a port closed by one case has to open again for the next.
    PtyPeer peer(ports.Path(), 4, board.Responder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        board.Set("CMD", c.answer);
        SerialDevice device(&registry);
        device.SetName("MULTIPLEXER", SerialPortSettings{4, 115200});
        ASSERT_TRUE(device.Reserve(false, true, false));
        EXPECT_EQ(device.SendAck(c.prefixOnly, "CMD;", 4, true, false, c.acceptErr1), c.acknowledged);
        EXPECT_EQ(device.GetStatus(), c.status);
        if (c.status == 3) {
            EXPECT_EQ(device.GetAnswerCode(), c.code);
        }
        EXPECT_EQ(device.HoldsPort(), c.held);
        if (!c.held) {
            // Losing the port also ends the reservation in the registry, so another device could
            // take port 4 at once.
            EXPECT_TRUE(registry.HolderOf(4).empty());
        }
        // Runs whether or not the port is still held. For the held cases it frees port 4 before
        // the next device asks for it.
        device.Release(false);
    }
    EXPECT_GE(Count("MULTIPLEXER (COM4): UNEXPECTED ANSWER CMD; -> 123456789012345"), 1);
    EXPECT_EQ(Count("MULTIPLEXER (COM4): UNEXPECTED ANSWER CMD; -> ERR:4;"), 1);
}

// Fifteen bytes without ';' are logged even when the exchange itself is not.
TEST_F(SerialDeviceTest, AnOverlongAnswerIsLoggedAndClosesThePort) {
    // Eighteen characters come before the ';'. Reading gives up after fifteen bytes, so the log
    // below shows the text only as far as "e".
    board.Set("TEMP", "0123456789abcdefgh;");
    PtyPeer peer(ports.Path(), 5, board.Responder());
    SerialDevice device(&registry);
    device.SetName("TEMPERATURE BOARD", SerialPortSettings{5, 115200});
    ASSERT_TRUE(device.Reserve(false, true, false));
    EXPECT_FALSE(device.SendCommand("TEMP;", 5, false));
    EXPECT_EQ(device.GetStatus(), 3);
    EXPECT_EQ(device.GetStatusText(), "unexpected answer -1");
    EXPECT_FALSE(device.HoldsPort());
    EXPECT_EQ(Count("TEMPERATURE BOARD (COM5): UNEXPECTED ANSWER TEMP; -> 0123456789abcde"), 1);
}

TEST_F(SerialDeviceTest, ASilentBoardTimesOutClosesThePortAndTheNextReservationReopensIt) {
    PtyPeer peer(ports.Path(), 6, board.Responder());
    SerialDevice device(&registry);
    device.SetName("TEMPERATURE BOARD", SerialPortSettings{6, 115200});
    ASSERT_TRUE(device.Reserve(false, true, false));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(device.SendCommand("TEMP;", 5, false));
    // The lower bound shows that the failure came from waiting out the read timeout and not from
    // an early error; 100 ms are allowed for imprecise timing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(SerialCom::kReadTimeoutMs - 100));
    EXPECT_EQ(device.GetStatus(), SerialDevice::kConnectionError);
    EXPECT_FALSE(device.HoldsPort());
    EXPECT_EQ(Count("TEMPERATURE BOARD (COM6): Error while reading / cmd = TEMP; / reading timeout"), 1);

    // The same peer starts answering now, so what follows depends only on the device recovering
    // from its closed port.
    board.Set("TEMP", "1,21.5;");
    ASSERT_TRUE(device.Reserve(true, true, false));
    // The logged opening shows that this reservation really opened the port again after the
    // timeout had closed it.
    EXPECT_EQ(Count("TEMPERATURE BOARD (COM6): opening..."), 1);  // the first was not logged
    EXPECT_TRUE(device.SendCommand("TEMP;", 5, false));
    EXPECT_STREQ(device.GetAnswer(), "1,21.5;");
}

TEST_F(SerialDeviceTest, DestroyingADeviceHandsItsOpenPortBackWithoutClosing) {
    PtyPeer peer(ports.Path(), 7, board.Responder());
    SerialCom* link = nullptr;
    {
        SerialDevice device(&registry);
        device.SetName("RESET", SerialPortSettings{7, 115200});
        ASSERT_TRUE(device.Reserve(false, true, false));
        EXPECT_EQ(registry.HolderOf(7), "RESET (COM7)");
    }
    // No Release was called: the end of the block destroys the device, and its destructor does the
    // returning.
    EXPECT_EQ(Count("RESET (COM7): returning..."), 1);
    EXPECT_EQ(Count("RESET (COM7): returned"), 1);
    EXPECT_TRUE(registry.HolderOf(7).empty());
    // The registry keeps ownership of the link and lends a plain pointer, which goes back through
    // Release and must not be deleted.
    link = registry.Reserve("next", SerialPortSettings{7, 115200}, false, true, false);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Count("next: opening..."), 0);  // still open: lent without reopening
    EXPECT_TRUE(link->IsOpen());
    registry.Release(link, true);
}

TEST(SerialErrorCode, ReadsTheHexadecimalCodeAfterErr) {
    EXPECT_EQ(SerialDevice::ParseErrorCode("ERR:4;"), 4);
    EXPECT_EQ(SerialDevice::ParseErrorCode("ERR:A;"), 10);
    // A blank and a 0x prefix before the digits are accepted.
    EXPECT_EQ(SerialDevice::ParseErrorCode("ERR: 0x10;"), 16);
    EXPECT_EQ(SerialDevice::ParseErrorCode("ERR:;"), -1);
    EXPECT_EQ(SerialDevice::ParseErrorCode("ERR;"), -1);
    EXPECT_EQ(SerialDevice::ParseErrorCode("ACK;"), -1);
    // Nine f digits are 36 one bits; the lowest 32 read as a signed number are -1, the same result
    // as for an answer without a code.
    EXPECT_EQ(SerialDevice::ParseErrorCode("ERR:fffffffff;"), -1);  // wraps as a 32-bit conversion
}

TEST(SerialPortSettingsText, ReadsItsKeysAndKeepsWhatIsMissingOrNoNumber) {
    testsupport::TempDir dir;
    const std::string file = dir.File("board.ini");
    {
        // The inner block closes the stream, so the text is on disk before Read opens the file.
        std::ofstream out(file);
        out << "[MULTIPLEXER]\nport=3\nbaud=fast\n[TEMPERATURE BOARD]\nbaud=9600\n";
    }
    SerialPortSettings mux;
    mux.Read(file, "MULTIPLEXER");
    // The port comes from the file; "fast" is no number, so the baud rate keeps its default of
    // 115200.
    EXPECT_EQ(mux.ToText(), "port=3, baud=115200");
    SerialPortSettings temperature;
    temperature.Read(file, "TEMPERATURE BOARD");
    EXPECT_EQ(temperature.ToText(), "port=-1, baud=9600");
    SerialPortSettings none;
    none.Read(dir.File("missing.ini"), "MULTIPLEXER");
    EXPECT_EQ(none.ToText(), "port=-1, baud=115200");
}

// A dead port would call for a reboot of the computer: only the online
// unit's policy lets it through, and then only through SystemShutdown.
class RebootPolicyTest : public serialtest::SerialTest {
protected:
    // The recorder replaces the real power control before a test body runs, so a reboot request
    // only ends up in a list.
    RebootPolicyTest() : power(std::make_shared<utils::RecordingPower>()) { utils::SetSystemPower(power); }
    // Policy and power control are shared by the whole process, so both are put back for the tests
    // that follow.
    ~RebootPolicyTest() override {
        SerialCom::SetRebootPolicy(false);
        utils::SetSystemPower(nullptr);
    }
    std::shared_ptr<utils::RecordingPower> power;
};

TEST_F(RebootPolicyTest, AFailedRestartRebootsOnlyWithThePolicyOn) {
    // Restart must catch this exception itself: it logs the failure and then consults the policy.
    SerialCom link([](int32_t) { throw utils::UtilsError("no device", ""); });
    link.SetName("IO");
    EXPECT_FALSE(SerialCom::RebootPolicy());
    link.Restart("");
    EXPECT_EQ(Count("IO: Error while reseting port"), 1);
    EXPECT_EQ(Count("IO: restart of the port failed: computer not restarted (reboot policy off)"), 1);
    EXPECT_TRUE(power->Requests().empty());

    SerialCom::SetRebootPolicy(true);
    link.Restart("");
    EXPECT_EQ(power->Requests(), std::vector<std::string>{"reboot"});
}

// An open that fails soon after a restart waits for the device; one that fails
// later means the device did not come back.
TEST_F(RebootPolicyTest, AnOpenFailingLongAfterARestart) {
    SerialCom link([](int32_t) {});
    SerialCom::WatchTimes times;
    // The first open comes within the recovery time however busy the machine.
    times.recoveryMs = static_cast<uint32_t>(testsupport::WaitBoundMs());
    link.SetWatchTimes(times);
    {
        // The peer exists only inside this block. Once it is gone, opening port 3 fails as it
        // would for a device that did not return.
        PtyPeer peer(ports.Path(), 3);
        ASSERT_TRUE(link.Open("IO (COM3)", SerialPortSettings{3, 9600}, false, true));
        link.Restart("");
        EXPECT_TRUE(link.Close());
    }
    // The policy is on, so the missing reboot request below can only come from the failure falling
    // within the recovery time.
    SerialCom::SetRebootPolicy(true);
    EXPECT_FALSE(link.Open("IO (COM3)", SerialPortSettings{3, 9600}, false, false));
    EXPECT_EQ(Count("IO (COM3): Couldn't open after restarting port (timeout elapsed = 0"), 1);
    EXPECT_EQ(Count("IO (COM3): error while opening port"), 0);  // errors not asked for
    EXPECT_TRUE(power->Requests().empty());

    // Past the recovery time: the device did not come back. A recovery time
    // shorter than the pause puts the next open surely after it.
    times.recoveryMs = 1;
    link.SetWatchTimes(times);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SerialCom::SetRebootPolicy(false);
    EXPECT_FALSE(link.Open("IO (COM3)", SerialPortSettings{3, 9600}, false, true));
    EXPECT_EQ(Count("IO (COM3): Couldn't open after restarting port (timeout elapsed = 1"), 1);
    EXPECT_EQ(Count("IO (COM3): port dead after restart: computer not restarted (reboot policy off)"), 1);
    EXPECT_TRUE(power->Requests().empty());
    // The failed opens have not cleared the memory of the restart, so with the policy on the same
    // failure now asks for the reboot.
    SerialCom::SetRebootPolicy(true);
    EXPECT_FALSE(link.Open("IO (COM3)", SerialPortSettings{3, 9600}, false, true));
    EXPECT_EQ(power->Requests(), std::vector<std::string>{"reboot"});
}

TEST_F(RebootPolicyTest, AHungRestartIsCaughtByItsDetector) {
    std::atomic<bool> release{false};
    // Stands for a restart that does not come back until the test lets it go.
    SerialCom link([&](int32_t) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    SerialCom::WatchTimes times;
    times.restartMs = 100;
    link.SetWatchTimes(times);
    link.SetName("IO");
    // Restart blocks its caller, so it needs a thread of its own while the test watches the log.
    std::thread restart([&] { link.Restart(""); });
    // Must stay an EXPECT: an ASSERT would leave the test with the thread still joinable, and its
    // destructor would end the whole program.
    EXPECT_TRUE(testsupport::Eventually([&] { return Count("computer not restarted") > 0; }));
    // Has to come before the join, which would otherwise wait forever for the looping restart.
    release = true;
    restart.join();
    EXPECT_EQ(Count("IO: restart of the port hangs: computer not restarted (reboot policy off)"), 1);
    EXPECT_EQ(Count("Freezing detector (Restart IO): WAIT_TIMEOUT Error!!!"), 1);
    EXPECT_TRUE(power->Requests().empty());
}

} // namespace
