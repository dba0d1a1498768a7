#include "processing/processors/DataProcessorOrdAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/buffers/SignalBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/numeric/FftWindowSettings.h"
#include "core/numeric/SamplingTables.h"
#include "core/params/ParamsConditions.h"
#include "core/records/MeasHeader.h"
#include "processing/chain/RateStages.h"
#include "processing/chain/SignalStream.h"

namespace SignalAnalysis {

k2200::DataCellTypeParam MakeOrderAnalyzerCell(uint8_t channel, float fmax, uint32_t revolutions, double frequency,
                                               double gain, int32_t integration) {
    k2200::DataCellTypeParam cell;
    cell.SetType(k2200::DataType::OrderAnalyzer, 0, true);
    if (k2200::OrderAnalyzerParams* m = cell.Member<k2200::OrderAnalyzerParams>()) {
        m->channel = channel;
        m->fmax = fmax;
        m->resolution = revolutions;
        m->frequency = frequency;
        m->spare = gain;
        m->spare2 = uint32_t(integration);
    }
    return cell;
}

DataProcessorOrdAnalyzer::DataProcessorOrdAnalyzer() = default;
DataProcessorOrdAnalyzer::~DataProcessorOrdAnalyzer() { tracker.Release(); }

bool DataProcessorOrdAnalyzer::Prepare(k2200::DataBuffer* buf, int*, Errors& errors, Errors*) {
    timeBuffer = BufferAs<k2200::DataBufferTime>(buf, errors);
    const k2200::OrderAnalyzerParams* m = buf ? buf->CellParams().Member<k2200::OrderAnalyzerParams>() : nullptr;
    if (m) {
        revolutions = std::max<uint32_t>(m->resolution, 1);
        userSpeed = m->frequency;
    }
    return timeBuffer != nullptr && m != nullptr;
}

void DataProcessorOrdAnalyzer::FreeBuffers() { tracker.Release(); }

std::string DataProcessorOrdAnalyzer::PostProcessorName() const {
    const int channel = acChannels.empty() ? 0 : int(acChannels[0]) + 1;
    const int fs = buffer ? buffer->CellParams().GetFs() : 0;
    char name[192];
    std::snprintf(name, sizeof name,
                  "DataProcessorOrdAnalyzer %p (ch = %d, fs = %d, revs = %d, user speed = %g, meas cnt = %d) "
                  "OrdaPostProcessor",
                  static_cast<const void*>(this), channel, fs, int(revolutions), userSpeed, int(readingsPerStart));
    return name;
}

void DataProcessorOrdAnalyzer::EnsurePostProcessor() {
    if (post) return;
    post = std::make_shared<OrdaPostProcessor>(PostProcessorName(), &tracker);
    postRaw = post.get();
}

const OrdaPostProcessor::Output* DataProcessorOrdAnalyzer::RegisterSpectrum(const k2200::SpecWindowSettings& window,
                                                                            int kind, uint32_t multiple) {
    EnsurePostProcessor();
    divider.Raise(multiple);
    return post->RegisterSpectrum(window, kind != 0);
}

const double* DataProcessorOrdAnalyzer::RegisterValue(const k2200::SpecWindowSettings& window, uint32_t line, int) {
    EnsurePostProcessor();
    return post->RegisterValue(window, line);
}

bool DataProcessorOrdAnalyzer::BeginMeasuring(int) {
    FreeBuffers();
    if (!buffer || !blockFormat || acChannels.empty()) return false;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    const k2200::OrderAnalyzerParams* m = cell.Member<k2200::OrderAnalyzerParams>();
    if (!m) return false;
    float fmax = 0.0f;
    uint32_t fs = 0;
    const float wanted = m->fmax;
    if (!k2200::fs_fmax_pair_for_fmax(&wanted, fmax, fs) || fs == 0) return false;
    StreamRequest request;
    request.channel = acChannels[0];
    // Eight times the band's rate: the resampler interpolates linearly
    // between these samples. Above the module's rate (or off its factors 2
    // and 3) it is reached by order tracking: decimated to the band's own rate,
    // then interpolated up. Below, plain decimation: the way down and up again
    // would delay the lowest ranges by seconds (1.3 s at 25 Hz), more than the
    // start's settling lets the filters reach the signal's level.
    request.fs = int32_t(8 * fs);
    request.f2 = fmax;
    std::vector<uint32_t> factors;
    request.resampleExact = !RateFactors(int32_t(blockFormat->SamplingRate()), request.fs, factors);
    request.integration = int32_t(m->spare2);
    // An integrating stream needs its high-pass corner (without one the bank
    // neither filters nor integrates): the integrator's lower limit.
    if (request.integration == 1 || request.integration == 2) {
        const std::shared_ptr<const k2200::ParamsConditions> conditions = CellConditions();
        request.f1 = request.integration == 1 ? conditions->integratedFminMin1 : conditions->integratedFminMin2;
    }
    cursor = blockFormat->RequestStream(request, nullptr);
    if (!cursor) return false;
    revolutions = std::max<uint32_t>(m->resolution, 1);
    userSpeed = m->frequency;
    k2200::SpecWindowSettings none;
    none.recordSize = 0;
    none.kind = k2200::WinRectangular;
    none.length = 0.0f;
    tracker.Init(float(request.fs), fmax, revolutions, m->spare, userSpeed > 0 ? userSpeed : 0.0,
                 blockFormat->MinimumSpeed(), false, &none);
    // A speed source of the cell drives the revolutions through the speed
    // the module keeps for it.
    if (speedSource) tracker.SetSpeedSource(blockFormat->GetSpeedInterval(*speedSource));
    // The records' phases against the tacho: the path's filters lag the pulses
    // by more than the flags' delay line takes up.
    tracker.SetPathPhase([path = cursor](double hz) { return path->PhaseAgainstMarks(hz); });
    divider.count = 0;
    trigger.Init(blockFormat->FreeRun(), 0, 0);
    finished = true;
    return true;
}

void DataProcessorOrdAnalyzer::ResetReading() {
    newReading = true;
    tracker.Restart();
    trigger.Reset();
}

void DataProcessorOrdAnalyzer::StoreValues() {
    if (!values.empty()) values[0] = {0.0, 0.0};
}

void DataProcessorOrdAnalyzer::ProcessBlock() {
    if (!cursor || !cursor->HasSample()) return;
    // The trigger's mark starts a reading; the tacho's pulses count its
    // revolutions (the same marks but for the amplitude trigger without the
    // amplitude tacho, whose crossings are no revolutions).
    const uint8_t mark = cursor->Mark();
    const uint8_t tacho = cursor->TachoMark();
    // The divider counts every pulse, also between readings.
    const char start = char(divider.Step(tacho));
    if (errorReading || newReading || finished) return;
    if (!trigger.IsOpen() && !trigger.Update(mark)) return;
    // An interpolated stream has several samples at each step, the mark on
    // the first; the resampler takes them one by one.
    const double* samples = nullptr;
    int32_t n = cursor->StepSamples(samples);
    double x = 0.0;
    if (n <= 0 || !samples) {
        x = cursor->Sample();
        samples = &x;
        n = 1;
    }
    for (int32_t j = 0; j < n && !(errorReading || newReading || finished); ++j) {
        const char pulse = j == 0 && tacho == 1 ? 1 : 0;
        const char first = j == 0 ? start : 0;
        switch (tracker.Add(samples + j, 1, &pulse, &first)) {
        case OrderResampler::RecordReady:
            Complete();
            break;
        case OrderResampler::SpeedTooHigh:
            StoreStatusReadingWithSpeed(k2200::MS_HIGH_SPEED);
            break;
        case OrderResampler::SpeedTooLow:
            StoreStatusReadingWithSpeed(k2200::MS_LOW_SPEED);
            break;
        default:
            break;
        }
    }
}

int32_t DataProcessorOrdAnalyzer::TakeRun(const SampleRun& run) {
    if (!run.first) return 0;
    const bool reading = !errorReading && !newReading && !finished;
    const int32_t n = std::max(run.stride, 1);
    int32_t i = 0;
    for (; i < run.count; ++i) {
        const uint8_t mark = run.Mark(i);
        const uint8_t tacho = run.Pulse(i);
        // A pulse is counted by the divider and may start or end a revolution.
        if (tacho == 1) break;
        if (reading) {
            if (!trigger.IsOpen()) {
                if (trigger.WouldOpen(mark)) break;
                trigger.Update(mark);
            } else if (!tracker.AddQuietly(run.StepSamples(i), n)) {
                break;
            }
        }
        divider.Step(tacho);
    }
    return i;
}

void DataProcessorOrdAnalyzer::Complete() {
    ApplyChannelFlags();
    currentSpeed = tracker.AverageSpeed();
    const std::vector<double>& record = tracker.Record();
    header.valueCount = uint32_t(record.size());
    header.avgCount = 1;
    if (!(userSpeed > 0)) header.speed = currentSpeed;
    {
        std::lock_guard<std::recursive_mutex> guard(buffer->Mutex());
        // The record as resampled, before the registered windows touch it.
        timeBuffer->Allocate(header.valueCount);
        std::copy(record.begin(), record.end(), timeBuffer->Samples());
        timeBuffer->UpdateStatistics();
        if (post) post->Process();
        StoreReading(true, false);
    }
    if (RestartIfFinished()) return;
    tracker.Restart();
    Retrigger();
}

} // namespace SignalAnalysis
