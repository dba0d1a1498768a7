#include "engine/devices/QR7Device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/sources/SignalSource.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "engine/devices/Resetator.h"
#include "engine/devices/SettlingTaper.h"
#include "system/serial/ComPorts.h"
#include "system/serial/ReservationRegistry.h"
#include "tests/peers/SimulatedSerialBoards.h"
#include "tests/support/TempDir.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/engine/sources/FrameWriter.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"

namespace {

using enginetest::make_frame;
using enginetest::make_head;

using FrameFeedSource = enginetest::FeedSource;

class CountingDevice : public QR7Device {
public:
    explicit CountingDevice(uint32_t initBlocks) { initBlockCount = initBlocks; }
    ~CountingDevice() override { StopMeasLoop(); }
    std::atomic<int> initBlocks{0};
    std::atomic<int> blocks{0};
    std::atomic<int> errors{0};
    std::atomic<int> ends{0};
    std::atomic<int> rounds{0};

protected:
    void OnLoopRound() override { ++rounds; }
    void ProcessInitBlock() override { ++initBlocks; }
    void ProcessBlock() override { ++blocks; }
    void OnError(bool) override { ++errors; }
    void OnMeasLoopEnd() override { ++ends; }
};

using testsupport::Eventually;

// A reset board of the test's own: counts resets, refuses a second reset
// of the same board within its window, and may fail to open.
class FakeResetator : public Resetator {
public:
    struct Log {
        std::mutex lock;
        std::vector<std::string> names;
        std::vector<int32_t> resets;
        std::vector<int32_t> marked;
        std::vector<int32_t> backs;
        int opens = 0;
        bool openFails = false;
        bool refuseRepeat = false;
    };
    explicit FakeResetator(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool MayReset(int32_t board) override {
        std::lock_guard lock(log_->lock);
        if (!log_->refuseRepeat) return true;
        for (int32_t b : log_->resets)
            if (b == board) return false;
        return true;
    }
    bool OpenToReset(int32_t) override {
        std::lock_guard lock(log_->lock);
        ++log_->opens;
        return !log_->openFails;
    }
    bool ResetBoard(int32_t board) override {
        std::lock_guard lock(log_->lock);
        log_->resets.push_back(board);
        return true;
    }
    void Close() override {}
    void MarkReset(int32_t board) override {
        std::lock_guard lock(log_->lock);
        log_->marked.push_back(board);
    }
    void BoardBack(int32_t board) override {
        std::lock_guard lock(log_->lock);
        log_->backs.push_back(board);
    }
    uint32_t GetHoldTime() const override { return 10; }
    // The supervisor's side is not used by a device.
    bool IsUsed() const override { return true; }
    bool ArmWatchdog() override { return true; }
    bool DisableWatchdog() override { return true; }
    bool SendReady(bool) override { return true; }
    std::string GetLastAnswer() const override { return {}; }
    int32_t GetLineState() const override { return kLineOk; }

private:
    std::shared_ptr<Log> log_;
};

class FakeResetatorFactory : public ResetatorFactory {
public:
    std::unique_ptr<Resetator> Create(const std::string& name) override {
        {
            std::lock_guard lock(log->lock);
            log->names.push_back(name);
        }
        return std::make_unique<FakeResetator>(log);
    }
    std::shared_ptr<FakeResetator::Log> log = std::make_shared<FakeResetator::Log>();
};

class QR7DeviceTest : public ::testing::Test {
protected:
    QR7DeviceTest() { InstrumentGlobals::Global().remeasuring = false; }
    ~QR7DeviceTest() override {
        InstrumentGlobals::Global().remeasuring = savedRemeasuring;
        resetator_factory().Set(nullptr);
    }
    bool savedRemeasuring = InstrumentGlobals::Global().remeasuring;
    // Gives the device the source and runs its loop until the loop ends.
    static ::testing::AssertionResult RunsToItsEnd(QR7Device& device, std::unique_ptr<SignalSource> source) {
        device.SetSignalSource(std::move(source), nullptr);
        if (!device.StartMeasLoop()) return ::testing::AssertionFailure() << "the loop did not start";
        if (!Eventually([&] { return !device.IsThreadAlive(); }))
            return ::testing::AssertionFailure() << "the loop did not end";
        return ::testing::AssertionSuccess();
    }
    // Starts the device on a source that never delivers, watched for 100 ms.
    static bool StartsSilentUnderWatchdog(QR7Device& device, SourceSlot* slot) {
        auto source = std::make_unique<FrameFeedSource>(true);
        source->silent = true;
        device.SetWatchdogTimeout(100);
        device.SetSignalSource(std::move(source), slot);
        return device.StartMeasLoop();
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    testsupport::AppLogCapture log;
};

TEST_F(QR7DeviceTest, InitialisationBlocksThenMeasuredBlocksUntilTheSourceEnds) {
    CountingDevice device(2);
    auto source = std::make_unique<FrameFeedSource>(false);
    for (uint8_t i = 0; i < 6; ++i) source->Add(i);
    ASSERT_TRUE(RunsToItsEnd(device, std::move(source)));
    EXPECT_EQ(device.initBlocks.load(), 2);
    EXPECT_EQ(device.blocks.load(), 4);
    EXPECT_EQ(device.ends.load(), 1);
    EXPECT_EQ(Count("Board 1: MeasLoop END"), 1);
}

// The weights written out here, apart from the device's code.
double hann_rise(uint64_t n, uint64_t length) {
    return 0.5 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(n) / static_cast<double>(2 * length - 1)));
}

// Tables of several lengths, asked for in turn and again, each hold the
// weights of their own length bit for bit; none beyond the table limit.
TEST(SettlingTaper, EachLengthsTableHoldsItsOwnWeightsBitForBit) {
    for (const uint64_t length : {uint64_t{384}, uint64_t{1000}, uint64_t{384}, uint64_t{1}, uint64_t{1000}}) {
        const auto table = SettlingTaper::Table(length);
        ASSERT_NE(table, nullptr) << length;
        ASSERT_EQ(table->size(), length);
        for (uint64_t n = 0; n < length; ++n) {
            const double expected = hann_rise(n, length);
            ASSERT_EQ(std::memcmp(&(*table)[n], &expected, sizeof expected), 0) << n << " of " << length;
        }
    }
    EXPECT_EQ(SettlingTaper::Table(0), nullptr);
    EXPECT_EQ(SettlingTaper::Table(SettlingTaper::kMaxTableLength + 1), nullptr);
    EXPECT_EQ(SettlingTaper::Table(7), SettlingTaper::Table(7)) << "one table per length";
}

// The initialisation blocks reach the subclass tapered, sample by sample with
// the weights of their interval's length, and the measured blocks as decoded:
// two short intervals (tables) and one beyond the table limit (weighed per
// sample).
TEST_F(QR7DeviceTest, InitialisationBlocksCarryTheSettlingTaper) {
    class Recording : public CountingDevice {
    public:
        using CountingDevice::CountingDevice;
        std::vector<double> init, measured;

    protected:
        void ProcessInitBlock() override {
            CountingDevice::ProcessInitBlock();
            Keep(init);
        }
        void ProcessBlock() override {
            CountingDevice::ProcessBlock();
            Keep(measured);
        }

    private:
        void Keep(std::vector<double>& to) {
            const double* x = DataPath().ChannelSamples(0);
            to.insert(to.end(), x, x + DataPath().SamplesPerBlock());
        }
    };
    constexpr uint32_t kBeyondTables =
        static_cast<uint32_t>(SettlingTaper::kMaxTableLength / enginetest::FeedSource::kSamples + 1);
    for (const uint32_t blocks : {2u, 3u, kBeyondTables}) {
        Recording device(blocks);
        auto source = std::make_unique<FrameFeedSource>(false);
        source->Endless(blocks + 2);
        ASSERT_TRUE(RunsToItsEnd(device, std::move(source)));
        const double scale = device.DataPath().Decoder().GetScale(0);
        ASSERT_NE(scale, 0.0);
        const uint64_t length = uint64_t{blocks} * enginetest::FeedSource::kSamples;
        ASSERT_EQ(device.init.size(), length);
        ASSERT_EQ(device.measured.size(), 2u * enginetest::FeedSource::kSamples);
        for (uint64_t n = 0; n < length; ++n) {
            const double expected = static_cast<double>(n % 100000) * scale * hann_rise(n, length);
            ASSERT_EQ(std::memcmp(&device.init[n], &expected, sizeof expected), 0)
                << blocks << " blocks, sample " << n << ": " << device.init[n] << " for " << expected;
        }
        for (size_t i = 0; i < device.measured.size(); ++i)
            ASSERT_EQ(device.measured[i], static_cast<double>((length + i) % 100000) * scale) << i;
    }
}

// A block hook asks for a restart: the transfer ends after that block and the
// loop prepares the device again. A stop that comes while the device is being
// prepared ends the loop, although the pass (of a recording) would restart.
TEST_F(QR7DeviceTest, RestartOnRequestAndAStopWinsOverIt) {
    class Restarting : public CountingDevice {
    public:
        Restarting() : CountingDevice(0) {}
        std::atomic<int> blocksAtRestart{0};

    protected:
        void OnLoopRound() override {
            CountingDevice::OnLoopRound();
            if (rounds == 2) UserTermination(false);
        }
        void ProcessBlock() override {
            CountingDevice::ProcessBlock();
            if (rounds == 1 && blocks == 2) {
                blocksAtRestart = blocks.load();
                RequestRestart();
            }
        }
    };
    Restarting device;
    auto source = std::make_unique<FrameFeedSource>(false);
    source->offline = true;
    for (uint8_t i = 0; i < 6; ++i) source->Add(i);
    ASSERT_TRUE(RunsToItsEnd(device, std::move(source)));
    EXPECT_EQ(device.rounds.load(), 2);
    EXPECT_EQ(device.blocks.load(), 2) << "no block after the one that asked";
    EXPECT_EQ(Count("restart requested"), 1);
    EXPECT_EQ(device.ends.load(), 1);
}

// A recording asks to be measured again, but not once it has reached its end.
TEST_F(QR7DeviceTest, AFileAtItsEndIsNotMeasuredAgain) {
    CountingDevice device(0);
    auto source = std::make_unique<FrameFeedSource>(false);
    source->offline = true;
    for (uint8_t i = 0; i < 3; ++i) source->Add(i);
    ASSERT_TRUE(RunsToItsEnd(device, std::move(source)));
    EXPECT_EQ(device.rounds.load(), 1);
    EXPECT_EQ(device.blocks.load(), 3);
    EXPECT_EQ(Count("Board 1: Disconnect End"), 1);
}

// A file whose transfer cannot start fails the same way on every pass: the
// loop ends after the first instead of starting again at once for ever.
TEST_F(QR7DeviceTest, AFileThatCannotStartIsNotMeasuredAgain) {
    class Refusing : public FrameFeedSource {
    public:
        Refusing() : FrameFeedSource(false) { offline = true; }
        bool StartTransfer(uint32_t) override {
            ++transfers;
            if (status) status->SetError(10, false, "");
            return false;
        }
    };
    CountingDevice device(0);
    auto source = std::make_unique<Refusing>();
    Refusing* raw = source.get();
    ASSERT_TRUE(RunsToItsEnd(device, std::move(source))) << raw->transfers.load() << " passes";
    EXPECT_EQ(device.rounds.load(), 1);
    EXPECT_EQ(raw->transfers.load(), 1);
    EXPECT_EQ(device.errors.load(), 1);
    EXPECT_EQ(device.blocks.load(), 0);
}

TEST_F(QR7DeviceTest, FrameNumberJumpsAreHeadErrors) {
    struct Case {
        uint8_t wrong;
        const char* line;
    };
    for (const Case& c : {Case{6, "HEAD ERROR NR (05 expected, 06 obtained, 01)"},
                          Case{3, "HEAD ERROR NR (05 expected, 03 obtained, FFFFFFFE)"}}) {
        log.Clear();
        CountingDevice device(1);
        auto source = std::make_unique<FrameFeedSource>(false);
        for (uint8_t i = 0; i < 5; ++i) source->Add(i);
        source->Add(c.wrong);
        ASSERT_TRUE(RunsToItsEnd(device, std::move(source)));
        EXPECT_EQ(Count(c.line), 1) << c.line;
        EXPECT_EQ(device.Status().GetErrorCode(), QR7Device::kErrorHead);
        EXPECT_EQ(device.blocks.load(), 4);
        EXPECT_EQ(device.errors.load(), 1);
    }
}

TEST_F(QR7DeviceTest, AWrongChecksumIsAHeadError) {
    CountingDevice device(0);
    auto source = std::make_unique<FrameFeedSource>(false);
    source->Add(0);
    source->Add(1);
    source->Damage(FrameFeedSource::kGroups * 25 + 15, 0x0f);  // the XOR byte of the second frame
    ASSERT_TRUE(RunsToItsEnd(device, std::move(source)));
    EXPECT_EQ(Count("HEAD ERROR CHSUM"), 1);
    EXPECT_EQ(device.blocks.load(), 1);
}

// A stop from another thread ends a device waiting for a silent source promptly.
TEST_F(QR7DeviceTest, AStopEndsASilentDevicePromptly) {
    CountingDevice device(1);
    auto source = std::make_unique<FrameFeedSource>(true);
    source->silent = true;
    source->Add(0);
    source->Add(1);
    device.SetSignalSource(std::move(source), nullptr);
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(Eventually([&] { return device.blocks.load() == 1; }));
    // Left alone the device would wait for ever: a stop that waits shows at the bound.
    const auto start = std::chrono::steady_clock::now();
    device.StopMeasLoop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WaitBound());
    EXPECT_FALSE(device.IsThreadAlive());
    EXPECT_EQ(device.ends.load(), 1);
}

// A stop asked for on the measurement thread itself would wait for itself.
TEST_F(QR7DeviceTest, StopOnTheMeasurementThreadIsRefused) {
    class SelfStopping : public CountingDevice {
    public:
        SelfStopping() : CountingDevice(0) {}

    protected:
        void ProcessBlock() override {
            CountingDevice::ProcessBlock();
            StopMeasLoop();
        }
    };
    SelfStopping device;
    auto source = std::make_unique<FrameFeedSource>(false);
    source->Add(0);
    source->Add(1);
    ASSERT_TRUE(RunsToItsEnd(device, std::move(source)));
    EXPECT_EQ(device.blocks.load(), 2);
    EXPECT_EQ(Count("Board 1: StopMeasLoop refused on the measurement thread"), 2);
}

// A measurement board behind a fitted multiplexer: the loop switches it to the
// slot's position first, and keeps retrying (flag set) while the switch fails.
class MultiplexedDeviceTest : public QR7DeviceTest {
protected:
    MultiplexedDeviceTest() {
        utils::SetComPortFolder(ports.Path().string());
        utils::ReservationRegistry::Create();
        saved = ModuleSettings::Global().multiplexer;
        ModuleSettings::Global().multiplexer.port = 5;
        savedBoards = Instrument::Global().boardCount;
        Instrument::Global().boardCount = 1;
        slot.muxPosition = 2;
        for (unsigned c = 0; c < 4; ++c) slot.GetAcChannel(c)->icp = c == 1;
    }
    ~MultiplexedDeviceTest() override {
        ModuleSettings::Global().multiplexer = saved;
        Instrument::Global().boardCount = savedBoards;
        utils::ReservationRegistry::Destroy();
        utils::SetComPortFolder("");
    }
    testsupport::TempDir ports;
    testpeers::SimulatedMultiplexer peer{ports.Path(), 5};
    SourceSlot slot;
    MultiplexerSettings saved;
    uint32_t savedBoards = 0;
};

TEST_F(MultiplexedDeviceTest, SwitchesTheMultiplexerBeforeMeasuring) {
    CountingDevice device(0);
    auto source = std::make_unique<FrameFeedSource>(false);
    source->Add(0);
    device.SetSignalSource(std::move(source), &slot, true);
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
    const auto commands = peer.Commands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "INIT");
    EXPECT_EQ(commands[1], "MPX:2,fd");
    EXPECT_EQ(peer.Icp(1), 1);
    EXPECT_EQ(peer.Icp(0), 0);
    EXPECT_EQ(device.blocks.load(), 1);
    EXPECT_FALSE(Instrument::Global().muxSwitching.load());
}

TEST_F(MultiplexedDeviceTest, AFailingSwitchIsRetriedUntilStopped) {
    peer.InjectFault("MPX", testpeers::SerialFault::Err4);
    CountingDevice device(0);
    auto source = std::make_unique<FrameFeedSource>(false);
    source->Add(0);
    device.SetSignalSource(std::move(source), &slot, true);
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(Eventually([&] { return Instrument::Global().muxSwitching.load(); }));
    // Left alone the device would wait for ever: a stop that waits shows at the bound.
    const auto start = std::chrono::steady_clock::now();
    device.StopMeasLoop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::WaitBound());
    EXPECT_FALSE(Instrument::Global().muxSwitching.load());
    EXPECT_EQ(device.blocks.load(), 0);
}

TEST_F(QR7DeviceTest, TheWatchdogResetsABoardThatDeliversNothing) {
    auto factory = std::make_shared<FakeResetatorFactory>();
    factory->log->refuseRepeat = true;
    resetator_factory().Set(factory);
    SourceSlot slot;
    slot.boardNumber = 3;
    {
        CountingDevice device(0);
        ASSERT_TRUE(StartsSilentUnderWatchdog(device, &slot));
        ASSERT_TRUE(Eventually([&] { return Count("watchdog timeout") >= 2; }));
        device.StopMeasLoop();
    }
    std::lock_guard lock(factory->log->lock);
    ASSERT_EQ(factory->log->names.size(), 1u);
    EXPECT_EQ(factory->log->names[0], "Resetator (board 3)");
    // The second time-out finds the board reset too recently.
    EXPECT_EQ(factory->log->resets, std::vector<int32_t>{3});
    EXPECT_GE(Count("Board Watchdog 3: watchdog timeout"), 2);
    EXPECT_TRUE(factory->log->backs.empty()) << "a board that stays silent is not back";
}

// The reset board counts the resets that did not bring their board back: the
// device tells it, once, when its board delivers again after resets, and
// never while it delivers without any.
TEST_F(QR7DeviceTest, ABoardThatDeliversAfterItsResetIsBack) {
    auto factory = std::make_shared<FakeResetatorFactory>();
    resetator_factory().Set(factory);
    SourceSlot slot;
    slot.boardNumber = 3;
    CountingDevice device(0);
    auto owned = std::make_unique<FrameFeedSource>(true);
    FrameFeedSource* source = owned.get();
    source->silent = true;
    for (uint8_t i = 0; i < 3; ++i) source->Add(i);
    device.SetWatchdogTimeout(100);
    device.SetSignalSource(std::move(owned), &slot);
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(factory->log->lock);
        return factory->log->resets.size() >= 2;
    })) << "the board falls silent after its first frames and is reset";
    {
        std::lock_guard lock(factory->log->lock);
        EXPECT_TRUE(factory->log->backs.empty()) << "frames before the reset bring nothing back";
    }
    source->Endless(1000000);
    size_t resetsBefore = 0;
    {
        std::lock_guard lock(factory->log->lock);
        resetsBefore = factory->log->resets.size();
    }
    // Back once it has delivered without a break for several time-outs.
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(factory->log->lock);
        return !factory->log->backs.empty();
    }));
    device.StopMeasLoop();
    std::lock_guard lock(factory->log->lock);
    // Not before the span of blocks (of 128 samples at 65536 Hz).
    EXPECT_GE(device.blocks.load(), static_cast<int>(QR7Device::kBoardBackTimeouts * 100 * 65536 / 1000 / 128));
    EXPECT_EQ(factory->log->backs.front(), 3);
    // Once after a reset (a loaded machine may stall the frames past the
    // time-out again), never at every block.
    EXPECT_LE(factory->log->backs.size(), 1 + factory->log->resets.size() - resetsBefore);
}

TEST_F(QR7DeviceTest, AResetBoardThatDoesNotOpenCountsTheReset) {
    auto factory = std::make_shared<FakeResetatorFactory>();
    factory->log->openFails = true;
    resetator_factory().Set(factory);
    CountingDevice device(0);
    ASSERT_TRUE(StartsSilentUnderWatchdog(device, nullptr));
    ASSERT_TRUE(Eventually([&] {
        std::lock_guard lock(factory->log->lock);
        return !factory->log->marked.empty();
    }));
    device.StopMeasLoop();
    std::lock_guard lock(factory->log->lock);
    EXPECT_TRUE(factory->log->resets.empty());
}

TEST_F(QR7DeviceTest, WithoutAResetBoardTheWatchdogSaysSo) {
    CountingDevice device(0);
    ASSERT_TRUE(StartsSilentUnderWatchdog(device, nullptr));
    ASSERT_TRUE(Eventually([&] { return Count("the board cannot be reset") > 0; }));
    device.StopMeasLoop();
    EXPECT_FALSE(device.IsThreadAlive());
}

} // namespace
