/*
 * Rates a motor from the spectra of its currents. A main spectrum processor, one or three phase
 * processors and, for three phases, the phase-shift processors work as a group: InUse lists them,
 * and attaching, starting and the blocks are passed on to each. Once all have finished a reading,
 * Evaluate takes the spectra from the Mca buffer's sub-buffers, measures powers, distortion and
 * marker lines, and stores currents and indices as one record. McaLevels keeps its own copy of a
 * spectrum, so measuring needs no buffer lock.
 */
#include "processing/processors/DataProcessorMca.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/buffers/LineBuffers.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/SpeedCheckSettings.h"
#include "processing/processors/DataProcessorAps.h"
#include "processing/lines/ProcNoiseLevel.h"

namespace SignalAnalysis {

using k2200::MeasStatus;

namespace {

// The first marker of a kind in a list; 0 when absent.
double marker_of_kind(const k2200::McsaMarkerList* list, int32_t kind, bool* found = nullptr) {
    // The flag tells an absent marker from one whose frequency is 0.
    if (found) *found = false;
    if (!list) return 0.0;
    for (const k2200::McsaMarker& m : list->markers)
        if (m.kind == kind) {
            if (found) *found = true;
            return m.frequency;
        }
    return 0.0;
}

// Clears the bit as well as setting it, so a condition that has gone does not stay in the status
// from an earlier reading.
void set_bit(uint32_t& status, MeasStatus bit, bool on) {
    if (on)
        status |= bit;
    else
        status &= ~bit;
}

} // namespace

// ---- band measures -------------------------------------------------------------------------

McaLevels::McaLevels(std::vector<double> lines, double firstLineFrequency, double spacing, double enbw)
    : lines_(std::move(lines)), enbw_(enbw > 0 ? enbw : 1.0) {
    axis_.abscissa.start = firstLineFrequency;
    axis_.abscissa.step = spacing > 0 ? spacing : 1.0;
    axis_.minIndex = 0;
    // This is -1 for an empty spectrum, which is why each measure tests for lines before it uses
    // the axis.
    axis_.maxIndex = int32_t(lines_.size()) - 1;
    axis_.length = int32_t(lines_.size());
}

double McaLevels::PowerAt(double f, int32_t w) const {
    if (lines_.empty()) return 0.0;
    return Signal().BandPowerLinesSafe(f, w);
}

double McaLevels::TotalPower() const { return lines_.empty() ? 0.0 : Signal().TotalPower(); }

// With n = 3 and powers of 100 at f, 4 at 2f and 5 at 3f, the result is sqrt(9) / sqrt(100) = 0.3.
double McaLevels::Distortion(double f, int32_t n) const {
    if (lines_.empty() || !(f > 0)) return 0.0;
    const SpectrumSignal signal = Signal();
    double fundamental = 0.0;
    try {
        fundamental = signal.BandPowerLines(f, 1);
    } catch (const std::out_of_range&) {
        // Without a fundamental there is nothing to relate the harmonics to, so the distortion is
        // 0.
        return 0.0;
    }
    if (!(fundamental > 0)) return 0.0;
    double sum = 0.0;
    for (int32_t k = 2; k <= n; ++k) {
        try {
            sum += signal.BandPowerLines(k * f, 1);
        } catch (const std::out_of_range&) {
            // Harmonics rise with k, so once one is outside the spectrum the later ones are too.
            break;
        }
    }
    return std::sqrt(sum) / std::sqrt(fundamental);
}

bool McaLevels::HasPeak(double f, double reference, double factor) const {
    if (lines_.empty()) return false;
    return Signal().HasDrop(f, reference, factor);
}

// ---- the index scale -----------------------------------------------------------------------

uint8_t DataProcessorMca::MapIndex(double x) {
    // NaN fails every comparison below and would reach the conversion to int, which is undefined
    // for it.
    if (std::isnan(x)) return 0;
    if (x > 255.5) return 255;
    if (x < 0) return 1;
    // Rounds half up, then lifts 0 to 1: 84.5 gives 85, while 0.3 rounds to 0 and is returned as
    // 1.
    const auto r = static_cast<int>(x + 0.5);
    return uint8_t(r <= 1 ? 1 : r);
}

// A straight line through 85 at B and 170 at A. With B = -60 and A = -50, k is 8.5, and a sideband
// at -52 dB gives -442 + 170 + 425 = 153. Evaluate passes Ls = 0 when no sideband stands out,
// which gives 1.
uint8_t DataProcessorMca::SidebandIndex(double L0, double Ls, double B, double A) {
    if (!(L0 > 0) || !(Ls > 0) || B == A) return 1;
    const double R = 20.0 * std::log10(Ls / L0);
    const double k = -85.0 / (B - A);
    return MapIndex(k * R + 170.0 - k * A);
}

// Each phase's distance from the mean is divided by that phase's own current, and the largest
// ratio counts. Currents of 10, 10 and 10.3 have the mean 10.1; the third gives 0.2 / 10.3 =
// 0.0194, and 2125 times that is index 41.
uint8_t DataProcessorMca::ImbalanceIndex(const std::array<double, 3>& I) {
    if (I[0] == 0 && I[1] == 0 && I[2] == 0) return 0;
    for (double i : I)
        if (!std::isfinite(i)) return 0;
    const double mean = (I[0] + I[1] + I[2]) / 3.0;
    double J = 0.0;
    for (double i : I) {
        // A phase without current among others: full imbalance.
        if (i == 0) return 255;
        J = std::max(J, std::fabs(i - mean) / i);
    }
    return MapIndex(2125.0 * J);
}

uint8_t DataProcessorMca::NoiseIndex(double J) {
    // Keeps zero, negative and NaN ratios away from the logarithm.
    if (!(J > 0) || !std::isfinite(J)) return 0;
    // The factor is 85 per 15 dB, so 15 dB over the noise gives 85 and 30 dB gives 170. A line
    // below the noise has a negative level and gives 1.
    return MapIndex((85.0 / (30.0 - 15.0)) * 20.0 * std::log10(J));
}

// ---- set-up ---------------------------------------------------------------------------------

DataProcessorMca::DataProcessorMca(PhaseShiftFactory phaseShifts) : phaseShiftFactory(std::move(phaseShifts)) {
    // After this the factory is never empty. It may still return null, which Prepare treats as a
    // failed set-up.
    if (!phaseShiftFactory) phaseShiftFactory = [] { return std::make_unique<DataProcessorPhaseShift>(); };
}

DataProcessorMca::~DataProcessorMca() = default;

// Built anew for each call, because the number of phases is known only after Prepare. The pointers
// refer to members of this object and must not be deleted.
std::vector<DataProcessor*> DataProcessorMca::InUse() {
    std::vector<DataProcessor*> out{&main};
    for (int i = 0; i < phases; ++i) out.push_back(&phase[i]);
    if (phases == 3)
        for (auto& p : phaseShift)
            if (p) out.push_back(p.get());
    return out;
}

bool DataProcessorMca::Prepare(k2200::DataBuffer* buf, int* errorCode, Errors& errors, Errors* warnings) {
    mcaBuffer = BufferAs<k2200::DataBufferMca>(buf, errors);
    if (!mcaBuffer) return false;
    k2200::McsaParams params;
    const bool hasParams = buf->CellParams().GetMcsaParams(params);
    // A cell without these parameters is measured as three-phase.
    phases = (!hasParams || params.threephase) ? 3 : 1;
    // Line frequency and speed come from the cell when they are above 0, otherwise from the
    // defaults.
    const double lineFrequency = hasParams && params.lineFreq > 0 ? double(params.lineFreq) : slotLineFrequency;
    const double speed = hasParams && params.speedFreq > 0 ? double(params.speedFreq) : defaultSpeed;
    header.mcaValue = float(lineFrequency);
    header.speed = speed;
    // AfterBlock and Evaluate later read the speeds and validity flags of this analysis.
    mcaBuffer->Analyse(lineFrequency, speed);

    if (!main.Init(mcaBuffer->GetMainBuffer(), 0, errorCode, errors, warnings, naming)) return false;
    const uint8_t* firstChannel = buf->CellParams().GetChannel();
    for (int i = 0; i < phases; ++i) {
        k2200::DataBuffer* channel = mcaBuffer->GetChannelBuffer(i);
        if (!phase[i].Init(channel, 0, errorCode, errors, warnings, naming)) return false;
        {
            std::lock_guard<std::recursive_mutex> guard(channel->Mutex());
            auto check = std::make_unique<k2200::SpeedCheckSettings>();
            check->on = 1;
            // The check uses the cell's first channel, or the one in the parameters when the cell
            // gives no channel list.
            check->channel = firstChannel ? *firstChannel : params.channel;
            check->expectedSpeed = 0.0;
            check->tolerancePercent = 100;
            check->resolution = 2.0;
            channel->Item().Cell().speedCheck = std::move(check);
        }
        if (phases == 3 && phaseShiftFactory) {
            k2200::DataBuffer* shift = mcaBuffer->GetPhaseBuffer(i);
            {
                std::lock_guard<std::recursive_mutex> guard(shift->Mutex());
                // The line frequency has to be in the cell before Init below is handed this
                // buffer.
                if (double* f = shift->Item().Cell().typeParam.GetFrequency()) *f = lineFrequency;
            }
            phaseShift[i] = phaseShiftFactory();
            // Only the standard phase-shift processor takes a source unit; another type from the
            // factory is left as it is. Null passes through the cast and fails at the test below.
            if (auto* ps = dynamic_cast<DataProcessorPhaseShift*>(phaseShift[i].get()))
                if (const k2200::Unit* u = channel->CellParams().GetUnit()) ps->SetSourceUnit(*u);
            if (!phaseShift[i] || !phaseShift[i]->Init(shift, 0, errorCode, errors, warnings, naming)) return false;
        }
    }
    return true;
}

// A reading waits for every member: one that cannot attach would hold the
// measurement without a reading for ever, so it fails the set-up instead.
bool DataProcessorMca::AttachToModul(HwModul* m, int* errorCode, Errors& errors, int flag) {
    // The loop goes on after a failure, so the remaining members are still tried and can add their
    // errors.
    bool all = true;
    for (DataProcessor* p : InUse())
        if (!p->Attach(m, errorCode, errors, flag)) all = false;
    return all;
}

void DataProcessorMca::FreeBuffers() {
    main.FreeBuffers();
    // Covers all three phases whatever the present count, so members left from a three-phase
    // set-up are freed too.
    for (int i = 0; i < 3; ++i) {
        phase[i].FreeBuffers();
        if (phaseShift[i]) phaseShift[i]->FreeBuffers();
    }
}

bool DataProcessorMca::BeginMeasuring(int flag) {
    FreeBuffers();
    for (DataProcessor* p : InUse()) {
        if (!p->Start(blockFormat, flag)) return false;
        p->CheckStart(nullptr);
    }
    // Without a block format the trigger runs free.
    trigger.Init(blockFormat ? blockFormat->FreeRun() : true, 0, 0);
    // ProcessBlock does nothing while this is set, so no block is taken until a reading is
    // started.
    finished = true;
    return true;
}

void DataProcessorMca::ResetReading() { trigger.Reset(); }

void DataProcessorMca::ProcessBlock() {
    if (errorReading || finished) return;
    // Two loops on purpose: every member gets the block before any is asked whether it has
    // finished. Returning from a single loop would keep the block from the members behind the
    // first unfinished one.
    for (DataProcessor* p : InUse()) p->ProcessBlock();
    for (DataProcessor* p : InUse())
        if (!p->HasFinishedReading()) return;
    Evaluate();
}

void DataProcessorMca::AfterBlock() {
    const double s = mcaBuffer && mcaBuffer->GetMainBuffer() ? mcaBuffer->GetMainBuffer()->GetLineSpacing() : 0.0;
    if (modul && mcaBuffer && s > 0) {
        // A module without a measured speed (no tacho) reports 0: the speed is
        // the entered one, and nothing measured can call it unstable.
        const double moduleSpeed = modul->GetSpeedAt(modul->GetSpeedIndex());
        // The tolerance is six lines of the main spectrum: with a spacing of 0.125 Hz it is 0.75
        // Hz, so 25.8 Hz measured against 25 Hz entered sets the bit.
        if (moduleSpeed > 0 && std::fabs(moduleSpeed - mcaBuffer->Analysis().speed) > 6.0 * s)
            header.status |= k2200::MS_UNSTABLE_SPEED;
    }
    for (DataProcessor* p : InUse()) p->AfterBlock();
    DataProcessor::AfterBlock();
}

McaLevels DataProcessorMca::LevelsOf(k2200::DataBuffer* b) {
    auto* spec = dynamic_cast<k2200::DataBufferSpec*>(b);
    // A buffer that is no spectrum gives empty levels, whose measures are all 0. The same holds
    // below for a spectrum without data.
    if (!spec) return McaLevels({}, 0.0, 1.0, 1.0);
    std::lock_guard<std::recursive_mutex> guard(spec->Mutex());
    const uint32_t n = spec->hasData ? spec->ValueCount() : 0;
    const double* v = spec->Spectrum();
    std::vector<double> lines(v && n ? v : nullptr, v && n ? v + n : nullptr);
    return McaLevels(std::move(lines), spec->CurrentHeader().spectrumValue, spec->GetLineSpacing(),
                     spec->CellParams().GetWindowEnbw());
}

void DataProcessorMca::Evaluate() {
    const k2200::McsaAnalysis& a = mcaBuffer->Analysis();
    const bool lineError = a.supplyInvalid, lowSpeed = a.speedMissing, highSpeed = a.slipInvalid;
    bool found = false;
    double lf = marker_of_kind(mcaBuffer->GetMarkers(0), 1, &found);
    // The line marker of the main spectrum has priority; the analysed supply frequency stands in
    // when it is absent.
    if (!found) lf = a.supplyFrequency;
    header.mcaValue = float(lf);
    header.speed = a.speed;

    k2200::McsaRecord record;
    std::array<double, 3> currents{};
    std::vector<McaLevels> phaseLevels;
    for (int i = 0; i < phases; ++i) {
        // Entry i belongs to phase i; the noise index below relies on that. The reference taken
        // next is valid only until the following push_back, which may move the entries.
        phaseLevels.push_back(LevelsOf(mcaBuffer->GetChannelBuffer(i)));
        const McaLevels& lv = phaseLevels.back();
        // The square root turns power into a current: a total power of 9 gives 3.
        currents[size_t(i)] = std::sqrt(lv.TotalPower());
        record.current[size_t(i)] = float(currents[size_t(i)]);
        record.distortion[size_t(i)] = float(lv.Distortion(lf, 15));
        if (phases == 3 && phaseShift[i]) {
            auto* shift = dynamic_cast<k2200::DataBufferPhaseShift*>(mcaBuffer->GetPhaseBuffer(i));
            if (shift) {
                std::lock_guard<std::recursive_mutex> guard(shift->Mutex());
                record.phaseAngle[size_t(i)] = float(shift->shift2);
            }
        }
    }

    // Rotor-bar sidebands round the line frequency on the main spectrum.
    if (!lineError && !lowSpeed && !highSpeed) {
        const McaLevels mainLevels = LevelsOf(mcaBuffer->GetMainBuffer());
        const double L0 = std::sqrt(mainLevels.PowerAt(lf, 1));
        double Ls = 0.0;
        // The stronger of the two sidebands decides. One that does not stand out from the lines
        // towards the line frequency is ignored.
        for (int32_t kind : {2, 3}) {
            bool has = false;
            const double f = marker_of_kind(mcaBuffer->GetMarkers(0), kind, &has);
            if (has && mainLevels.HasPeak(f, lf, std::sqrt(10.0))) Ls = std::max(Ls, std::sqrt(mainLevels.PowerAt(f, 1)));
        }
        const auto& limits = mcaBuffer->GetLevelLimits();
        record.assessment[0] = limits.size() >= 2 ? SidebandIndex(L0, Ls, limits[0].level, limits[1].level) : 1;
    }
    // With one phase the other two currents are 0 and would be rated as full imbalance, so the
    // index is left out.
    if (phases == 3) record.assessment[1] = ImbalanceIndex(currents);
    if (!lineError) {
        double J = 0.0;
        // The phase with the worst distortion decides; a ratio of 0.04 gives index 85.
        for (int i = 0; i < phases; ++i) J = std::max(J, double(record.distortion[size_t(i)]));
        record.assessment[3] = DistortionIndex(J);
    }
    if (a.speed > 0) {
        double J = 0.0;
        for (int i = 0; i < phases; ++i) {
            const McaLevels& lv = phaseLevels[size_t(i)];
            if (lv.Empty()) continue;
            // The noise floor of the rotor-slot band: the upper quartile line.
            SpectrumAxis axis;
            axis.abscissa.start = 0.0;
            auto* spec = dynamic_cast<k2200::DataBufferSpec*>(mcaBuffer->GetChannelBuffer(i));
            std::vector<double> lines;
            double step = 1.0, start = 0.0;
            {
                // The pointer can't be null here: a buffer that is no spectrum gave empty levels
                // and was skipped above.
                std::lock_guard<std::recursive_mutex> guard(spec->Mutex());
                const uint32_t n = spec->ValueCount();
                if (spec->Spectrum() && n) lines.assign(spec->Spectrum(), spec->Spectrum() + n);
                step = spec->GetLineSpacing();
                start = spec->CurrentHeader().spectrumValue;
            }
            if (lines.empty() || !(step > 0)) continue;
            axis.abscissa.start = start;
            axis.abscissa.step = step;
            axis.maxIndex = int32_t(lines.size()) - 1;
            axis.length = int32_t(lines.size());
            // The signal refers to the local lines and axis, so both must stay in place until the
            // noise level has been found.
            const SpectrumSignal signal(lines.data(), &axis);
            // The band reaches four supply frequencies to each side: a bar-pass frequency of 700
            // Hz and a supply of 50 Hz give 500 to 900 Hz.
            ProcNoiseLevel noise(signal, nullptr, 15.0, 30.0, a.barPassFrequency - 4.0 * a.supplyFrequency,
                                 a.barPassFrequency + 4.0 * a.supplyFrequency);
            noise.Run();
            const double N = noise.GetLevel();
            // Also prevents a division by zero below.
            if (!(N > 0)) continue;
            double F = 0.0;
            for (int32_t kind = 4; kind <= 8; ++kind) {
                bool has = false;
                const double f = marker_of_kind(mcaBuffer->GetMarkers(1), kind, &has);
                if (has) F = std::max(F, std::sqrt(lv.PowerAt(f, 1)));
            }
            // The ratio is formed for each phase against its own noise, and the largest counts. A
            // line of 2 over noise of 0.1 gives 20, about 26 dB, and index 147.
            J = std::max(J, F / N);
        }
        record.assessment[2] = NoiseIndex(J);
    }
    record.supplyFrequency = float(a.supplyFrequency);
    record.syncSpeed = float(a.syncSpeed);
    record.speed = float(a.speed);
    record.slipSpeed = float(a.slipSpeed);

    ApplyChannelFlags();
    // The three validity bits are written after the channel flags, each set or cleared from the
    // present analysis.
    set_bit(header.status, k2200::MS_LINE_FREQ_ERROR, lineError);
    set_bit(header.status, k2200::MS_LOW_SPEED, lowSpeed);
    set_bit(header.status, k2200::MS_HIGH_SPEED, highSpeed);
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        // StoreValues takes its numbers from this record, so it has to be in the buffer before the
        // reading is stored.
        mcaBuffer->mcaRecord = record;
        header.avgCount = 1;
        StoreReading(true, true);
        buffer->UpdateStatistics();
    }
    // Runs after the buffer's lock has been released.
    if (onlineCell) onlineCell->SaveReading();
    ResetReading();
    // Lets the members go on to their next reading; the next evaluation waits until all have
    // finished again.
    for (DataProcessor* p : InUse()) p->CheckStart(modul);
}

void DataProcessorMca::StoreValues() {
    if (values.size() < 7 || !mcaBuffer) return;
    const k2200::McsaRecord& r = mcaBuffer->mcaRecord;
    for (size_t i = 0; i < 3; ++i) {
        // The first three values are phasors: a current of 10 at 120 degrees is stored as (-5,
        // 8.66). The four indices follow as real values.
        const double rad = double(r.phaseAngle[i]) * M_PI / 180.0;
        values[i] = {double(r.current[i]) * std::cos(rad), double(r.current[i]) * std::sin(rad)};
    }
    for (size_t i = 0; i < 4; ++i) values[3 + i] = {double(r.assessment[i]), 0.0};
}

} // namespace SignalAnalysis
