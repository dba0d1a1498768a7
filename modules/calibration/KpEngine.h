#pragma once
// The instrument as the calibration bench's measuring device. It is a device
// of the measurement engine's family, so it inherits the measurement loop,
// the source's reading thread and the data-processing thread; instead of the
// data processors of a measurement it runs one KpMeasProcessor on one
// channel and publishes its results as a KpValues record.
//
// Threads: PrepareDevice and PrepareProcessing run on the measurement loop,
// the block hook on the data-processing side of that loop; SetConfig and
// GetValues come from the link's thread and the calibration screen. The
// shared lock guards the pending configuration, its flag and the published
// values, and nothing else is locked while it is held. The working and the
// prepared configuration and the processor belong to the loop.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/devices/QR7Device.h"
#include "modules/calibration/KpMeasProcessor.h"
#include "modules/calibration/KpThread.h"
#include "modules/calibration/KpValues.h"
#include "settings/store/KpConfig.h"

namespace calibration {

class KpEngine : public QR7Device, public KpEngineControl {
public:
    // The ICP waiting interval (seconds) the bench measures with.
    static constexpr uint32_t kIcpSeconds = 10;

    KpEngine();
    ~KpEngine() override;

    // ---- KpEngineControl ----
    bool Start() override;
    void Stop() override;
    bool IsRunning() const override { return QR7Device::IsRunning(); }
    // Takes the configuration when its stamp is new, marks it pending and
    // clears the published values (with a new stamp).
    void SetConfig(const k2200::KpConfig& config) override;
    void GetValues(k2200::KpConfig& config, KpValues& values, bool& configChanged, bool& valuesNew) override;

    // The first error recorded (empty while none was).
    std::string GetErrorText() const;
    // Read by the calibration screen without the lock when the run ended.
    bool IsOk() const { return ok_.load(); }
    // Logs the text; the first one is kept (and clears the ok flag); stops.
    void ReportError(const std::string& text);

    // ---- what the tests look at, on the loop's side once the loop ended ----
    const KpMeasProcessor& Processor() const { return processor_; }
    const k2200::KpBoardSettings& PreparedBoard() const { return prepared_.meas.board; }
    uint8_t ChannelOnBoard() const { return channelOnBoard_; }
    // Preparations of the device (measurement loop rounds) and of the processing.
    uint32_t DevicePreparations() const { return devicePreparations_.load(); }
    uint32_t ProcessingPreparations() const { return processingPreparations_.load(); }

protected:
    // The measurement loop's round: the pending configuration, ICP supplies,
    // the board's source for the one channel and its signal settings.
    void OnLoopRound() override { PrepareDevice(); }
    // After a successful set-up: the coefficient and the processor.
    void OnSetupDone() override { PrepareProcessing(); }
    void ProcessBlock() override;

private:
    void PrepareDevice();
    void PrepareProcessing();
    // Coefficient and processor from the working configuration.
    void InitProcessor();
    static bool SameBoard(const k2200::KpBoardSettings& a, const k2200::KpBoardSettings& b);

    // Shared with the callers.
    mutable std::mutex sharedLock_;
    k2200::KpConfig pending_;
    KpValues published_;
    bool configPending_ = true;

    // The loop's own.
    uint8_t channelOnBoard_ = 0;
    k2200::KpConfig working_;
    k2200::KpConfig prepared_;
    KpMeasProcessor processor_;
    std::atomic<uint32_t> devicePreparations_{0};
    std::atomic<uint32_t> processingPreparations_{0};

    mutable std::mutex errorLock_;
    std::string errorText_;
    std::atomic<bool> ok_{true};
};

} // namespace calibration
