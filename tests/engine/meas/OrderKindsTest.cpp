// The order kinds measured by the engine's own factory, module, processing
// chain and processors from a generator's harmonics of a 16 Hz shaft with its
// tacho, each cell as a new measurement item of its type gets it: every
// range its Fmax list offers starts and stores readings without an error
// status, in g (the sensor's unit) and in mm/s, which integrates. The values
// are checked against the signal's definition: an order line is the RMS of
// its harmonic, a/sqrt(2) in g and a/sqrt(2) x 9806.65 / (2 pi f) in mm/s, and
// the resampled waveform in mm/s is the one in g integrated: each harmonic
// divided by 2 pi f, its phase 90 degrees behind (less the lead of the
// integrator's 1 Hz corner).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/LineBuffers.h"
#include "core/buffers/SignalBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/params/ParamsConditions.h"
#include "core/params/catalogue/ParamDstFrequencies.h"
#include "core/records/MeasHeader.h"
#include "core/records/ProjectItem.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"
#include "core/units/UnitTable.h"
#include "engine/devices/HwModul.h"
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

namespace orderkindstest {
namespace {

namespace fs = std::filesystem;
using k2200::DataType;
using SignalAnalysis::InstrumentEngineView;
using SignalAnalysis::MeasEngine;

constexpr double kSpeed = 16.0;       // Hz, the tacho's and the harmonics' base
constexpr double kSensitivity = 100;  // mV/g
constexpr double kGToMmPerS = 9806.65;
// The decimating and interpolating FIR stages pass 0.9993 each, the
// integrator's gain is within 1.5 % and the order values of the lowest ranges
// read up to 1.8 % low.
constexpr double kTolerance = 0.02;

// Harmonics of the first channel in g; the second channel carries half of each
// as a cosine (90 degrees ahead).
struct Harmonic {
    int order;
    double g;
};
constexpr Harmonic kHarmonics[] = {{1, 2.0}, {2, 1.0}, {3, 0.5}};

std::string Generators() {
    std::string sines, cosines;
    for (const Harmonic& h : kHarmonics) {
        const std::string f = std::to_string(h.order * kSpeed);
        sines += std::string(sines.empty() ? "" : ", ") + R"({"type": "sine", "ampl": )" +
                 std::to_string(h.g * kSensitivity) + R"(, "freq": )" + f + "}";
        cosines += std::string(cosines.empty() ? "" : ", ") + R"({"type": "cosine", "ampl": )" +
                   std::to_string(0.5 * h.g * kSensitivity) + R"(, "freq": )" + f + "}";
    }
    return R"({"AC1": {"type": "sum", "generators": [)" + sines + R"(]}, "AC2": {"type": "sum", "generators": [)" +
           cosines + R"(]}, "TACHO": {"type": "square", "ampl": 5000, "freq": )" + std::to_string(kSpeed) + "}}";
}

const k2200::Unit& G() {
    static const k2200::Unit u(k2200::kUnitG, 4);
    return u;
}
const k2200::Unit& MmPerS() {
    static const k2200::Unit u(k2200::kUnitMeterPerSecond, 5);  // prefix 5: milli
    return u;
}

// A new measurement item's cell of that type (channel 1, and 2 for the two
// channel kinds), in unit, over range fmax.
k2200::DataCellTypeParam NewCell(DataType type, const k2200::Unit& unit, float fmax) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    k2200::DataCellTypeParam cell = item.Cell().typeParam;
    cell.SetType(type, 0, true);
    const uint8_t first = 0, second = 1;
    cell.SetChannel1(&first);
    cell.SetChannel2(&second);
    cell.SetUnit(&unit);
    if (float* f = cell.GetFmax()) *f = fmax;
    return cell;
}

// The ranges the cell's Fmax parameter offers.
std::vector<float> OfferedRanges(DataType type) {
    k2200::DataCellTypeParam cell = NewCell(type, G(), 3200.0f);
    const auto conditions = std::make_shared<k2200::ParamsConditions>(k2200::params_conditions());
    for (const auto& p : cell.BuildParamList(conditions))
        if (const auto* fmax = dynamic_cast<const k2200::ParamDstLowpassOrdSpec*>(p.get()))
            return fmax->GetValueList();
    return {};
}

struct Measured {
    std::vector<std::unique_ptr<k2200::DataBuffer>> buffers;
    std::vector<std::string> errors;
    bool started = false;
};

// The cells measured together for one reading each; their buffers hold it.
Measured Measure(const std::vector<k2200::DataCellTypeParam>& cells, const fs::path& folder) {
    Measured out;
    fs::create_directories(folder);
    Instrument instrument;
    SourceSlot& slot = engineset::generator_slot(instrument, "orders.json", float(kSensitivity));
    for (k2200::PlaceOptions* o : {&slot.settings.pointOptions, &slot.active}) meas_settings::Trig(*o) = 0;
    uint32_t id = 1;
    for (const auto& cell : cells) {
        k2200::k2200_item item;
        k2200::make_default_measurement_item(item);
        item.id = id++;
        item.Cell().readingsPerStart = 1;
        item.Cell().typeParam = cell;
        auto b = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
        EXPECT_TRUE(b);
        if (!b) return out;
        b->SetItem(item);
        EXPECT_TRUE(b->OpenForAppend(folder.string()));
        out.buffers.push_back(std::move(b));
    }
    InstrumentEngineView view(instrument);
    MeasEngine engine(view);
    std::vector<std::string> warnings;
    EXPECT_TRUE(engine.Init(out.errors, "orders", nullptr));
    std::vector<k2200::DataBuffer*> all;
    for (auto& b : out.buffers) all.push_back(b.get());
    for (auto& b : out.buffers) {
        int32_t code = -1;
        EXPECT_TRUE(engine.AddMeas(b.get(), all, code, out.errors, warnings))
            << "cell " << b->ItemId() << " code " << code << ": " << (out.errors.empty() ? "" : out.errors.back());
    }
    EXPECT_TRUE(engine.EndInitialisation(out.errors, false)) << (out.errors.empty() ? "" : out.errors.back());
    out.started = engine.StartMeasuring();
    EXPECT_TRUE(testsupport::Eventually([&] { return !engine.IsThreadRunning(); })) << "the set did not end by itself";
    EXPECT_TRUE(engine.Close());
    for (auto& b : out.buffers) b->Close();
    return out;
}

// The expected RMS of harmonic h in unit.
double ExpectedRms(const Harmonic& h, const k2200::Unit& unit) {
    const double rms = h.g / std::sqrt(2.0);
    return &unit == &G() ? rms : rms * kGToMmPerS / (2 * M_PI * h.order * kSpeed);
}

// Line k of a record of n samples as a peak amplitude phasor (the record
// starts at a revolution).
std::complex<double> Line(const double* x, uint32_t n, uint32_t k) {
    std::complex<double> sum = 0.0;
    for (uint32_t i = 0; i < n; ++i) sum += x[i] * std::polar(1.0, -2 * M_PI * double(k) * i / n);
    return sum * (2.0 / n);
}

class OrderKinds : public ::testing::Test {
protected:
    void SetUp() override {
        settings.CoefficientsDir(K2200_COEFFICIENTS_DIR);
        playSpeed = 0;
        fs::create_directories(AppPaths::GeneratorDir());
        std::ofstream(fs::path(AppPaths::GeneratorDir()) / "orders.json") << Generators();
        signal_source_maker().Set(std::make_shared<Maker>());
    }
    void TearDown() override {
        signal_source_maker().Set(nullptr);
        playSpeed = playSpeedBefore;
    }

    class Maker : public SignalSourceMaker {
    public:
        std::unique_ptr<SignalSource> Make(SourceSlot&, bool, uint32_t) override {
            return std::make_unique<SignalSourceGenerator>();
        }
    };

    testsupport::AppLogCapture log;
    testsupport::SettingsScope settings;
    testsupport::TempDir dir;
    int32_t& playSpeed = InstrumentGlobals::Global().recPlaySpeed;
    const int32_t playSpeedBefore = playSpeed;
};

// Every kind in every offered range and in both units: one set per kind.
TEST_F(OrderKinds, EveryOfferedRangeMeasuresTheHarmonics) {
    const DataType kinds[] = {DataType::Orders,      DataType::Aps,           DataType::PhaseShift,
                              DataType::FilteredOrbit, DataType::OrderSpectrum, DataType::OrderTime,
                              DataType::OrderAnalyzer};
    for (const DataType kind : kinds) {
        SCOPED_TRACE("kind " + std::to_string(int(kind)));
        const std::vector<float> ranges = OfferedRanges(kind);
        ASSERT_FALSE(ranges.empty());
        std::vector<k2200::DataCellTypeParam> cells;
        std::vector<const k2200::Unit*> units;
        for (const float fmax : ranges)
            for (const k2200::Unit* unit : {&G(), &MmPerS()}) {
                // The analyser itself measures in the sensor's unit only.
                if (kind == DataType::OrderAnalyzer && unit != &G()) continue;
                cells.push_back(NewCell(kind, *unit, fmax));
                units.push_back(unit);
            }
        const Measured m = Measure(cells, dir.Path() / std::to_string(int(kind)));
        ASSERT_TRUE(m.started);
        for (size_t i = 0; i < cells.size(); ++i) {
            const k2200::DataBuffer& b = *m.buffers[i];
            float fmax = 0.0f;
            cells[i].GetFmax(fmax);
            const k2200::Unit& unit = *units[i];
            SCOPED_TRACE("fmax " + std::to_string(fmax) + " in " + unit.ToText());
            ASSERT_GE(b.recordCount, 1u);
            EXPECT_EQ(b.CurrentHeader().status, 0u);
            EXPECT_NEAR(b.CurrentHeader().speed, kSpeed, 0.01);
            // The harmonics the range holds clear of its edge, where the
            // band's low-pass takes its part.
            std::vector<Harmonic> inBand;
            for (const Harmonic& h : kHarmonics)
                if (h.order * kSpeed <= 0.8 * fmax) inBand.push_back(h);
            ASSERT_FALSE(inBand.empty());
            const Harmonic& first = inBand.front();
            uint32_t revolutions = 1;
            cells[i].GetResolution(revolutions);
            revolutions = std::max<uint32_t>(revolutions, 1);
            switch (kind) {
            case DataType::Orders: {
                const auto& o = dynamic_cast<const k2200::DataBufferOrda&>(b);
                for (const Harmonic& h : inBand)
                    EXPECT_NEAR(o.orderAmplitude[size_t(h.order)], ExpectedRms(h, unit), kTolerance * ExpectedRms(h, unit))
                        << "order " << h.order;
                break;
            }
            case DataType::Aps: {
                const auto& a = dynamic_cast<const k2200::DataBufferAps&>(b);
                EXPECT_NEAR(a.amplitude, ExpectedRms(first, unit), kTolerance * ExpectedRms(first, unit));
                break;
            }
            case DataType::PhaseShift: {
                // Channel 2 over channel 1: half the amplitude, 90 degrees apart.
                const auto& p = dynamic_cast<const k2200::DataBufferPhaseShift&>(b);
                EXPECT_NEAR(p.shift1, 0.5, 0.005);
                EXPECT_NEAR(std::fabs(p.shift2), 90.0, 1.0);
                break;
            }
            case DataType::FilteredOrbit: {
                const auto& f = dynamic_cast<const k2200::DataBufferFOrbit&>(b);
                EXPECT_NEAR(f.amplitude1[1], ExpectedRms(first, unit), kTolerance * ExpectedRms(first, unit));
                break;
            }
            case DataType::OrderSpectrum: {
                const auto& s = dynamic_cast<const k2200::DataBufferSpec&>(b);
                const uint32_t perOrder = std::max<uint32_t>(cells[i].GetLinesPerOrder(), 1);
                for (const Harmonic& h : inBand) {
                    const uint32_t line = uint32_t(h.order) * perOrder;
                    ASSERT_LT(line, b.CurrentHeader().valueCount);
                    EXPECT_NEAR(s.Spectrum()[line], ExpectedRms(h, unit), kTolerance * ExpectedRms(h, unit))
                        << "order " << h.order;
                }
                break;
            }
            case DataType::OrderTime:
            case DataType::OrderAnalyzer: {
                // The record holds whole revolutions: harmonic k lies on line k R.
                const auto& t = dynamic_cast<const k2200::DataBufferTime&>(b);
                const uint32_t n = std::min(b.CurrentHeader().valueCount, t.Allocated());
                ASSERT_GT(n, 0u);
                for (const Harmonic& h : inBand) {
                    const double peak = std::abs(Line(t.Samples(), n, uint32_t(h.order) * revolutions));
                    const double expected = ExpectedRms(h, unit) * std::sqrt(2.0);
                    EXPECT_NEAR(peak, expected, kTolerance * expected) << "order " << h.order;
                }
                break;
            }
            default:
                break;
            }
        }
    }
}

// The resampled waveform in mm/s is the one in g integrated: per harmonic the
// amplitude divided by 2 pi f (times 9806.65) and the phase 90 degrees behind.
TEST_F(OrderKinds, WaveformInMmPerSIsTheIntegratedAcceleration) {
    const Measured m = Measure({NewCell(DataType::OrderTime, G(), 3200.0f), NewCell(DataType::OrderTime, MmPerS(), 3200.0f)},
                               dir.Path() / "waveforms");
    ASSERT_TRUE(m.started);
    ASSERT_EQ(m.buffers.size(), 2u);
    const auto& accel = dynamic_cast<const k2200::DataBufferTime&>(*m.buffers[0]);
    const auto& velocity = dynamic_cast<const k2200::DataBufferTime&>(*m.buffers[1]);
    ASSERT_GE(accel.recordCount, 1u);
    ASSERT_GE(velocity.recordCount, 1u);
    uint32_t revolutions = 1;
    NewCell(DataType::OrderTime, G(), 3200.0f).GetResolution(revolutions);
    revolutions = std::max<uint32_t>(revolutions, 1);
    const uint32_t na = std::min(accel.CurrentHeader().valueCount, accel.Allocated());
    const uint32_t nv = std::min(velocity.CurrentHeader().valueCount, velocity.Allocated());
    ASSERT_GT(na, 0u);
    ASSERT_EQ(nv, na);
    for (const Harmonic& h : kHarmonics) {
        SCOPED_TRACE("order " + std::to_string(h.order));
        const uint32_t line = uint32_t(h.order) * revolutions;
        const std::complex<double> a = Line(accel.Samples(), na, line);
        const std::complex<double> v = Line(velocity.Samples(), nv, line);
        const double f = h.order * kSpeed;
        EXPECT_NEAR(std::abs(a), h.g, kTolerance * h.g);
        const double expected = h.g * kGToMmPerS / (2 * M_PI * f);
        // The integrating stage itself is within 0.05 %; the 1 Hz corner takes
        // well under 0.1 % at 16 Hz.
        EXPECT_NEAR(std::abs(v), expected, 0.002 * expected);
        // 90 degrees behind, as the integral is: the lead of the integrator's
        // 1 Hz corner (20 degrees at 16 Hz) is taken back with the path's
        // other filters.
        const double lag = std::arg(v / a) * 180.0 / M_PI;
        EXPECT_NEAR(lag, -90.0, 0.5);
    }
}

// The zoomed spectrum of channel 1 over 0-100 Hz: all three harmonics,
// order 1 the largest.
k2200::DataCellTypeParam ZoomCell(const k2200::Unit& unit) {
    k2200::DataCellTypeParam cell = NewCell(DataType::Spec, unit, 100.0f);
    const bool zoom = true;
    cell.SetTrueZoom(&zoom);
    const int32_t lines = 400;
    cell.SetLines(&lines);
    if (float* f = cell.GetFcenter()) *f = 50.0f;
    return cell;
}

// The phase difference b - a wrapped into (-180, 180].
double Turn(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

// A velocity lags its acceleration by 90 degrees in every order kind and in
// both angle conventions: with the rotation the lag reads -90, against it
// (the angles negated) +90. The order values read the sine of the
// generator's definition at the tacho's pulse (its cosine 90 degrees
// behind): -90 in g and -180 in mm/s with the rotation, negated against it.
TEST_F(OrderKinds, VelocityPhasesLagTheAccelerationInBothConventions) {
    for (const bool against : {false, true}) {
        SCOPED_TRACE(against ? "against the rotation" : "with the rotation");
        settings.DeviceModelKnown(against);
        const double lag = against ? 90.0 : -90.0;
        auto counted = [&](double withRotation) { return against ? -withRotation : withRotation; };
        const DataType kinds[] = {DataType::Orders, DataType::Aps, DataType::OrderSpectrum, DataType::OrderTime};
        std::vector<k2200::DataCellTypeParam> cells;
        for (const DataType kind : kinds)
            for (const k2200::Unit* unit : {&G(), &MmPerS()}) cells.push_back(NewCell(kind, *unit, 3200.0f));
        cells.push_back(ZoomCell(G()));
        cells.push_back(ZoomCell(MmPerS()));
        const Measured m = Measure(cells, dir.Path() / (against ? "against" : "with"));
        ASSERT_TRUE(m.started);
        ASSERT_EQ(m.buffers.size(), cells.size());
        for (const auto& b : m.buffers) ASSERT_GE(b->recordCount, 1u) << int(b->CellParams().type);
        for (size_t k = 0; k < std::size(kinds); ++k) {
            const k2200::DataBuffer& g = *m.buffers[2 * k];
            const k2200::DataBuffer& v = *m.buffers[2 * k + 1];
            EXPECT_EQ(g.CurrentHeader().IsPhaseAgainstRotation(), against);
            EXPECT_EQ(v.CurrentHeader().IsPhaseAgainstRotation(), against);
            SCOPED_TRACE("kind " + std::to_string(int(kinds[k])));
            for (const Harmonic& h : kHarmonics) {
                SCOPED_TRACE("order " + std::to_string(h.order));
                double pg = 0.0, pv = 0.0;
                switch (kinds[k]) {
                case DataType::Orders:
                    pg = dynamic_cast<const k2200::DataBufferOrda&>(g).orderPhase[size_t(h.order)];
                    pv = dynamic_cast<const k2200::DataBufferOrda&>(v).orderPhase[size_t(h.order)];
                    break;
                case DataType::Aps:
                    // The 1x vector: order 1 alone.
                    if (h.order != 1) continue;
                    pg = dynamic_cast<const k2200::DataBufferAps&>(g).phase;
                    pv = dynamic_cast<const k2200::DataBufferAps&>(v).phase;
                    break;
                case DataType::OrderSpectrum: {
                    const uint32_t line = uint32_t(h.order) * std::max<uint32_t>(cells[2 * k].GetLinesPerOrder(), 1);
                    pg = dynamic_cast<const k2200::DataBufferSpec&>(g).Spectrum2()[line];
                    pv = dynamic_cast<const k2200::DataBufferSpec&>(v).Spectrum2()[line];
                    break;
                }
                case DataType::OrderTime: {
                    // A waveform counts no angles: its integral lags by 90 in time.
                    uint32_t revolutions = 1;
                    cells[2 * k].GetResolution(revolutions);
                    const uint32_t line = uint32_t(h.order) * std::max<uint32_t>(revolutions, 1);
                    const auto& tg = dynamic_cast<const k2200::DataBufferTime&>(g);
                    const auto& tv = dynamic_cast<const k2200::DataBufferTime&>(v);
                    const uint32_t n = std::min(g.CurrentHeader().valueCount, tg.Allocated());
                    ASSERT_EQ(std::min(v.CurrentHeader().valueCount, tv.Allocated()), n);
                    EXPECT_NEAR(std::arg(Line(tv.Samples(), n, line) / Line(tg.Samples(), n, line)) * 180 / M_PI, -90.0,
                                0.5);
                    continue;
                }
                default:
                    continue;
                }
                EXPECT_NEAR(Turn(pg, pv), lag, 0.5) << "g " << pg << ", mm/s " << pv;
                EXPECT_NEAR(Turn(counted(-90.0), pg), 0.0, 1.0) << "g " << pg;
                EXPECT_NEAR(Turn(counted(-180.0), pv), 0.0, 1.0) << "mm/s " << pv;
            }
        }
        // The zoom's lines start at its frames, not at a pulse: only the turn
        // between the units counts, on the harmonic's line.
        const auto& zg = dynamic_cast<const k2200::DataBufferSpec&>(*m.buffers[2 * std::size(kinds)]);
        const auto& zv = dynamic_cast<const k2200::DataBufferSpec&>(*m.buffers[2 * std::size(kinds) + 1]);
        const uint32_t n = zg.CurrentHeader().valueCount;
        ASSERT_GT(n, 0u);
        ASSERT_EQ(zv.CurrentHeader().valueCount, n);
        const uint32_t peak = uint32_t(std::max_element(zg.Spectrum(), zg.Spectrum() + n) - zg.Spectrum());
        EXPECT_NEAR(zg.Spectrum()[peak], ExpectedRms(kHarmonics[0], G()), kTolerance * ExpectedRms(kHarmonics[0], G()));
        EXPECT_NEAR(Turn(zg.Spectrum2()[peak], zv.Spectrum2()[peak]), lag, 0.5)
            << "g " << zg.Spectrum2()[peak] << ", mm/s " << zv.Spectrum2()[peak];
    }
}

} // namespace
} // namespace orderkindstest
