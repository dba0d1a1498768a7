// Readings in velocity from accelerometers, measured as the program measures
// them: cells made as the analyser's new measurement makes them, the engine's
// own set-up (which sets the chains' integrating corners), module, processors
// and a generator's sines. Every reading is compared with the value of the
// signal's definition: a sine of a g at f Hz has the velocity
// a x 9806.65 / (2 pi f) mm/s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
#include "engine/devices/SourceFactory.h"
#include "engine/generators/SignalSourceGenerator.h"
#include "engine/meas/HwModulAdapter.h"
#include "engine/meas/MeasEngine.h"
#include "settings/instrument/Instrument.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/InstrumentGlobals.h"
#include "tests/engine/meas/EngineSet.h"
#include "tests/processing/SettingsScope.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Eventually.h"

namespace integratedtest {
namespace {

namespace fs = std::filesystem;
using k2200::DataType;
using SignalAnalysis::InstrumentEngineView;
using SignalAnalysis::MeasEngine;

constexpr double kPi = std::numbers::pi;
constexpr double kMmPerS2PerG = 9806.65;
// The generator's values are millivolts; the accelerometers give 100 mV/g.
constexpr double kMvPerG = 100.0;

// Velocity amplitude in mm/s of a sine of `g` g at f Hz.
double velocity(double g, double f) { return g * kMmPerS2PerG / (2 * kPi * f); }

// AC1: 10 g at 100 Hz; AC2: 5 g at each of the spectrum's frequencies; AC3:
// 5 g at 25 Hz and 3 g at 75 Hz; AC4: 10 g at 128 Hz.
const double kSpectrumTones[] = {20, 50, 100, 200, 500, 760};

std::string Generators() {
    auto sine = [](double g, double f) {
        return "{\"type\": \"sine\", \"ampl\": " + std::to_string(g * kMvPerG) + ", \"freq\": " + std::to_string(f) +
               "}";
    };
    std::string tones;
    for (double f : kSpectrumTones) tones += (tones.empty() ? "" : ", ") + sine(5, f);
    return "{\"AC1\": " + sine(10, 100) + ", \"AC2\": {\"type\": \"sum\", \"generators\": [" + tones +
           "]}, \"AC3\": {\"type\": \"sum\", \"generators\": [" + sine(5, 25) + ", " + sine(3, 75) + "]}, \"AC4\": " + sine(10, 128) + "}";
}

// Unit prefixes: 4 none, 5 milli.
const k2200::Unit kMmPerS(k2200::kUnitMeterPerSecond, 5);
const k2200::Unit kG(k2200::kUnitG, 4);

// A new measurement of the analyser, turned into type `type` on `channel`
// in `unit`, one reading per start.
std::unique_ptr<k2200::DataBuffer> NewMeasurement(DataType type, uint8_t channel, const k2200::Unit& unit,
                                                  uint32_t id, void (*adjust)(k2200::DataCellTypeParam&) = nullptr) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.Cell().readingsPerStart = 1;
    k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    if (uint8_t* ch = cell.GetChannel()) *ch = channel;
    if (k2200::Unit* u = cell.GetUnit()) *u = unit;
    if (adjust) adjust(cell);
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

class IntegratedReadings : public ::testing::Test {
protected:
    IntegratedReadings() {
        settings_.CoefficientsDir(K2200_COEFFICIENTS_DIR);
        playSpeedBefore_ = InstrumentGlobals::Global().recPlaySpeed;
        InstrumentGlobals::Global().recPlaySpeed = 0;  // blocks as fast as they come
        fs::create_directories(AppPaths::GeneratorDir());
        std::ofstream(fs::path(AppPaths::GeneratorDir()) / "tones.json") << Generators();
        signal_source_maker().Set(std::make_shared<engineset::GeneratorMaker>());
        engineset::generator_slot(instrument_, "tones.json", float(kMvPerG));
    }
    ~IntegratedReadings() override {
        signal_source_maker().Set(nullptr);
        InstrumentGlobals::Global().recPlaySpeed = playSpeedBefore_;
    }

    // Measures the set to its end; false with the first error.
    ::testing::AssertionResult Measure(const std::vector<k2200::DataBuffer*>& set) {
        InstrumentEngineView view(instrument_);
        MeasEngine engine(view);
        std::vector<std::string> errors, warnings;
        if (!engine.Init(errors, "set", nullptr)) return ::testing::AssertionFailure() << "init";
        for (k2200::DataBuffer* b : set) {
            int32_t code = -1;
            if (!engine.AddMeas(b, set, code, errors, warnings))
                return ::testing::AssertionFailure() << "add: " << (errors.empty() ? "" : errors.back());
        }
        if (!engine.EndInitialisation(errors, false) || !engine.StartMeasuring())
            return ::testing::AssertionFailure() << "start: " << (errors.empty() ? "" : errors.back());
        const bool ended = testsupport::Eventually([&] { return !engine.IsThreadRunning(); });
        engine.Close();
        if (!ended) return ::testing::AssertionFailure() << "the set did not end by itself";
        for (k2200::DataBuffer* b : set)
            if (b->recordCount < 1) return ::testing::AssertionFailure() << "no reading of " << b->ItemId();
        return ::testing::AssertionSuccess();
    }

    testsupport::AppLogCapture log_;
    testsupport::SettingsScope settings_;
    testsupport::TempDir dir_;
    Instrument instrument_;
    int32_t playSpeedBefore_ = 0;
};

// 10 g at 100 Hz lies in the 125 Hz band of a 1/1 octave spectrum of 16 to
// 16000 Hz (10 g at 128 Hz near its middle): in mm/s the band holds the
// velocity's RMS, in g the acceleration's, and the two differ by the
// integration's 2 pi f. The band filter's own shape passes 100 Hz 2.3 % low.
// A band level is the mean square over 1/8 s, which holds whole periods of
// both tones: no part period weighs the sine and the cosine differently.
TEST_F(IntegratedReadings, OctaveBandsInVelocity) {
    struct Case {
        uint8_t channel;
        double f;
        double shape;  // the band filter's share at f
    } cases[] = {{0, 100, 0.03}, {3, 128, 0.005}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.f) + " Hz");
        auto vel = NewMeasurement(DataType::OctaveSpectrum, c.channel, kMmPerS, 1);
        auto acc = NewMeasurement(DataType::OctaveSpectrum, c.channel, kG, 2);
        ASSERT_TRUE(vel && acc);
        ASSERT_TRUE(Measure({vel.get(), acc.get()}));
        ASSERT_EQ(vel->GetSignalLength(), 11u);
        const double* v = vel->GetSignalData();
        const double* a = acc->GetSignalData();
        const int band125 = 3;  // 16, 31.5, 63, 125 Hz
        EXPECT_NEAR(a[band125] / (10 / std::sqrt(2.0)), 1.0, c.shape) << a[band125] << " g";
        EXPECT_NEAR(v[band125] / (velocity(10, c.f) / std::sqrt(2.0)), 1.0, c.shape) << v[band125] << " mm/s";
        EXPECT_NEAR(v[band125] / (a[band125] * kMmPerS2PerG / (2 * kPi * c.f)), 1.0, 0.002);
        // The other bands hold the band filters' leakage only, in velocity too.
        for (int b = 0; b < 11; ++b)
            if (b != band125) {
                EXPECT_LT(v[b], 0.2 * v[band125]) << "band " << b;
            }
    }
}

// The velocity spectrum's lines at 20 to 760 Hz and the waveform's RMS read the
// velocity of their sines within 0.2 % of the acceleration beside them over
// 2 pi f, and within 1 % of the signal's velocity: each decimation by 2 on
// the way to the cell's rate passes 0.9993 of the signal (the rate filters'
// DC gain) within 0.012 dB, and they pass the acceleration the same.
TEST_F(IntegratedReadings, VelocitySpectrumAndWaveform) {
    const auto band = [](k2200::DataCellTypeParam& c) {
        *c.GetFmax() = 800;
        *c.GetLines() = 800;  // 1 Hz: every tone on a line
        *c.GetFmin() = 2;
    };
    const auto record = [](k2200::DataCellTypeParam& c) {
        *c.GetFmax() = 800;
        *c.GetNumSamples() = 8192;  // 4 s at 2048 Hz: whole periods of both tones
    };
    auto spec = NewMeasurement(DataType::Spec, 1, kMmPerS, 1, band);
    auto specAcc = NewMeasurement(DataType::Spec, 1, kG, 2, band);
    auto wave = NewMeasurement(DataType::Time, 2, kMmPerS, 3, record);
    auto waveAcc = NewMeasurement(DataType::Time, 2, kG, 4, record);
    ASSERT_TRUE(spec && specAcc && wave && waveAcc);
    ASSERT_TRUE(Measure({spec.get(), specAcc.get(), wave.get(), waveAcc.get()}));
    ASSERT_EQ(spec->GetSignalLength(), 801u);
    ASSERT_EQ(spec->GetLineSpacing(), 1.0);
    // Lines hold RMS values.
    const double* lines = spec->GetSignalData();
    const double* linesAcc = specAcc->GetSignalData();
    for (double f : kSpectrumTones) {
        const size_t k = size_t(f);
        // The band's 10-pole low-pass at 800 Hz (bilinear) takes 1.7 % at 760 Hz.
        const double lowPass = 1 / std::sqrt(1 + std::pow(std::tan(kPi * f / 2048) / std::tan(kPi * 800 / 2048), 20));
        const double want = velocity(5, f) / std::sqrt(2.0) * lowPass;
        EXPECT_NEAR(lines[k] / want, 1.0, 0.01) << f << " Hz: " << lines[k] << " mm/s for " << want;
        EXPECT_NEAR(lines[k] / (linesAcc[k] * kMmPerS2PerG / (2 * kPi * f)), 1.0, 0.002)
            << f << " Hz: " << lines[k] << " mm/s beside " << linesAcc[k] << " g";
    }
    const auto rms = [](const k2200::DataBuffer& b) {
        double sum = 0;
        for (uint32_t i = 0; i < b.GetSignalLength(); ++i) sum += b.GetSignalData()[i] * b.GetSignalData()[i];
        return std::sqrt(sum / b.GetSignalLength());
    };
    ASSERT_EQ(wave->GetSignalLength(), 8192u);
    const double want = std::hypot(velocity(5, 25), velocity(3, 75)) / std::sqrt(2.0);
    // Of the acceleration's RMS, the share of each tone over its 2 pi f.
    const double accRms = rms(*waveAcc);
    const double fromAcc = accRms / std::hypot(5, 3) * std::hypot(velocity(5, 25), velocity(3, 75));
    EXPECT_NEAR(rms(*wave) / want, 1.0, 0.01) << rms(*wave) << " mm/s RMS for " << want;
    EXPECT_NEAR(rms(*wave) / fromAcc, 1.0, 0.002) << rms(*wave) << " mm/s RMS beside " << accRms << " g";
}

// A velocity spectrum from 0 Hz cannot integrate: the set-up refuses it.
TEST_F(IntegratedReadings, VelocitySpectrumFromZeroIsRefused) {
    auto spec = NewMeasurement(DataType::Spec, 1, kMmPerS, 1, [](k2200::DataCellTypeParam& c) { *c.GetFmin() = 0; });
    ASSERT_TRUE(spec);
    InstrumentEngineView view(instrument_);
    MeasEngine engine(view);
    std::vector<std::string> errors, warnings;
    ASSERT_TRUE(engine.Init(errors, "set", nullptr));
    int32_t code = -1;
    EXPECT_FALSE(engine.AddMeas(spec.get(), {spec.get()}, code, errors, warnings));
    EXPECT_NE(std::find(errors.begin(), errors.end(), "integration is not valid for Fmin 0"), errors.end())
        << (errors.empty() ? "no error" : errors.back());
}

} // namespace
} // namespace integratedtest
