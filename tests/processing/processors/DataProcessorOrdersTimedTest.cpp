// Order readings of min-max cells, which last an averaging time over every
// analyser record and keep each value's range, and the order analyser
// following the speed its module keeps for the cell's speed source.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "processing/processors/DataProcessorOrders.h"
#include "processing/speed/SpeedSource.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/processors/AuxiliaryRig.h"
#include "tests/support/ReferenceData.h"

using namespace proctest;

namespace {

// 65536 samples are one second, which is how the level functions below switch level from one
// second to the next.
constexpr double kFs = 65536.0;
constexpr size_t kPerRev = 2048;  // 32 Hz

double Angle(size_t i) { return 2 * M_PI * 32.0 * double(i) / kFs; }

// The reference script's first tone, 2 cos(t + 30 deg), scaled by level(i).
template <class L>
void FillTone(ArrayCursor& c, size_t n, L level) {
    c.samples.resize(n);
    c.marks.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        c.samples[i] = level(i) * 2 * std::cos(Angle(i) + M_PI / 6);
        if (i % kPerRev == 0) c.marks[i] = 1;
    }
}

template <class B>
std::unique_ptr<k2200::FinalBuffer<B>> BufferOf(const k2200::k2200_item& item) {
    auto b = std::make_unique<k2200::FinalBuffer<B>>();
    b->SetItem(item);
    return b;
}

// What each store of the processor left in its header.
struct Store {
    bool finished;
    uint32_t avgCount;
    uint32_t elapsed;
};

class TimedOrdersTest : public ::testing::Test {
protected:
    void SetUp() override { scope.SaveIcpValues(false); }

    // A cell of type, set up by edit, made a min-max cell of seconds (0: left
    // as it is).
    template <class E>
    k2200::k2200_item Item(uint32_t id, k2200::DataType type, uint32_t seconds, E edit) {
        k2200::k2200_item item = MakeTimeItem(id);
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.SetType(type, 0, true);
        edit(cell);
        if (seconds > 0) {
            // The cell is edited while it still has its own type and becomes a min-max cell
            // afterwards. The check below makes sure that the inner type stays in effect, as the
            // processors are chosen by it.
            cell.SetType(k2200::DataType::MinMax, 0, true);
            EXPECT_EQ(cell.GetEffectiveType(), type);
            EXPECT_TRUE(cell.SetDuration(&seconds));
        }
        if (const k2200::Unit* u = cell.GetUnit()) rig.SetSensorUnit(*u);
        return item;
    }
    // Orders 1 and 2 from records of four revolutions, which last 4 / 32 = 1/8 s.
    static void OrdersCell(k2200::DataCellTypeParam& cell) {
        k2200::OrdersParam orders;
        orders.halfOrder = false;
        orders.maxOrder = 2;
        cell.SetOrders(&orders);
        uint32_t revolutions = 4;
        cell.SetResolution(&revolutions);
    }
    static void LinesCell(k2200::DataCellTypeParam& cell) {
        int32_t lines = 100;
        cell.SetLines(&lines);
        k2200::SpecWindowSettings rectangular;
        rectangular.kind = k2200::WinRectangular;
        cell.SetWindow(&rectangular);
    }
    // Adds an entry for each reading reported, finished or still growing. The listener refers to
    // the fixture and to p, and is added before the binding so that it catches the first store.
    void Listen(DataProcessor& p) {
        p.AddReadingListener([this, &p] {
            stores.push_back({p.IsFinished(), p.Header().avgCount, p.Header().elapsedSeconds});
        });
    }
    // The stores that ended a reading, in the order they arrived.
    std::vector<Store> Finals() const {
        std::vector<Store> out;
        for (const Store& s : stores)
            if (s.finished) out.push_back(s);
        return out;
    }

    testsupport::SettingsScope scope;
    AuxiliaryRig rig;
    std::vector<Store> stores;
};

TEST_F(TimedOrdersTest, ReadingsLastTheAveragingTime) {
    // Records of 4 revolutions (1/8 s), so a second holds several.
    const struct {
        k2200::DataType type;
        uint32_t seconds;
    } cases[] = {
        {k2200::DataType::Orders, 1},        {k2200::DataType::Orders, 2},
        {k2200::DataType::OrderSpectrum, 1}, {k2200::DataType::OrderSpectrum, 2},
        {k2200::DataType::Orders, 0},        {k2200::DataType::OrderSpectrum, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " for " + std::to_string(c.seconds) + " s");
        // The rig and the list of stores are shared by all cases, so both are emptied; otherwise
        // stores of the previous case would enter the counts.
        rig.channelModule.processors.clear();
        rig.auxBuffers.clear();
        rig.auxProcessors.clear();
        stores.clear();
        const bool orders = c.type == k2200::DataType::Orders;
        k2200::k2200_item item =
            orders ? Item(30, c.type, c.seconds, OrdersCell) : Item(31, c.type, c.seconds, LinesCell);
        std::unique_ptr<k2200::DataBuffer> buffer;
        std::unique_ptr<DataProcessor> p;
        if (orders) {
            buffer = BufferOf<k2200::DataBufferOrda>(item);
            p = std::make_unique<DataProcessorOrdaNew>();
        } else {
            buffer = BufferOf<k2200::DataBufferSpec>(item);
            p = std::make_unique<DataProcessorOrdSpecNew>();
        }
        Listen(*p);
        ASSERT_TRUE(rig.BindHere(*p, buffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
        // Enough for two readings, a second for the wait before the first one and eight spare
        // revolutions: for 2 s cells 5 s + 0.25 s, for cells without a time 1.25 s.
        const size_t n = size_t(2 * c.seconds + 1) * size_t(kFs) + 8 * kPerRev;
        FillTone(rig.channelModule.channels[0], n, [](size_t) { return 1.0; });
        rig.Run(n);
        const std::vector<Store> finals = Finals();
        ASSERT_GE(finals.size(), 2u);
        if (c.seconds == 0) {
            // One record, one reading.
            for (const Store& s : finals) EXPECT_EQ(s.avgCount, 1u);
            // No growing stores in between: each store is already a finished reading.
            EXPECT_EQ(finals.size(), stores.size());
            continue;
        }
        for (const Store& s : finals) {
            EXPECT_EQ(s.elapsed, c.seconds);
            // Every record whose end lies within the time, at most one a
            // revolution apart.
            EXPECT_GE(s.avgCount, 4 * c.seconds);
            EXPECT_LE(s.avgCount, 8 * c.seconds + 1);
        }
        // Between them the reading is stored as it grows.
        EXPECT_GT(stores.size(), finals.size());
        for (size_t i = 1; i < stores.size(); ++i) {
            // A finished store is followed by a new reading whose count starts over, so the step
            // of one is demanded only after an unfinished store.
            if (!stores[i - 1].finished) {
                EXPECT_EQ(stores[i].avgCount, stores[i - 1].avgCount + 1) << i;
            }
        }
    }
}

TEST_F(TimedOrdersTest, OrdersKeepTheirRangeOverTheTime) {
    const testsupport::ReferenceData ref("processing/orders.txt");
    const double tone = ref["tones_channels"][0];
    k2200::k2200_item item = Item(32, k2200::DataType::Orders, 2, OrdersCell);
    auto buffer = BufferOf<k2200::DataBufferOrda>(item);
    DataProcessorOrdaNew p;
    Listen(p);
    std::vector<std::array<double, 3>> ranges;  // minimum, value, maximum of order 1 at each final store
    // The range is copied inside the listener, because the next reading overwrites the buffer. The
    // size is checked first, as index 1 would not exist in an empty range array.
    p.AddReadingListener([&] {
        if (p.IsFinished() && buffer->orderValues3.size() > 1)
            ranges.push_back({buffer->orderValues3[1], buffer->orderAmplitude[1], buffer->orderValues4[1]});
    });
    ASSERT_TRUE(rig.BindHere(p, buffer.get()));
    // Level 1 for the first second of each reading, 0.25 for the second one.
    const size_t n = 5 * size_t(kFs);
    FillTone(rig.channelModule.channels[0], n, [](size_t i) { return (i / size_t(kFs)) % 2 ? 0.25 : 1.0; });
    rig.Run(n);
    ASSERT_GE(ranges.size(), 1u);
    const double g = p.AcGains()[0];
    const auto& r = ranges.front();
    // Records lying wholly within one level give the exact extremes; those that straddle a step
    // fall in between and change neither.
    EXPECT_NEAR(r[2], tone * g, 1e-9 * g);
    EXPECT_NEAR(r[0], 0.25 * tone * g, 1e-9 * g);
    // The value is the RMS over the records, between both.
    EXPECT_GT(r[1], r[0] * 1.5);
    EXPECT_LT(r[1], r[2] / 1.2);
}

TEST_F(TimedOrdersTest, OrderLinesKeepTheirRangeOverTheTime) {
    k2200::k2200_item item = Item(33, k2200::DataType::OrderSpectrum, 2, LinesCell);
    auto buffer = BufferOf<k2200::DataBufferSpec>(item);
    DataProcessorOrdSpecNew p;
    std::vector<std::array<double, 3>> ranges;  // minimum, value, maximum of line 4 (order 1)
    p.AddReadingListener([&] {
        if (p.IsFinished() && buffer->spectrum3.size() > 4 && buffer->spectrum4.size() > 4)
            ranges.push_back({buffer->spectrum3[4], buffer->Spectrum()[4], buffer->spectrum4[4]});
    });
    ASSERT_TRUE(rig.BindHere(p, buffer.get()));
    const size_t n = 5 * size_t(kFs);
    FillTone(rig.channelModule.channels[0], n, [](size_t i) { return (i / size_t(kFs)) % 2 ? 0.25 : 1.0; });
    rig.Run(n);
    ASSERT_GE(ranges.size(), 1u);
    const double g = p.AcGains()[0];
    // Unwindowed, the tone lies on its line: its RMS amplitude.
    const double top = 2.0 / std::sqrt(2.0) * g;
    const auto& r = ranges.front();
    EXPECT_NEAR(r[2], top, 1e-9 * g);
    EXPECT_NEAR(r[0], 0.25 * top, 1e-9 * g);
    EXPECT_GT(r[1], r[0] * 1.5);
    EXPECT_LT(r[1], r[2] / 1.2);
    EXPECT_EQ(buffer->ValueCount(), 101u);
    EXPECT_EQ(buffer->spectrum3[0], 0.0);
}

TEST_F(TimedOrdersTest, FullOrderLinesKeepTheirRangeOverTheTime) {
    // A forward whirl at order 1 whose radius steps between 2 and 0.5 each
    // second, read by probes at angles a and b; equal angles give no value,
    // yet the reading still ends with its time.
    const struct {
        double a, b;
        bool usable;
    } cases[] = {{0, 90, true}, {30, 120, true}, {45, 45, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
        rig.channelModule.processors.clear();
        rig.auxBuffers.clear();
        rig.auxProcessors.clear();
        stores.clear();
        k2200::k2200_item item = Item(34, k2200::DataType::OrderSpectrum, 2, [](k2200::DataCellTypeParam& cell) {
            LinesCell(cell);
            if (auto* o = cell.Member<k2200::OrderSpectrumParams>()) o->full = true;
        });
        // FullOrderLinesTest sets the slot's probes too; here just the module's angles are
        // changed.
        rig.channelModule.sensors[0].angle = float(c.a);
        rig.channelModule.sensors[1].angle = float(c.b);
        auto buffer = BufferOf<k2200::DataBufferSpec>(item);
        DataProcessorOrdFullSpecNew p;
        Listen(p);
        std::vector<std::array<double, 3>> ranges;  // minimum, value, maximum of line 104 (order +1)
        p.AddReadingListener([&] {
            // A missing range is recorded as -1, which no amplitude can equal. An entry is added
            // even then, so the case with unusable angles still shows that its reading ended.
            if (p.IsFinished())
                ranges.push_back({buffer->spectrum3.size() > 104 ? buffer->spectrum3[104] : -1.0,
                                  buffer->Spectrum()[104],
                                  buffer->spectrum4.size() > 104 ? buffer->spectrum4[104] : -1.0});
        });
        ASSERT_TRUE(rig.BindHere(p, buffer.get())) << (rig.lastErrors.empty() ? "" : rig.lastErrors[0]);
        EXPECT_EQ(p.AnglesUsable(), c.usable);
        const size_t n = 5 * size_t(kFs);
        auto level = [](size_t i) { return (i / size_t(kFs)) % 2 ? 0.5 : 2.0; };
        auto probe = [&](size_t i, double angle) {
            const double t = Angle(i), f = level(i), ra = angle * M_PI / 180.0;
            // The projection used by FillWhirl with a forward part alone and no phase offsets.
            return -(f * std::cos(t) * std::sin(ra) + f * std::sin(t) * std::cos(ra));
        };
        for (unsigned ch : {0u, 1u}) {
            ArrayCursor& cur = rig.channelModule.channels[ch];
            // This call sizes the channel and sets its marks; the zero samples are then replaced
            // by the probe's readings.
            FillTone(cur, n, [](size_t) { return 0.0; });
            for (size_t i = 0; i < n; ++i) cur.samples[i] = probe(i, ch ? c.b : c.a);
        }
        rig.Run(n);
        const std::vector<Store> finals = Finals();
        ASSERT_GE(finals.size(), 1u);
        EXPECT_EQ(finals.front().elapsed, 2u);
        // Four records a second at the least, over 2 s. This holds for unusable angles too: the
        // time runs on although no values come out.
        EXPECT_GE(finals.front().avgCount, 8u);
        ASSERT_EQ(buffer->ValueCount(), 201u);
        ASSERT_GE(ranges.size(), 1u);
        const auto& r = ranges.front();
        if (!c.usable) {
            EXPECT_TRUE(k2200::is_invalid_value(r[1]));
            continue;
        }
        const double g = p.AcGains()[0];
        // The radius is a peak value, so the maximum is 2 and the minimum 0.5, both over the
        // square root of 2. Their ratio of 4 is that of the tone tests, so the same limits serve
        // for the RMS.
        EXPECT_NEAR(r[2], 2.0 / std::sqrt(2.0) * g, 1e-9 * g);
        EXPECT_NEAR(r[0], 0.5 / std::sqrt(2.0) * g, 1e-9 * g);
        EXPECT_GT(r[1], r[0] * 1.5);
        EXPECT_LT(r[1], r[2] / 1.2);
    }
}

// A module that keeps a speed for one speed source.
class SpeedModule : public ChannelModule {
public:
    // Sources are matched by address, not by content, so the analyser has to pass on the very
    // object it was given. With known null nothing matches. The pointer returned refers to the
    // member and is valid as long as the module lives.
    const double* GetSpeedInterval(const SpeedSource& source) override {
        return &source == known ? &speed : nullptr;
    }
    const SpeedSource* known = nullptr;
    double speed = 0.0;
};

TEST_F(TimedOrdersTest, AnalyserFollowsTheSpeedTheModuleKeepsForItsSource) {
    // The signal has no revolution marks: without a kept speed the analyser
    // sees no revolutions at all.
    const struct {
        bool source, kept;
        double speed;
        bool records;
    } cases[] = {
        {true, true, 32.0, true},
        {true, true, 16.0, true},
        {true, false, 32.0, false},
        {false, false, 32.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + std::to_string(c.kept) + " " + std::to_string(c.speed));
        AuxiliaryRig local;
        SpeedModule module;
        module.sensors = local.channelModule.sensors;
        auto source = std::make_shared<ValueSpeedSource>(c.speed);
        // In the third case the analyser has a source but the module keeps no speed for it, which
        // has to end like having no source at all.
        module.known = c.kept ? source.get() : nullptr;
        module.speed = c.speed;
        const k2200::DataCellTypeParam cell = MakeOrderAnalyzerCell(0, 3200.0f, 4, 0.0, 1.0, 0);
        k2200::k2200_item item = MakeTimeItem(40);
        item.Cell().typeParam = cell;
        auto buffer = BufferOf<k2200::DataBufferTime>(item);
        DataProcessorOrdAnalyzer analyzer;
        if (c.source) analyzer.SetSpeedSource(source);
        std::vector<std::string> errors;
        int code = 0;
        ASSERT_TRUE(analyzer.Init(buffer.get(), 0, &code, errors, nullptr, local.naming));
        ASSERT_TRUE(analyzer.Attach(&module, &code, errors, 0));
        ASSERT_TRUE(analyzer.Start(&module, 0));
        // 40960 samples, or 0.625 s: 20 revolutions at 32 Hz and 10 at 16 Hz, enough for a record
        // of four in both cases. It is a multiple of 512, so the last block ends exactly at the
        // last sample.
        const size_t n = 20 * kPerRev;
        FillTone(module.channels[0], n, [](size_t) { return 1.0; });
        // FillTone has set marks; they are removed so that the kept speed remains the sole origin
        // of revolutions.
        std::fill(module.channels[0].marks.begin(), module.channels[0].marks.end(), 0);
        for (size_t start = 0; start < n; start += 512) {
            // Each block follows the same order: update and check the start, process the samples
            // one at a time, close the block with AfterBlock, and only then advance the module
            // past it.
            analyzer.GetStarter()->UpdateMayStart();
            analyzer.CheckStart(&module);
            for (size_t i = start; i < start + 512; ++i) {
                module.Seek(i);
                analyzer.ProcessBlock();
            }
            analyzer.AfterBlock();
            module.Advance(512);
        }
        if (!c.records) {
            EXPECT_EQ(*analyzer.GetSpeed(), 0.0);
            // A record is not required within this short run, but one that was stored must carry
            // the low speed status.
            if (buffer->recordCount > 0) {
                EXPECT_NE(buffer->CurrentHeader().status & k2200::MS_LOW_SPEED, 0u);
            }
            continue;
        }
        ASSERT_GE(buffer->recordCount, 1);
        EXPECT_EQ(buffer->CurrentHeader().status & (k2200::MS_LOW_SPEED | k2200::MS_HIGH_SPEED), 0u);
        EXPECT_NEAR(*analyzer.GetSpeed(), c.speed, 1e-6);
        EXPECT_NEAR(buffer->CurrentHeader().speed, c.speed, 1e-6);
        // Four revolutions of the kept speed, resampled.
        EXPECT_EQ(buffer->CurrentHeader().valueCount, buffer->Allocated());
        EXPECT_GT(buffer->Allocated(), 0u);
    }
}

} // namespace
