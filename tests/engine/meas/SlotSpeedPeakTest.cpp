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

} // namespace
} // namespace speedsourcestest
