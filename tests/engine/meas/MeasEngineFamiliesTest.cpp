// The whole measuring path with the engine's own processor factory: board
// frames (encoded by the test) through the real module and its chain into
// the real processors of cells of several families, each storing a reading
// in its buffer before the set ends by itself (single readings).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/params/SpeedSourceParam.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "engine/devices/SourceFactory.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "processing/processors/DataProcessor.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "tests/engine/devices/FeedSource.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"

namespace enginetest {
namespace {

using namespace SignalAnalysis;
using k2200::DataType;

class EndlessFrames : public SignalSourceMaker {
public:
    std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
        auto source = std::make_unique<FeedSource>();
        source->Endless(1000000);
        source->rates = rates;
        made.push_back(source.get());
        return source;
    }
    std::vector<FeedSource*> made;
    std::set<int32_t> rates;  // the rates the sources take (empty: all)
};

struct Measurement {
    DataType type;
    std::unique_ptr<k2200::DataBuffer> buffer;
};

// over: the measurement of a density or min/max cell (lasting one second).
std::unique_ptr<k2200::DataBuffer> BufferFor(DataType type, uint32_t id, bool zoom = false,
                                             DataType over = DataType::Wideband) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    const bool outer = type == DataType::Density || type == DataType::MinMax;
    cell.SetType(outer ? over : type, 0, true);
    if (outer) {
        cell.SetType(type, 0, true);
        if (uint32_t* seconds = cell.GetDensityDuration()) *seconds = 1;
    }
    // The order analysis resamples at a set shaft speed of 25 Hz (the frames
    // carry no tacho pulses): its own, or the cell's speed source.
    const double speed = 25.0;
    cell.SetFrequency(&speed);
    if (type == DataType::Orders) {
        auto source = std::make_unique<k2200::SpeedSourceValueParam>();
        source->value = speed;
        item.Cell().speedSource = std::move(source);
    }
    cell.SetTrueZoom(&zoom);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// Measures the buffers' cells once on the instrument's one slot, channel 1's
// sensor measuring in the first cell's unit; the set ends by itself.
void MeasureOnce(Instrument& instrument, const std::vector<k2200::DataBuffer*>& all) {
    k2200::Sensor sensor;
    if (const k2200::Unit* unit = all[0]->CellParams().GetUnit()) sensor.unit = *unit;
    sensor.sensitivity = 100.0f;
    instrument.slots[0]->SetStoredAcChannel(0, &sensor);
    InstrumentEngineView view(instrument);
    MeasEngine engine(view);
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(engine.Init(errors, "set", nullptr));
    for (k2200::DataBuffer* b : all) {
        int32_t code = -1;
        EXPECT_TRUE(engine.AddMeas(b, all, code, errors, warnings))
            << int(b->CellParams().type) << " code " << code << ": " << (errors.empty() ? "" : errors.back());
    }
    ASSERT_EQ(engine.ModuleCount(), 1u);
    ASSERT_TRUE(engine.EndInitialisation(errors, false)) << (errors.empty() ? "" : errors.back());
    ASSERT_TRUE(engine.StartMeasuring());
    EXPECT_TRUE(testsupport::Eventually([&] { return !engine.IsThreadRunning(); }));
    EXPECT_TRUE(engine.Close());
}

TEST(MeasEngineFamilies, EveryFamilyStoresAReading) {
    testsupport::AppLogCapture log;
    // The chain's high-pass filters read their coefficient files.
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    auto maker = std::make_shared<EndlessFrames>();
    signal_source_maker().Set(maker);
    {
        Instrument instrument;
        instrument.InitCnt(1, 1);
        ASSERT_EQ(instrument.slots.size(), 1u);
        const DataType types[] = {DataType::Wideband, DataType::Spec, DataType::OrderAnalyzer,
                                  DataType::Orders,   DataType::OctaveSpectrum};
        std::vector<Measurement> set;
        uint32_t id = 1;
        for (DataType t : types) {
            set.push_back({t, BufferFor(t, id++)});
            ASSERT_TRUE(set.back().buffer) << int(t);
        }
        // A zoomed FFT: the module's mixed stream with its quadrature part.
        set.push_back({DataType::Spec, BufferFor(DataType::Spec, id++, true)});
        ASSERT_TRUE(set.back().buffer->CellParams().IsZoom());
        // The density of overall values: its inner processor comes from the
        // same factory; a min/max cell measures as its source type.
        set.push_back({DataType::Density, BufferFor(DataType::Density, id++)});
        set.push_back({DataType::MinMax, BufferFor(DataType::MinMax, id++, false, DataType::Spec)});
        // Channel 1's sensor gives the unit the cells measure in.
        std::vector<k2200::DataBuffer*> all;
        for (auto& m : set) all.push_back(m.buffer.get());
        MeasureOnce(instrument, all);
        // A whole reading of each, without a fault status.
        for (auto& m : set) {
            EXPECT_GE(m.buffer->recordCount, 1) << int(m.type);
            EXPECT_EQ(m.buffer->CurrentHeader().status, 0u) << int(m.type);
            EXPECT_GE(m.buffer->CurrentHeader().avgCount, 1u) << int(m.type);
        }
        // The frames carry a ramp on channel 1: the overall value is not 0.
        const auto* overall = dynamic_cast<const k2200::DataBufferStatic*>(set[0].buffer.get());
        ASSERT_NE(overall, nullptr);
        EXPECT_GT(overall->value, 0.0);
    }
    signal_source_maker().Set(nullptr);
}

// A new TOLM waveform (4096 points at 1024 a second) takes its four seconds
// of the source through the module's TOLM stream: the source's ramp of
// codes wraps every 100000 samples, and at 64 samples a point the record
// shows each wrap (high-passed, a drop) 1562.5 points after the one before.
// Header byte 86 says that it holds one run of values. The source is held
// to 65536 Hz: the feed source's frames keep their own rate when the module
// raises it to 196608 Hz for a TOLM cell.
TEST(MeasEngineFamilies, TolmWaveformTakesItsSecondsOfTheSource) {
    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
    auto maker = std::make_shared<EndlessFrames>();
    maker->rates = {65536};
    signal_source_maker().Set(maker);
    {
        Instrument instrument;
        instrument.InitCnt(1, 1);
        auto buffer = BufferFor(DataType::TolmTime, 1);
        ASSERT_TRUE(buffer);
        MeasureOnce(instrument, {buffer.get()});
        ASSERT_EQ(buffer->recordCount, 1);
        const k2200::MeasHeader& h = buffer->CurrentHeader();
        EXPECT_EQ(h.status, 0u);
        EXPECT_EQ(h.waveFinished, 1);
        ASSERT_EQ(h.valueCount, 4096u);
        const auto* time = dynamic_cast<const k2200::DataBufferTime*>(buffer.get());
        ASSERT_NE(time, nullptr);
        const double* v = time->Samples();
        const double lowest = *std::min_element(v, v + 4096);
        std::vector<int> drops;
        for (int i = 0; i < 4096; ++i)
            if (v[i] < lowest / 2 && (drops.empty() || i - drops.back() > 100)) drops.push_back(i);
        ASSERT_GE(drops.size(), 2u);
        for (size_t i = 1; i < drops.size(); ++i) EXPECT_NEAR(drops[i] - drops[i - 1], 1562.5, 1.0) << i;
    }
    signal_source_maker().Set(nullptr);
}

// The processors' trigger kind is the slot's active "trig" value (1 external
// ... 5 manual sequential); "TrigMode" is the run mode and does not change it.
TEST(MeasEngineFamilies, SlotTriggerKindIsItsTrigValue) {
    Instrument instrument;
    instrument.InitCnt(1, 1);
    InstrumentEngineView view(instrument);
    const SlotView* slot = view.Slot(0);
    ASSERT_NE(slot, nullptr);
    SourceSlot& source = *instrument.slots[0];
    struct Case {
        int32_t trigMode;
        int32_t trig;
        uint32_t kind;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 1, 1}, Case{1, 3, 3}, Case{0, 4, 4}, Case{0, 5, 5},
                         Case{0, -2, 0}}) {
        meas_settings::TrigMode(source.active) = c.trigMode;
        meas_settings::Trig(source.active) = c.trig;
        EXPECT_EQ(slot->TriggerKind(), c.kind) << c.trigMode << " " << c.trig;
    }
}

} // namespace
} // namespace enginetest
