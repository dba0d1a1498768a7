#include "engine/sources/BoardLink.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "system/power/PowerUpTimeMark.h"
#include "tests/engine/sources/BoardTestSupport.h"

using namespace BoardPackets;
using enginetest::BoardFixture;
using Fault = testpeers::SimulatedBoard::SetupFault;

namespace {

class BoardLinkTest : public ::testing::Test, public BoardFixture {
protected:
    void TearDown() override { utils::PowerUpTimeMark::Set(0); }
    void SetUp() override {
        link.SetName("Board A");
        link.SetClock(clock);
        link.SetErrorSink([this](int32_t code) { errors.push_back(code); });
        // Long after the power-up mark: no wait.
        utils::PowerUpTimeMark::Set(0);
    }
    Packet Command(uint8_t channelBits) {
        SetupFields fields;
        fields.frequencyCode = 0x48;
        for (int i = 0; i < 4; ++i) {
            fields.enabled[i] = channelBits & (0x80 >> i);
            fields.icp[i] = channelBits & (0x08 >> i);
        }
        return SetupCommand(fields);
    }
    BoardLink link;
    std::vector<int32_t> errors;
};

} // namespace

TEST_F(BoardLinkTest, OpenSetsTheLinkUp) {
    ASSERT_TRUE(link.Open("QR7", plat::UsbOpenBy::Description));
    EXPECT_EQ(driver->Calls(), (std::vector<std::string>{"Open(2,QR7)", "SetTimeouts(1000,1000)",
                                                         "SetTransferSizes(32768,4096)", "SetLatency(2)"}));
    std::string serial;
    EXPECT_TRUE(link.GetSerial(serial));
    EXPECT_EQ(serial, "FTB0001");
    EXPECT_TRUE(log.Contains("Board A: connect OK (handle = "));
    EXPECT_EQ(link.Close(), plat::kUsbOk);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(driver->OpenPorts(), 0);
}

TEST_F(BoardLinkTest, OpenFailuresAreLoggedAndLeaveNothingOpen) {
    struct Case {
        std::optional<plat::FakeUsbCall> call;
        std::string key;
        std::string line;
        uint32_t status;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "QR7_5", "Board A: connect ERROR Cannot Open (Status = 2)", 2},
        {plat::FakeUsbCall::Open, "QR7", "Board A: connect ERROR Cannot Open (Status = 3)", 3},
        {plat::FakeUsbCall::SetTimeouts, "QR7", "Board A: connect ERROR FT_SetTimeouts = 4", 4},
        {plat::FakeUsbCall::SetTransferSizes, "QR7", "Board A: connect ERROR FT_SetUSBParameters = 6", 6},
        {plat::FakeUsbCall::SetLatency, "QR7", "Board A: connect ERROR FT_SetLatencyTimer = 4", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        if (c.call) driver->Fail(*c.call, static_cast<plat::UsbStatus>(c.status));
        EXPECT_FALSE(link.Open(c.key, plat::UsbOpenBy::Description));
        EXPECT_FALSE(link.IsOpen());
        EXPECT_EQ(driver->OpenPorts(), 0);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

TEST_F(BoardLinkTest, NoDriverMeansNoOpen) {
    plat::set_usb_serial_driver(nullptr);
    EXPECT_FALSE(link.Open("QR7", plat::UsbOpenBy::Description));
    EXPECT_TRUE(log.Contains("Board A: connect ERROR Cannot Open (Status = 1)"));
}

TEST_F(BoardLinkTest, SendAndReceiveLogLinesWithTheDump) {
    ASSERT_TRUE(link.Open("FTB0001", plat::UsbOpenBy::Serial));
    EXPECT_TRUE(link.SendCommand(StopCommand()));
    EXPECT_TRUE(log.Contains("Board A: send command OK dd ff 03 21 00 "));
    Packet answer{};
    EXPECT_TRUE(link.ReceiveAnswer(answer.data(), kPacketSize));
    EXPECT_TRUE(log.Contains("Board A: receive response OK 5a dd 3d "));
    EXPECT_FALSE(link.ReceiveAnswer(answer.data(), kPacketSize));
    EXPECT_TRUE(log.Contains("Board A: receive response ERROR (Received = 0)"));
    driver->Fail(plat::FakeUsbCall::Read, plat::kUsbIoError);
    EXPECT_FALSE(link.ReceiveAnswer(answer.data(), kPacketSize));
    EXPECT_TRUE(log.Contains("Board A: receive response ERROR (Status = 4)"));
    EXPECT_EQ(link.LastStatus(), 4u);
    driver->Fail(plat::FakeUsbCall::Write, plat::kUsbFailedToWriteDevice);
    EXPECT_FALSE(link.SendCommand(StopCommand()));
    EXPECT_TRUE(log.Contains("Board A: send command ERROR (status=10, 0 sent) dd ff 03 21 "));
}

TEST_F(BoardLinkTest, DrainingReadsUntilNothingComesThenRestoresTheTimeouts) {
    ASSERT_TRUE(link.Open("QR7", plat::UsbOpenBy::Description));
    ASSERT_TRUE(link.SendCommand(ClearCommand()));  // two answers wait
    driver->ClearCalls();
    link.DrainAnswers(5000);
    EXPECT_EQ(driver->Calls(), (std::vector<std::string>{"SetTimeouts(500,1000)", "Read(62)", "Read(62)",
                                                         "Read(62)", "SetTimeouts(1000,1000)"}));
}

TEST_F(BoardLinkTest, DrainingEndsWhenItsTimeHasPassed) {
    ASSERT_TRUE(link.Open("QR7", plat::UsbOpenBy::Description));
    board->InjectSetupFault(Fault::None);
    ASSERT_TRUE(link.SendCommand(ClearCommand()));
    // Each answer read takes 3 s on this clock.
    class SlowClock : public SourceClock {
    public:
        uint32_t TickCount() override { return now += 3000; }
        void Sleep(uint32_t) override {}
        plat::WaitResult Wait(plat::Event&, uint32_t) override { return plat::WaitResult::Timeout; }
        uint32_t now = 0;
    };
    link.SetClock(std::make_shared<SlowClock>());
    driver->ClearCalls();
    link.DrainAnswers(5000);
    EXPECT_EQ(driver->CallsOf("Read").size(), 2u);
}

TEST_F(BoardLinkTest, SetupTries) {
    struct Case {
        std::string name;
        std::vector<Fault> faults;
        int writeFailures;
        bool ok;
        std::vector<uint8_t> codes;  // commands the board received
        std::vector<int32_t> errors;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"good", {}, 0, true, {0x05}, {}, ""},
        {"checksum once", {Fault::WrongChecksum}, 0, true, {0x05, 0x05}, {}, ""},
        {"retry answer once", {Fault::RetryAnswer}, 0, true, {0x05, 0xB4, 0x05}, {}, ""},
        {"checksum thrice", {Fault::WrongChecksum, Fault::WrongChecksum, Fault::WrongChecksum}, 0, false,
         {0x05, 0x05, 0x05}, {7}, "Board A: cmd setup ERROR (chsum)"},
        {"wrong code thrice", {Fault::WrongCode, Fault::WrongCode, Fault::WrongCode}, 0, false, {0x05, 0x05, 0x05},
         {8}, "Board A: cmd setup ERROR (answer)"},
        {"retry answer thrice", {Fault::RetryAnswer, Fault::RetryAnswer, Fault::RetryAnswer}, 0, false,
         {0x05, 0xB4, 0x05, 0xB4, 0x05}, {8}, "Board A: cmd setup ERROR (answer)"},
        {"silent thrice", {Fault::Silence, Fault::Silence, Fault::Silence}, 0, false, {0x05, 0x05, 0x05}, {6},
         "Board A: cmd setup ERROR (not received)"},
        // The first answer's 0xEF must not be seen again after the silent tries.
        {"retry then silent", {Fault::RetryAnswer, Fault::Silence, Fault::Silence}, 0, false,
         {0x05, 0xB4, 0x05, 0x05}, {6}, "Board A: cmd setup ERROR (not received)"},
        {"not sent thrice", {}, 3, false, {}, {5}, "Board A: cmd setup ERROR (not sent)"},
        {"not sent once", {}, 1, true, {0x05}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardFixture f;
        BoardLink l;
        l.SetName("Board A");
        l.SetClock(f.clock);
        std::vector<int32_t> errs;
        l.SetErrorSink([&](int32_t code) { errs.push_back(code); });
        ASSERT_TRUE(l.Open("QR7", plat::UsbOpenBy::Description));
        for (Fault fault : c.faults) f.board->InjectSetupFault(fault);
        for (int i = 0; i < c.writeFailures; ++i) f.driver->Fail(plat::FakeUsbCall::Write, plat::kUsbIoError);
        Packet command = Command(0x88);
        Packet answer{};
        EXPECT_EQ(l.SendSetup(command, answer, 0), c.ok);
        EXPECT_EQ(f.board->CommandCodes(), c.codes);
        EXPECT_EQ(errs, c.errors);
        if (!c.line.empty()) {
            EXPECT_TRUE(f.log.Contains(c.line));
        }
        const size_t tries = c.ok ? c.faults.size() + c.writeFailures + 1 : 3;
        // 10 ms between tries; nothing else sleeps (the power-up mark is long past).
        EXPECT_EQ(f.clock->Sleeps(), std::vector<uint32_t>(tries - 1, 10u));
        if (c.ok) {
            EXPECT_EQ(CheckAnswer(answer, kCmdSetup), AnswerError::None);
        }
    }
}

TEST_F(BoardLinkTest, SetupRecordsTheIcpFlagsAndSealsTheCommand) {
    ASSERT_TRUE(link.Open("QR7", plat::UsbOpenBy::Description));
    Packet command{};
    command[4] = 0xC8 | 0x04 | 0x01;  // channels 1, 2 on; ICP 1, 2, 4
    Packet answer{};
    ASSERT_TRUE(link.SendSetup(command, answer, 3));
    EXPECT_EQ(BoardTable::Global().Get(3).icpFlags, (std::array<uint8_t, 4>{1, 1, 0, 0}));
    const auto sent = board->Commands().back();
    EXPECT_EQ(sent[0], 0x05);
    EXPECT_EQ(sent[2], 61);
    EXPECT_EQ(sent[61], Xor(std::span<const uint8_t>(sent.data(), 61)));
}

TEST_F(BoardLinkTest, SetupWaitsOutTheFiveSecondsAfterAResume) {
    ASSERT_TRUE(link.Open("QR7", plat::UsbOpenBy::Description));
    const uint32_t resumedAt = clock->now - 1200;
    utils::PowerUpTimeMark::Set(resumedAt);
    Packet command = Command(0x80);
    Packet answer{};
    ASSERT_TRUE(link.SendSetup(command, answer, 0));
    EXPECT_EQ(clock->Sleeps(), (std::vector<uint32_t>{3800}));
    clock->sleeps.clear();
    // 5 s or more after the mark (also across the tick count's wrap): no wait.
    clock->now = resumedAt + 5000;
    ASSERT_TRUE(link.SendSetup(command, answer, 0));
    clock->now = 100;
    utils::PowerUpTimeMark::Set(0xFFFFE000u);
    ASSERT_TRUE(link.SendSetup(command, answer, 0));
    EXPECT_TRUE(clock->Sleeps().empty());
}

TEST_F(BoardLinkTest, SetupUsesTheOwnersPowerUpWait) {
    ASSERT_TRUE(link.Open("QR7", plat::UsbOpenBy::Description));
    int waits = 0;
    link.SetPowerUpWait([&] { ++waits; });
    Packet command = Command(0x80);
    Packet answer{};
    ASSERT_TRUE(link.SendSetup(command, answer, 0));
    EXPECT_EQ(waits, 1);
}
