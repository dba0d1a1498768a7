// The speed sources and groups of a set.
#include <json/json.h>

#include <exception>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/params/SpeedSourceParam.h"
#include "engine/meas/MeasEngine.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/DataProcessorFft.h"
#include "processing/processors/DataProcessorKorim.h"
#include "processing/processors/DataProcessorVexel.h"
#include "processing/speed/AcSignalSpeedSource.h"
#include "processing/speed/DcSpeedSource.h"
#include "processing/speed/FftSpeedSource.h"
#include "processing/speed/SpeedDetectionGroup.h"
#include "processing/speed/SpeedSource.h"
#include "processing/speed/SpeedSourceCache.h"
#include "processing/speed/TachoSpeedSource.h"
#include "processing/speed/TresholdGroup.h"

namespace SignalAnalysis {

namespace {

k2200::Logger& log() { return k2200::app_log(); }

// Gives one line without indentation, fit for the log. It may throw; the caller catches that.
std::string json_text(const k2200::SpeedSourceParam& setting) {
    Json::Value json;
    k2200::SpeedSourceParam::ToJson(json, &setting);
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, json);
}

// Null when the object's class does not match the kind it reports. Each case below checks this
// before it reads a field, and a mismatch ends in uncompatible().
template <typename T>
const T* as(const k2200::SpeedSourceParam& setting) {
    return dynamic_cast<const T*>(&setting);
}

void uncompatible() { log().Log(0, "MeasEngine::CreateSpeedSource: error uncompatible params"); }

// A line-frequency source nests one level only; anything deeper is refused
// rather than followed.
constexpr int kMaxNesting = 1;

} // namespace

size_t MeasEngine::SpeedCacheSize() const { return speedCache_->Size(); }

std::shared_ptr<SpeedSource> MeasEngine::CreateSpeedSource(const k2200::SpeedSourceParam* setting) {
    return CreateSpeedSourceAt(setting, 0);
}

// Serves both outer settings and the nested line-frequency ones, so they share one cache. A null
// setting or kind 0 gives an empty result without touching the cache, and a failure while making
// the source also comes back as empty, not as an exception.
std::shared_ptr<SpeedSource> MeasEngine::CreateSpeedSourceAt(const k2200::SpeedSourceParam* setting, int depth) {
    if (!setting || setting->GetKind() == 0) return {};
    try {
        // Comes before the cache lookup, so repeated requests are logged too. A setting that
        // cannot be written as JSON is refused here.
        log().Logf(0, "MeasEngine::CreateSpeedSource: %s", json_text(*setting).c_str());
    } catch (const std::exception&) {
        log().Log(0, "MeasEngine::CreateSpeedSource: unknown error");
        return {};
    }
    // Sharing the source found also keeps a second listener for the same setting off the module.
    if (std::shared_ptr<SpeedSource> found = speedCache_->Find(setting)) {
        log().Log(0, "MeasEngine::CreateSpeedSource: already created");
        return found;
    }
    std::shared_ptr<SpeedSource> result;
    try {
        result = MakeSpeedSource(*setting, depth);
    } catch (...) {
        log().Log(0, "MeasEngine::CreateSpeedSource: unknown error");
        result.reset();
    }
    log().Log(0, result ? "MeasEngine::CreateSpeedSource: created" : "MeasEngine::CreateSpeedSource: not created");
    // A failed creation is tried again next time; its entry is then replaced
    // instead of a new one being added per attempt.
    speedCache_->Store(setting, result);
    return result;
}

// Two ways lead to an empty result: a break means the kind is unknown or does not fit the class
// and is logged at the end, while a direct return {} has already logged its own reason.
std::shared_ptr<SpeedSource> MeasEngine::MakeSpeedSource(const k2200::SpeedSourceParam& setting, int depth) {
    // At least 1, since both counts are used as divisors below.
    const uint32_t acPerBoard = std::max<uint32_t>(instrument_.AcPerBoard(), 1);
    const uint32_t dcPerBoard = std::max<uint32_t>(instrument_.DcPerBoard(), 1);
    switch (setting.GetKind()) {
        case k2200::kSpeedSourceNoSpeed: {
            if (!as<k2200::SpeedSourceNoSpeedParam>(setting)) break;
            return std::make_shared<ValueSpeedSource>(0.0);
        }
        case k2200::kSpeedSourceDc: {
            const auto* p = as<k2200::SpeedSourceDcParam>(setting);
            if (!p) break;
            // Splits the instrument-wide channel into slot and channel on the board: with 4 DC
            // channels per board, channel 6 gives slot 1 (6 / 4) and board channel 2 (6 % 4).
            const uint32_t m = p->channel / dcPerBoard, k = p->channel % dcPerBoard;
            log().Logf(0, "MeasEngine::CreateSpeedSource DC: dcChannel = %u, addr = %u, modulChannel = %u",
                       p->channel, m, k);
            auto source = std::make_shared<DcSpeedSource>(static_cast<int32_t>(k));
            EngineModule* module = GetModul(SlotAt(m), {}, {static_cast<uint8_t>(k)}, {});
            if (!module) {
                log().Log(0, "MeasEngine::CreateSpeedSource error: hw module not found");
                return {};
            }
            // Registered only once the module is known, so a failed lookup leaves no listener
            // behind.
            module->AddDcListener(source);
            return source;
        }
        case k2200::kSpeedSourceValue: {
            const auto* p = as<k2200::SpeedSourceValueParam>(setting);
            if (!p) break;
            return std::make_shared<ValueSpeedSource>(p->value);
        }
        case k2200::kSpeedSourceAcSignal: {
            const auto* p = as<k2200::SpeedSourceAcSignalParam>(setting);
            if (!p) break;
            // Same split as for DC, but with the AC count: with 4 per board, channel 9 gives slot
            // 2 and board channel 1.
            const uint32_t m = p->channel / acPerBoard, k = p->channel % acPerBoard;
            log().Logf(0, "MeasEngine::CreateSpeedSource AC: acChannel = %u, addr = %u, modulChannel = %u",
                       p->channel, m, k);
            auto source = std::make_shared<AcSignalSpeedSource>(static_cast<int32_t>(k));
            EngineModule* module = GetModul(SlotAt(m), {static_cast<uint8_t>(k)}, {}, {});
            if (!module) {
                log().Log(0, "MeasEngine::CreateSpeedSource error: hw module not found");
                return {};
            }
            module->AddAcListener(source);
            return source;
        }
        case k2200::kSpeedSourceSpectrum: {
            const auto* p = as<k2200::SpeedSourceSpectrumParam>(setting);
            if (!p) break;
            // The cast of a null pointer is null, so a missing processor and one of another class
            // both end in the branch below.
            auto* spec = dynamic_cast<DataProcessorSpec*>(GetDataProcessorForSpectrumSpeedSource(p->channel));
            if (!spec) {
                log().Log(0, "MeasEngine::CreateSpeedSource error: spectrum dp not created");
                return {};
            }
            // The search range is fixed here by the two speeds of the setting. The peak limit is
            // handed over squared: a minimumPeakRms of 0.5 becomes 0.25.
            auto interval = std::make_shared<SpeedIntervalValues>(p->minimumSpeed, p->maximumSpeed);
            return std::make_shared<SpectrumSpeedSource>(spec, interval, p->minimumPeakRms * p->minimumPeakRms);
        }
        case k2200::kSpeedSourceSpectrumWithLineFreq: {
            const auto* p = as<k2200::SpeedSourceSpectrumWithLineFreqParam>(setting);
            if (!p) break;
            // The outer setting comes in at depth 0 and passes. If its nested setting is of this
            // kind too, that one arrives at depth 1, is refused, and the outer source fails with
            // it. The check stands before the spectrum lookup, so a refused setting adds no
            // processor.
            if (depth >= kMaxNesting) {
                log().Log(0, "MeasEngine::CreateSpeedSource: error nested line freq setting refused");
                return {};
            }
            auto* spec = dynamic_cast<DataProcessorSpec*>(GetDataProcessorForSpectrumSpeedSource(p->channel));
            if (!spec) {
                log().Log(0, "MeasEngine::CreateSpeedSource error: spectrum dp not created");
                return {};
            }
            log().Log(0, "MeasEngine::CreateSpeedSource: creating speed source for line freq...");
            // Goes through the cache like any other setting. A nested setting that is null or of
            // kind 0 gives no source, and then the outer one is not created either.
            std::shared_ptr<SpeedSource> nested = CreateSpeedSourceAt(p->GetNested(), depth + 1);
            if (!nested) {
                log().Log(0, "MeasEngine::CreateSpeedSource error: speed source for line freq not created");
                return {};
            }
            log().Log(0, "MeasEngine::CreateSpeedSource: speed source for line freq created");
            // Unlike the plain spectrum case, the range is not fixed: it is built on the nested
            // source and the coefficient.
            auto interval = std::make_shared<SpeedIntervalSpeedSource>(nested, p->lineFreqCoef);
            return std::make_shared<SpectrumSpeedSource>(spec, interval, p->minimumPeakRms * p->minimumPeakRms);
        }
        case k2200::kSpeedSourceTacho: {
            const auto* p = as<k2200::SpeedSourceTachoParam>(setting);
            if (!p) break;
            log().Logf(0, "MeasEngine::CreateSpeedSource Tacho: addr = %u", p->board);
            auto source = std::make_shared<TachoSpeedSource>();
            // The setting names the board itself, so there is no channel to split; tacho channel 0
            // of that slot is asked for.
            EngineModule* module = GetModul(SlotAt(p->board), {}, {}, {0});
            if (!module) {
                log().Log(0, "MeasEngine::CreateSpeedSource error: hw module not found");
                return {};
            }
            module->AddTachoListener(source);
            return source;
        }
        case k2200::kSpeedSourceServer: {
            const auto* p = as<k2200::SpeedSourceServerParam>(setting);
            if (!p) break;
            log().Logf(0, "MeasEngine::CreateSpeedSource server: id = %u", p->id);
            // This source starts without a value and listens to no module. It is kept under its id
            // so that callers can reach it through ServerSpeedSources; a different setting with
            // the same id replaces the entry, while the earlier source lives on with its other
            // holders.
            auto source = std::make_shared<ValueSpeedSource>();
            serverSpeeds_[static_cast<int32_t>(p->id)] = source;
            return source;
        }
        default: break;
    }
    uncompatible();
    return {};
}

// Finds a spectrum processor for the channel or has the module create one. In order of preference:
// a vexel spectrum on this channel, a copy of another vexel's cell, a korim spectrum on this
// channel, a copy of another korim's cell, and a default spectrum. The module is looked up first,
// so without one the result is null even if a fitting spectrum exists.
DataProcessor* MeasEngine::GetDataProcessorForSpectrumSpeedSource(uint32_t acChannel) {
    const uint32_t acPerBoard = std::max<uint32_t>(instrument_.AcPerBoard(), 1);
    const uint32_t m = acChannel / acPerBoard, k = acChannel % acPerBoard;
    log().Logf(0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: acChannel = %u, addr = %u", acChannel, m);
    EngineModule* module = GetModul(SlotAt(m), {static_cast<uint8_t>(k)}, {}, {});
    if (!module) {
        log().Log(0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource error: hw module not found");
        return nullptr;
    }
    // A velocity spectrum that a condition point or a fault-source rating
    // measures anyway serves best; its cell is copied for another channel.
    DataProcessorSpec* otherVexel = nullptr;
    // For these candidates the last one in the list wins; only a vexel spectrum on the channel
    // itself ends the search at once.
    DataProcessorSpec* sameKorim = nullptr;
    DataProcessorSpec* otherKorim = nullptr;
    // The spectrum's data cell (its speed-source view has a buffer too).
    auto cell_of = [](DataProcessorSpec& spec) -> const k2200::DataCellTypeParam* {
        const k2200::DataBuffer* buffer = static_cast<DataProcessor&>(spec).GetBuffer();
        return buffer ? &buffer->CellParams() : nullptr;
    };
    // Compares with the instrument-wide channel, not with k, because the cells hold
    // instrument-wide numbers; a cell without a first channel never matches.
    auto on_channel = [&](DataProcessorSpec& spec) {
        const k2200::DataCellTypeParam* cell = cell_of(spec);
        uint8_t first = 0;
        return cell && cell->GetChannel1(first) && first == acChannel;
    };
    // Only spectra held inside a vexel or korim processor are considered; a spectrum that stands
    // in the list by itself is passed over.
    for (DataProcessor* p : processors_) {
        if (const auto* vexel = dynamic_cast<const DataProcessorVexel*>(p)) {
            auto* spec = dynamic_cast<DataProcessorSpec*>(vexel->GetSpectrumProcessor());
            if (!spec) continue;
            if (on_channel(*spec)) {
                log().Log(0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on vexel point found");
                return spec;
            }
            otherVexel = spec;
        } else if (const auto* korim = dynamic_cast<const DataProcessorKorim*>(p)) {
            auto* spec = dynamic_cast<DataProcessorSpec*>(korim->GetSpectrumProcessor());
            if (!spec) continue;
            (on_channel(*spec) ? sameKorim : otherKorim) = spec;
        }
    }
    k2200::DataCellTypeParam cell = k2200::DataCellTypeParam::Default();
    const k2200::DataCellTypeParam* model = nullptr;
    // Tested before sameKorim, so a new processor modelled on another vexel's cell is preferred to
    // a korim spectrum that already measures this channel.
    if (otherVexel) {
        log().Log(0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other vexel point found");
        model = cell_of(*otherVexel);
    } else if (sameKorim) {
        log().Log(0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on korim found");
        return sameKorim;
    } else if (otherKorim) {
        log().Log(0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel on other korim found");
        model = cell_of(*otherKorim);
    } else {
        log().Log(0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource: spec vel not found, default will be used");
    }
    // The model's cell is copied by value, so setting the channel below leaves the measurement it
    // came from unchanged.
    if (model)
        cell = *model;
    else
        cell.SetType(k2200::DataType::Spec, 0, true);
    const uint8_t channel = static_cast<uint8_t>(acChannel);
    cell.SetChannel1(&channel);
    int code = 0;
    Errors errors;
    // The new processor goes to the module looked up above for this channel, and the caller gets a
    // plain pointer that it must not delete.
    DataProcessor* processor = module->CreateAdditionalProcessor(cell, &code, errors);
    if (!processor) {
        std::string joined;
        for (const std::string& e : errors) joined += e + " ";
        log().Logf(0, "MeasEngine::GetDataProcessorForSpectrumSpeedSource error: cannot create data buffer err code = %d, %s",
                   code, joined.c_str());
        return nullptr;
    }
    return dynamic_cast<DataProcessorSpec*>(processor);
}

// Each processor is offered the group with no filter on the machine here. Only those in the list
// at this moment are asked, so measurements added later are not part of the group.
std::shared_ptr<TresholdGroup> MeasEngine::CreateTresholdGroup(int32_t machineId) {
    log().Logf(0, "MeasEngine::CreateTresholdGroup machine id %d", machineId);
    auto group = std::make_shared<TresholdGroup>(machineId, false);
    for (DataProcessor* p : processors_) p->AddToTresholdGroup(group.get());
    return group;
}

// Unlike the threshold group, this one takes only processors whose slot lies on the source index
// given by multiplex. A processor without a buffer or slot is left out, and while conditions_ is
// null the group comes back empty, not null.
std::shared_ptr<SpeedDetectionGroup> MeasEngine::CreateSpeedDetectionGroup(uint32_t machineId, uint32_t multiplex) {
    log().Logf(0, "MeasEngine::CreateSpeedDetectionGroup machine id %u, multiplex %u", machineId, multiplex);
    auto group = std::make_shared<SpeedDetectionGroup>(machineId, false);
    for (DataProcessor* p : processors_) {
        k2200::DataBuffer* buffer = p->GetBuffer();
        const SlotView* slot = buffer && conditions_ ? conditions_->FindSlot(buffer->CellParams()) : nullptr;
        if (slot && slot->SourceIndex() == multiplex) p->AddToSpeedDetectionGroup(group.get());
    }
    return group;
}

} // namespace SignalAnalysis
