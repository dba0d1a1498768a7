/*
 * A link thread is run against a fake engine, with a simulated bench sending text commands that
 * end in ';' and checking the replies. Commands travel from the bench through a pseudo-terminal to
 * the link, which passes configurations to the engine and fetches values from it. Stamps on both
 * records tell the link what has changed, and a configuration it did not set itself ends the link.
 * The first tests need no running thread, and the last one swaps the terminal for a fake USB
 * driver that can be told to fail at a given step.
 */
#include "modules/calibration/KpThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/comm/CommDevFtdi.h"
#include "platform/usbserial/FakeUsbSerial.h"
#include "settings/instrument/BoardTable.h"
#include "settings/instrument/Instrument.h"
#include "tests/peers/SimulatedBench.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"

using namespace calibration;
using benchtest::BenchReply;

namespace {

// The engine as the link sees it: a pending configuration with its stamp and
// one published values record, exchanged under a lock.
class FakeEngine : public KpEngineControl {
public:
    bool Start() override {
        running = true;
        ++starts;
        return true;
    }
    void Stop() override {
        running = false;
        ++stops;
    }
    bool IsRunning() const override { return running; }
    // A new configuration also empties the published record and gives it a fresh stamp. The next
    // GetValues therefore reports new values with empty lists, and results of the old
    // configuration cannot be taken for those of the new one.
    void SetConfig(const k2200::KpConfig& config) override {
        std::lock_guard lock(mutex);
        k2200::KpConfig::CopyIfChanged(config, pending);
        published.Clear();
        published.stamp = ++valueStamp;
    }
    // Both records are in-out: the stamps in the caller's copies say what it already holds. A
    // second call with the same copies reports no change and leaves values untouched, so the
    // caller has to keep them between calls.
    void GetValues(k2200::KpConfig& config, KpValues& values, bool& configChanged, bool& valuesNew) override {
        std::lock_guard lock(mutex);
        configChanged = k2200::KpConfig::CopyIfChanged(pending, config);
        valuesNew = published.stamp != values.stamp;
        if (valuesNew) values.CopyFrom(published);
    }
    // Runs on the test's thread while the link thread may be in GetValues, so both lists and the
    // stamp change under one lock and are seen together. The time record is left as it was.
    void Publish(std::vector<double> levels, std::vector<double> frequencies) {
        std::lock_guard lock(mutex);
        published.levels = std::move(levels);
        published.frequencies = std::move(frequencies);
        published.stamp = ++valueStamp;
    }
    // Returns a copy made under the lock; a reference would be read after the lock is gone.
    k2200::KpConfig Pending() {
        std::lock_guard lock(mutex);
        return pending;
    }
    // Another party (the screen) sets its own configuration.
    void SetFromElsewhere() {
        k2200::KpConfig other;
        other.stamp = k2200::NewKpStamp();
        // SetConfig takes the mutex itself. Locking it here too would deadlock, since std::mutex
        // is not recursive.
        SetConfig(other);
    }

    // Written by the link thread in Start and Stop and read by the test's thread without the
    // mutex, hence atomic.
    std::atomic<bool> running{false};
    std::atomic<int> starts{0}, stops{0};
    std::mutex mutex;
    k2200::KpConfig pending;
    KpValues published;
    // Counts up with each SetConfig and Publish and is not reset, so a later record cannot repeat
    // an earlier stamp. The mutex guards it together with pending and published.
    int32_t valueStamp = 0;
};

TEST(BenchWireTexts, RepliesSplitsAndValues) {
    EXPECT_EQ(BuildReply('1', {}), "1;");
    EXPECT_EQ(BuildReply('?', {}), "?;");
    EXPECT_EQ(BuildReply('1', "3"), "1:3;");
    // The payload runs from the first ':' to the first ';' after it. Letters before the colon, a
    // second colon in the payload and text behind the semicolon do no harm; without a colon the
    // payload is empty.
    EXPECT_EQ(SplitSetCommand("s:a=1,b=2;"), "a=1,b=2");
    EXPECT_EQ(SplitSetCommand("sXY:a=1:2;rest"), "a=1:2");
    EXPECT_EQ(SplitSetCommand("s;"), "");
    KpValues values;
    // Each list is its count followed by its values, with a space after each number, the last one
    // included. An empty record is therefore "0 0 " and not an empty text.
    EXPECT_EQ(FormatKpValues(values), "0 0 ");
    values.levels = {9.81, 9.8123};
    values.frequencies = {159.2, 159.15};
    values.time = {1, 2, 3};
    EXPECT_EQ(FormatKpValues(values), "2 9.81 9.8123 2 159.2 159.15 ") << "the time record is never sent";
    // Values carry six significant digits and switch to an exponent for very small or large
    // numbers: 123456 stays as it is, 1234567 becomes 1.23457e+06.
    values.levels = {0.0001, 0.00001, 123456.0, 1234567.0, -2.5};
    values.frequencies = {};
    EXPECT_EQ(FormatKpValues(values), "5 0.0001 1e-05 123456 1.23457e+06 -2.5 0 ");
}

TEST(BenchWireTexts, NameCommandAnswersTheInstrumentsName) {
    FakeEngine engine;
    CommDevFtdi device;
    // Without a name function the link builds the name from the instrument and the registered
    // board. Execute is called directly, so neither an open device nor a started thread is needed.
    KpThread link(&device, &engine);
    // The board table is global. It is cleared before the test to drop entries of others, and
    // again at the end so that "S77" does not reach later tests.
    BoardTable::Global().Clear();
    EXPECT_EQ(link.Execute("n;"), "1;") << "no board registered, no name";
    BoardTable::Global().Register(0, "S77");
    EXPECT_EQ(link.Execute("n;"), "1:" + Instrument::Global().GetProductName() + " S77;");
    BoardTable::Global().Clear();
}

// The link on a pseudo-terminal opened by its path, the bench at the far end.
class BenchLink : public ::testing::Test {
protected:
    void SetUp() override {
        k2200::KpConnection connection;
        connection.descriptor = bench.Terminal();
        // The function is called on the link thread and captures the fixture, so the fixture has
        // to outlive the thread.
        thread = std::make_unique<KpThread>(&device, &engine, [this] {
            std::lock_guard<std::mutex> hold(nameMutex);
            return name;
        });
        // The outcome of opening is stored in the thread object, not returned, so IsOk is asked
        // before the thread is started.
        OpenBenchPort(device, *thread, connection, 100, 500);
        ASSERT_TRUE(thread->IsOk()) << thread->GetErrorText();
        ASSERT_TRUE(thread->Start());
    }
    void TearDown() override {
        // Several tests end with the link still running, so Join has to bring it to an end here,
        // while the bench, the device and the engine still exist.
        if (thread) thread->Join();
    }
    BenchReply Ask(std::string_view command) {
        BenchReply reply;
        const std::string text = bench.Command(command);
        EXPECT_TRUE(benchtest::ParseReply(text, reply)) << command << " -> " << text;
        return reply;
    }
    // The reply to a final command can arrive before the thread has finished, so its end is polled
    // for instead of being tested once.
    bool Ended() {
        return testsupport::Eventually([&] { return !thread->IsThreadAlive(); });
    }

    testsupport::AppLogCapture log;
    benchtest::SimulatedBench bench;
    CommDevFtdi device;
    FakeEngine engine;
    // The link thread reads the name; the pty between them is no ordering a
    // thread checker can see.
    std::mutex nameMutex;
    std::string name = "QR7 #1234";
    // Declared last and so destroyed first, before the device, the engine and the name that the
    // thread uses.
    std::unique_ptr<KpThread> thread;
};

TEST_F(BenchLink, ReplyTable) {
    // The first byte alone selects the command, which is why "vers;" is answered like "v;". Case
    // counts too: elsewhere "X;" starts and "x;" stops.
    struct Case {
        const char* command;
        const char* reply;
    } cases[] = {
        {"v;", "1:3;"}, {"vers;", "1:3;"}, {"Q;", "?;"}, {";", "?;"}, {"n;", "1:QR7 #1234;"},
        {"\nv;", "?;"}, // a byte before the letter is part of the command
    };
    for (const Case& c : cases) EXPECT_EQ(bench.Command(c.command), c.reply) << c.command;
    {
        std::lock_guard<std::mutex> hold(nameMutex);
        // An empty name gives a reply without colon and payload.
        name.clear();
    }
    EXPECT_EQ(bench.Command("n;"), "1;");
    EXPECT_TRUE(log.Contains("KpThread: begin"));
    EXPECT_TRUE(log.Contains("KpThread: packet dequed v;"));
    EXPECT_TRUE(log.Contains("KpThread: packet sent 1:3;"));
}

TEST_F(BenchLink, BackToBackAndSplitCommands) {
    bench.Send("v;Q;");
    EXPECT_EQ(bench.ReadReply(), "1:3;");
    EXPECT_EQ(bench.ReadReply(), "?;");
    // The command is cut in the middle of a key. The link has to keep the first piece until the
    // ';' arrives, and joined they read meas.board.channel=2.
    bench.Send("s:meas.board.chan");
    EXPECT_EQ(bench.Drain(300), "") << "no ';', nothing executed";
    bench.Send("nel=2,output.unit=g;");
    EXPECT_EQ(bench.ReadReply(), "1;");
    EXPECT_EQ(engine.Pending().meas.board.channel, 2);
    EXPECT_EQ(engine.Pending().output.unit, "g");
    EXPECT_NE(engine.Pending().stamp, 0);
}

TEST_F(BenchLink, StartGetAndStop) {
    EXPECT_EQ(bench.Command(benchtest::SetConfigurationCommand({{"meas.board.icp", "1"}, {"output.unit", "mm/s"}})),
              "1;");
    EXPECT_EQ(Ask("g;").status, '0') << "not measuring";
    EXPECT_EQ(bench.Command("X;"), "1;");
    EXPECT_EQ(bench.Command("X;"), "1;");
    EXPECT_EQ(engine.starts, 1) << "a running engine is left alone";

    // Cleared values after a new configuration: two empty lists.
    EXPECT_EQ(bench.Command("s:meas.board.icp=1;"), "1;");
    BenchReply reply = Ask("g;");
    EXPECT_EQ(reply.status, '1');
    std::vector<double> levels, frequencies;
    EXPECT_TRUE(benchtest::ParseValueLists(reply.payload, levels, frequencies)) << reply.payload;
    EXPECT_TRUE(levels.empty());
    // "1;" means that nothing has changed since the last "g;", whereas two empty lists would come
    // as "1:0 0 ;".
    EXPECT_EQ(bench.Command("g;"), "1;") << "nothing new";

    engine.Publish({9.81, 9.8123}, {159.2, 159.15});
    EXPECT_EQ(bench.Command("g;"), "1:2 9.81 9.8123 2 159.2 159.15 ;");
    EXPECT_EQ(bench.Command("g;"), "1;");

    EXPECT_EQ(bench.Command("x;"), "1;");
    // The engine and the error state are looked at after the thread has ended, when the link
    // changes neither of them any more.
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(engine.running);
    EXPECT_TRUE(thread->IsOk()) << "a stop is no error";
    EXPECT_TRUE(log.Contains("KpThread: end"));
}

TEST_F(BenchLink, GetBeforeSetEndsTheLink) {
    // The engine now holds a stamp that this link did not set. Asking while the engine is merely
    // stopped also gives status '0', but there the link goes on; here it closes with an error.
    engine.SetFromElsewhere();
    EXPECT_EQ(bench.Command("g;"), "0;");
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(thread->IsOk());
    EXPECT_EQ(thread->GetErrorText(), "Unexpected cfg");
}

TEST_F(BenchLink, AnotherPartysConfigurationEndsTheLink) {
    EXPECT_EQ(bench.Command("s:meas.board.channel=1;"), "1;");
    EXPECT_EQ(bench.Command("X;"), "1;");
    // This first "g;" succeeds, which shows that the link accepts its own configuration; the stamp
    // from elsewhere is what turns the next one into an error.
    EXPECT_EQ(Ask("g;").status, '1');
    engine.SetFromElsewhere();
    EXPECT_EQ(bench.Command("g;"), "0;");
    EXPECT_TRUE(Ended());
    EXPECT_EQ(thread->GetErrorText(), "Unexpected cfg");
}

TEST_F(BenchLink, LongUnterminatedTextIsDroppedAndLogged) {
    // One byte past the limit: the whole run goes.
    bench.Send(std::string(KpThread::kMaxPending + 1, 'a'));
    EXPECT_EQ(bench.Drain(300), "");
    // A correct answer proves that nothing is left of the long text: with one 'a' still in front,
    // the command letter would no longer be 'v'.
    EXPECT_EQ(bench.Command("v;"), "1:3;") << "the link goes on after the dropped text";
    EXPECT_TRUE(log.Contains("without ';' dropped"));
}

TEST_F(BenchLink, HangUpEndsTheLinkWithTheReadError) {
    bench.HangUp();
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(thread->IsOk());
    // The error text has two lines, the step that failed and the name of the driver's status.
    // Unlike a stop by "x;", a lost connection leaves IsOk false.
    EXPECT_EQ(thread->GetErrorText(), "Error read\nFT_IO_ERROR");
}

// A converter found by its description through the USB-serial driver.
class BenchDevice : public plat::FakeUsbDevice {
public:
    std::string Description() const override { return "USB Serial Converter"; }
    std::string Serial() const override { return "KP1"; }
    plat::UsbStatus OnWrite(const uint8_t* data, uint32_t n, uint32_t& accepted) override {
        std::lock_guard lock(mutex);
        written.append(reinterpret_cast<const char*>(data), n);
        accepted = n;
        return plat::kUsbOk;
    }
    plat::UsbStatus OnRead(uint8_t* buffer, uint32_t n, uint32_t& got) override {
        std::lock_guard lock(mutex);
        got = 0;
        // Hands over what is there, up to n bytes, and reports success even with none, as a read
        // that timed out would. The short sleep below keeps the polling link from spinning.
        while (got < n && !toHost.empty()) {
            buffer[got++] = static_cast<uint8_t>(toHost.front());
            toHost.erase(0, 1);
        }
        if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return plat::kUsbOk;
    }
    std::mutex mutex;
    std::string toHost;
    std::string written;
};

TEST(BenchLinkDriver, OpenStepsAndDriverFailure) {
    testsupport::AppLogCapture log;
    auto driver = std::make_shared<plat::FakeUsbDriver>();
    auto device = std::make_shared<BenchDevice>();
    driver->Add(device);
    // The driver is set globally, so it is taken out again at the end. The inner block makes sure
    // that the links and devices are gone by then.
    plat::set_usb_serial_driver(driver);
    {
        FakeEngine engine;
        CommDevFtdi comm;
        KpThread sink(&comm, &engine);
        k2200::KpConnection connection;
        connection.descriptor = "No Such Converter";
        OpenBenchPort(comm, sink, connection, 500, 500);
        EXPECT_EQ(sink.GetErrorText(), "Error open\nFT_DEVICE_NOT_FOUND");

        CommDevFtdi comm2;
        KpThread sink2(&comm2, &engine);
        // The injected failure hits one call: the second link reports it, and the third opens the
        // same converter without error.
        driver->Fail(plat::FakeUsbCall::SetBaudRate, plat::kUsbInvalidBaudRate);
        OpenBenchPort(comm2, sink2, k2200::KpConnection(), 500, 500);
        EXPECT_EQ(sink2.GetErrorText(), "Error set baud rate\nFT_INVALID_BAUD_RATE");

        CommDevFtdi comm3;
        KpThread link(&comm3, &engine);
        OpenBenchPort(comm3, link, k2200::KpConnection(), 500, 500);
        ASSERT_TRUE(link.IsOk());
        {
            std::lock_guard lock(device->mutex);
            // The command is waiting before the thread starts, so an early read delivers it.
            device->toHost = "v;";
        }
        // The read error has to come late enough for "v;" to be answered first; the test expects
        // both the reply and the error.
        driver->Fail(plat::FakeUsbCall::Read, plat::kUsbIoError, 10);
        ASSERT_TRUE(link.Start());
        EXPECT_TRUE(testsupport::Eventually([&] { return !link.IsThreadAlive(); }));
        EXPECT_FALSE(link.IsOk());
        EXPECT_EQ(link.GetErrorText(), "Error read\nFT_IO_ERROR");
        // The thread has ended, so the written text is final: exactly one reply and nothing sent
        // after the error.
        std::lock_guard lock(device->mutex);
        EXPECT_EQ(device->written, "1:3;");
    }
    plat::set_usb_serial_driver(nullptr);
}

} // namespace
