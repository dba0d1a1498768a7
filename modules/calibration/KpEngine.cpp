/*
 * Runs a measuring loop on one AC channel and hands its results to callers. A new configuration
 * waits in the pending copy until device preparation or the next block takes it into the working
 * copy, from which the device and processor are set up. Results go the other way, from the
 * processor to the published copy. One lock guards the pending and published data, and another
 * guards the error text.
 */
#include "modules/calibration/KpEngine.h"

#include <vector>

#include "core/log/Logger.h"
#include "core/sensors/Sensor.h"
#include "engine/sources/SignalSource.h"
#include "modules/calibration/SensitivityLookup.h"
#include "settings/instrument/Instrument.h"

namespace calibration {

KpEngine::KpEngine() = default;

KpEngine::~KpEngine() {
    // The loop uses the members below; it ends before they go.
    StopMeasLoop();
}

bool KpEngine::Start() { return StartMeasLoop(); }

void KpEngine::Stop() { UserTermination(false); }

void KpEngine::SetConfig(const k2200::KpConfig& config) {
    std::lock_guard lock(sharedLock_);
    k2200::KpConfig::CopyIfChanged(config, pending_);
    // While this flag is set, ProcessBlock publishes nothing, so results of the old configuration
    // cannot replace the cleared values.
    configPending_ = true;
    published_.Clear();
    // The fresh stamp makes the next GetValues deliver the cleared values, so a caller drops its
    // old results.
    published_.stamp = k2200::NewKpStamp();
}

// Both references are input as well: they hold what the caller received last, and the flags tell
// what differs from that. Each caller must therefore keep its own copies between calls.
void KpEngine::GetValues(k2200::KpConfig& config, KpValues& values, bool& configChanged, bool& valuesNew) {
    std::lock_guard lock(sharedLock_);
    configChanged = k2200::KpConfig::CopyIfChanged(pending_, config);
    valuesNew = published_.stamp != values.stamp;
    if (valuesNew) values.CopyFrom(published_);
}

std::string KpEngine::GetErrorText() const {
    std::lock_guard lock(errorLock_);
    return errorText_;
}

void KpEngine::ReportError(const std::string& text) {
    k2200::app_log().Logf(0, "KpEngine error: %s", text.c_str());
    {
        std::lock_guard lock(errorLock_);
        // Only the first error's text is kept, since later ones are often its consequences; they
        // are still logged.
        if (ok_) {
            if (errorText_.empty()) errorText_ = text;
            ok_ = false;
        }
    }
    // Called after the error lock is released, so stopping never holds up GetErrorText.
    Stop();
}

// Lists the settings that PrepareDevice applies. A new board setting must be added here too, or
// changing it would renew only the processing.
bool KpEngine::SameBoard(const k2200::KpBoardSettings& a, const k2200::KpBoardSettings& b) {
    return a.fsc == b.fsc && a.channel == b.channel && a.icp == b.icp && a.turnOffHipass == b.turnOffHipass;
}

void KpEngine::PrepareDevice() {
    ++devicePreparations_;
    {
        std::lock_guard lock(sharedLock_);
        k2200::KpConfig::CopyIfChanged(pending_, working_);
        configPending_ = false;
    }
    const k2200::KpBoardSettings& board = working_.meas.board;
    Instrument& instrument = Instrument::Global();
    const uint32_t perBoard = instrument.acPerBoard;
    const uint32_t total = instrument.boardCount * perBoard;
    // Only the bench channel's sensor is supplied, and only when asked for.
    for (uint32_t i = 0; i < total; ++i) {
        const k2200::Sensor* stored = instrument.GetStoredAcChannel(i);
        if (!stored) continue;
        k2200::Sensor sensor = *stored;
        sensor.icp = i == board.channel && board.icp;
        instrument.SetStoredAcChannel(i, &sensor);
    }
    // The check for 0 channels per board comes first because it guards the division. With 4 per
    // board, channel 6 is slot 1 and, below, channel 2 on that board.
    SourceSlot* slot = perBoard > 0 && board.channel < total ? instrument.GetSourceSlot(board.channel / perBoard) : nullptr;
    if (!slot) {
        ReportError("error get modul");
        return;
    }
    channelOnBoard_ = static_cast<uint8_t>(board.channel % perBoard);
    std::vector<std::string> errors;
    int code = 0;
    if (!CreateSignalSource(slot, false, 0, true, &code, errors)) {
        ReportError("error init device");
        return;
    }
    SignalSource& source = *GetSignalSource();
    k2200::SignalSourceSettings settings;
    // A recording or file plays at its own rate.
    settings.fs = source.IsOffline() ? source.GetSettings().GetFs() : board.fsc;
    settings.boardOption = board.turnOffHipass;
    for (uint32_t c = 0; c < 4; ++c) settings.acEnabled[c] = c == channelOnBoard_ && source.IsAcChannelAvailable(c);
    settings.dcEnabled = {false, false, false, false};
    settings.tachoEnabled = false;
    settings.group = 0;
    triggerOptions = DeviceTriggerOptions();
    if (!source.SetRecordSettings(settings)) ReportError("error signal settings");
    // ProcessBlock compares later configurations with this copy to decide whether the device must
    // be prepared again.
    prepared_.meas.board = board;
}

void KpEngine::PrepareProcessing() {
    // These counters restart only with a new preparation; a configuration change handled inside
    // ProcessBlock calls InitProcessor directly and leaves them running.
    initBlockCount = 0;
    icpSeconds = kIcpSeconds;
    InitProcessor();
}

void KpEngine::InitProcessor() {
    ++processingPreparations_;
    const SensitivityLookup lookup(working_.meas.sensor, working_.output.unit, 0.0, 0.0);
    // The processor is prepared all the same: the stop ends the run.
    if (!lookup.errorText.empty()) ReportError(lookup.errorText);
    // The sampling rate comes from the decoder's setup, not the configuration, because a recording
    // may run at a rate other than the requested one.
    const k2200::SignalSourceSetup& setup = DataPath().Decoder().GetSetup();
    processor_.Init(working_.meas.proc, working_.meas.filters, static_cast<double>(setup.GetFs()), lookup.coefficient,
                    lookup.exponent, setup.boardFactor1, setup.boardFactor2);
}

void KpEngine::ProcessBlock() {
    bool changed = false;
    {
        std::lock_guard lock(sharedLock_);
        changed = k2200::KpConfig::CopyIfChanged(pending_, working_);
        configPending_ = false;
    }
    if (changed) {
        // Another board set-up needs the device prepared again; anything
        // else only the processing.
        if (SameBoard(working_.meas.board, prepared_.meas.board))
            InitProcessor();
        else
            RequestRestart();
        // The current block is dropped after a change, as it was recorded before the new settings
        // took effect.
        return;
    }
    const double* samples = DataPath().ChannelSamples(channelOnBoard_);
    const int32_t n = DataPath().SamplesPerBlock();
    if (!samples || n <= 0) return;
    // Runs without the lock, so SetConfig and GetValues need not wait for the calculation.
    processor_.ProcessBlock(samples, n);
    std::lock_guard lock(sharedLock_);
    // The flag is tested again because SetConfig may have run during the calculation; these
    // results would then belong to the old configuration. An equal stamp means there is nothing
    // new to copy.
    if (!configPending_ && published_.stamp != processor_.Values().stamp) published_ = processor_.Values();
}

} // namespace calibration
