// The board data path as a device runs it: a QR7Device's measurement loop
// (connection, set-up of the DcLogger, the initialisation interval, the data
// loop) over a byte stream handed over in ring-sized or cut chunks, as the
// measurement board and the Pulsora deliver it. The input has four parts (see
// FuzzStreams.h): eight option bytes, the settings profile (its "LOG DC"
// section chooses the DC log), the sensor's ".lin" filter file and the
// stream script. The loop plays the whole stream and ends.
//
// Option bytes: 0 kind and flags (bit 0 a board with DC channels, else the
// Pulsora; 1 head first; 2 numbered frames; 3 stop on an ICP fault; 4 log the
// heads; 5 DC canceller; 6 external trigger), 1 rate, 2 AC (low nibble) and DC
// channels, 3 groups per frame, 4 blocks of the initialisation interval, 5
// trigger options, 6 ICP sensors, 7 channel map rotation and slot index.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/QR7Device.h"
#include "engine/sources/SignalSource.h"
#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/store/InstrumentGlobals.h"
#include "settings/store/ModuleSettings.h"

namespace {

constexpr int32_t kRates[] = {65536, 32768, 196608, 8192};
// Enough for a few hundred frames of the largest layouts.
constexpr size_t kMaxStream = 1u << 20;

// A live source whose ring hands over the scripted stream; its end is the end
// of the link (the reading error a board or Pulsora source reports).
class StreamSource : public SignalSource {
public:
    StreamSource(const uint8_t* options, fuzz::ScriptedStream stream) : stream_(std::move(stream)) {
        board_ = options[0] & 1;
        headFirst_ = (options[0] & 2) != 0;
        name = board_ ? "QR7_0" : "PULSORA";
        settings.settings.fs = kRates[options[1] % std::size(kRates)];
        for (uint32_t c = 0; c < 4; ++c) {
            settings.settings.acEnabled[c] = (options[2] >> c) & 1;
            settings.settings.dcEnabled[c] = (options[2] >> (4 + c)) & 1;
            settings.sensors[c].name = "lin";
            settings.sensors[c].icp = (options[6] >> c) & 1;
            settings.sensors[c].sensitivity = (options[6] >> (4 + c)) & 1 ? 0.0f : 100.0f;
            settings.acCodes[c] = static_cast<int32_t>((c + options[7]) % 4);
        }
        settings.blockLength = options[3] % 64 + 1;
        settings.tacho.lowestSpeed = 10.0;
    }

    std::string GetName() const override { return name; }
    bool IsOffline() const override { return false; }
    bool IsDevice() const override { return true; }
    bool IsBoard() const override { return board_; }
    bool IsHeadFirst() const override { return headFirst_; }
    bool SupportsLinearization() const override { return board_; }
    bool HasDcChannels() const override { return board_; }
    bool NeedsDcCanceller(uint32_t) const override { return board_; }
    bool Connect() override { return true; }
    bool Close() override { return true; }
    bool SetRecordSettings(const k2200::SignalSourceSettings& record) override {
        settings.settings = record;
        return true;
    }
    bool Setup() override { return true; }
    bool StartTransfer(uint32_t) override {
        stopped_ = false;
        return true;
    }
    bool StopTransfer() override {
        stopped_ = true;
        return true;
    }
    bool GetNextBlock(uint8_t*& data, uint32_t& length) override {
        if (stopped_) return false;
        block_.resize(kStreamBlockBytes);
        length = stream_.Take(block_.data(), kStreamBlockBytes);
        if (length == 0) {
            if (GetStatus()) GetStatus()->SetError(14, false, std::string());
            return false;
        }
        data = block_.data();
        return true;
    }

protected:
    bool ReadBlock(uint8_t*, uint32_t) override { return false; }
    bool OnReadingStart() override { return false; }
    void OnReadingStop() override {}
    bool OnInputBufferFull() override { return false; }

private:
    bool board_ = false;
    bool headFirst_ = false;
    std::atomic<bool> stopped_{true};
    fuzz::ScriptedStream stream_;
    std::vector<uint8_t> block_;
};

// A device that ends its loop at the first error instead of pausing and
// trying again, so a damaged stream costs no waiting.
class StreamDevice : public QR7Device {
public:
    StreamDevice(const uint8_t* options, const DataPathPlaces& paths) {
        initBlockCount = options[4] % 4;
        framesNumbered = (options[0] & 4) != 0;
        places = paths;
        const uint8_t t = options[5];
        triggerOptions.externalTrigger = (options[0] & 0x40) != 0;
        triggerOptions.amplitudeTrigger = t & 1;
        triggerOptions.tachoTrigger = (t & 2) != 0;
        triggerOptions.requestTrigger = (t & 4) != 0;
        triggerOptions.useAmplitudeTacho = (t & 8) != 0;
        triggerOptions.channel = static_cast<uint8_t>((t >> 4) & 3);
        triggerOptions.level = (t & 0x40) ? 0.0 : 1e-3;
        triggerOptions.hysteresis = (t & 0x80) ? 0.0 : 1e-4;
    }
    ~StreamDevice() override { StopMeasLoop(); }
    uint64_t blocks = 0;

protected:
    void OnError(bool) override { UserTermination(false); }
    void ProcessBlock() override {
        ++blocks;
        SignalInterval();
    }
};

void write_file(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 4);
    uint8_t options[8] = {};
    std::copy_n(parts[0].data(), std::min<size_t>(parts[0].size(), sizeof options), options);

    namespace fs = std::filesystem;
    const fs::path root = fs::path(fuzz::work_dir()) / "board_data_path";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root / "sensors", ec);
    fs::create_directories(root / "log", ec);
    DataPathPlaces places;
    places.profileFile = (root / "profile.cfg").string();
    places.scriptExFile = (root / "scriptEx.cfg").string();
    places.logDir = (root / "log").string();
    places.sensorsDir = (root / "sensors").string();
    places.dcPerBoard = 4;
    places.slotIndex = (options[7] >> 4) & 1;
    places.useDcCanceller = (options[0] & 0x20) != 0;
    write_file(places.profileFile, parts[1]);
    if (!parts[2].empty()) write_file((root / "sensors" / "lin.lin").string(), parts[2]);

    InstrumentGlobals::Global().stopIfIcpError = (options[0] & 8) != 0;
    ModuleSettings::Global().log.logDataHeads = (options[0] & 0x10) != 0;
    QR7Device::SetMeasurementDelay(0.0);

    {
        StreamDevice device(options, places);
        device.SetRestartPermitted(false);
        device.SetSignalSource(std::make_unique<StreamSource>(options, fuzz::ScriptedStream(parts[3], kMaxStream)),
                               nullptr);
        if (!device.StartMeasLoop()) fuzz::fail("the measurement loop did not start");
        // The loop ends by itself at the end of the stream.
        while (device.IsThreadAlive()) std::this_thread::sleep_for(std::chrono::microseconds(50));
        device.StopMeasLoop();
    }
    InstrumentGlobals::Global().stopIfIcpError = false;
    ModuleSettings::Global().log.logDataHeads = false;
    return 0;
}
