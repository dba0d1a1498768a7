/*
 * Runs the measurement of one module: it gathers processors, settles a sampling rate they can
 * share, puts them in order of dependence and then starts, steps and stops them block by block.
 * Set-up goes from Init through the adding calls to EndInitialisation; OnSetupDone prepares a
 * transfer, ProcessInitBlock lets the chain settle and ProcessBlock does the measuring. Most steps
 * walk order_, whose bare pointers refer to objects owned by processors_. A block runs under
 * moduleLock_, with processingLock_ taken inside it, never the other way round. The speed-check
 * value and the measurement cycle are shared by all modules of the process.
 */
#include "engine/devices/HwModul.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <thread>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/GlobalStartTime.h"
#include "core/buffers/MeasCycleRequests.h"
#include "core/cells/CellMembers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/log/Logger.h"
#include "core/numeric/SamplingTables.h"
#include "core/params/SpeedSourceParam.h"
#include "core/records/DataCell.h"
#include "core/records/ProjectItem.h"
#include "core/records/SpeedCheckSettings.h"
#include "core/texts/BufferErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "engine/sources/SignalSource.h"
#include "platform/Time.h"
#include "processing/chain/ProcessingChain.h"
#include "processing/chain/SignalStream.h"
#include "processing/chain/StepGate.h"
#include "processing/chain/StreamConnector.h"
#include "processing/processors/ConnectorCursor.h"
#include "processing/processors/DataProcessor.h"
#include "processing/processors/ProcessorCheck.h"
#include "processing/speed/SpeedCheck.h"
#include "processing/speed/SpeedDetectionGroup.h"
#include "processing/speed/SpeedSource.h"
#include "processing/speed/FftProcessorView.h"
#include "processing/speed/TresholdGroup.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"

using SignalAnalysis::DataProcessor;

namespace {

constexpr int64_t kTicksPerSecond = 10000000;

// The speed-check value that the module owning the check writes after every
// block and every module reads, and the check's record duration in seconds.
// Each exists or not; making or destroying a module drops both.
struct SharedValue {
    std::mutex lock;
    // Written under the lock.
    std::atomic<bool> set{false};
    double value = 0.0;

    void Drop() {
        std::lock_guard g(lock);
        set = false;
        value = 0.0;
    }
    void Put(double v) {
        std::lock_guard g(lock);
        // A Take that sees the flag before the value is written still has to wait for the lock, so
        // it reads the new value.
        set = true;
        value = v;
    }
    bool Take(double& v) {
        // Most blocks find no value: they take no lock.
        if (!set.load(std::memory_order_acquire)) {
            v = 0.0;
            return false;
        }
        // The flag is read again under the lock: a Drop that slips in after the first test gives
        // false and 0.
        std::lock_guard g(lock);
        v = value;
        return set;
    }
};

SharedValue& speed_check_value() {
    // Built at the first call and kept for the whole process, which is what lets one module's
    // check reach the others.
    static SharedValue value;
    return value;
}

SharedValue& speed_check_duration() {
    static SharedValue value;
    return value;
}

// The measurement cycle every module of a set shares: continuous saving's
// segment record and the condition scripts' requests start over.
void reset_meas_cycle() {
    k2200::cont_saving_limits().Configure(false, 0, 0, false);
    k2200::meas_cycle_requests().Reset();
}

// rate = wanted x 2^a x 3^b: the chain decimates to the processor's rate.
bool reachable_by_two_and_three(int64_t rate, int64_t wanted) {
    // A rate below the wanted one fails here too, because the remainder is then the rate itself:
    // 32768 % 65536 is 32768.
    if (wanted <= 0 || rate <= 0 || rate % wanted != 0) return false;
    int64_t q = rate / wanted;
    while (q % 2 == 0) q /= 2;
    while (q % 3 == 0) q /= 3;
    // What is left after taking out the twos and threes must be 1. 196608 over 65536 is 3 and
    // passes; 327680 over 65536 is 5 and fails.
    return q == 1;
}

// Derives the rates CheckRate works with from the processor's data cell. A processor without a
// buffer keeps the default rates.
ProcessorRates rates_from_cell(const DataProcessor& p) {
    ProcessorRates rates;
    const k2200::DataBuffer* buffer = p.GetBuffer();
    if (!buffer) return rates;
    const k2200::DataCellTypeParam& cell = buffer->CellParams();
    // An order kind's stream starts from its band's own rate (order tracking
    // decimates to it, then interpolates): above 25600 Hz that is 196608.
    const float* orderFmax = cell.GetOrderFmax();
    const bool fastOrderBand = orderFmax && k2200::fs_for_fmax(*orderFmax) > 65536;
    rates.preferred = cell.UsesFastSampling() || fastOrderBand ? 196608 : 65536;
    const auto type = static_cast<int32_t>(cell.GetEffectiveType());
    const int32_t fs = cell.GetFs();
    // The lowest acceptable rate never exceeds the preferred one, and a cell rate of 0 or less
    // counts as 0. With 0, CheckRate can fall back to whatever rate the module already has.
    rates.lowest = (type == 6 || type == 15 || type == 16) ? 0 : std::min(fs > 0 ? fs : 0, rates.preferred);
    float fmin = 0.0f;
    // True only when the cell has a lower limit and it is exactly 0; one such processor makes
    // EndInitialisation set boardOption for the whole source.
    rates.zeroLowLimit = cell.GetFmin(fmin) && fmin == 0.0f;
    return rates;
}

} // namespace

// Shared by all modules. StepBlock reads it once per block, so a change takes effect with the next
// block.
std::atomic<bool> HwModul::sampleRuns_{true};

HwModul::HwModul(ModuleServices* services)
    : services_(services),
      gate_(std::make_unique<SignalAnalysis::StepGate>()),
      chain_(std::make_unique<SignalAnalysis::ProcessingChain>()) {
    reset_meas_cycle();
    speed_check_value().Drop();
    speed_check_duration().Drop();
}

HwModul::~HwModul() {
    // Stops the loop before the speed check is destroyed below, since the loop's blocks call it.
    Clear();
    speed_check_value().Drop();
    speed_check_duration().Drop();
    speedCheck_.reset();
}

void HwModul::Clear() {
    // Done before moduleLock_ is taken: blocks take the same lock, so waiting for the loop while
    // holding it could never end.
    StopMeasLoop();
    std::lock_guard lock(moduleLock_);
    // The cursors are built on the chain's connectors, and stepCursors_ points at the cursors, so
    // both go before the chain is cleared.
    cursors_.clear();
    stepCursors_.clear();
    chain_->Clear();
    // These four lists hold bare pointers to objects owned by processors_ and are therefore
    // emptied ahead of it.
    order_.clear();
    stepping_.clear();
    conditions_.clear();
    additional_.clear();
    processors_.clear();
    readingGroups_.clear();
    // The processors held the sources these speeds are kept for.
    blockSpeeds_.clear();
    acceptedRates_.clear();
    // The wrappers hold the buffers that additional processors measure into, so they outlive those
    // processors.
    additionalCells_.clear();
    tresholdGroups_.clear();
    speedGroups_.clear();
    chains_.clear();
    pendingLinks_.clear();
    reset_meas_cycle();
}

// ---- set-up -------------------------------------------------------------------------------

bool HwModul::Init(SourceSlot* slot, bool wireless, uint32_t wirelessId, int* errorCode, Errors& errors) {
    // A module can be initialised again: what the last set-up left is dropped first, and a source
    // that cannot be created leaves the module without processors.
    Clear();
    if (!CreateSignalSource(slot, wireless, wirelessId, false, errorCode, errors)) return false;
    moduleSlot_ = slot;
    // Where the board data path finds its DC log settings, log folder and
    // linearisation files.
    places.slotIndex = slot->index;
    places.hasSlot = true;
    places.dcPerBoard = Instrument::Global().dcPerBoard;
    places.profileFile = AppPaths::MainCfg();
    places.scriptExFile = AppPaths::ScriptExCfg();
    places.logDir = AppPaths::LogDir();
    places.sensorsDir = AppPaths::SensorsDir();
    // The mask keeps the threshold channel within 0 to 3, so a stored 5 would refer to channel 1.
    Status().SetTriggerReferences(&slot->active, &slot->activeTrigger,
                                  slot->GetAcChannel(meas_settings::ThresholdChannel(slot->active) & 3u));
    SignalSource* source = GetSignalSource();
    supports65536_ = source->IsSampleRateSupported(65536);
    // The source's own rate is the starting point; CheckRate may raise it while processors are
    // added but does not lower it.
    samplingFrequency_ = source->GetSettings().GetFs();
    readingCount_ = 0;
    return true;
}

int32_t HwModul::RunMode() const { return moduleSlot_ ? moduleSlot_->activeTrigger : 0; }

ProcessorRates HwModul::RatesOf(const DataProcessor& processor) const {
    return rateQuery_ ? rateQuery_(processor) : rates_from_cell(processor);
}

// Fits one processor to the module's rate, raising that rate if needed. At 65536 Hz, a processor
// preferring 196608 raises the module when the source supports it and the accepted rates still
// divide into it (196608 / 65536 is 3). If the source does not support it and the lowest rate is
// 0, the processor is taken at 65536. At 196608 Hz, one wanting 65536 passes and the module's rate
// stays.
bool HwModul::CheckRate(const DataProcessor& processor, int* errorCode, Errors& errors) {
    // The code stays at "checking" until Accept sets it to 0 or a refusal replaces it.
    if (errorCode) *errorCode = kCodeChecking;
    const ProcessorRates rates = RatesOf(processor);
    int32_t wanted = rates.preferred;
    SignalSource* source = GetSignalSource();
    // Without a source the module's current rate is the only one counted as supported.
    auto supports = [&](int32_t rate) { return source ? source->IsSampleRateSupported(rate) : rate == samplingFrequency_; };
    auto refuse = [&] {
        errors.push_back(k2200::texts::BufferError.ForCode(kCodeImproperRates));
        if (errorCode) *errorCode = kCodeImproperRates;
        return false;
    };
    if (wanted > samplingFrequency_) {
        // The fallback is never below the current rate, so a processor can be accepted as it
        // stands or can raise the rate to its lowest one.
        if (!supports(wanted)) wanted = std::max(rates.lowest, samplingFrequency_);
        if (wanted != samplingFrequency_) {
            if (!supports(wanted)) return refuse();
            // Raising the rate must leave every accepted processor's rate
            // reachable by factors 2 and 3.
            for (int32_t accepted : acceptedRates_)
                if (accepted > 0 && !reachable_by_two_and_three(wanted, accepted)) {
                    k2200::app_log().Logf(0, "HwModul: %d Hz refused, %d Hz of an accepted processor unreachable",
                                          wanted, accepted);
                    return refuse();
                }
            samplingFrequency_ = wanted;
        }
    } else if (wanted > 0 && !reachable_by_two_and_three(samplingFrequency_, wanted)) {
        return refuse();
    }
    acceptedRates_.push_back(wanted);
    return true;
}

// Takes ownership of a processor, attaches it and checks its rate. On refusal the processor is
// destroyed on return, so a caller must not use a pointer it kept unless the result is true.
bool HwModul::Accept(std::unique_ptr<DataProcessor> processor, bool additional, int* errorCode, Errors& errors,
                     Errors* warnings) {
    (void)warnings;
    if (!processor) return false;
    DataProcessor* raw = processor.get();
    // What the processor adds for itself while it attaches is linked with it
    // only once it is kept: a refused one must leave no member behind.
    DataProcessor* outer = attaching_;
    attaching_ = raw;
    const bool attached = raw->Attach(this, errorCode, errors, 0);
    attaching_ = outer;
    std::vector<DataProcessor*> linked;
    // This processor's links leave the pending list even if it is refused below; otherwise the
    // list would keep a pointer to a destroyed object.
    for (auto it = pendingLinks_.begin(); it != pendingLinks_.end();) {
        if (it->first == raw) {
            linked.push_back(it->second);
            it = pendingLinks_.erase(it);
        } else {
            ++it;
        }
    }
    if (!attached || !CheckRate(*raw, errorCode, errors)) return false;
    if (errorCode) *errorCode = 0;
    processors_.push_back(std::move(processor));
    // An input accepted while this processor was attaching is already in order_, so it stands
    // ahead of the processor that asked for it.
    order_.push_back(raw);
    if (additional) additional_.insert(raw);
    for (DataProcessor* other : linked) Link(raw, other);
    return true;
}

// Makes two processors use one starter, which CollectChains later relies on. A null or a processor
// paired with itself is ignored, so callers can pass an optional parent without testing it.
void HwModul::Link(DataProcessor* a, DataProcessor* b) {
    if (!a || !b || a == b) return;
    a->JoinStarter(b);
}

// Links at once unless one side is still attaching. A deferred pair is stored with the attaching
// processor first, whichever way round it came, because Accept searches by the first member.
void HwModul::LinkOrDefer(DataProcessor* a, DataProcessor* b) {
    if (!a || !b) return;
    if (a == attaching_)
        pendingLinks_.emplace_back(a, b);
    else if (b == attaching_)
        pendingLinks_.emplace_back(b, a);
    else
        Link(a, b);
}

bool HwModul::AddDataProcessor(std::unique_ptr<DataProcessor> processor, int* errorCode, Errors& errors,
                               Errors* warnings) {
    return Accept(std::move(processor), false, errorCode, errors, warnings);
}

DataProcessor* HwModul::CreateAdditionalProcessor(const k2200::DataCellTypeParam& cell, int* errorCode,
                                                  Errors& errors, Errors* warnings) {
    return CreateAdditionalProcessor(nullptr, cell, nullptr, errorCode, errors, warnings);
}

// Finds or makes a processor for the given cell. An existing one with an equal cell and the same
// speed source is shared, so two askers with the same needs get one measurement; otherwise a new
// cell, buffer and processor are made. The result is null when there are no services or the new
// processor is refused.
DataProcessor* HwModul::CreateAdditionalProcessor(DataProcessor* parent, const k2200::DataCellTypeParam& cell,
                                                  const k2200::DataBuffer* source, int* errorCode, Errors& errors,
                                                  Errors* warnings) {
    DataProcessor* feeding = source ? FindProcessorByBuffer(source) : nullptr;
    // The input measures on the data cell of the processor that asks for it:
    // it follows the same speed source. A processor of an equal cell serves
    // only when it follows that source too (a condition point whose speed a
    // client sets must not read a spectrum at the module's speed).
    const DataProcessor* asking = parent ? parent : attaching_;
    const k2200::DataBuffer* askingBuffer = asking ? asking->GetBuffer() : nullptr;
    const k2200::SpeedSourceParam* followed = askingBuffer ? askingBuffer->Item().Cell().speedSource.get() : nullptr;
    for (DataProcessor* p : order_) {
        const k2200::DataBuffer* b = p->GetBuffer();
        if (!b || !b->CellParams().IsEqual(cell)) continue;
        if (askingBuffer && !k2200::SpeedSourceParam::Same(b->Item().Cell().speedSource.get(), followed)) continue;
        LinkOrDefer(p, feeding);
        LinkOrDefer(parent, p);
        return p;
    }
    if (!services_) return nullptr;
    auto wrapper = std::make_shared<k2200::CellWrapper>(cell, -1);
    k2200::DataBuffer* buffer = wrapper->GetBuffer();
    if (!buffer) return nullptr;
    // The new cell gets its own copy of the asker's speed source, so it follows the same speed and
    // a later request finds it in the search above.
    if (followed) buffer->Item().Cell().speedSource = followed->Clone();
    k2200::app_log().Logf(0, "HwModul::AddAdditional: %s", buffer->Item().GetName().c_str());
    auto processor = services_->CreateDataProcessor(buffer, errorCode, errors, warnings);
    DataProcessor* raw = processor.get();
    if (!raw || !Accept(std::move(processor), true, errorCode, errors, warnings)) return nullptr;
    // The wrapper is kept only for an accepted processor. After a refusal the processor has been
    // destroyed inside Accept, and its buffer goes when this function returns.
    additionalCells_.push_back(std::move(wrapper));
    LinkOrDefer(parent, raw);
    LinkOrDefer(raw, feeding);
    return raw;
}

k2200::DataBuffer* HwModul::AddAdditional(const k2200::DataCellTypeParam& cell) {
    // The code and the messages end here: the messages go to the log and the caller learns of a
    // failure by the null result alone.
    int code = 0;
    Errors errors;
    // A processor asks while it attaches: it reads what the new one measures.
    DataProcessor* p = CreateAdditionalProcessor(attaching_, cell, nullptr, &code, errors, nullptr);
    for (const auto& e : errors) k2200::app_log().Logf(0, "HwModul::AddAdditional: %s", e.c_str());
    return p ? p->GetBuffer() : nullptr;
}

// Completes the set-up once all processors are in. Condition cells are marked first because the
// next loop keeps them off the online view; sorting comes before stepping_ is copied, so that
// blocks are stepped in dependence order. False means the device refused its options, with the
// reason in errors.
bool HwModul::EndInitialisation(SignalAnalysis::OnlineInterface* online, Errors& errors) {
    initBlocksSeen_ = 0;
    stopPending_ = false;
    channelSetup_ = k2200::SignalSourceSettings();
    channelSetup_.fs = samplingFrequency_;
    channelSetup_.boardOption = false;
    for (DataProcessor* p : order_)
        if (RatesOf(*p).zeroLowLimit) channelSetup_.boardOption = true;
    channelSetup_.acEnabled = {false, false, false, false};
    channelSetup_.tachoEnabled = false;

    MarkConditionCells();
    conditions_.clear();
    for (DataProcessor* p : order_) {
        if (p->GetBuffer() && p->GetBuffer()->conditionCell) {
            conditions_.push_back(p);
            continue;
        }
        // Additional processors serve as inputs for others, so they are neither shown online nor
        // counted down.
        if (additional_.count(p)) continue;
        p->AttachOnlineCell(online, 0);
        if (services_) services_->CountDownConsider(*p);
    }

    if (services_) {
        const uint32_t sourceNumber = moduleSlot_ ? moduleSlot_->index : 0;
        for (DataProcessor* p : order_) {
            k2200::DataBuffer* buffer = p->GetBuffer();
            if (!buffer) continue;
            const k2200::DataCell& cell = buffer->Item().Cell();
            if (cell.speedSource && cell.speedSource->GetKind() != k2200::kSpeedSourceNoSpeed) {
                const std::string itemName = buffer->Item().GetName();
                const char* name = itemName.c_str();
                k2200::app_log().Logf(0, "HwModul::EndInitialisation: Creating speed source for processor %s (id %u)...",
                                      name, buffer->ItemId());
                auto speed = services_->CreateSpeedSource(*cell.speedSource, *this);
                k2200::app_log().Logf(0, "HwModul::EndInitialisation: Speed source for processor %s (id %u) %s", name,
                                      buffer->ItemId(), speed ? "created" : "not created");
                p->SetSpeedSource(std::move(speed));
            }
            if (cell.typeParam.GetEffectiveType() != k2200::DataType::VexelPoint) continue;
            const auto* point = cell.typeParam.Member<k2200::VexelPointParams>();
            const uint32_t machine = point ? point->machine_id : 0;
            // A point without a machine joins no group. Points of the same machine share one:
            // three points of machine 7 create the group once, and the second and third find it in
            // the list.
            if (machine == 0) continue;
            std::shared_ptr<SignalAnalysis::TresholdGroup> tg;
            for (auto& g : tresholdGroups_)
                if (g && static_cast<uint32_t>(g->GetMachineId()) == machine) tg = g;
            // A group that could not be created is not stored, so the next point of that machine
            // tries again.
            if (!tg && (tg = services_->CreateTresholdGroup(static_cast<int32_t>(machine)))) tresholdGroups_.push_back(tg);
            if (tg) p->SetTresholdGroup(tg);
            std::shared_ptr<SignalAnalysis::SpeedDetectionGroup> sg;
            for (auto& g : speedGroups_)
                if (g && g->GetMachineId() == machine) sg = g;
            if (!sg && (sg = services_->CreateSpeedDetectionGroup(machine, sourceNumber))) speedGroups_.push_back(sg);
            if (sg) p->SetSpeedDetectionGroup(sg);
        }
    }

    SortProcessors();
    if (!SetupDeviceOptions(errors)) return false;
    stepping_ = order_;
    MakeReadingGroups();
    CollectChains();
    return true;
}

void HwModul::MarkConditionCells() {
    // A cell that another measurement of the module names as its condition.
    for (DataProcessor* p : order_) {
        k2200::DataBuffer* b = p->GetBuffer();
        // Without the id test, a cell with id 0 would be marked by any other cell whose
        // conditionCellId is 0.
        if (!b || b->ItemId() == 0) continue;
        for (DataProcessor* q : order_) {
            const k2200::DataBuffer* other = q->GetBuffer();
            if (q != p && other && other->Item().Cell().conditionCellId == b->ItemId()) b->conditionCell = true;
        }
    }
}

// Gives processors with the same non-zero group number one shared entry. Groups 0, 5 and 5 yield a
// single entry for the last two, and the first gets none.
void HwModul::MakeReadingGroups() {
    // The processors let go of the old entries before the map frees them.
    for (DataProcessor* p : order_) p->SetRetrig(nullptr);
    readingGroups_.clear();
    for (DataProcessor* p : stepping_) {
        const int32_t group = p->GetBuffer() ? p->GetBuffer()->readingGroup : 0;
        if (group == 0) continue;
        auto& entry = readingGroups_[group];
        if (!entry) {
            entry = std::make_unique<SignalAnalysis::RetrigEntry>();
            entry->groupId = group;
        }
        p->SetRetrig(entry.get());
    }
}

// Keeps one processor for each distinct starter, the first in order_, so that ProcessBlock updates
// a shared starter once per block. If A and B share one and C has its own, A and C are kept. The
// list follows the starters' addresses, not the processing order.
void HwModul::CollectChains() {
    std::map<const DataProcessor::Starter*, DataProcessor*> chains;
    for (DataProcessor* p : order_) chains.emplace(p->GetStarter().get(), p);
    chains_.clear();
    for (const auto& entry : chains) chains_.push_back(entry.second);
}

// Moves a processor behind those it depends on, so that within a step the inputs are served first.
// The processor feeding the tacho sink is moved ahead of those before it. With A, B, C where A
// depends on C, A goes right after C and the order becomes B, C, A.
void HwModul::SortProcessors() {
    k2200::app_log().Logf(0, "sorting processors");
    std::vector<DataProcessor*>& v = order_;
    // The processor behind the module's speed source.
    const DataProcessor* tachoFeeder =
        TachoSink() ? dynamic_cast<const DataProcessor*>(TachoSink()->GetSourceProcessor()) : nullptr;
    // A cycle of three or more dependencies would move processors round for
    // ever: the moves are bounded.
    size_t moves = v.size() * v.size() * v.size() + 1;
    for (size_t i = 1; i < v.size(); ++i) {
        for (size_t j = 0; j < i && moves > 0;) {
            DataProcessor* a = v[i];
            DataProcessor* b = v[j];
            DataProcessor* x = nullptr;
            if (b->IsDependentOn(a))
                x = b;
            else if (a == tachoFeeder)
                x = a;
            // Two processors that depend on each other stay as they are; moving them would swap
            // them back and forth until the moves run out.
            if (!x || a->IsDependentOn(x)) {
                ++j;
                continue;
            }
            // b moves right after a; i goes back by one and the same j is
            // looked at again.
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(j));
            // Erasing b shifted a down to i - 1, so position i is the place right after it.
            v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), b);
            --i;
            --moves;
        }
    }
    std::string text = "sorted processors:\n";
    for (DataProcessor* p : v) {
        if (p->GetBuffer()) text += p->GetBuffer()->Item().GetName();
        if (std::find(conditions_.begin(), conditions_.end(), p) != conditions_.end()) text += " (cond)";
        text += "\n";
    }
    k2200::app_log().Logf(0, "%s", text.c_str());
}

// Turns the processors' needs and the slot's trigger options into the source's record settings.
// The trigger channel and the speed-check channel are added to what the processors use, which is
// why the settings are handed to the source last.
bool HwModul::SetupDeviceOptions(Errors& errors) {
    SignalSource* source = GetSignalSource();
    for (unsigned n = 0; n < 4; ++n) {
        bool ac = false, dc = false;
        // A channel is switched on when at least one processor uses it, conditions and additional
        // inputs included.
        for (DataProcessor* p : order_) {
            ac = ac || p->UsesAcChannel(static_cast<uint8_t>(n));
            dc = dc || p->UsesDcChannel(static_cast<uint8_t>(n));
        }
        channelSetup_.acEnabled[n] = ac;
        channelSetup_.dcEnabled[n] = dc;
    }
    DeviceTriggerOptions& t = triggerOptions;
    k2200::PlaceOptions* active = moduleSlot_ ? &moduleSlot_->active : nullptr;
    const int32_t mode = active ? meas_settings::Trig(*active) : 0;
    // Reset first, so a module without a slot, or one whose mode has changed, carries no earlier
    // trigger option.
    t = DeviceTriggerOptions();
    t.externalTrigger = mode == 1;
    t.tachoTrigger = mode == 4;
    t.requestTrigger = mode == 2 || mode == 5;
    t.amplitudeTrigger = mode == 3;
    if (active) {
        t.channel = meas_settings::ThresholdChannel(*active);
        t.level = meas_settings::ThresholdLevel(*active);
        t.useAmplitudeTacho = meas_settings::UseAmplTacho(*active) != 0;
        t.hysteresis = meas_settings::AmplTachoHysteresis(*active);
    }
    const uint32_t acPerBoard = std::max<uint32_t>(1, Instrument::Global().acPerBoard);
    if (t.amplitudeTrigger || t.useAmplitudeTacho) {
        if (t.channel >= acPerBoard || !source || !source->IsAcChannelAvailable(t.channel)) {
            errors.push_back(k2200::texts::Messages.InvalidThChannel);
            return false;
        }
        // The trigger needs this channel's samples even if no processor reads it.
        channelSetup_.acEnabled[t.channel & 3u] = true;
    }
    const k2200::SpeedCheckSettings& check = ModuleSettings::Global().speedCheck;
    const uint32_t slotIndex = moduleSlot_ ? moduleSlot_->index : 0;
    // The speed-check channel is counted over all boards. With 4 channels per board, channel 6
    // belongs to slot 1 (6 / 4) and is its local channel 2 (6 % 4); modules on other slots make no
    // check and read the shared value.
    if (check.on && check.channel / acPerBoard == slotIndex) {
        const uint32_t k = check.channel % acPerBoard;
        if (!source || !source->IsAcChannelAvailable(k)) {
            errors.push_back("Invalid speed check channel");
            return false;
        }
        channelSetup_.acEnabled[k & 3u] = true;
        speedCheck_ = std::make_unique<SignalAnalysis::SpeedCheck>(check, samplingFrequency_, static_cast<int>(k));
        speed_check_value().Put(0.0);
        // The record's length in seconds: 131072 samples at 65536 Hz give 2.0. OnSetupDone uses it
        // to make the settling phase last at least that long, in this and other modules.
        speed_check_duration().Put(samplingFrequency_ > 0
                                       ? static_cast<double>(speedCheck_->RecordLength()) / samplingFrequency_
                                       : 0.0);
    }
    channelSetup_.group = slotIndex;
    if (!source || !source->SetRecordSettings(channelSetup_)) {
        errors.push_back(k2200::texts::BufferError.ForCode(kCodeSignalSource));
        return false;
    }
    return true;
}

// ---- before each transfer -----------------------------------------------------------------

void HwModul::OnSetupDone() {
    std::lock_guard lock(moduleLock_);
    blocksWaitingStart_ = blocksWaitingTrigger_ = blocksWaitingCondition_ = 0;
    // The delay before a waiting message is shown, in blocks.
    blocks2p5_ = SecondsToBlocks(2.5);
    // A limit that is 0 or does not apply becomes kNone, which TriggerWaitCheck treats as no
    // limit.
    multiplexedMax_ = multiplexed_ && waitLimits_.multiplexedMaxSeconds > 0
                          ? SecondsToBlocks(waitLimits_.multiplexedMaxSeconds)
                          : kNone;
    triggerWaitMax_ = waitLimits_.triggerWaitMaxSeconds > 0 ? SecondsToBlocks(waitLimits_.triggerWaitMaxSeconds) : kNone;
    samplingRate64_ = DataPath().SamplingFrequency();
    k2200::PlaceOptions* active = moduleSlot_ ? &moduleSlot_->active : nullptr;
    // The speed window belongs to the analyser module; elsewhere every speed
    // lies inside it.
    const RunupInputs runup =
        active ? RunupFromOptions(*active, Instrument::Global().currentModule == RunupGlobals::kAnalyserModule)
               : RunupInputs{};
    startInterval_ = runup.interval;
    speedThreshold_ = runup.threshold;
    speedLow_ = runup.low;
    speedHigh_ = runup.high;

    // Cursors of the last transfer refer to connectors of the chain that Setup is about to prepare
    // anew.
    cursors_.clear();
    stepCursors_.clear();
    const int32_t triggerMode = active ? meas_settings::Trig(*active) : 0;
    chain_->Setup(&DataPath(), &GetSignalSource()->GetRecordSettings(), triggerMode, nullptr);
    if (!DataProcessor::StartAll(order_, this, 0))
        k2200::app_log().Logf(0, "%s: a processor could not connect to the chain", Status().GetName().c_str());

    const double m = RunMode() == 1 ? 5.0 : 10.0;
    // The settling phase is the longest of three: the chain's settling time capped at 5 or 10
    // seconds, the blocks its history needs, and the speed check's record. At 8 blocks a second
    // with 8192 samples each, 2 seconds give 16, a history of 32768 samples gives 4 and a 3-second
    // record gives 24, so 24 blocks are used.
    uint32_t blocks = SecondsToBlocks(std::min<double>(m, chain_->GetSettlingSeconds()));
    const int32_t perBlock = DataPath().SamplesPerBlock();
    if (perBlock > 0)
        blocks = std::max(blocks, static_cast<uint32_t>(std::max(0, chain_->GetHistoryLength().first)) /
                                      static_cast<uint32_t>(perBlock));
    double duration = 0.0;
    if (speed_check_duration().Take(duration)) blocks = std::max(blocks, SecondsToBlocks(duration));
    initBlockCount = blocks;
    icpSeconds = RunMode() == 1 ? 5 : 10;

    if (services_) services_->CountDownClearStarted();
    if (speedCheck_) {
        // The old record and speed are dropped, yet the shared value still exists as 0, so modules
        // go on treating the speed as checked.
        speedCheck_->Reset();
        speed_check_value().Put(0.0);
    }
    // Blocks are paced only when an offline source is played at speed 1.
    const bool realTime = GetSignalSource()->IsOffline() && InstrumentGlobals::Global().recPlaySpeed == 1;
    pacer_.Start(perBlock, DataPath().SamplingFrequency(), realTime);
    // A condition fulfilled in the last run must not release the first readings of this one.
    for (DataProcessor* p : conditions_)
        if (p->GetBuffer()) p->GetBuffer()->conditionMet = false;
}

void HwModul::OnTransferStarted() {
    k2200::GlobalStartTime::SetOnce(BlockTime());
    k2200::cont_saving_limits().SetSourceFlag(GetSignalSource() && GetSignalSource()->IsOffline());
    k2200::cont_saving_limits().Start(BlockTime());
    chain_->SetTransferTimes({BlockTime(), BlockBias()}, {SecondTime(), SecondBias()});
}

void HwModul::OnMeasLoopEnd() {
    pacer_.Stop();
    audioMonitor_.Drop();
}

// ---- blocks -------------------------------------------------------------------------------

void HwModul::SpeedCheckStep() {
    double* trace = DataPath().MutableSpeedTrace();
    const int32_t n = std::max(0, DataPath().SamplesPerBlock());
    // The slot's speed source, once it has a speed, is the speed of the
    // module's blocks; a speed check below still overrides it.
    if (const auto& sink = TachoSink(); sink && trace && n > 0 && sink->HasSpeed()) {
        sinkFlags_.resize(size_t(n));
        bool valid = false;
        sink->GetSpeeds(false, trace, sinkFlags_.data(), unsigned(n), valid);
    }
    if (speedCheck_) {
        const double* x = DataPath().ChannelSamples(speedCheck_->ChannelIndex() & 3);
        if (x) speed_check_value().Put(speedCheck_->Process(x, n));
    }
    double value = 0.0;
    speedChecked_ = speed_check_value().Take(value);
    if (speedChecked_ && trace) std::fill(trace, trace + n, value);
}

// Feeds the chain and the speed check so that filters and records fill up. No start rule,
// processor step or stop rule runs, so nothing of these blocks becomes a reading.
void HwModul::ProcessInitBlock() {
    WaitWhilePaused();
    std::lock_guard lock(moduleLock_);
    ++initBlocksSeen_;
    SpeedCheckStep();
    chain_->ProcessBlock();
    // No processor is called: straight to the block's end.
    chain_->StepTo(std::numeric_limits<int32_t>::max());
}

void HwModul::UpdateChannelFlags() {
    const BoardDataDecoder& d = DataPath().Decoder();
    for (unsigned c = 0; c < 4; ++c) {
        channelFlags_.icp[c] = d.IsHeldIcpFault(c);
        channelFlags_.overload[c] = d.IsHeldAcOverload(c);
        channelFlags_.dcOverload[c] = d.IsHeldDcOverload(c);
    }
}

// One measured block, in fixed order: speed trace, chain, kept speeds, starters, start rules,
// steps, stop rules. The start rules need this block's trigger and speed, and the stop rules need
// to see what the steps have completed.
void HwModul::ProcessBlock() {
    // Waited out before the lock is taken, so that Stop and other callers can get moduleLock_
    // while the module is paused.
    WaitWhilePaused();
    std::lock_guard lock(moduleLock_);
    ++blockNumber_;
    SpeedCheckStep();
    // A monitor's player paces the block by its queue; otherwise the module does.
    if (!audioMonitor_.Step([this](int channel) { return MonitorBlock(channel); })) pacer_.WaitForNextBlock();
    chain_->ProcessBlock();
    // Refreshes in place the values whose addresses GetSpeedInterval handed out: the speed at the
    // block's first sample, or 0 for a source without one.
    for (auto& [source, hz] : blockSpeeds_) hz = source->HasSpeed() ? source->GetSpeed(0) : 0.0;
    for (DataProcessor* p : chains_) p->GetStarter()->UpdateMayStart();
    UpdateChannelFlags();
    StartRules();
    for (DataProcessor* p : conditions_) p->CheckStart(this);
    for (DataProcessor* p : order_) p->CheckInputErrors(channelFlags_);
    WaitWhileCyclePaused();
    {
        // Held for the stepping and the work after it, so that OnError cannot end the inputs in
        // the middle of a step.
        std::lock_guard processing(processingLock_);
        StepBlock();
        // The groups are invalidated after the last step, when no processor will read this block's
        // group results any more.
        for (auto& g : tresholdGroups_) g->Invalidate();
        for (auto& g : speedGroups_) g->Invalidate();
        for (DataProcessor* p : order_) p->AfterBlock();
    }
    if (k2200::meas_cycle_requests().IsStopAllRequested()) {
        Status().SetStopRequested(true);
        EndCycle();
    }
    // A recording, or a continuously saved reading, that could not be written
    // has ended the run; the screen says so at the run's end.
    if (std::any_of(order_.begin(), order_.end(), [](const DataProcessor* p) { return p->HasWriteError(); }))
        Status().SetStoreFailed(true);
    if (k2200::cont_saving_limits().IsEnabled() && k2200::cont_saving_limits().HasFailedWrite())
        Status().SetStoreFailed(true);
    // Continuous saving that cannot keep the readings ends the measurement:
    // every further reading would be lost.
    if (k2200::cont_saving_limits().IsEnabled() && k2200::cont_saving_limits().HasWriteError()) {
        Status().SetStopRequested(true);
        EndCycle();
    }
    Status().ClearError();
    if (services_) services_->CountDownUpdate();
    StopRules();
    // Tested after all the rules that can end the cycle, so one pass at the block's end serves
    // them all.
    if (cycleEnds_) AppendPendingRecords();
}

// Only marks the end and terminates the run. ProcessBlock appends the pending records later, since
// this can be called several times within a block.
void HwModul::EndCycle() {
    cycleEnds_ = true;
    UserTermination(false);
}

void HwModul::AppendPendingRecords() {
    // Cleared first, so the records are appended once for each ended cycle.
    cycleEnds_ = false;
    // Lock order: module (held), processing, then each buffer.
    std::lock_guard processing(processingLock_);
    for (DataProcessor* p : order_) p->AppendPendingRecord(true);
}

// Gives the audio monitor a view of one channel's block without copying samples, so it holds for
// the current block only. A channel outside 0 to 3 returns an empty block.
ModuleAudioMonitor::ChannelBlock HwModul::MonitorBlock(int channel) {
    ModuleAudioMonitor::ChannelBlock block;
    if (channel < 0 || channel >= 4) return block;
    block.samples = DataPath().ChannelSamples(channel);
    block.length = DataPath().SamplesPerBlock();
    block.rate = DataPath().SamplingFrequency();
    // A sensitivity of 100 gives a scale of 0.1.
    block.scale = DataPath().Decoder().GetSetup().sensors[static_cast<size_t>(channel)].GetSensitivity() / 1000.0;
    block.repeats = GetSignalSource() && GetSignalSource()->IsOffline();
    return block;
}

// Steps the processors through the block, visiting only the steps the gate picks. Entry i of the
// gate, of stepping_ and of stepCursors_ belongs to the same processor, which is why the gate is
// emptied and refilled in that order for each block.
void HwModul::StepBlock() {
    SignalAnalysis::StepGate& gate = *gate_;
    gate.Clear();
    // A processor's cursor stays from block to block: its cast is kept.
    stepCursors_.resize(stepping_.size(), {nullptr, nullptr});
    for (size_t i = 0; i < stepping_.size(); ++i) {
        const SignalAnalysis::SampleCursor* cursor = nullptr;
        if (!stepping_[i]->StepsWith(cursor)) cursor = nullptr;
        auto& [named, own] = stepCursors_[i];
        // The cast is repeated only when a processor names another cursor than last time; a cursor
        // of a different type leaves own null, and the gate then gets no counter for it.
        if (cursor != named) {
            named = cursor;
            own = dynamic_cast<const SignalAnalysis::ConnectorCursor*>(cursor);
        }
        gate.Add(own ? &own->Counter() : nullptr);
    }
    const uint8_t* marks = DataPath().TriggerBytes();
    const int32_t steps = DataPath().SamplesPerBlock();
    // Read once, so that all steps of the block work the same way even if the switch changes
    // meanwhile.
    const bool runs = sampleRuns_;
    // The body comes first because the chain already stands at a step that has to be served;
    // StepTo then moves on and returns false when the block is over.
    do {
        const int32_t step = chain_->CurrentStep();
        for (size_t i = 0; i < stepping_.size(); ++i) {
            if (!gate.IsDue(i, step)) continue;
            DataProcessor& p = *stepping_[i];
            // What StepProcessor returns tells the gate how to treat the following steps of this
            // processor, and NextStep below uses that to choose the chain's next position.
            gate.Skip(i, step, SignalAnalysis::StepProcessor(p, stepCursors_[i].second, marks, step, steps, runs));
        }
    } while (chain_->StepTo(gate.NextStep(chain_->CurrentStep())));
}

bool HwModul::IsFinishedProcessor(const DataProcessor* p) const { return p->IsFinished(); }
// The end of a counted or multiplexed run is judged by this test, whereas starting and a pending
// stop use IsFinishedProcessor.
bool HwModul::IsDoneProcessor(const DataProcessor* p) const { return p->IsCompleteOrTransient(); }
// A processor waiting for its trigger is neither finished nor busy.
bool HwModul::IsBusyProcessor(const DataProcessor* p) const { return !p->IsFinished() && !p->IsWaitingForTrigger(); }

// Returns true when all condition cells are met, or when there are none. Otherwise no start rule
// runs in this block, and blocks without a trigger are counted towards the waiting message as long
// as the conditions' own starters would allow a start.
bool HwModul::ConditionsAllowStart(bool triggered) {
    bool unmet = false;
    for (DataProcessor* p : conditions_)
        if (!p->GetBuffer() || !p->GetBuffer()->conditionMet) unmet = true;
    if (!unmet) return true;
    bool mayStart = true;
    for (DataProcessor* p : conditions_) mayStart = mayStart && p->GetStarter()->mayStart;
    if (!triggered && mayStart) {
        ++blocksWaitingCondition_;
        TriggerWaitCheck(blocksWaitingCondition_);
    } else {
        blocksWaitingCondition_ = 0;
        Status().SetWaitingForTrigger(false);
    }
    return false;
}

// Decides whether new readings begin in this block and keeps the waiting messages up to date. A
// start needs three things together: a trigger, the run mode's rule and a running loop.
void HwModul::StartRules() {
    const plat::FileTime t = GetBlockTime();
    const double speed = chain_->SpeedAtBlockStart();
    const bool triggered = chain_->IsTriggerActive();
    if (!ConditionsAllowStart(triggered)) return;

    // Groups begin each block as allowed; processors still in a reading then report through
    // MarkRetrigBlocked.
    for (auto& group : readingGroups_) group.second->allowed = true;
    bool allIdle = order_.empty();
    bool anyFinished = false;
    bool allFinished = true;
    bool busy = false;
    for (DataProcessor* p : order_) {
        if (IsFinishedProcessor(p)) {
            anyFinished = true;
        } else {
            allFinished = false;
            p->MarkRetrigBlocked();
        }
        busy = busy || IsBusyProcessor(p);
    }
    Status().SetBusy(busy);
    // This matters for a module without processors, where allFinished holds although none was seen
    // to finish.
    anyFinished = anyFinished || allFinished;

    StartInputs in;
    in.runMode = RunMode();
    in.speed = speed;
    in.low = speedLow_;
    in.high = speedHigh_;
    in.allFinished = allFinished;
    in.anyFinished = anyFinished;
    in.tick = tickForModule;
    in.t = t;
    in.lastStart = lastStartTime_;
    in.interval = startInterval_;
    in.lastSpeed = lastStartSpeed_;
    in.threshold = speedThreshold_;
    const StartDecision decision = DecideStart(in);
    const bool start = decision.start;
    const bool outOfWindow = decision.outOfWindow;
    // Only modes 3 and 7 work with a remaining time; in other modes the last value is left alone.
    if (in.runMode == 3 || in.runMode == 7) remaining_ = decision.remaining;
    // Waiting means that all readings have ended but the run mode's rule holds back the next one.
    const bool waiting = !allIdle && allFinished && !start;

    bool mayStart = true;
    for (DataProcessor* p : order_)
        if (std::find(conditions_.begin(), conditions_.end(), p) == conditions_.end())
            mayStart = mayStart && p->GetStarter()->mayStart;
    // Either the trigger or the start rule is being waited for, not both: whichever counter runs,
    // the other goes back to 0, so each message needs an unbroken wait.
    if (!allIdle && !triggered && !waiting && mayStart) {
        ++blocksWaitingTrigger_;
        blocksWaitingStart_ = 0;
        Status().SetWaitingForRetrigger(false, remaining_);
        TriggerWaitCheck(blocksWaitingTrigger_);
        Status().SetWaitingForRunupSpeed(false);
    } else {
        blocksWaitingTrigger_ = 0;
        Status().SetWaitingForTrigger(false);
        if (waiting) {
            ++blocksWaitingStart_;
            // If 2.5 seconds are 20 blocks, the message appears with the 21st waiting block, so
            // short waits do not make the screen flicker.
            if (blocksWaitingStart_ > blocks2p5_) {
                if (outOfWindow)
                    Status().SetWaitingForRunupSpeed(true);
                else
                    Status().SetWaitingForRetrigger(true, remaining_);
            }
        } else {
            blocksWaitingStart_ = 0;
            Status().SetWaitingForRetrigger(false, remaining_);
            Status().SetWaitingForRunupSpeed(false);
        }
    }

    if (!(triggered && start && IsRunning())) return;
    // Noted before the processors are asked, so the interval and the speed step count from one
    // permitted start to the next.
    lastStartTime_ = t;
    lastStartSpeed_ = speed;
    bool started = false;
    // While a stop is pending, readings in progress may end but no new one begins.
    if (!stopPending_) {
        for (DataProcessor* p : order_) {
            // In a run that ends by count, a processor with a finished reading is not started
            // again. These starts leave started false, so they do not raise the count of readings.
            if (countLimited_) {
                if (!p->HasFinishedReading()) p->CheckStart(this);
                continue;
            }
            const bool before = IsFinishedProcessor(p);
            p->CheckStart(this);
            // A start is seen as the change from finished to unfinished. Several processors
            // starting in one block still add one reading.
            if (before && !IsFinishedProcessor(p)) started = true;
        }
    }
    if (k2200::cont_saving_limits().IsEnabled()) k2200::cont_saving_limits().CheckTime(t);
    if (started) {
        ++readingCount_;
        Status().SetReadingsCount(readingCount_);
        // The online unit's limit of readings: the readings in progress end first.
        if (ModuleSettings::Global().runup.IsReadingLimitReached(readingCount_, Instrument::Global().currentModule)) {
            k2200::app_log().Logf(0, "%s: readings limit reached (%d)", Status().GetName().c_str(),
                                  static_cast<int>(readingCount_));
            // ProcessBlock already holds this lock on the same thread, so moduleLock_ has to be of
            // a recursive kind.
            std::lock_guard lock(moduleLock_);
            StopLocked(false, true);
            // Stopped at once (else the stop rules end the cycle once the
            // readings in progress have ended).
            if (!stopPending_) cycleEnds_ = true;
        }
    }
    // A tick is used up only by a block that reaches this point; one that comes while no trigger
    // is active waits for the next start.
    tickForTrigger = false;
    tickForModule = false;
}

HwModul::RunupInputs HwModul::RunupFromOptions(const k2200::PlaceOptions& options, bool speedWindow) {
    namespace ms = meas_settings;
    k2200::PlaceOptions o = options, d;
    // What is not finite takes the options' default, as the readers do.
    const auto finite = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
    RunupInputs out;
    // A time step below 0 waits for nothing; one beyond a thousand years is
    // held there, far inside the 64-bit ticks added to a block's time.
    constexpr double kMaxTicks = 1000.0 * 365.25 * 86400.0 * 1e7;
    // Seconds become ticks: 0.5 gives 5000000. The cap is about 3.2e17, well below the 9.2e18 that
    // 64 bits can hold.
    const double ticks = static_cast<double>(finite(ms::RunupTime(o), ms::RunupTime(d))) * 1e7;
    out.interval = ticks > 0.0 ? static_cast<int64_t>(std::min(ticks, kMaxTicks)) : 0;
    out.threshold = finite(ms::RunupSpeed(o), ms::RunupSpeed(d));
    // Without the window, low and high keep the defaults of RunupInputs.
    if (speedWindow) {
        out.low = finite(ms::RunupMinSpeed(o), ms::RunupMinSpeed(d));
        out.high = finite(ms::RunupMaxSpeed(o), ms::RunupMaxSpeed(d));
    }
    return out;
}

// Applies the run mode's start rule to plain values and changes no state. Modes 2 to 5 and 7 wait
// until all readings have ended; mode 6 and the default need just one finished processor.
HwModul::StartDecision HwModul::DecideStart(const StartInputs& in) {
    StartDecision out;
    // Written as a negation so that a speed that is not a number falls outside the window as well.
    // Both limits belong to the window.
    if (!(in.speed >= in.low && in.speed <= in.high)) {
        out.outOfWindow = true;
        return out;
    }
    // With the last start at 10 s and an interval of 5 s, 3 s remain at 12 s; from 15 s on the
    // result is 0, never negative.
    auto remaining = [&] { return std::max<int64_t>(0, in.lastStart + in.interval - in.t); };
    // The change counts in both directions and the threshold itself is enough: after a start at
    // 1000 with a threshold of 50, both 1050 and 950 qualify, 1049 does not.
    const bool speedChanged = std::abs(in.speed - in.lastSpeed) >= in.threshold;
    switch (in.runMode) {
    case 2: out.start = in.allFinished; break;
    case 3:
        out.remaining = remaining();
        out.start = in.allFinished && out.remaining == 0;
        break;
    case 4: out.start = in.allFinished && speedChanged; break;
    case 5: out.start = in.allFinished && in.tick; break;
    case 6: out.start = in.anyFinished && in.tick; break;
    case 7:
        out.remaining = remaining();
        // Whichever comes first, the elapsed interval or the speed step, allows the start.
        out.start = in.allFinished && (out.remaining == 0 || speedChanged);
        break;
    default: out.start = in.anyFinished; break;
    }
    return out;
}

// Turns a count of waiting blocks into a message, a timeout or the end of the cycle. Past a limit,
// the processors are told again with each further waiting block; only the multiplexed limit also
// ends the cycle.
void HwModul::TriggerWaitCheck(uint32_t count) {
    if (count > blocks2p5_) Status().SetWaitingForTrigger(true);
    const bool beyondMultiplexed = multiplexedMax_ != kNone && count > multiplexedMax_;
    const bool beyondWait = triggerWaitMax_ != kNone && count > triggerWaitMax_;
    if (beyondMultiplexed || beyondWait)
        for (DataProcessor* p : order_) p->OnTriggerTimeout();
    if (beyondMultiplexed) EndCycle();
}

// Ends the cycle when its work is done. A pending stop comes first and waits only for the readings
// in progress; after that a multiplexed run has its own rule, and of the rest only run mode 0 ends
// by itself.
void HwModul::StopRules() {
    if (stopPending_) {
        if (std::all_of(order_.begin(), order_.end(), [&](DataProcessor* p) { return IsFinishedProcessor(p); }))
            EndCycle();
        return;
    }
    if (multiplexed_) {
        std::string notDone;
        bool all = true;
        for (DataProcessor* p : order_) {
            if (IsDoneProcessor(p)) continue;
            all = false;
            // The list of ids serves the log alone, so without that log level the first unfinished
            // processor settles the answer.
            if (!k2200::app_log().IsEnabled(1)) break;
            notDone += std::to_string(p->GetBuffer() ? p->GetBuffer()->ItemId() : 0) + ", ";
        }
        if (!notDone.empty()) k2200::app_log().Logf(1, "not done: %s", notDone.c_str());
        // Being done is not enough while the minimum time still runs; with a duration of 0 the
        // cycle ends as soon as all are done.
        if (all && (!hasTimer_ || plat::tick_count() - timerStart_ >= timerDurationMs_)) EndCycle();
        return;
    }
    if (RunMode() == 0 &&
        std::all_of(order_.begin(), order_.end(), [&](DataProcessor* p) { return IsDoneProcessor(p); }))
        EndCycle();
}

// Takes the two locks in the same order as ProcessBlock; the reverse order could leave two threads
// waiting for each other.
void HwModul::OnError(bool sourceEnded) {
    std::lock_guard lock(moduleLock_);
    std::lock_guard processing(processingLock_);
    for (DataProcessor* p : order_) {
        p->OnInputEnd(sourceEnded);
        p->AfterBlock();
    }
}

// ---- run ----------------------------------------------------------------------------------

bool HwModul::StartMeas() {
    if (multiplexed_) {
        const double seconds = waitLimits_.multiplexedMinSeconds;
        hasTimer_ = true;
        timerStart_ = plat::tick_count();
        // A minimum of 2.5 seconds gives 2500 ms. With no minimum the duration is 0, and the run
        // ends by its number of readings instead.
        timerDurationMs_ = seconds > 0 ? static_cast<uint32_t>(seconds * 1000.0) : 0;
        countLimited_ = timerDurationMs_ == 0;
    } else {
        hasTimer_ = false;
        countLimited_ = RunMode() == 0;
    }
    // A pause left from an earlier run would hold the new loop at its first block.
    paused_ = false;
    return StartMeasLoop();
}

void HwModul::Stop(bool keepSource, bool waitForReadings) {
    paused_ = false;
    // A block halted in WaitWhileCyclePaused holds moduleLock_. This flag makes it go on, as the
    // lock below would otherwise be out of reach until the pause ended; it is taken back once the
    // lock is held.
    stopWaiting_ = true;
    std::lock_guard lock(moduleLock_);
    stopWaiting_ = false;
    StopLocked(keepSource, waitForReadings);
}

// Expects moduleLock_ to be held. With waitForReadings, idle processors stop now and StopRules
// ends the cycle when the others have finished. A second call while such a stop is pending skips
// the wait and terminates at once.
void HwModul::StopLocked(bool keepSource, bool waitForReadings) {
    if (waitForReadings && !stopPending_) {
        bool pending = false;
        for (DataProcessor* p : order_) {
            // A processor in the middle of a reading ends it first.
            if (p->IsFinished())
                p->Stop();
            else
                pending = true;
        }
        if (pending) {
            stopPending_ = true;
            if (IsRunning()) Status().SetStopping();
            return;
        }
        UserTermination(keepSource);
        return;
    }
    stopPending_ = false;
    UserTermination(keepSource);
}

void HwModul::FinishMeas() {
    paused_ = false;
    // As in Clear, the loop is stopped before the lock its blocks need is taken.
    StopMeasLoop();
    std::lock_guard lock(moduleLock_);
    for (DataProcessor* p : order_) p->Stop();
    // The cursors go first, because they refer to connectors of the chain that is cleared next.
    cursors_.clear();
    stepCursors_.clear();
    chain_->Clear();
}

void HwModul::Pause() { paused_ = true; }
void HwModul::Resume() { paused_ = false; }

void HwModul::WaitWhileCyclePaused() {
    auto paused = [] {
        return k2200::cont_saving_limits().IsSwitchRequested() || k2200::meas_cycle_requests().IsPaused();
    };
    // Runs with moduleLock_ held, so the stopWaiting_ test is what lets Stop get through; the
    // watchdog is fed because a halted cycle does not mean a silent board.
    while (paused() && IsRunning() && !stopWaiting_) {
        FeedWatchdog();
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

void HwModul::WaitWhilePaused() {
    // A paused board is not a silent one: the watchdog is fed meanwhile.
    while (paused_ && IsRunning()) {
        FeedWatchdog();
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

// ---- queries ------------------------------------------------------------------------------

DataProcessor* HwModul::FindProcessorByBuffer(const k2200::DataBuffer* buffer) const {
    for (DataProcessor* p : order_)
        if (p->GetBuffer() == buffer) return p;
    return nullptr;
}

// no program calls this: the module's queries offer it beside FindProcessorByBuffer
DataProcessor* HwModul::FindProcessorById(uint32_t id) const {
    for (DataProcessor* p : order_)
        if (p->GetBuffer() && p->GetBuffer()->ItemId() == id) return p;
    return nullptr;
}

bool HwModul::HasFinished() const {
    // True for a module without processors.
    return std::all_of(order_.begin(), order_.end(), [&](DataProcessor* p) { return IsDoneProcessor(p); });
}

bool HwModul::CheckProcessors(std::string& text) const {
    bool ok = true;
    for (DataProcessor* p : order_) {
        const auto* check = dynamic_cast<const SignalAnalysis::ProcessorCheck*>(p);
        // A failed check does not end the loop, so the remaining processors can add their messages
        // to text too.
        if (check && !check->CheckBeforeStart(text)) ok = false;
    }
    return ok;
}

void HwModul::GetPositionTime(plat::FileTime& time, int32_t& bias) const {
    time = GetBlockTime();
    bias = BlockBias();
}

// The block's start time plus the time of the samples up to the current step: step 32768 at 65536
// Hz adds 5000000 ticks. The step is widened to 64 bits before it is multiplied, and a rate that
// is not positive is replaced by 1 to avoid a division by zero.
plat::FileTime HwModul::GetBlockTime() const {
    const int64_t rate = samplingFrequency_ > 0 ? samplingFrequency_ : 1;
    return BlockTime() + static_cast<int64_t>(chain_->CurrentStep()) * kTicksPerSecond / rate;
}

bool HwModul::UsesAcChannel(unsigned n) const {
    for (DataProcessor* p : order_)
        if (p->UsesAcChannel(static_cast<uint8_t>(n))) return true;
    return false;
}

bool HwModul::UsesDcChannel(unsigned n) const {
    for (DataProcessor* p : order_)
        if (p->UsesDcChannel(static_cast<uint8_t>(n))) return true;
    return false;
}

unsigned HwModul::GetSpeedIndex() const { return static_cast<unsigned>(std::max(0, chain_->CurrentStep())); }

double HwModul::GetSpeedAt(unsigned index) const {
    const double* trace = DataPath().SpeedTrace();
    const int32_t n = DataPath().SamplesPerBlock();
    // The index is widened before the comparison, so a huge unsigned value stays out of range;
    // outside the block the speed is 0.
    return trace && static_cast<int64_t>(index) < n ? trace[index] : 0.0;
}

double HwModul::GetDcValue(unsigned localChannel) const {
    const double* values = DataPath().DcValues();
    return values && localChannel < 4 ? values[localChannel] : 0.0;
}

bool HwModul::GetDcTrigger() const { return chain_->IsTriggerActive(); }

// Readings end by their count (run mode 0, or multiplexed without a minimum
// time): a processor then stores no more than its readings per start.
bool HwModul::IsRepeatMode() const { return countLimited_; }

const k2200::Sensor* HwModul::GetAcSensor(unsigned localChannel) const {
    return moduleSlot_ && localChannel < 4 ? moduleSlot_->GetAcChannel(localChannel) : nullptr;
}

const k2200::ChannelSettings* HwModul::GetDcChannel(unsigned localChannel) const {
    return moduleSlot_ && localChannel < 4 ? moduleSlot_->GetDcChannel(localChannel) : nullptr;
}

double HwModul::MinimumSpeed() const { return 1.0; }

bool HwModul::Retriggers() const {
    const k2200::PlaceOptions* active = moduleSlot_ ? &moduleSlot_->active : nullptr;
    // Amplitude, tacho and the second request mode count; mode 1, the raw tacho input, and mode 2
    // do not.
    return active && meas_settings::Trig(*const_cast<k2200::PlaceOptions*>(active)) >= 3;
}

bool HwModul::FreeRun() const { return chain_->IsUntriggered(); }

uint8_t HwModul::CurrentMark() const {
    const uint8_t* bytes = DataPath().TriggerBytes();
    const int32_t step = chain_->CurrentStep();
    // Outside the block there is no trigger byte, so the mark is 0.
    return bytes && step >= 0 && step < DataPath().SamplesPerBlock() ? bytes[step] : 0;
}

// Gets a stream from the chain and wraps its connector in a cursor. The zoom path serves a single
// request with a centre; a pair takes the ordinary path even if the first has one.
SignalAnalysis::SampleCursor* HwModul::RequestStream(const SignalAnalysis::StreamRequest& request,
                                                     const SignalAnalysis::StreamRequest* second) {
    SignalAnalysis::StreamRequest first = request;
    SignalAnalysis::StreamRequest other = second ? *second : SignalAnalysis::StreamRequest();
    SignalAnalysis::StreamConnector* connector = nullptr;
    const bool ok = request.hasCentral && !second ? chain_->RequestZoomStream(first, connector)
                                                  : chain_->RequestStream(first, second ? &other : nullptr, connector);
    if (!ok || !connector) return nullptr;
    // The module owns the cursor. The returned pointer holds until the next OnSetupDone,
    // FinishMeas or Clear, so processors have to ask anew for each transfer.
    cursors_.push_back(std::make_unique<SignalAnalysis::ConnectorCursor>(connector));
    return cursors_.back().get();
}

SignalAnalysis::OctaveFilterSet* HwModul::GetFilterBank(const SignalAnalysis::StreamRequest& request,
                                                         const SignalAnalysis::OctaveFilterSettings& settings) {
    SignalAnalysis::StreamRequest stream = request;
    SignalAnalysis::StreamConnector* connector = nullptr;
    SignalAnalysis::OctaveFilterSet* set = nullptr;
    return chain_->GetOctaveFilters(stream, settings, connector, set) ? set : nullptr;
}

// Returns the address of a kept speed that ProcessBlock renews with each block. A new source gets
// its present speed at once, so the caller need not wait for a block.
const double* HwModul::GetSpeedInterval(const SignalAnalysis::SpeedSource& source) {
    // Sources are shared by the processors as mutable objects; reading a
    // speed takes the source's own lock, hence the cast.
    auto* key = const_cast<SignalAnalysis::SpeedSource*>(&source);
    // Blocks update the kept speeds under the module lock.
    std::lock_guard lock(moduleLock_);
    auto [at, added] = blockSpeeds_.try_emplace(key, 0.0);
    if (added) at->second = key->HasSpeed() ? key->GetSpeed(0) : 0.0;
    // Callers keep this address, so blockSpeeds_ has to be a container whose elements stay in
    // place when others are added; it holds until Clear.
    return &at->second;
}
