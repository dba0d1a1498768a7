// The spectrum speed source of a slot measured by the engine itself: when a
// condition point (Vexel) or a fault-source rating (Korim) cell measures a
// velocity spectrum, the speed is the peak of that spectrum, found on the
// same processor for its own channel and on a copy of its cell for another.
// The Korim cell's velocity band starts at 2 Hz, and the condition point
// measures the same velocity spectrum; the signal holds 0.5 g at 4.3 Hz and at 15.3 Hz, so in
// velocity the 4.3 Hz tone is the stronger, and a spectrum of the default
// cell, whose band starts at 10 Hz, would read 15.3 Hz. The expected speed is
// the peak of the Hann-windowed velocity record
// (tests/data/engine/make_speed_source_reference.py).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/ResultBuffers.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/params/SpeedSourceParam.h"
#include "processing/speed/SpeedSource.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "engine/devices/SourceFactory.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/engine/meas/EngineSet.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/ReferenceData.h"
#include "tests/support/TempDir.h"

namespace speedsourcestest {
namespace {

namespace fs = std::filesystem;
using k2200::DataType;

constexpr const char* kSignal = R"({"AC1": {"type": "sum", "generators": [{"type": "sine", "ampl": 0.5, "freq": 4.3},
    {"type": "sine", "ampl": 0.5, "freq": 15.3}]}})";

class SpectrumSpeedSources : public ::testing::Test {
protected:
    SpectrumSpeedSources() {
        settings_.CoefficientsDir(K2200_COEFFICIENTS_DIR);
        InstrumentGlobals::Global().recPlaySpeed = 0;
        fs::create_directories(AppPaths::GeneratorDir());
        std::ofstream(fs::path(AppPaths::GeneratorDir()) / "speed.json") << kSignal;
        signal_source_maker().Set(std::make_shared<engineset::GeneratorMaker>());
        engineset::generator_slot(instrument_, "speed.json", 1.0f);  // the generator's values in g
    }
    ~SpectrumSpeedSources() override {
        signal_source_maker().Set(nullptr);
        InstrumentGlobals::Global().recPlaySpeed = playSpeed_;
    }

    // A new measurement of that type on the given channel; a condition point
    // measures the velocity spectrum of a Korim cell, its band from 2 Hz too.
    std::unique_ptr<k2200::DataBuffer> NewMeasurement(DataType type, uint8_t channel, uint32_t id) {
        k2200::SpecParams korimSpectrum;
        if (type == DataType::VexelPoint) {
            std::unique_ptr<k2200::DataBuffer> korim = NewMeasurement(DataType::Korim, channel, id + 100);
            const auto* k = dynamic_cast<const k2200::DataBufferKorim*>(korim.get());
            const k2200::DataBuffer* spectrum = k ? k->GetSubBuffer(k2200::DataBufferKorim::Spectrum) : nullptr;
            const auto* params = spectrum ? std::get_if<k2200::SpecParams>(&spectrum->CellParams().params) : nullptr;
            if (!params) {
                ADD_FAILURE() << "no Korim velocity spectrum";
                return nullptr;
            }
            korimSpectrum = *params;
            korim->Close();
        }
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        item.id = id;
        k2200::DataCellTypeParam& cell = item.Cell().typeParam;
        cell.ChangeType(type, instrument_.CreateParamsConditions(false), true);
        cell.SetChannel1(&channel);
        if (float* velocityLow = cell.GetVelFmin()) *velocityLow = 2.0f;
        if (auto* point = std::get_if<k2200::VexelPointParams>(&cell.params)) {
            point->channel = channel;
            point->vel_spec = korimSpectrum;
            point->vel_spec.fmin = 2.0f;
        }
        auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
        if (!buffer) return nullptr;
        buffer->SetItem(item);
        EXPECT_TRUE(buffer->OpenForAppend(dir_.Path().string()));
        return buffer;
    }

    testsupport::SettingsScope settings_;
    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
    const int32_t playSpeed_ = InstrumentGlobals::Global().recPlaySpeed;
    ::Instrument instrument_;
};

TEST_F(SpectrumSpeedSources, SpeedIsThePeakOfTheMeasuredVelocitySpectrum) {
    const testsupport::ReferenceData ref("engine/speed_source.txt");
    const double expected = ref["velocity_peak"][0];
    struct Case {
        DataType type;
        uint8_t channel;  // the speed source listens to channel 1 (0)
        const char* found;
    };
    const Case cases[] = {
        {DataType::Korim, 0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on korim found"},
        {DataType::Korim, 1, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other korim found"},
        {DataType::VexelPoint, 0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on vexel point found"},
        {DataType::VexelPoint, 1,
         "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other vexel point found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type == DataType::Korim ? "Korim" : "condition point") + " on channel " +
                     std::to_string(c.channel + 1));
        log_.Clear();
        auto setting = std::make_unique<k2200::SpeedSourceSpectrumParam>();
        setting->channel = 0;
        setting->minimumSpeed = 3.0;
        setting->maximumSpeed = 50.0;
        const k2200::SpeedSourceSpectrumParam asked = *setting;
        instrument_.slots[0]->settings.speedSource = std::move(setting);
        std::unique_ptr<k2200::DataBuffer> measured = NewMeasurement(c.type, c.channel, 1);
        ASSERT_TRUE(measured);
        double speed = -1.0;
        engineset::measure_set(
            instrument_, {measured.get()}, [](size_t) { return std::string("measured"); }, {},
            [&](SignalAnalysis::MeasEngine& engine) {
                // The slot's source, as the engine keeps it for the set.
                const std::shared_ptr<SignalAnalysis::SpeedSource> source = engine.CreateSpeedSource(&asked);
                ASSERT_TRUE(source);
                ASSERT_TRUE(source->HasSpeed());
                speed = source->GetSpeed(0);
            });
        EXPECT_TRUE(log_.Contains(c.found));
        EXPECT_FALSE(log_.Contains("spec vel not found, default will be used"));
        EXPECT_GE(measured->recordCount, 1);
        EXPECT_NEAR(speed, expected, 0.005);
        measured->Close();
    }
}

// The slot's speed source is the speed of the module's readings. A spectrum
// source: the Korim cell whose velocity spectrum feeds it rates its first
// reading at the speed found in that spectrum, and a spectrum cell that names
// no speed source of its own takes that speed too. A fixed value: an overall
// value reading carries it from the first block on.
TEST_F(SpectrumSpeedSources, TheSlotsSpeedSourceIsTheSpeedOfTheModulesReadings) {
    const testsupport::ReferenceData ref("engine/speed_source.txt");
    const double peak = ref["velocity_peak"][0];
    auto spectrumSpeed = std::make_unique<k2200::SpeedSourceSpectrumParam>();
    spectrumSpeed->channel = 0;
    spectrumSpeed->minimumSpeed = 3.0;
    spectrumSpeed->maximumSpeed = 50.0;
    auto fixedSpeed = std::make_unique<k2200::SpeedSourceValueParam>();
    fixedSpeed->value = 12.5;
    struct Case {
        const char* name;
        std::unique_ptr<k2200::SpeedSourceParam> setting;
        std::vector<DataType> types;  // on channels 1, 2 ...
        double speed;
    };
    Case cases[] = {
        {"spectrum", std::move(spectrumSpeed), {DataType::Korim, DataType::Spec}, peak},
        {"value", std::move(fixedSpeed), {DataType::Wideband}, 12.5},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        instrument_.slots[0]->settings.speedSource = std::move(c.setting);
        std::vector<std::unique_ptr<k2200::DataBuffer>> owned;
        std::vector<k2200::DataBuffer*> set;
        for (size_t i = 0; i < c.types.size(); ++i) {
            owned.push_back(NewMeasurement(c.types[i], uint8_t(i), uint32_t(i + 1)));
            ASSERT_TRUE(owned.back());
            set.push_back(owned.back().get());
        }
        engineset::measure_set(instrument_, set, [&](size_t i) { return "measurement " + std::to_string(i + 1); });
        for (size_t i = 0; i < set.size(); ++i) {
            SCOPED_TRACE("measurement " + std::to_string(i + 1));
            ASSERT_GE(set[i]->recordCount, 1);
            ASSERT_TRUE(set[i]->ReadRecord(0));
            EXPECT_FALSE(k2200::is_low_speed(set[i]->CurrentHeader().status));
            EXPECT_NEAR(set[i]->CurrentHeader().speed, c.speed, 0.005);
            set[i]->Close();
        }
    }
}

// A condition point whose speed a client sets (a server speed source) takes
// that speed, refined to the strongest line of its velocity spectrum within
// the speed-detection tolerance (2 Hz) of it, also while a spectrum
// measurement of the set measures a cell equal to the point's velocity
// spectrum at the slot's speed (the 4.3 Hz tone): that measurement keeps the
// slot's speed, and the point reads its own.
TEST_F(SpectrumSpeedSources, AServerSpeedReachesTheConditionPointBesideAnEqualSpectrum) {
    const testsupport::ReferenceData ref("engine/speed_source.txt");
    const double peak = ref["velocity_peak"][0];
    const double tolerance = InstrumentGlobals::Global().speedDetectionToleranceHz;
    ASSERT_DOUBLE_EQ(tolerance, 2.0);
    struct Case {
        const char* name;
        bool server;   // the point's speed source: the server's speed 1, else none (the slot's)
        double set;    // what the client set, 0 for nothing
        double speed;  // the point's speed
        double within;
    };
    const Case cases[] = {
        {"the slot's speed", false, 0.0, peak, 0.005},
        // No line within 18-22 Hz: the speed set.
        {"20 Hz set", true, 20.0, 20.0, 0.0},
        // The 15.3 Hz tone lies within 14.5-18.5 Hz: its line.
        {"16.5 Hz set", true, 16.5, 15.3, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto slotSpeed = std::make_unique<k2200::SpeedSourceSpectrumParam>();
        slotSpeed->channel = 0;
        slotSpeed->minimumSpeed = 3.0;
        slotSpeed->maximumSpeed = 50.0;
        instrument_.slots[0]->settings.speedSource = std::move(slotSpeed);
        std::unique_ptr<k2200::DataBuffer> point = NewMeasurement(DataType::VexelPoint, 0, 1);
        ASSERT_TRUE(point);
        if (c.server) {
            auto server = std::make_unique<k2200::SpeedSourceServerParam>();
            server->id = 1;
            point->Item().Cell().speedSource = std::move(server);
        }
        // The spectrum measurement measures what the point's velocity
        // spectrum is.
        const auto* params = point->CellParams().Member<k2200::VexelPointParams>();
        ASSERT_TRUE(params);
        k2200::k2200_item spectrumItem;
        k2200::make_default_measurement_item(spectrumItem);
        spectrumItem.id = 2;
        k2200::DataCellTypeParam& cell = spectrumItem.Cell().typeParam;
        cell = k2200::DataCellTypeParam::Default();
        cell.SetType(DataType::Spec, 0, true);
        cell.params = params->vel_spec;
        std::get<k2200::SpecParams>(cell.params).channel = 0;
        auto spectrum = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
        ASSERT_TRUE(spectrum);
        spectrum->SetItem(spectrumItem);
        ASSERT_TRUE(spectrum->OpenForAppend(dir_.Path().string()));

        engineset::measure_set(
            instrument_, {spectrum.get(), point.get()}, [](size_t i) { return i ? "point" : "spectrum"; },
            [&](SignalAnalysis::MeasEngine& engine) {
                if (!c.server) return;
                const auto& speeds = engine.ServerSpeedSources();
                ASSERT_EQ(speeds.count(1), 1u);
                auto* source = dynamic_cast<SignalAnalysis::ValueSpeedSource*>(speeds.at(1).get());
                ASSERT_TRUE(source);
                source->SetValue(c.set);
            });
        ASSERT_GE(spectrum->recordCount, 1);
        ASSERT_TRUE(spectrum->ReadRecord(spectrum->recordCount - 1));
        EXPECT_NEAR(spectrum->CurrentHeader().speed, peak, 0.005) << "the spectrum measurement";
        ASSERT_GE(point->recordCount, 1);
        ASSERT_TRUE(point->ReadRecord(point->recordCount - 1));
        const auto* vexel = dynamic_cast<const k2200::DataBufferVexel*>(point.get());
        ASSERT_TRUE(vexel);
        EXPECT_EQ(vexel->nodeValues.speed.status, 0u);
        EXPECT_NEAR(vexel->nodeValues.speed.value, c.speed, c.within);
        spectrum->Close();
        point->Close();
    }
}

} // namespace
} // namespace speedsourcestest
