// The device's source factory, its set-up failures, the initialisation
// interval and the settings that change the device's loops.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/devices/QR7Device.h"
#include "engine/devices/SourceFactory.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "engine/sources/SignalSourceDemo.h"
#include "engine/sources/SignalSourceHw.h"
#include "engine/sources/SignalSourceMath.h"
#include "engine/sources/SignalSourceMic.h"
#include "engine/sources/SignalSourcePlayback.h"
#include "engine/sources/SignalSourcePulsora.h"
#include "engine/sources/wendle/SignalSourceWendle.h"
#include "platform/usbserial/FakeUsbSerial.h"
#include "platform/usbserial/UsbSerial.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/EnginePolicyScope.h"

namespace {

using enginetest::FeedSource;

using testsupport::Eventually;

// Counts what the measuring loop reports. The counters are atomic because the loop thread raises
// them while the test thread polls them.
class Device : public QR7Device {
public:
    // With 0 no block is held back for initialisation, so blocks equals the number of frames the
    // loop accepted.
    explicit Device(uint32_t initBlocks = 0) { initBlockCount = initBlocks; }
    // Stops the loop while the overrides and counters still exist; the base destructor would run
    // after they are gone.
    ~Device() override { StopMeasLoop(); }
    std::atomic<int> blocks{0};
    std::atomic<int> errors{0};

protected:
    void ProcessBlock() override { ++blocks; }
    void OnError(bool) override { ++errors; }
};

// Hands out one prepared source (or none) and records what it was asked.
class OneSourceMaker : public SignalSourceMaker {
public:
    // Moves the source out, so only the first call gets it and a later one gets null. The slot is
    // not looked at.
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool wireless, uint32_t id) override {
        askedWireless = wireless;
        askedId = id;
        return std::move(source);
    }
    std::unique_ptr<SignalSource> source;
    bool askedWireless = false;
    uint32_t askedId = 0;
};

class FailingInit : public FeedSource {
public:
    bool Init(SourceSlot*) override { return false; }
};

class DeviceSourceTest : public ::testing::Test {
protected:
    // Remeasuring would start a finished source again, and tests that wait for the thread to end
    // would wait in vain.
    DeviceSourceTest() { InstrumentGlobals::Global().remeasuring = false; }
    // These settings, the source maker and the USB driver are process-wide; without the reset they
    // would leak into the next test.
    ~DeviceSourceTest() override {
        InstrumentGlobals::Global().remeasuring = savedRemeasuring;
        InstrumentGlobals::Global().stopIfIcpError = savedIcpStop;
        ModuleSettings::Global().log.logDataHeads = savedHeads;
        signal_source_maker().Set(nullptr);
        plat::set_usb_serial_driver(savedDriver);
    }
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }
    // The member initialisers run before the constructor's body, so this holds the value from
    // before the body switches remeasuring off.
    bool savedRemeasuring = InstrumentGlobals::Global().remeasuring;
    bool savedIcpStop = InstrumentGlobals::Global().stopIfIcpError;
    bool savedHeads = ModuleSettings::Global().log.logDataHeads;
    std::shared_ptr<plat::UsbSerialDriver> savedDriver = plat::usb_serial_driver();
    testsupport::AppLogCapture log;
};

TEST_F(DeviceSourceTest, TheSlotKindChoosesTheSource) {
    plat::set_usb_serial_driver(nullptr);
    struct Case {
        int32_t kind;
        bool wireless;
        uint32_t id;
        bool (*is)(SignalSource*);
    };
    // A kind outside the known ones, here 7, is treated as a board. For boards, wireless with an
    // id gives SignalSourceWendle even without a USB driver, wireless with id 0 gives nothing, and
    // wired needs the driver. kGenerator gives its own source although wireless is set.
    const Case cases[] = {
        {SourceSlot::kRecording, false, 0, [](SignalSource* s) { return dynamic_cast<SignalSourceRec*>(s) != nullptr; }},
        {SourceSlot::kDemo, false, 0, [](SignalSource* s) { return dynamic_cast<SignalSourceDemo*>(s) != nullptr; }},
        {SourceSlot::kGenerator, true, 0,
         [](SignalSource* s) { return dynamic_cast<SignalSourceGenerator*>(s) != nullptr; }},
        {SourceSlot::kWav, false, 0, [](SignalSource* s) { return dynamic_cast<SignalSourceWav*>(s) != nullptr; }},
        {SourceSlot::kSoundCard, false, 0, [](SignalSource* s) { return dynamic_cast<SignalSourceMic*>(s) != nullptr; }},
        {SourceSlot::kMath, false, 0, [](SignalSource* s) { return dynamic_cast<SignalSourceMath*>(s) != nullptr; }},
        {SourceSlot::kPulsora, true, 7,
         [](SignalSource* s) { return dynamic_cast<SignalSourcePulsora*>(s) != nullptr; }},
        {SourceSlot::kBoard, true, 1234,
         [](SignalSource* s) { return dynamic_cast<SignalSourceWendle*>(s) != nullptr; }},
        {7, true, 99, [](SignalSource* s) { return dynamic_cast<SignalSourceWendle*>(s) != nullptr; }},
        // A board without the USB-serial driver: no source.
        {SourceSlot::kBoard, false, 0, [](SignalSource* s) { return s == nullptr; }},
        {SourceSlot::kBoard, true, 0, [](SignalSource* s) { return s == nullptr; }},
    };
    for (const Case& c : cases) {
        SourceSlot slot;
        slot.kind = c.kind;
        auto source = make_signal_source(slot, c.wireless, c.id);
        EXPECT_TRUE(c.is(source.get())) << "kind " << c.kind << " wireless " << c.wireless;
    }
    // An installed driver with no device added is enough: creation asks for the driver only, and
    // the slot keeps its default kind.
    plat::set_usb_serial_driver(std::make_shared<plat::FakeUsbDriver>());
    SourceSlot slot;
    auto board = make_signal_source(slot, false, 0);
    EXPECT_NE(dynamic_cast<SignalSourceHw*>(board.get()), nullptr);
}

TEST_F(DeviceSourceTest, CreationFailuresGiveTheirCodeAndOneText) {
    plat::set_usb_serial_driver(nullptr);
    struct Case {
        int32_t kind;
        bool wireless;
        uint32_t id;
        bool withSlot;
        int code;
        const char* text;
    };
    // Of these cases only wireless with id 0 gives code 10 and its own text. The others, a null
    // slot among them, share code 9.
    const Case cases[] = {
        {7, true, 0, true, 10, "Undefined sensor serial number"},
        {SourceSlot::kBoard, true, 0, true, 10, "Undefined sensor serial number"},
        {7, false, 0, true, 9, "Signal source error"},
        {SourceSlot::kBoard, false, 0, true, 9, "Signal source error"},
        {SourceSlot::kBoard, false, 0, false, 9, "Signal source error"},
    };
    for (const Case& c : cases) {
        SourceSlot slot;
        slot.kind = c.kind;
        Device device;
        int code = 0;
        std::vector<std::string> errors;
        EXPECT_FALSE(device.CreateSignalSource(c.withSlot ? &slot : nullptr, c.wireless, c.id, true, &code, errors));
        EXPECT_EQ(code, c.code);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.text);
        EXPECT_EQ(device.GetSignalSource(), nullptr);
    }
}

TEST_F(DeviceSourceTest, ASourceWhoseInitFailsIsDropped) {
    auto maker = std::make_shared<OneSourceMaker>();
    // Here the maker succeeds and Init fails. The device answers with code 9 and must not keep the
    // source it was handed.
    maker->source = std::make_unique<FailingInit>();
    signal_source_maker().Set(maker);
    SourceSlot slot;
    Device device;
    int code = 0;
    std::vector<std::string> errors;
    EXPECT_FALSE(device.CreateSignalSource(&slot, false, 0, true, &code, errors));
    EXPECT_EQ(code, 9);
    EXPECT_EQ(device.GetSignalSource(), nullptr);
}

TEST_F(DeviceSourceTest, ACreatedSourceNamesTheStatus) {
    auto maker = std::make_shared<OneSourceMaker>();
    maker->source = std::make_unique<FeedSource>(true);
    signal_source_maker().Set(maker);
    SourceSlot slot;
    slot.index = 2;
    Device device;
    int code = -1;
    std::vector<std::string> errors;
    ASSERT_TRUE(device.CreateSignalSource(&slot, true, 5, true, &code, errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(maker->askedWireless);
    EXPECT_EQ(maker->askedId, 5u);
    EXPECT_EQ(device.Status().GetName(), "Board 1");
    EXPECT_TRUE(device.Status().IsBoard());
}

TEST(InitInterval, FollowsFiltersDelayProlongationSettlingAndExtraTime) {
    // 65536 samples at 48000 Hz.
    const int64_t d = 65536LL * 10000000 / 48000;
    // The unit is 100 ns: 65536 / 48000 s is 1.3653333 s, and the integer division drops the rest.
    // The cases below are worked out with this block length.
    ASSERT_EQ(d, 13653333);
    struct Case {
        const char* what;
        QR7Device::InitIntervalInput in;
        uint32_t blocks;
        uint32_t extra;
        std::vector<std::string> lines;
    };
    auto input = [&](uint32_t blocks, double delay, uint32_t prolong, int settle, bool icp, uint32_t icpSeconds,
                     bool codec) {
        QR7Device::InitIntervalInput in;
        in.blockDuration = d;
        in.blocks = blocks;
        in.delaySeconds = delay;
        in.prolongSeconds = prolong;
        in.settlingSeconds = settle;
        in.icp = icp;
        in.icpSeconds = icpSeconds;
        in.codec = codec;
        return in;
    };
    // Blocks are rounded down to whole ones. Ten filter blocks last 13.65 s, logged as 13. A 20 s
    // delay holds 14.6 blocks, so 14, and this replaces the 10 instead of adding to it. A
    // prolongation does add to the filter time. Settling of 2 s is 1.46 blocks, so 1. ICP and
    // codec times go into the extra seconds, where the larger counts: the codec's 4 with ICP off,
    // and 10 with both, not 14.
    const Case cases[] = {
        {"filters only", input(10, 0, 0, 0, false, 0, false), 10, 0,
         {"B: init interval (filters) 13 sec", "B: init interval (extra time) 13 sec"}},
        {"measurement delay", input(10, 20, 0, 0, false, 0, false), 14, 0,
         {"B: init interval (filters) 13 sec", "B: init interval (meas delay) 19 sec",
          "B: init interval (extra time) 19 sec"}},
        // 1.37 s + 5 s is 4 whole blocks, 5.46 s.
        {"settling prolongation", input(1, 0, 5, 0, false, 0, false), 4, 0,
         {"B: init interval (filters) 1 sec", "B: init interval (settling prolong) 5 sec",
          "B: init interval (extra time) 5 sec"}},
        {"canceller settling", input(0, 0, 0, 2, false, 0, false), 1, 0,
         {"B: init interval (filters) 0 sec", "B: init interval (dc calceler + linearization) 2 sec",
          "B: init interval (extra time) 2 sec"}},
        {"codec without ICP", input(0, 0, 0, 0, false, 10, true), 0, 4,
         {"B: init interval (filters) 0 sec", "B: init codec calceler", "B: init interval (extra time) 4 sec"}},
        {"ICP and codec", input(0, 0, 0, 0, true, 10, true), 0, 10,
         {"B: init interval (filters) 0 sec", "B: init icp", "B: init codec calceler",
          "B: init interval (extra time) 10 sec"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        // Called without a device or a running loop. The log lines are compared together with
        // their order, and B is the prefix each one gets.
        const auto out = QR7Device::ComputeInitInterval(c.in, "B", &lines);
        EXPECT_EQ(out.blocks, c.blocks) << c.what;
        EXPECT_EQ(out.extraSeconds, c.extra) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST_F(DeviceSourceTest, HeadsThatPassAreLoggedWhenAskedFor) {
    ModuleSettings::Global().log.logDataHeads = true;
    Device device;
    auto source = std::make_unique<FeedSource>();
    for (uint8_t i = 0; i < 3; ++i) source->Add(i);
    device.SetSignalSource(std::move(source), nullptr);
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
    EXPECT_EQ(Count("Board 1: HEAD OK  51 52 37 00 "), 1);
    EXPECT_EQ(Count("Board 1: HEAD OK "), 3);
}

TEST_F(DeviceSourceTest, TheFaultsOfAFrameAreHeadErrors) {
    struct Case {
        FeedSource::Fault fault;
        const char* line;
    };
    for (const Case& c : {Case{FeedSource::Fault::Sign, "HEAD ERROR SIGN"},
                          Case{FeedSource::Fault::Checksum, "HEAD ERROR CHSUM"},
                          Case{FeedSource::Fault::Jump, "HEAD ERROR NR (03 expected, 04 obtained, 01)"}}) {
        // The log is shared by the three rounds, so older lines must go before the next count.
        log.Clear();
        Device device;
        auto source = std::make_unique<FeedSource>();
        // Frames 0 to 2 are good and the one at index 3 carries the fault, so 3 blocks are
        // processed. For Jump that frame is numbered 4, as the expected text says: 03 expected, 04
        // obtained.
        source->Endless(10, c.fault, 3);
        device.SetSignalSource(std::move(source), nullptr);
        ASSERT_TRUE(device.StartMeasLoop());
        ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
        EXPECT_EQ(Count(c.line), 1) << c.line;
        EXPECT_EQ(device.blocks.load(), 3) << c.line;
        EXPECT_EQ(device.Status().GetErrorCode(), QR7Device::kErrorHead);
        EXPECT_EQ(device.errors.load(), 1);
    }
}

// The user ends a device whose source is behind real time: what the source
// has queued is still processed, and the end is no error.
TEST_F(DeviceSourceTest, AUserEndKeepingTheSourceDrainsItsQueue) {
    Device device;
    auto source = std::make_unique<FeedSource>();
    // The device owns the source after the move; this pointer is good as long as the device keeps
    // it, which the true passed to UserTermination asks for.
    FeedSource* feed = source.get();
    // A silent source keeps the loop waiting when the queue is empty, where it would otherwise
    // end.
    feed->silent = true;
    feed->Add(0);
    device.SetSignalSource(std::move(source), nullptr);
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(Eventually([&] { return device.blocks.load() == 1; }));
    device.Status().SetNonRealTime(true);
    feed->drain = true;
    // The frames are queued while the source is still silent. If it were released first, the loop
    // could meet an empty queue and end early.
    for (uint8_t i = 1; i < 4; ++i) feed->Add(i);
    feed->silent = false;
    EXPECT_TRUE(device.UserTermination(true));
    ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
    EXPECT_EQ(device.blocks.load(), 4);
    EXPECT_EQ(device.errors.load(), 0);
}

TEST_F(DeviceSourceTest, AUserEndWithoutAQueueStopsAtOnce) {
    Device device;
    auto source = std::make_unique<FeedSource>();
    source->silent = true;
    source->Add(0);
    device.SetSignalSource(std::move(source), nullptr);
    ASSERT_TRUE(device.StartMeasLoop());
    ASSERT_TRUE(Eventually([&] { return device.blocks.load() == 1; }));
    // The silent source holds the device for ever unless the end stops it.
    EXPECT_TRUE(device.UserTermination(true));
    ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
}

// "stop if icp error": a sensor's ICP fault ends the measurement for good,
// but never in the engine, which goes on measuring.
TEST_F(DeviceSourceTest, AnIcpFaultStopsTheDeviceWhenAskedTo) {
    struct Case {
        bool stop;
        bool engine;
        int blocks;
    };
    // Frames 0 to 4 come before the fault, so a stop leaves 5 blocks; otherwise all 20 are
    // measured. The setting counts only outside the engine, so one of the four combinations stops.
    for (const Case& c : {Case{true, false, 5}, Case{false, false, 20}, Case{true, true, 20}, Case{false, true, 20}}) {
        SCOPED_TRACE(::testing::Message() << "stop " << c.stop << " engine " << c.engine);
        // Declared before the device, so the policy outlasts the loop thread, which is stopped at
        // the latest in the device's destructor.
        testsupport::EnginePolicyScope policy(c.engine);
        InstrumentGlobals::Global().stopIfIcpError = c.stop;
        Device device;
        auto source = std::make_unique<FeedSource>();
        source->IcpFaultFrom(5);
        source->Endless(20);
        device.SetSignalSource(std::move(source), nullptr);
        ASSERT_TRUE(device.StartMeasLoop());
        ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
        EXPECT_EQ(device.blocks.load(), c.blocks);
        // Holds in all four rounds: the setting decides about stopping, not about noticing the
        // fault.
        EXPECT_TRUE(device.Status().AnyIcpError());
    }
}

// A source whose transfer starts at a known time.
class TimedFeedSource : public FeedSource {
public:
    // Differs from the test's wall clock in both time and bias, so a stamp shows which of the two
    // it came from.
    static constexpr plat::FileTime kStart = 133'000'000'000'000'000;
    static constexpr int32_t kStartBias = -60;
    void GetTimes(plat::FileTime& blockTime, int32_t& blockBias, plat::FileTime& measTime,
                  int32_t& measBias) override {
        blockTime = measTime = kStart;
        blockBias = measBias = kStartBias;
    }
};

// Keeps the block time and bias that each measured block is handed with.
class StampDevice : public QR7Device {
public:
    ~StampDevice() override { StopMeasLoop(); }
    // Returns a copy made under the lock, so the caller can read it while the loop goes on adding.
    std::vector<std::pair<plat::FileTime, int32_t>> Stamps() {
        std::lock_guard lock(mutex_);
        return stamps_;
    }
    using QR7Device::BlockDuration;

protected:
    // Runs on the loop's thread. BlockTime and BlockBias are read here, at hand-over, and so show
    // what was set before processing.
    void ProcessBlock() override {
        std::lock_guard lock(mutex_);
        stamps_.emplace_back(BlockTime(), BlockBias());
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<plat::FileTime, int32_t>> stamps_;
};

// The block time: advanced by the block duration from the transfer's start
// in the instrument; read from the wall clock (time and time-zone bias) for
// every block, before the block is processed, in the engine.
TEST_F(DeviceSourceTest, BlockTimesFollowTheWallClockOnlyInTheEngine) {
    // installed goes to the policy scope and wallClock into the policy itself. The third case has
    // an engine policy with the flag off and must behave like the instrument, so the flag decides.
    struct Case {
        const char* name;
        bool installed;
        bool wallClock;
    };
    const Case cases[] = {{"instrument", false, false}, {"engine", true, true}, {"policy without it", true, false}};
    constexpr plat::FileTime kClockStart = 134'000'000'000'000'000;
    constexpr plat::FileTime kClockStep = 1'234'567;
    constexpr int32_t kClockBias = 120;
    constexpr int kBlocks = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::EnginePolicyScope policy(c.installed);
        policy.policy.wallClockBlockTimes = c.wallClock;
        // Declared before the device, since the loop thread uses it through the captured reference
        // until the device stops.
        std::atomic<int> reads{0};
        StampDevice device;
        device.SetWallClock([&reads](plat::FileTime& time, int32_t& bias) {
            // fetch_add returns the old count: the first read gives kClockStart, the next
            // kClockStart + 1234567. A stamp's time thus tells which read it came from.
            time = kClockStart + kClockStep * reads.fetch_add(1);
            bias = kClockBias;
        });
        auto source = std::make_unique<TimedFeedSource>();
        source->Endless(kBlocks);
        device.SetSignalSource(std::move(source), nullptr);
        ASSERT_TRUE(device.StartMeasLoop());
        ASSERT_TRUE(Eventually([&] { return !device.IsThreadAlive(); }));
        const auto stamps = device.Stamps();
        ASSERT_EQ(stamps.size(), static_cast<size_t>(kBlocks));
        const int64_t duration = device.BlockDuration();
        // A zero duration would let block times that do not move pass the comparison below.
        ASSERT_GT(duration, 0);
        // Six reads for six blocks, or none at all; an extra read would shift the later stamps by
        // a step.
        EXPECT_EQ(reads.load(), c.wallClock ? kBlocks : 0);
        for (int i = 0; i < kBlocks; ++i) {
            SCOPED_TRACE(i);
            if (c.wallClock) {
                EXPECT_EQ(stamps[size_t(i)].first, kClockStart + kClockStep * i);
                EXPECT_EQ(stamps[size_t(i)].second, kClockBias);
            } else {
                // Block 0 carries the start itself, so the time marks the beginning of a block:
                // block 2 has kStart + 2 * duration.
                EXPECT_EQ(stamps[size_t(i)].first, TimedFeedSource::kStart + duration * i);
                EXPECT_EQ(stamps[size_t(i)].second, TimedFeedSource::kStartBias);
            }
        }
    }
}

TEST_F(DeviceSourceTest, RemeasuringRunsALiveSourceAgain) {
    InstrumentGlobals::Global().remeasuring = true;
    Device device;
    auto source = std::make_unique<FeedSource>();
    FeedSource* feed = source.get();
    feed->Add(0);
    device.SetSignalSource(std::move(source), nullptr);
    ASSERT_TRUE(device.StartMeasLoop());
    // One frame was queued, so a second transfer means the loop started the source again after it
    // ran out.
    ASSERT_TRUE(Eventually([&] { return feed->transfers.load() >= 2; }));
    // Needed because this loop does not end by itself; the thread must be gone when the call
    // returns.
    device.StopMeasLoop();
    EXPECT_FALSE(device.IsThreadAlive());
}

} // namespace
