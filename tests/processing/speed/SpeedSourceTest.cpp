/*
 * Feeds the speed sources directly with samples, DC values and hand-made spectra and checks the
 * speed each one reports. One fake supplies the settings that Init reads; the other records what a
 * spectrum source registers, so that a test can fire the listeners and callbacks by hand. The
 * tests keep apart two results that both read as 0: no speed, where HasSpeed is false, and a
 * present speed of 0. Spectrum tests need a fixed order: set the buffer, build the source, call
 * Init, then Spectrum. The last test covers the cache that finds a source by its setting.
 */
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/params/SpeedSourceParam.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/sensors/TachoSettings.h"
#include "processing/speed/AcSignalSpeedSource.h"
#include "processing/speed/DcSpeedSource.h"
#include "processing/speed/FftSpeedSource.h"
#include "processing/speed/SpeedSourceCache.h"
#include "processing/speed/TachoSpeedSource.h"
#include "system/utils/UtilsError.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/speed/FakeFftBuffer.h"
#include "tests/support/AppLogCapture.h"

using namespace SignalAnalysis;

namespace {

// Plain public members handed out by reference, so a test can change a field and call Init again
// on the same source. The arrays are read with at(): a channel outside 0 to 3 throws
// std::out_of_range instead of reading past the end.
class FakeSettings : public SourceSettingsView {
public:
    double GetFs() const override { return fs; }
    const k2200::Sensor& GetSensor(int channel) const override { return sensors.at(static_cast<size_t>(channel)); }
    const k2200::ChannelSettings& GetDcChannel(int channel) const override {
        return dc.at(static_cast<size_t>(channel));
    }
    const k2200::TachoSettings& GetTacho() const override { return tacho; }

    double fs = 65536;
    std::array<k2200::Sensor, 4> sensors;
    std::array<k2200::ChannelSettings, 4> dc;
    k2200::TachoSettings tacho;
};

// Keeps listeners as raw pointers and never removes them, so a source must be alive whenever Init
// or Spectrum runs. The buffer is not owned either, and both calls dereference it, so it has to be
// set first.
class FakeProcessor : public SpectrumProcessorView {
public:
    void AddListener(DataProcessorSpecListener* l) override {
        listeners.push_back(l);
        order.push_back("listener");
    }
    void AddReadingStoredCallback(std::function<void()> c) override {
        callbacks.push_back(std::move(c));
        order.push_back("callback");
    }
    SpectrumBuffer* GetBuffer() override { return buffer; }
    int64_t GetReadingTime() const override { return time; }

    void Init() {
        for (auto* l : listeners) l->OnSpectrumInit(buffer->values.data(), static_cast<unsigned>(buffer->values.size()));
    }
    // Gives the processor and the buffer header the same time before any listener runs. A Stored()
    // that follows therefore belongs to this spectrum, unless the test moves header.startTime in
    // between.
    void Spectrum(int64_t t) {
        time = t;
        buffer->header.startTime = t;
        for (auto* l : listeners) l->OnSpectrum();
    }
    // Changes neither header nor time: the status and start time the callbacks are to see must be
    // set before the call.
    void Stored() {
        for (auto& c : callbacks) c();
    }

    std::vector<DataProcessorSpecListener*> listeners;
    std::vector<std::function<void()>> callbacks;
    // One log for both kinds of registration, because the two separate vectors cannot show which
    // came first.
    std::vector<std::string> order;
    testsupport::FakeSpectrumBuffer* buffer = nullptr;
    int64_t time = 0;
};

// Returns an empty string when nothing is thrown, so a test can also check that a constructor
// succeeds. An exception of another type is not caught and fails the test.
std::string thrown_message(const std::function<void()>& make) {
    try {
        make();
    } catch (const utils::UtilsError& e) {
        return e.GetFirstMessage();
    }
    return {};
}

} // namespace

TEST(ValueSpeedSource, ValuesAndTheirAbsence) {
    // A negative fixed speed becomes 0 but still counts as present. The index does not matter for
    // a constant source, so 99 is as good as 0.
    ValueSpeedSource fixed(-3);
    EXPECT_TRUE(fixed.HasSpeed());
    EXPECT_EQ(fixed.GetSpeed(99), 0.0);
    ValueSpeedSource server;
    EXPECT_FALSE(server.HasSpeed());
    // Filled with 1 beforehand, so that the 12.5 and the cleared flag expected below can only come
    // from the call.
    double speeds[3] = {1, 1, 1};
    uint8_t flags[3] = {1, 1, 1};
    bool valid = true;
    server.GetSpeeds(true, speeds, flags, 3, valid);
    EXPECT_FALSE(valid);
    server.SetValue(12.5);
    server.GetSpeeds(true, speeds, flags, 3, valid);
    EXPECT_TRUE(valid);
    EXPECT_EQ(speeds[2], 12.5);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(server.GetSpeed(1000), 12.5);
}

TEST(SignalSpeedSource, PaddingAndIndexes) {
    TachoSpeedSource t;
    double speeds[5];
    uint8_t flags[5];
    // Starts as true so that the false expected below must have been written by GetSpeeds.
    bool valid = true;
    t.GetSpeeds(true, speeds, flags, 5, valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(speeds[4], 0.0);
    EXPECT_FALSE(t.HasSpeed());
    const double in[] = {10, 11, 12};
    const uint8_t pulses[] = {0, 0, 1};
    t.OnSpeeds(in, pulses, 3);
    t.GetSpeeds(true, speeds, flags, 5, valid);
    EXPECT_TRUE(valid);
    // Three speeds are held and five are asked for: the last speed, 12, fills places 3 and 4, and
    // the last flag is repeated in the same way.
    EXPECT_EQ(std::vector<double>(speeds, speeds + 5), (std::vector<double>{10, 11, 12, 12, 12}));
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 5), (std::vector<uint8_t>{0, 0, 1, 1, 1}));
    // With false as first argument the flags come back as 0, not as the stored pulses, while the
    // speeds are still delivered.
    t.GetSpeeds(false, speeds, flags, 2, valid);
    EXPECT_EQ(flags[0] + flags[1], 0);
    EXPECT_EQ(speeds[1], 11.0);
    EXPECT_EQ(t.GetSpeed(2), 12.0);
    // Reading a single index does not pad: index 3 is past the three held speeds and gives 0,
    // although GetSpeeds filled that place with 12.
    EXPECT_EQ(t.GetSpeed(3), 0.0);
    t.Reset();
    EXPECT_FALSE(t.HasSpeed());
}

TEST(AcSignalSpeedSource, ChannelOutOfRangeThrows) {
    const std::string ac = thrown_message([] { AcSignalSpeedSource s(4); });
    EXPECT_EQ(ac, "Error while initializing AcSignalSpeedSource: channel = 4");
    const std::string dc = thrown_message([] { DcSpeedSource s(-1); });
    EXPECT_EQ(dc, "Error while initializing DcToSpeed: channel = -1");
    // Channel 3 is the last valid one, so 4 and -1 above lie just outside the range or below it,
    // and here nothing is thrown.
    EXPECT_EQ(thrown_message([] { DcSpeedSource s(3); }), "");
}

TEST(AcSignalSpeedSource, HysteresisFollowsTheBlockPeak) {
    testsupport::SettingsScope scope;
    scope.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    FakeSettings settings;
    settings.sensors[1] = k2200::Sensor(false, 100.0f, k2200::kG);
    AcSignalSpeedSource s(1);
    s.Init(settings);
    EXPECT_TRUE(s.HasFilter());
    // The sensor's sensitivity is 100, so 1 mV of output corresponds to 1 / 100 = 0.01 in the
    // signal's unit.
    EXPECT_DOUBLE_EQ(s.MinLevel(), 0.01);
    // Until the first block arrives the level is DBL_MAX, which no finite sample can exceed.
    EXPECT_EQ(s.Level(), DBL_MAX);
    std::vector<double> silent(1024, 0.0);
    s.OnSignal(silent.data(), 1024);
    EXPECT_DOUBLE_EQ(s.Level(), 0.01);  // a silent block: 1 mV of sensor output
    // About 0.1 s at 65536 Hz, or 2.5 revolutions at 25 Hz, so each block contains a full positive
    // peak. The start argument continues the sine's phase from one block to the next.
    std::vector<double> block(6554);
    auto feed = [&](double amplitude, int start) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = amplitude * std::sin(2 * std::numbers::pi * 25.0 * static_cast<double>(start + i) / 65536.0);
        s.OnSignal(block.data(), static_cast<unsigned>(block.size()));
    };
    // A peak of 2.0 is far above 10 x 0.01, so the level is set anew, to half the peak.
    feed(2.0, 0);
    const double level = s.Level();
    EXPECT_NEAR(level, 1.0, 0.01);
    feed(1.5, 6554);  // peak between level / 0.9 and 10 x level: unchanged
    EXPECT_EQ(s.Level(), level);
    // A peak of 12 exceeds 10 x level, about 10, so the level moves again to half the peak, 6.
    feed(12.0, 2 * 6554);
    EXPECT_NEAR(s.Level(), 6.0, 0.1);
}

TEST(AcSignalSpeedSource, SpeedOfAOncePerRevolutionSignal) {
    testsupport::SettingsScope scope;
    scope.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    FakeSettings settings;
    settings.sensors[0] = k2200::Sensor(false, 100.0f, k2200::kG);
    AcSignalSpeedSource s(0);
    s.Init(settings);
    std::vector<double> block(8192);
    int pulses = 0;
    // Eight blocks of 8192 samples are exactly one second at 65536 Hz, which is 25 revolutions.
    // The sample index runs on over the blocks, so the sine has no jump at a block edge that could
    // add or lose a pulse.
    for (int b = 0; b < 8; ++b) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = std::sin(2 * std::numbers::pi * 25.0 * static_cast<double>(b * 8192 + i) / 65536.0);
        s.OnSignal(block.data(), 8192);
        double speeds[8192];
        uint8_t flags[8192];
        bool valid = false;
        s.GetSpeeds(true, speeds, flags, 8192, valid);
        EXPECT_TRUE(valid);
        for (uint8_t f : flags) pulses += f;
    }
    EXPECT_NEAR(s.GetSpeed(8191), 25.0, 0.01);
    // One a revolution once the trigger and the tacho processing are armed.
    EXPECT_GE(pulses, 23);
    EXPECT_LE(pulses, 25);
}

TEST(DcSpeedSource, ScaledValuesAndTheMinimum) {
    testsupport::AppLogCapture log;
    FakeSettings settings;
    settings.dc[2].unit = k2200::kRPM;
    settings.dc[2].sensitivity = 2.0f;
    settings.dc[2].offset = 1.0f;
    settings.tacho.lowestSpeed = 0.5;
    DcSpeedSource s(2);
    EXPECT_FALSE(s.HasSpeed());
    s.Init(settings);
    s.OnValue(1201);  // (1201 - 1) / 2 rpm = 600 rpm = 10 Hz
    EXPECT_TRUE(s.HasSpeed());
    EXPECT_NEAR(s.GetSpeed(0), 10.0, 1e-12);
    s.OnValue(1.5);  // 0.25 rpm, below the lowest speed
    EXPECT_TRUE(s.HasSpeed());
    EXPECT_EQ(s.GetSpeed(0), 0.0);
    s.Reset();
    EXPECT_FALSE(s.HasSpeed());

    settings.dc[2].unit = k2200::kMV;
    // A unit that is no speed is logged but does not stop the source: the scaled value is used as
    // it is, (21 - 1) / 2 = 10, without the division by 60 that rpm gets.
    s.Init(settings);
    EXPECT_TRUE(log.Contains("Error while initializing DcToSpeed: no speed unit (UnitId = "));
    s.OnValue(21);
    EXPECT_DOUBLE_EQ(s.GetSpeed(0), 10.0);
}

// A channel whose factor is not a number gives no speed, not an infinite
// one; set-up says so once, and a usable set-up later speaks again.
TEST(DcSpeedSource, UnusableFactorGivesNoSpeed) {
    struct Case {
        const char* what;
        float sensitivity;
        float offset;
    };
    const Case cases[] = {
        {"sensitivity 0", 0.0f, 0.0f},
        {"sensitivity -0", -0.0f, 0.0f},
        {"sensitivity NaN", std::nanf(""), 0.0f},
        {"infinite offset", 2.0f, INFINITY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::AppLogCapture log;
        FakeSettings settings;
        settings.dc[1].unit = k2200::kHz;
        settings.dc[1].sensitivity = 1.0f;
        DcSpeedSource s(1);
        // A usable set-up and a value come first, so that there is an old speed for the unusable
        // set-up to remove.
        s.Init(settings);
        s.OnValue(12.0);
        ASSERT_TRUE(s.HasSpeed());
        settings.dc[1].sensitivity = c.sensitivity;
        settings.dc[1].offset = c.offset;
        s.Init(settings);
        EXPECT_FALSE(s.HasSpeed());  // the old speed does not stay either
        // With sensitivity 0 a plain division would give NaN for 0.0 and infinity for 5.0; neither
        // may turn up as a speed. The values must not add log lines either, as the count below
        // expects one in all.
        for (double v : {0.0, 5.0, 1e300}) s.OnValue(v);
        EXPECT_FALSE(s.HasSpeed());
        EXPECT_EQ(s.GetSpeed(0), 0.0);
        int lines = 0;
        for (const std::string& line : log.Lines())
            if (line.find("no speed from channel 1") != std::string::npos) ++lines;
        EXPECT_EQ(lines, 1);
        settings.dc[1].sensitivity = 4.0f;
        settings.dc[1].offset = 0.0f;
        s.Init(settings);
        s.OnValue(8.0);
        EXPECT_TRUE(s.HasSpeed());
        EXPECT_DOUBLE_EQ(s.GetSpeed(0), 2.0);
    }
}

TEST(SpeedInterval, FixedAndLineFrequency) {
    testsupport::SettingsScope scope;
    SpeedIntervalValues fixed(5, 50);
    EXPECT_EQ(fixed.GetInterval(), std::make_pair(5.0, 50.0));
    EXPECT_EQ(fixed.GetSpeed(), 0.0);
    auto line = std::make_shared<ValueSpeedSource>(50.0);
    SpeedIntervalSpeedSource below(line, 0.5);
    // The upper end is 50 x 0.5 = 25 and the lower end lies 5 percent below it, 23.75. GetSpeed
    // gives the middle, 24.875.
    EXPECT_EQ(below.GetInterval(), std::make_pair(23.75, 25.0));
    EXPECT_DOUBLE_EQ(below.GetSpeed(), 24.875);
    // The tolerance is read at each request: the same object now gives 25 x 0.9 = 22.5 as its
    // lower end.
    scope.SpeedTolerancePercent(10);
    EXPECT_EQ(below.GetInterval(), std::make_pair(22.5, 25.0));
    SpeedIntervalSpeedSource none(std::make_shared<ValueSpeedSource>(), 0.5);
    EXPECT_EQ(none.GetInterval(), std::make_pair(0.0, 0.0));
    EXPECT_EQ(none.GetSpeed(), 0.0);
}

TEST(SpectrumSpeedSource, PeakOrEstimateAndErrors) {
    testsupport::SettingsScope scope;
    testsupport::FakeSpectrumBuffer buffer;
    buffer.Peak(30.0, 5.0);
    FakeProcessor processor;
    processor.buffer = &buffer;
    auto fixedBounds = std::make_shared<SpeedIntervalValues>(20.0, 40.0);
    SpectrumSpeedSource s(&processor, fixedBounds, 1.0);
    // The stored-reading callback has to be registered before the spectrum listener.
    EXPECT_EQ(processor.order, (std::vector<std::string>{"callback", "listener"}));
    EXPECT_TRUE(s.IsSpectrumSource());
    EXPECT_EQ(s.GetSourceProcessor(), &processor);
    EXPECT_FALSE(s.HasSpeed());
    processor.Init();
    processor.Spectrum(100);
    EXPECT_TRUE(s.HasSpeed());
    EXPECT_NEAR(s.GetSpeed(0), 30.0, 1e-9);

    // A stored reading of that spectrum with an error keeps the speed; a
    // later reading with an error removes it.
    buffer.header.status = k2200::MS_OVERLOAD_CH1;
    processor.Stored();
    EXPECT_TRUE(s.HasSpeed());
    // The start time now differs from the 100 of the last spectrum, so the error belongs to a
    // newer reading and the speed is dropped.
    buffer.header.startTime = 200;
    processor.Stored();
    EXPECT_FALSE(s.HasSpeed());
    EXPECT_EQ(s.GetSpeed(0), 0.0);

    // No qualifying peak within fixed bounds: 0, present.
    SpectrumSpeedSource high(&processor, fixedBounds, 100.0);
    processor.Init();
    processor.Spectrum(300);
    EXPECT_TRUE(high.HasSpeed());
    EXPECT_EQ(high.GetSpeed(0), 0.0);
}

TEST(SpectrumSpeedSource, LineFrequencyEstimateWithoutAPeak) {
    testsupport::SettingsScope scope;
    testsupport::FakeSpectrumBuffer buffer;
    FakeProcessor processor;
    processor.buffer = &buffer;
    auto line = std::make_shared<ValueSpeedSource>(50.0);
    SpectrumSpeedSource s(&processor, std::make_shared<SpeedIntervalSpeedSource>(line, 0.5), 0.0);
    processor.Init();
    // The fake's lines rise all along, so the band 23.75 to 25 holds no peak and the middle of the
    // interval is used as the estimate.
    processor.Spectrum(1);
    EXPECT_DOUBLE_EQ(s.GetSpeed(0), 24.875);
    // A peak in the band below the line frequency's half is taken.
    buffer.Peak(24.0, 3.0);
    processor.Spectrum(2);
    EXPECT_NEAR(s.GetSpeed(0), 24.0, 1e-9);
    // A shifted spectrum reads its peaks on its own abscissa.
    testsupport::FakeSpectrumBuffer zoom;
    zoom.shift = 20.0;
    zoom.Peak(24.5, 3.0);
    FakeProcessor zp;
    zp.buffer = &zoom;
    SpectrumSpeedSource z(&zp, std::make_shared<SpeedIntervalValues>(21, 30), 0.0);
    zp.Init();
    zp.Spectrum(1);
    EXPECT_NEAR(z.GetSpeed(0), 24.5, 1e-9);
}

TEST(SpeedSourceCache, OneSourcePerSetting) {
    SpeedSourceCache cache;
    k2200::SpeedSourceValueParam five;
    five.value = 5.0;
    k2200::SpeedSourceValueParam six;
    six.value = 6.0;
    auto a = std::make_shared<ValueSpeedSource>(5.0);
    EXPECT_EQ(cache.Find(&five), nullptr);
    cache.Add(&five, a);
    // A null setting is a key of its own and may hold a null source, which is why Size counts 2
    // below.
    cache.Add(nullptr, nullptr);
    // The clone has another address but equal content, so finding it shows that settings are
    // compared by value.
    auto copy = five.Clone();
    EXPECT_EQ(cache.Find(copy.get()), a);
    EXPECT_EQ(cache.Find(&six), nullptr);
    EXPECT_EQ(cache.Find(nullptr), nullptr);  // found, but built empty
    EXPECT_EQ(cache.Size(), 2u);
    five.value = 7.0;  // the cache keeps its own copy
    EXPECT_EQ(cache.Find(copy.get()), a);
}
