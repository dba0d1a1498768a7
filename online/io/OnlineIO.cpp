/*
 * Runs an I/O board on a serial line: a worker thread polls the binary inputs, switches relays
 * from alarms, sends current loop commands and publishes a status record. Init clears everything,
 * so inputs, relays, loops and measurements are added after it, and Register drops the relays and
 * loops that nothing feeds before Start. Each round in Run checks the instruments, does one Cycle
 * if they are well, publishes, and then waits or tries to get the port back. lock_ guards the
 * status record and is held for a whole Cycle, serial traffic included. The factory at the end
 * builds one or two such boards from the configuration.
 */
#include "online/io/OnlineIO.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include "core/buffers/ContSavingLimits.h"
#include "core/buffers/DataBuffer.h"
#include "core/log/Logger.h"
#include "core/records/RelaySettings.h"
#include "core/time/FileTime.h"
#include "online/OnlineInterface.h"
#include "online/SharedMemBlock.h"
#include "platform/ByteOrder.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/paths/AppPaths.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"
#include "system/serial/SerialDevice.h"
#include "system/threads/WorkerThread.h"
#include "system/utils/SystemHelpers.h"

namespace k2200 {

namespace {

constexpr uint32_t kPauseStepMs = 100;
constexpr int32_t kStatusVersion = 2;

// A missing key leaves out untouched, so the value the caller passes in serves as the default.
void read_int(const Tools::Config& config, const std::string& section, const char* key, int32_t& out) {
    if (const std::string* text = config.FindValue(section, key)) Tools::ParseLeadingInt(*text, out);
}

// The current value goes in as 0 or 1 and thus survives a missing key; a number other than 0 reads
// as true.
void read_bool(const Tools::Config& config, const std::string& section, const char* key, bool& out) {
    int32_t value = out ? 1 : 0;
    read_int(config, section, key, value);
    out = value != 0;
}

} // namespace

void OnlineIoSettings::Read(const std::string& file, const std::string& section) {
    serial.Read(file, section);
    const Tools::Config config(file);
    read_int(config, section, "wdt", wdt);
    read_bool(config, section, "keep vals", keepVals);
    read_bool(config, section, "turn off when icp error", turnOffWhenIcpError);
}

std::string OnlineIoSettings::ToText() const {
    char text[96];
    std::snprintf(text, sizeof text, "wdt=%d, keepVals=%d, turnOffWhenICPError=%d", wdt, keepVals ? 1 : 0,
                  turnOffWhenIcpError ? 1 : 0);
    return text;
}


OnlineIO::OnlineIO(utils::ReservationRegistry* registry)
    : registry_(registry), line_(std::make_unique<utils::SerialDevice>(registry)) {
    // The start time is the creation time until Run sets it, so GetStartTime has a usable answer
    // before the thread runs.
    int32_t bias = 0;
    get_local_filetime_and_bias(startTime_, bias);
    startBias_ = bias;
    plat::store_le<int32_t>(status_.data(), kStatusVersion);
}

OnlineIO::~OnlineIO() { Close(); }

void OnlineIO::Init(uint32_t kind, const OnlineIoSettings& settings) {
    kind_ = kind;
    settings_ = settings;
    if (kind == 0) {
        name_ = kBaseName;
    } else {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%u", kBaseName, kind);
        name_ = name;
    }
    line_->SetName(name_, settings.serial);
    app_log().Logf(0, "%s COM: %s", name_.c_str(), settings.serial.ToText().c_str());
    app_log().Logf(0, "%s IO: %s", name_.c_str(), settings.ToText().c_str());
    // What an earlier setup added is forgotten here, and the status record is zeroed except for
    // its version.
    std::lock_guard guard(lock_);
    inputs_.clear();
    relays_.Clear();
    relayBuffers_.clear();
    relayCount_ = 0;
    loops_.clear();
    loopRecords_ = 0;
    status_.fill(0);
    plat::store_le<int32_t>(status_.data(), kStatusVersion);
}

// Nothing is added when the processor refuses the buffer. An accepted buffer is also remembered in
// relayBuffers_, so relays that are added later still get its alarms.
bool OnlineIO::AddBinaryInputBuffer(DataBuffer* buffer, int32_t& errorCode) {
    auto input = std::make_unique<OnlineBinaryDataProcessor>();
    if (!input->Init(buffer, errorCode, conditions_)) return false;
    inputs_.push_back(std::move(input));
    relayBuffers_.push_back(buffer);
    relays_.AddAlarmsOfCell(buffer);
    return true;
}

bool OnlineIO::AddBinaryInput(DataBuffer* buffer, int32_t& errorCode, Errors& errors) {
    (void)errors;
    return AddBinaryInputBuffer(buffer, errorCode);
}

void OnlineIO::BindMeasurement(DataBuffer* buffer) {
    // Binary inputs are skipped because AddBinaryInputBuffer has already entered their buffer and
    // alarms; a second entry would list them twice.
    if (!buffer || buffer->IsBinaryInput()) return;
    relayBuffers_.push_back(buffer);
    relays_.AddAlarmsOfCell(buffer);
    // Only loops already present can be tied to the buffer, so AddLoops has to come before the
    // measurements are bound. Several loops may follow the same measurement.
    for (auto& loop : loops_)
        if (loop->record.MeasId == buffer->ItemId()) loop->buffer = buffer;
}

bool OnlineIO::AddRelays(const std::vector<RelaySettings>& records) {
    if (records.size() > kMaxRelays) {
        app_log().Logf(0, "%s error: could not add %d relays", name_.c_str(), static_cast<int>(records.size()));
        return false;
    }
    // The number of records is also the limit for relay indices: with four records the indices 0
    // to 3 are accepted, and a record for relay 4 is logged and dropped without failing the call.
    relayCount_ = records.size();
    std::vector<RelaySettings> accepted;
    for (const RelaySettings& record : records) {
        if (record.relay < relayCount_) {
            accepted.push_back(record);
        } else {
            app_log().Logf(0, "%s error: could not add relay (relay_index = %d)", name_.c_str(),
                           static_cast<int>(record.relay));
        }
    }
    std::lock_guard guard(lock_);
    relays_.Clear();
    for (const RelaySettings& record : accepted) relays_.AddRelay(record);
    // The alarms were cleared along with the relays, so they are entered again from the remembered
    // buffers. This makes the order of relays and buffers free.
    for (DataBuffer* buffer : relayBuffers_) relays_.AddAlarmsOfCell(buffer);
    return true;
}

bool OnlineIO::AddLoops(const std::vector<ScriptLoop>& records, Logger* loopLog) {
    if (records.size() > kMaxLoops) {
        app_log().Logf(0, "%s error: could not add %d loops", name_.c_str(), static_cast<int>(records.size()));
        return false;
    }
    loopRecords_ = records.size();
    loopLog_ = loopLog;
    for (const ScriptLoop& record : records) {
        // As with relays, the record count limits the numbers. Together with the kMaxLoops check
        // it keeps a loop's slot offset in the status record within the slots counted by
        // kMaxLoops.
        if (record.LoopNo >= loopRecords_) {
            app_log().Logf(0, "%s error: could not add loop (loop_index = %d)", name_.c_str(),
                           static_cast<int>(record.LoopNo));
            continue;
        }
        bool used = false;
        // The first record of a loop number wins; later ones with the same number are passed over
        // silently.
        for (const auto& loop : loops_) used = used || loop->record.LoopNo == record.LoopNo;
        if (!used) loops_.push_back(std::make_unique<Loop>(record));
    }
    return true;
}

void OnlineIO::Register(OnlineInterface* online, const std::string& setName,
                        const std::vector<std::shared_ptr<InstrumentStatus>>& statuses) {
    if (online)
        for (auto& input : inputs_) input->Register(*online, setName);
    // Loops without a bound measurement or with Flag 0 go now, so binding has to be finished.
    // loopRecords_ stays as it was, and the remaining loops keep their numbers and slots.
    std::erase_if(loops_, [](const std::unique_ptr<Loop>& loop) { return !loop->buffer || loop->record.Flag == 0; });
    std::lock_guard guard(lock_);
    relays_.RemoveRelaysWithoutAlarms();
    statuses_ = statuses;
}

void OnlineIO::EndInitialisation(SignalAnalysis::OnlineInterface* online,
                                 std::shared_ptr<SignalAnalysis::ProcessorNaming> conditions,
                                 const std::vector<std::shared_ptr<InstrumentStatus>>& statuses) {
    (void)conditions;
    // An interface of another type gives null: no cells are created then, but relays, loops and
    // statuses are still settled.
    auto* cells = dynamic_cast<OnlineInterface*>(online);
    Register(cells, cells ? cells->SetName() : std::string(), statuses);
}

bool OnlineIO::Start() {
    // A second start while the thread lives is refused; a thread object that has ended is used
    // again.
    if (thread_ && thread_->IsThreadAlive()) return false;
    run_ = true;
    active_ = true;
    if (!thread_) thread_ = std::make_unique<WorkerThread>();
    if (thread_->Start([this] { Run(); })) return true;
    active_ = false;
    return false;
}

void OnlineIO::WaitThread() {
    if (!thread_) return;
    // The engine waits for its boards once measuring has ended.
    run_ = false;
    // Stop is repeated until it reports the end, so the caller blocks for as long as a serial
    // exchange in progress takes.
    while (!thread_->Stop(1000)) {
    }
}

void OnlineIO::SetStartTime(plat::FileTime localTime, int32_t bias) {
    // The start time has its own lock, so asking for it does not wait for a cycle that holds lock_
    // during serial traffic.
    std::lock_guard guard(timeLock_);
    startTime_ = localTime;
    startBias_ = bias;
}

void OnlineIO::GetStartTime(plat::FileTime& localTime, int32_t& bias) {
    std::lock_guard guard(timeLock_);
    localTime = startTime_;
    bias = startBias_;
}

void OnlineIO::Close() {
    run_ = false;
    if (thread_) {
        // The thread has to be gone before lock_ is taken: its cycle needs that lock, and waiting
        // for it with the lock held would never end. After this the lists and the port have no
        // other user in the loop.
        WaitThread();
        thread_.reset();
    }
    active_ = false;
    std::lock_guard guard(lock_);
    statuses_.clear();
    loops_.clear();
    relays_.Clear();
    inputs_.clear();
    relayBuffers_.clear();
    if (line_->HoldsPort()) line_->Release(false);
}

OnlineIO::StatusRecord OnlineIO::Status() {
    std::lock_guard guard(lock_);
    return status_;
}

// ---- the polling thread ----

bool OnlineIO::Wait(uint32_t ms) {
    if (!run_) return false;
    // The stop request of the engine clears the run flag; look at it often.
    for (uint32_t waited = 0; waited < ms && run_; waited += kPauseStepMs)
        thread_->WaitStop(std::min(kPauseStepMs, ms - waited));
    // False means the run was ended during the wait. A wait of 250 ms is made in steps of 100, 100
    // and 50, so a cleared run flag is noticed after one step at most.
    return run_.load();
}

bool OnlineIO::Exchange(const std::string& command) {
    return line_->HoldsPort() && line_->SendCommand(command.c_str(), command.size(), true);
}

bool OnlineIO::InitSequence(bool keepVals) {
    // With keepVals the init command is left out; the ready and watchdog commands follow in both
    // cases. The first failed exchange ends the sequence.
    if (!keepVals && !Exchange(kIoInit)) return false;
    if (!Exchange(kIoReady)) return false;
    return Exchange(io_watchdog_command(static_cast<uint32_t>(settings_.wdt)));
}

bool OnlineIO::AllOk() const {
    for (const auto& status : statuses_) {
        if (!status) continue;
        status->Lock();
        const bool error = status->GetErrorCode() != 0;
        const bool icp = status->AnyIcpError();
        status->Unlock();
        // An ICP error counts only if the setting asks for it, while an error code counts
        // regardless. Empty entries are skipped, so a board without statuses is well.
        if (error || (settings_.turnOffWhenIcpError && icp)) return false;
    }
    return true;
}

void OnlineIO::ResetOutputs() {
    std::lock_guard guard(lock_);
    relays_.ResetAll();
    // Forgetting the last text makes the next cycle send each loop's command again, even if the
    // value has not changed.
    for (auto& loop : loops_) loop->lastText.clear();
}

std::string OnlineIO::StatusBlockName() const {
    // Kinds 0 and 1 share the plain block name although Init names board 1 with its number, so a
    // reader finds the first board under one name in both setups.
    if (kind_ < 2) return kBaseName;
    char name[64];
    std::snprintf(name, sizeof name, "%s_%u", kBaseName, kind_);
    return name;
}

namespace {

// The block exists while the loop runs. One that cannot be made is logged
// once and left alone: a block of that name made by someone else is neither
// written nor marked not valid by this loop.
std::unique_ptr<SharedMemBlock> create_status_block(const std::string& blockName, const std::string& boardName) {
    auto block = std::make_unique<SharedMemBlock>(blockName);
    if (block->Create(static_cast<int32_t>(OnlineIO::kStatusBytes))) return block;
    const int err = errno;
    app_log().Logf(0, "%s error: %s", boardName.c_str(),
                   ("shared mem not created / err code " + std::to_string(err) + " / " +
                    utils::GetSystemErrorText(static_cast<uint32_t>(err)))
                       .c_str());
    return nullptr;
}

} // namespace

void OnlineIO::Run() {
    active_ = true;
    std::unique_ptr<SharedMemBlock> block;
    if (statusBlock_) block = create_status_block(StatusBlockName(), name_);
    // Published before the port is opened, so readers find a record with version and counts even
    // if the board never answers.
    Publish(block.get());
    plat::FileTime now = 0;
    int32_t bias = 0;
    get_local_filetime_and_bias(now, bias);
    SetStartTime(now, bias);
    if (cont_saving_limits().IsEnabled()) cont_saving_limits().CheckTime(now);
    ResetOutputs();
    if (line_->Reserve(true, true, false)) InitSequence(settings_.keepVals);
    systemRelayOff_ = false;
    while (run_) {
        while (run_ && cont_saving_limits().IsSwitchRequested()) Wait(kPauseStepMs);
        if (!run_) break;
        const bool allOk = AllOk();
        bool cycle = false;
        // While the system relay is off no cycle runs, so inputs are not polled and relays and
        // loops get no commands. Once the instruments are well again, the sequence runs without
        // the init command and a cycle follows in the same round.
        if (systemRelayOff_) {
            if (allOk) {
                app_log().Logf(0, "%s: System relay is going on.", name_.c_str());
                InitSequence(true);
                systemRelayOff_ = false;
                cycle = true;
            }
        } else if (!allOk) {
            app_log().Logf(0, "%s: System relay is going off.", name_.c_str());
            Exchange(kIoSystemRelayOffCommand);
            systemRelayOff_ = true;
        } else {
            cycle = true;
        }
        if (cycle) Cycle();
        Publish(block.get());
        // Without a port the outputs are reset first, so everything is sent anew once it is back.
        // The pause is then retryMs_ instead of roundMs_, and the init sequence is repeated after
        // a successful reservation.
        if (line_->HoldsPort() || systemRelayOff_) {
            Wait(roundMs_);
        } else {
            ResetOutputs();
            if (!Wait(retryMs_)) break;
            if (line_->Reserve(false, false, false)) InitSequence(settings_.keepVals);
        }
    }
    // This has to go out before the port is released, since Exchange needs the port.
    if (!systemRelayOff_ && settings_.keepVals) Exchange(kIoWatchdogOff);
    if (line_->HoldsPort()) line_->Release(true);
    // Marked not valid before it goes, so a reader that still maps it knows.
    if (block) block->Release();
    active_ = false;
}

void OnlineIO::Cycle() {
    // Inputs come first, so relays are evaluated on this round's readings. Buffer mutexes are
    // taken inside lock_; code that takes both has to keep that order or it can deadlock.
    std::lock_guard guard(lock_);
    PollInputs();
    relays_.EvaluateAll(*line_, relayCount_, status_.data() + kRelaySlots);
    for (auto& loop : loops_)
        if (loop->record.LoopNo < loopRecords_) UpdateLoop(*loop);
}

// Writes four little-endian 32-bit values at offsets 0, 4, 8 and 12: line status, answer code,
// input word and reset value. A failed poll reports the last two as 0.
void OnlineIO::SetInputStatus(int32_t inputWord, int32_t reset) {
    uint8_t* slot = status_.data() + kInputStatus;
    plat::store_le<int32_t>(slot, line_->GetStatus());
    plat::store_le<int32_t>(slot + 4, line_->GetAnswerCode());
    plat::store_le<int32_t>(slot + 8, inputWord);
    plat::store_le<int32_t>(slot + 12, reset);
}

void OnlineIO::PollInputs() {
    // A failed poll stores no readings at all, so the buffers keep their last state instead of
    // getting a false 0.
    if (!line_->HoldsPort() || !line_->SendCommand(kIoInputs, 4, false)) {
        SetInputStatus(0, 0);
        return;
    }
    const std::optional<BinaryInputAnswer> answer = parse_binary_input_answer(line_->GetAnswer());
    if (!answer) {
        line_->HandleUnexpectedAnswer(kIoInputs, true, false);
        // A board that answers wrongly is taken afresh next time.
        if (line_->HoldsPort()) line_->Release(true);
        SetInputStatus(0, 0);
        return;
    }
    // The relays are reset before Cycle evaluates them, so the evaluation in this same round
    // starts from the reset state.
    if (answer->reset != 0) {
        app_log().Log(0, "OnlineIO: reset input");
        relays_.ResetAll();
    }
    plat::FileTime now = 0;
    int32_t bias = 0;
    get_local_filetime_and_bias(now, bias);
    if (cont_saving_limits().IsEnabled()) cont_saving_limits().CheckTime(now);
    uint32_t word = answer->inputs;
    // An answer of 3 from this board becomes 48, so bits 4 and 5 are set and match the masks of
    // inputs 4 and 5.
    if (kind_ == 2) word <<= 4;  // the second board's inputs are the unit's 4-7
    for (auto& input : inputs_) input->ProcessSample(static_cast<uint16_t>(word), now, bias);
    SetInputStatus(static_cast<int32_t>(word), static_cast<int32_t>(answer->reset));
}

void OnlineIO::UpdateLoop(Loop& loop) {
    if (!loop.buffer) return;
    uint8_t* slot = status_.data() + kLoopSlots + loop.record.LoopNo * kLoopSlotBytes;
    auto setSlot = [&](double current) {
        plat::store_le<int32_t>(slot, line_->GetStatus());
        plat::store_le<int32_t>(slot + 4, line_->GetAnswerCode());
        plat::store_le<double>(slot + 8, current);
    };
    if (!line_->HoldsPort()) {
        setSlot(0.0);
        return;
    }
    double value = 0.0;
    MeasStatus status = 0;
    {
        std::lock_guard guard(loop.buffer->Mutex());
        // Without data the function leaves before setSlot, so the slot keeps its former content;
        // the same holds for a value that maps to no current and for an unchanged command.
        if (!loop.buffer->hasData) return;
        // The result is a pair and its magnitude drives the loop: 3 and 4 give 5, and a pair with
        // second part 0 gives the absolute value. The mutex is released before the slow serial
        // exchange.
        if (!loop.buffer->complexValues.empty())
            value = std::hypot(loop.buffer->complexValues[0].first, loop.buffer->complexValues[0].second);
        status = loop.buffer->CurrentHeader().status;
    }
    const std::optional<double> current = loop.mapping.Current(value, status);
    if (!current) return;
    const std::string text = loop.mapping.Command(*current);
    if (text == loop.lastText) return;
    bool ok = false;
    // Two attempts at most, and none once the port is lost.
    for (int attempt = 0; attempt < 2 && !ok && line_->HoldsPort(); ++attempt)
        ok = line_->SendAckExact(text.c_str(), text.size(), true, false, false);
    loop.lastSendOk = ok;
    if (loopLog_) loopLog_->Write(text + " " + line_->GetStatusText());
    // A failed command is not remembered, so the next cycle sends it again even if the value stays
    // the same.
    loop.lastText = ok ? text : std::string();
    setSlot(*current);
}

void OnlineIO::Publish(SharedMemBlock* block) {
    StatusRecord copy;
    {
        std::lock_guard guard(lock_);
        plat::store_le<int32_t>(status_.data(), kStatusVersion);
        plat::store_le<int32_t>(status_.data() + 4, static_cast<int32_t>(relayCount_));
        plat::store_le<int32_t>(status_.data() + 8, static_cast<int32_t>(loops_.size()));
        // The copy is taken under the lock and written outside it, so a slow reader or publisher
        // does not hold up Status or the next change. Without a block only the publisher gets the
        // record.
        copy = status_;
    }
    if (block && block->ReopenForWrite()) block->Write(copy.data(), static_cast<int32_t>(copy.size()));
    if (publisher_) publisher_(copy);
}

// ---- the boards of a configuration ----

OnlineIoOutputs& online_io_outputs() {
    // One set for the whole program. It has to be filled before CreateBoards runs, which hands the
    // relays and loops to the boards at that moment.
    static OnlineIoOutputs outputs;
    return outputs;
}

std::vector<std::unique_ptr<SignalAnalysis::OnlineIoBoard>> OnlineIoBoardFactory::CreateBoards() {
    std::vector<std::unique_ptr<SignalAnalysis::OnlineIoBoard>> boards;
    const std::string file = configFile_.empty() ? AppPaths::OnlineCfg() : configFile_;
    OnlineIoSettings first;
    first.Read(file, "ONLINE BOARD");
    if (first.serial.port < 0) return boards;
    // The second board starts with the first one's settings, so keys missing in its section are
    // inherited. The serial settings are reset to their defaults, otherwise it would inherit the
    // port too.
    OnlineIoSettings second = first;
    second.serial = utils::SerialPortSettings();
    second.Read(file, "ONLINE BOARD 2");
    auto make = [&](uint32_t kind, const OnlineIoSettings& settings) {
        auto board = std::make_unique<OnlineIO>(registry_);
        board->Init(kind, settings);
        board->SetStatusBlock(true);
        boards.push_back(std::move(board));
    };
    // No port of its own, or the same port as the first, means a single board of kind 0; two
    // boards could not share one line.
    if (second.serial.port < 0 || second.serial.port == first.serial.port) {
        make(0, first);
    } else {
        make(1, first);
        make(2, second);
    }
    const OnlineIoOutputs& outputs = online_io_outputs();
    // Relays go to the first board and loops to the last. With a single board both references name
    // the same object.
    auto& relayBoard = dynamic_cast<OnlineIO&>(*boards.front());
    auto& loopBoard = dynamic_cast<OnlineIO&>(*boards.back());
    if (!outputs.relays.empty()) relayBoard.AddRelays(outputs.relays);
    if (!outputs.loops.empty()) loopBoard.AddLoops(outputs.loops, outputs.loopLog);
    return boards;
}

} // namespace k2200
