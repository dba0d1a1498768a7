/*
 * Drives CommDevFtdi, and the CommThread helpers above it, against a fake USB driver, so no
 * hardware is involved. The fixture publishes the driver in a process-wide slot before a test and
 * clears it afterwards. Bytes written by the host pass through the driver into the bench device's
 * text, and queued answer bytes come back the same way on a read. Tests make a driver call fail
 * and then check two layers: the status the device holds until the next open, and the first error
 * text the thread keeps.
 */
#include "engine/comm/CommDevFtdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/comm/CommThread.h"
#include "platform/usbserial/FakeUsbSerial.h"

namespace {

// A calibrator-side stand-in: keeps what the host wrote, hands out queued
// answer bytes, and takes at most `accept` bytes per write (a write time-out).
class BenchDevice : public plat::FakeUsbDevice {
public:
    std::string Description() const override { return "K-BENCH"; }
    std::string Serial() const override { return "KB0001"; }
    // A short write still answers kUsbOk, so the caller can learn of it only from the accepted
    // count. With accept = 3, a write of 9 bytes stores the first 3 and reports 3.
    plat::UsbStatus OnWrite(const uint8_t* data, uint32_t n, uint32_t& accepted) override {
        accepted = std::min(n, accept);
        written.append(reinterpret_cast<const char*>(data), accepted);
        return plat::kUsbOk;
    }
    // Does not wait for more data: an empty queue gives kUsbOk with got = 0, and 4 queued bytes
    // against a request for 16 give got = 4.
    plat::UsbStatus OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) override {
        got = 0;
        while (got < n && !answer.empty()) {
            buffer[got++] = static_cast<uint8_t>(answer.front());
            answer.pop_front();
        }
        return plat::kUsbOk;
    }
    uint32_t accept = 1u << 20;
    std::string written;
    std::deque<char> answer;
};

class CommDevFtdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver->Add(device);
        plat::set_usb_serial_driver(driver);
    }
    void TearDown() override { plat::set_usb_serial_driver(nullptr); }
    void Answer(const std::string& text) { device->answer.insert(device->answer.end(), text.begin(), text.end()); }

    std::shared_ptr<plat::FakeUsbDriver> driver = std::make_shared<plat::FakeUsbDriver>();
    std::shared_ptr<BenchDevice> device = std::make_shared<BenchDevice>();
};

// The bench's command thread in miniature: the test calls its helpers directly.
class BenchThread : public CommThreadStreamed<char> {
public:
    using CommThreadStreamed<char>::CommThreadStreamed;
    // Joining belongs in the most derived destructor: Run is virtual, and a thread still inside it
    // would lose its object once this part is destroyed.
    ~BenchThread() override { Join(); }

protected:
    void Run() override {}
};

TEST_F(CommDevFtdiTest, OpensByDescriptionAndSetsTheLinkUp) {
    CommDevFtdi dev;
    ASSERT_TRUE(dev.Open("K-BENCH"));
    EXPECT_EQ(dev.Name(), "K-BENCH");
    EXPECT_TRUE(dev.SetTimeouts(500, 200));
    EXPECT_TRUE(dev.SetDataCharacteristics(8, 0, 0));
    EXPECT_TRUE(dev.SetBaudRate(9600));
    EXPECT_EQ(driver->Calls(), (std::vector<std::string>{"Open(2,K-BENCH)", "SetTimeouts(500,200)",
                                                         "SetDataFormat(8,0,0)", "SetBaudRate(9600)"}));
    uint32_t count = 0;
    ASSERT_TRUE(dev.Write("*IDN?;", 6, count));
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(device->written, "*IDN?;");
    Answer("ACK;");
    char buffer[16] = {};
    // Fewer bytes than asked: the read time-out ran out, still a success.
    ASSERT_TRUE(dev.Read(buffer, sizeof buffer, count));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(std::string(buffer, count), "ACK;");
    EXPECT_TRUE(dev.IsOk());
    EXPECT_EQ(dev.GetErrorText(), "FT_OK");
    EXPECT_TRUE(dev.Close());
    EXPECT_EQ(driver->OpenPorts(), 0);
}

TEST_F(CommDevFtdiTest, OpenFailuresKeepTheirStatus) {
    struct Case {
        std::string name;
        bool installed;
        bool injected;
        uint32_t status;
        std::string text;
    };
    // An unknown name and an absent driver end in the same status 2; only the injected fault on a
    // known name gives 3. For that case the status column is also the value injected, so the
    // device must pass it on unchanged.
    const std::vector<Case> cases = {
        {"OTHER", true, false, 2, "FT_DEVICE_NOT_FOUND"},
        {"K-BENCH", true, true, 3, "FT_DEVICE_NOT_OPENED"},
        {"K-BENCH", false, false, 2, "FT_DEVICE_NOT_FOUND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        plat::set_usb_serial_driver(c.installed ? driver : nullptr);
        if (c.injected) driver->Fail(plat::FakeUsbCall::Open, static_cast<plat::UsbStatus>(c.status));
        CommDevFtdi dev;
        EXPECT_FALSE(dev.Open(c.name));
        EXPECT_FALSE(dev.IsOpen());
        EXPECT_EQ(dev.GetError(), c.status);
        EXPECT_EQ(dev.GetErrorText(), c.text);
        // No handle: Close answers with the last status.
        EXPECT_FALSE(dev.Close());
        EXPECT_EQ(driver->OpenPorts(), 0);
    }
}

TEST_F(CommDevFtdiTest, StatusNamesAboveTheTableAreUnknown) {
    CommDevFtdi dev;
    ASSERT_TRUE(dev.Open("K-BENCH"));
    // 19 is the last status with a name and 20 the first beyond it, which tests the upper bound of
    // the name lookup from both sides.
    driver->Fail(plat::FakeUsbCall::Read, static_cast<plat::UsbStatus>(19));
    char b[4];
    uint32_t count = 0;
    EXPECT_FALSE(dev.Read(b, 4, count));
    EXPECT_EQ(dev.GetErrorText(), "FT_DEVICE_LIST_NOT_READY");
    // Needed between the two reads: the stored status 19 would otherwise make the next read refuse
    // before it met the injected 20.
    ASSERT_TRUE(dev.Open("K-BENCH"));
    driver->Fail(plat::FakeUsbCall::Read, static_cast<plat::UsbStatus>(20));
    EXPECT_FALSE(dev.Read(b, 4, count));
    EXPECT_EQ(dev.GetError(), 20u);
    EXPECT_EQ(dev.GetErrorText(), "Unknown ftdi status");
}

TEST_F(CommDevFtdiTest, AnErrorStaysUntilTheNextOpen) {
    using Call = plat::FakeUsbCall;
    // Each failing call, then every later call refuses without the driver.
    const std::vector<std::pair<Call, std::function<bool(CommDevFtdi&)>>> failing = {
        {Call::Read, [](CommDevFtdi& d) { char b[8]; uint32_t n; return d.Read(b, 8, n); }},
        {Call::Write, [](CommDevFtdi& d) { uint32_t n; return d.Write("x", 1, n); }},
        {Call::SetTimeouts, [](CommDevFtdi& d) { return d.SetTimeouts(100, 100); }},
        {Call::SetDataFormat, [](CommDevFtdi& d) { return d.SetDataCharacteristics(8, 0, 0); }},
        {Call::SetBaudRate, [](CommDevFtdi& d) { return d.SetBaudRate(19200); }},
    };
    for (const auto& [call, run] : failing) {
        SCOPED_TRACE(static_cast<int>(call));
        CommDevFtdi dev;
        ASSERT_TRUE(dev.Open("K-BENCH"));
        driver->Fail(call, plat::kUsbIoError);
        EXPECT_FALSE(run(dev));
        EXPECT_EQ(dev.GetErrorText(), "FT_IO_ERROR");
        // Forgets the open and the failed call, so that an empty list further down proves the
        // refusals came from the device's own stored error.
        driver->ClearCalls();
        // Includes the call that failed first, so each round makes five refused calls, none of
        // which may replace the stored status.
        for (const auto& [other, again] : failing) EXPECT_FALSE(again(dev));
        EXPECT_TRUE(driver->Calls().empty());
        EXPECT_EQ(dev.GetError(), static_cast<uint32_t>(plat::kUsbIoError));
        // Close with a held handle closes and reports the close.
        EXPECT_TRUE(dev.Close());
        EXPECT_TRUE(dev.IsOk());
        // The next open reaches the driver again and clears the error.
        ASSERT_TRUE(dev.Open("K-BENCH"));
        uint32_t n = 0;
        // In the Write round this succeeds only because the injected fault was spent on the first
        // write.
        EXPECT_TRUE(dev.Write("y", 1, n));
    }
}

TEST_F(CommDevFtdiTest, AFailedReadLeavesCountZeroAndRecordsTheFirstError) {
    CommDevFtdi dev;
    ASSERT_TRUE(dev.Open("K-BENCH"));
    BenchThread thread(&dev);
    Answer("ACK;");
    driver->Fail(plat::FakeUsbCall::Read, plat::kUsbIoError);
    char b[8];
    uint32_t count = 77;
    EXPECT_FALSE(thread.ReadSome(b, sizeof b, count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(thread.GetErrorText(), "Error read\nFT_IO_ERROR");
    EXPECT_FALSE(thread.IsOk());
    // A later error never replaces the first.
    EXPECT_FALSE(thread.WriteString("MEAS;"));
    thread.SetError("Other");
    EXPECT_EQ(thread.GetErrorText(), "Error read\nFT_IO_ERROR");
}

TEST_F(CommDevFtdiTest, AShortWriteIsATimeoutWithoutDeviceText) {
    CommDevFtdi dev;
    ASSERT_TRUE(dev.Open("K-BENCH"));
    BenchThread thread(&dev);
    // Three of the nine bytes get through with a status of kUsbOk. The helper must therefore find
    // the time-out by comparing counts, and no status name follows its text.
    device->accept = 3;
    EXPECT_FALSE(thread.WriteString("VOLT 1.0;"));
    EXPECT_EQ(device->written, "VOL");
    EXPECT_EQ(thread.GetErrorText(), "Error write timeout");
}

TEST_F(CommDevFtdiTest, AFailedWriteNamesTheDeviceStatus) {
    CommDevFtdi dev;
    ASSERT_TRUE(dev.Open("K-BENCH"));
    BenchThread thread(&dev);
    driver->Fail(plat::FakeUsbCall::Write, plat::kUsbFailedToWriteDevice);
    uint32_t count = 5;
    EXPECT_FALSE(thread.WriteSome("A;", 2, count));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(thread.GetErrorText(), "Error write\nFT_FAILED_TO_WRITE_DEVICE");
}

TEST_F(CommDevFtdiTest, ErrorTextIsReadSafelyFromAnotherThread) {
    CommDevFtdi dev;
    ASSERT_TRUE(dev.Open("K-BENCH"));
    // The bench thread writes until its device fails; the screen reads meanwhile.
    class Writer : public CommThread {
    public:
        using CommThread::CommThread;
        ~Writer() override { Join(); }

    protected:
        void Run() override {
            // The result of each write is ignored, so the loop goes on after the failure and keeps
            // overlapping with the reading side; 2000 rounds bound the run if no fault comes.
            for (int i = 0; i < 2000 && ShouldRun(); ++i) WriteString("PING;");
        }
    } writer(&dev);
    driver->Fail(plat::FakeUsbCall::Write, plat::kUsbIoError, 500);
    ASSERT_TRUE(writer.Start());
    std::string seen;
    // Until the body has returned by itself (Join would stop it early).
    while (writer.IsThreadAlive())
        if (seen.empty()) seen = writer.GetErrorText();
    writer.Join();
    EXPECT_EQ(writer.GetErrorText(), "Error write\nFT_IO_ERROR");
    // Empty is legal, since the writer can finish before the poll catches the text. A partly
    // written text would match neither value.
    EXPECT_TRUE(seen.empty() || seen == "Error write\nFT_IO_ERROR");
}

} // namespace
