// Envelope (demodulation) and TOLM cells measured the way the program
// measures them: each cell made as the analyser makes a new measurement of
// that type (the default item, its type changed under the instrument's
// conditions), then the engine's factory, module, chain and processors over a
// generator's signal. The stored lines and values are checked against the
// envelope of the band-passed signal computed from its definition
// (tests/data/engine/make_envelope_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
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

namespace envelopetest {
namespace {

namespace fs = std::filesystem;
using k2200::DataType;

// 2 (1 + 0.5 sin(2 pi f t)) sin(2 pi 3000 t): a carrier modulated at f.
std::string Modulated(int f) {
    return R"({"AC1": {"type": "mul", "generators": [{"type": "sine", "ampl": 2, "freq": 3000},
           {"type": "sine", "ampl": 0.5, "offset": 1, "freq": )" +
           std::to_string(f) + "}]}}";
}

// Running speed of 1.0 at 25 Hz beside a small resonance at 5 kHz modulated
// at 80 Hz (a bearing fault).
const char* const kBearing = R"({"AC1": {"type": "sum", "generators": [{"type": "sine", "ampl": 1, "freq": 25},
    {"type": "mul", "generators": [{"type": "sine", "ampl": 0.03, "freq": 5000},
                                   {"type": "sine", "ampl": 0.4, "offset": 1, "freq": 80}]}]}})";

// A 2 Hz drift of 1.0 with 0.1 at 50 Hz.
const char* const kDrift = R"({"AC1": {"type": "sum", "generators": [{"type": "sine", "ampl": 1, "freq": 2},
    {"type": "sine", "ampl": 0.1, "freq": 50}]}})";

class EnvelopeCells : public ::testing::Test {
protected:
    EnvelopeCells() : ref_("engine/envelope.txt") {
        settings_.CoefficientsDir(K2200_COEFFICIENTS_DIR);
        playSpeed_ = InstrumentGlobals::Global().recPlaySpeed;
        InstrumentGlobals::Global().recPlaySpeed = 0;
        fs::create_directories(AppPaths::GeneratorDir());
        signal_source_maker().Set(std::make_shared<engineset::GeneratorMaker>());
        engineset::generator_slot(instrument_, "envelope.json", 1.0f);  // the generator's values in g
    }
    ~EnvelopeCells() override {
        signal_source_maker().Set(nullptr);
        InstrumentGlobals::Global().recPlaySpeed = playSpeed_;
    }

    // A new measurement of that type with its defaults, on channel 1.
    k2200::DataCellTypeParam NewCell(DataType type) {
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        k2200::DataCellTypeParam cell = item.Cell().typeParam;
        cell.ChangeType(type, instrument_.CreateParamsConditions(false), true);
        return cell;
    }

    // Measures one reading of each cell over the generator; the buffers after
    // the run, in the order of the cells.
    std::vector<std::unique_ptr<k2200::DataBuffer>> Measure(const std::string& generator,
                                                             const std::vector<k2200::DataCellTypeParam>& cells) {
        {
            std::ofstream file(fs::path(AppPaths::GeneratorDir()) / "envelope.json");
            file << generator;
        }
        std::vector<std::unique_ptr<k2200::DataBuffer>> set;
        uint32_t id = 1;
        for (const k2200::DataCellTypeParam& cell : cells) {
            k2200::k2200_item item;
            k2200::make_default_measurement_item(item);
            item.id = id++;
            item.Cell().typeParam = cell;
            auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
            if (!buffer) {
                ADD_FAILURE() << "no buffer for type " << int(cell.type);
                return {};
            }
            buffer->SetItem(item);
            const fs::path folder = dir_.Path() / std::to_string(runs_);
            fs::create_directories(folder);
            EXPECT_TRUE(buffer->OpenForAppend(folder.string()));
            set.push_back(std::move(buffer));
        }
        ++runs_;
        std::vector<k2200::DataBuffer*> all;
        for (auto& b : set) all.push_back(b.get());
        engineset::measure_set(instrument_, all,
                               [&all](size_t i) { return "type " + std::to_string(int(all[i]->CellParams().type)); });
        for (auto& b : set) EXPECT_GE(b->recordCount, 1) << "type " << int(b->CellParams().type);
        return set;
    }

    static const k2200::DataBufferSpec& Lines(const std::unique_ptr<k2200::DataBuffer>& b) {
        return dynamic_cast<const k2200::DataBufferSpec&>(*b);
    }
    // The line at f Hz of a spectrum cell.
    static double LineAt(const std::unique_ptr<k2200::DataBuffer>& b, double f) {
        const k2200::DataBufferSpec& s = Lines(b);
        const uint32_t k = uint32_t(std::lround(f / s.lineAxis.step));
        EXPECT_LT(k, s.LineCount());
        return k < s.LineCount() ? s.Spectrum()[k] : 0.0;
    }
    // The frequency of the largest line above the lowest three.
    static double Peak(const std::unique_ptr<k2200::DataBuffer>& b) {
        const k2200::DataBufferSpec& s = Lines(b);
        uint32_t best = 3;
        for (uint32_t k = 3; k < s.LineCount(); ++k)
            if (s.Spectrum()[k] > s.Spectrum()[best]) best = k;
        return best * s.lineAxis.step;
    }

    testsupport::AppLogCapture log_;
    testsupport::SettingsScope settings_;
    testsupport::TempDir dir_;
    testsupport::ReferenceData ref_;
    Instrument instrument_;
    int32_t playSpeed_ = 0;
    int runs_ = 0;
};

// A g-demod spectrum with its defaults (DEMOD 500-25600 Hz, range 1600 Hz,
// 1600 lines) shows the modulation on the line of its frequency with the
// envelope's RMS, the mean on line 0; with the DEMOD band up to 3200 Hz too.
TEST_F(EnvelopeCells, TheEnvelopeLinesStandAtTheModulationFrequency) {
    for (int f : {5, 37, 150, 600}) {
        SCOPED_TRACE(f);
        std::vector<k2200::DataCellTypeParam> cells{NewCell(DataType::DemodSpec)};
        ASSERT_EQ(*cells[0].GetLines(), 1600);
        ASSERT_EQ(*cells[0].GetDemodFmin(), 500.0f);
        ASSERT_EQ(*cells[0].GetDemodFmax(), 25600.0f);
        if (f == 37) {
            cells.push_back(cells[0]);
            *cells[1].GetDemodFmax() = 3200.0f;
        }
        const auto set = Measure(Modulated(f), cells);
        ASSERT_EQ(set.size(), cells.size());
        const auto& want = ref_["am_" + std::to_string(f)];
        EXPECT_DOUBLE_EQ(Lines(set[0]).lineAxis.step, 1.0);
        EXPECT_EQ(Peak(set[0]), f);
        EXPECT_NEAR(LineAt(set[0], f), want[1], 0.01 * want[1]);
        EXPECT_NEAR(Lines(set[0]).Spectrum()[0], want[0], 0.01 * want[0]);
        if (f == 37) {
            const auto& at8192 = ref_["am_37_at_8192"];
            EXPECT_EQ(Peak(set[1]), 37);
            EXPECT_NEAR(LineAt(set[1], 37), at8192[1], 0.01 * at8192[1]);
            EXPECT_NEAR(Lines(set[1]).Spectrum()[0], at8192[0], 0.01 * at8192[0]);
        }
    }
}

// The DEMOD fmin keeps running-speed vibration out of the envelope of every
// demodulation cell: overall (12), spectrum (13), time (14) and the TOLM
// overall (51).
TEST_F(EnvelopeCells, TheDemodBandKeepsRunningSpeedOut) {
    std::vector<k2200::DataCellTypeParam> cells{NewCell(DataType::DemodWideband), NewCell(DataType::DemodSpec),
                                                NewCell(DataType::DemodTime), NewCell(DataType::TolmDemodOverall)};
    ASSERT_EQ(*cells[0].GetDemodFmin(), 500.0f);
    ASSERT_EQ(*cells[2].GetDemodFmin(), 500.0f);
    *cells[3].GetDemodFmin() = 500.0f;
    const auto set = Measure(kBearing, cells);
    ASSERT_EQ(set.size(), cells.size());
    const auto& want = ref_["bearing"];  // mean, RMS, line at 80 Hz, line at 50 Hz

    const auto& overall = dynamic_cast<const k2200::DataBufferStatic&>(*set[0]);
    EXPECT_NEAR(overall.value, want[1], 0.03 * want[1]);

    EXPECT_NEAR(LineAt(set[1], 80), want[2], 0.03 * want[2]);
    EXPECT_NEAR(Lines(set[1]).Spectrum()[0], want[0], 0.03 * want[0]);
    EXPECT_LT(LineAt(set[1], 50), 0.05 * want[2]) << "a line of the running speed";
    EXPECT_EQ(Peak(set[1]), 80);

    const auto& time = dynamic_cast<const k2200::DataBufferTime&>(*set[2]);
    ASSERT_EQ(time.Allocated(), 4096u);
    const double mean = std::accumulate(time.Samples(), time.Samples() + time.Allocated(), 0.0) / time.Allocated();
    EXPECT_NEAR(mean, want[0], 0.05 * want[0]);

    const auto& tolm = dynamic_cast<const k2200::DataBufferStatic&>(*set[3]);
    const double tolmWant = ref_["bearing_tolm"][0];
    EXPECT_NEAR(tolm.value, tolmWant, 0.05 * tolmWant);
}

// The TOLM spectrum (48) and overall (50) apply the TOLM high-pass: a 2 Hz
// drift under a 10 Hz fmin is gone, the 50 Hz line and the RMS remain.
TEST_F(EnvelopeCells, TheTolmHighPassTakesTheDriftOut) {
    std::vector<k2200::DataCellTypeParam> cells{NewCell(DataType::TolmSpec), NewCell(DataType::TolmOverall)};
    for (k2200::DataCellTypeParam& c : cells) {
        ASSERT_TRUE(c.GetTolmFmin());
        *c.GetTolmFmin() = 10.0f;
        ASSERT_EQ(*c.GetTolmFs(), 1024.0f);
    }
    const auto set = Measure(kDrift, cells);
    ASSERT_EQ(set.size(), cells.size());
    const auto& want = ref_["drift"];  // RMS, line at 50 Hz

    EXPECT_DOUBLE_EQ(Lines(set[0]).lineAxis.step, 0.25);
    EXPECT_NEAR(LineAt(set[0], 50), want[1], 0.02 * want[1]);
    EXPECT_LT(LineAt(set[0], 2), 0.05 * want[1]) << "the drift";
    EXPECT_EQ(Peak(set[0]), 50);

    const auto& overall = dynamic_cast<const k2200::DataBufferStatic&>(*set[1]);
    EXPECT_NEAR(overall.value, want[0], 0.02 * want[0]);
}

} // namespace
} // namespace envelopetest
