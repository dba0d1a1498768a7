/*
 * Opens a USB serial port, applies its line settings and feeds the base class's reading cycle from
 * it. The three connect calls meet in OpenAndConfigure, which leaves port_ either configured or
 * empty. SetRecordSettings comes before Setup and Setup before StartTransfer, since each works on
 * the settings left by the one before. OnReadingStart then looks for a frame head, ReadingLoop
 * fills ring blocks while running is true, and both report faults through ReadFailure.
 */
#include "engine/sources/SignalSourcePulsora.h"

#include <chrono>
#include <cstring>

#include "core/log/Logger.h"
#include "core/sensors/Sensor.h"
#include "core/text/Format.h"
#include "engine/sources/PulsoraSync.h"
#include "platform/usbserial/UsbSerial.h"
#include "settings/instrument/InstrumentStatus.h"
#include "settings/instrument/SourceSlot.h"
#include "settings/store/InstrumentGlobals.h"

namespace {
k2200::Logger& app() { return k2200::app_log(); }
} // namespace

SignalSourcePulsora::SignalSourcePulsora() { name = "PULSORA"; }

// Disconnecting here, not in the base destructor, ends the reading while this class's overrides
// and port_ still exist.
SignalSourcePulsora::~SignalSourcePulsora() { Disconnect(); }

bool SignalSourcePulsora::Init(SourceSlot* sourceSlot) {
    const bool ok = SignalSource::Init(sourceSlot);
    // Set again after the base call, so the name is the same whatever the base did and whether or
    // not it succeeded.
    name = "PULSORA";
    return ok;
}

bool SignalSourcePulsora::IsAcChannelAvailable(uint32_t channel) const {
    if (!slot) return false;
    const k2200::Sensor* s = slot->GetAcChannel(channel);
    return s && s->GetSourceType() == k2200::Sensor::kSourceOwn;
}

bool SignalSourcePulsora::Connect() {
    // Tested before Disconnect: without a driver the call fails and an already open port stays as
    // it is.
    if (!plat::usb_serial_driver()) return false;
    Disconnect();
    if (name.empty()) name = kDescription;
    app().Logf(-1, "%s: connecting by descriptor %s...", name.c_str(), kDescription);
    return OpenAndConfigure(kDescription, static_cast<uint32_t>(plat::UsbOpenBy::Description));
}

bool SignalSourcePulsora::ConnectBySerial(const std::string& serial) {
    if (!plat::usb_serial_driver()) return false;
    Disconnect();
    app().Logf(-1, "%s: connecting by serial %s...", name.c_str(), serial.c_str());
    return OpenAndConfigure(serial, static_cast<uint32_t>(plat::UsbOpenBy::Serial));
}

bool SignalSourcePulsora::ConnectByDescription(const std::string& description) {
    if (!plat::usb_serial_driver()) return false;
    Disconnect();
    app().Logf(-1, "%s: connecting by descriptor %s...", name.c_str(), description.c_str());
    return OpenAndConfigure(description, static_cast<uint32_t>(plat::UsbOpenBy::Description));
}

bool SignalSourcePulsora::OpenAndConfigure(const std::string& key, uint32_t by) {
    const auto driver = plat::usb_serial_driver();
    std::unique_ptr<plat::UsbSerialPort> port;
    // The driver is fetched afresh here, so a null driver becomes the status "device not found"
    // and takes the same error path as a failed open.
    lastStatus_ = driver ? driver->Open(key, static_cast<plat::UsbOpenBy>(by), port) : plat::kUsbDeviceNotFound;
    if (lastStatus_ != plat::kUsbOk) {
        app().Logf(0, "%s: connect ERROR Cannot Open (Status = %d)", name.c_str(), static_cast<int>(lastStatus_));
        return false;
    }
    if (!port) {
        app().Logf(0, "%s: connect ERROR (Handle)", name.c_str());
        return false;
    }
    // The port becomes a member before the steps run, because their lambdas work through port_ and
    // Disconnect can close it when a step fails.
    port_ = std::move(port);
    app().Logf(-1, "%s: connect OK (handle = %p)", name.c_str(), static_cast<void*>(port_.get()));
    const struct {
        const char* call;
        std::function<plat::UsbStatus()> run;
    } steps[] = {
        {"FT_SetTimeouts", [this] { return port_->SetTimeouts(kReadTimeoutMs, kReadTimeoutMs); }},
        {"FT_SetUSBParameters", [this] { return port_->SetTransferSizes(32768, 4096); }},
        {"FT_SetLatencyTimer", [this] { return port_->SetLatency(2); }},
        {"FT_SetBaudRate", [this] { return port_->SetBaudRate(3000000); }},
        {"FT_SetDataCharacteristics",
         [this] { return port_->SetDataFormat(8, plat::UsbStopBits::One, plat::UsbParity::None); }},
    };
    // Stops at the first step that fails and closes the port, so a half-configured link is not
    // left open. The call text in each entry serves the log line alone.
    for (const auto& step : steps) {
        lastStatus_ = step.run();
        if (lastStatus_ != plat::kUsbOk) {
            app().Logf(0, "%s: connect ERROR %s = %d", name.c_str(), step.call, static_cast<int>(lastStatus_));
            Disconnect();
            return false;
        }
    }
    return true;
}

void SignalSourcePulsora::Disconnect() {
    if (!port_) return;
    app().Logf(-1, "%s: disconnect - FT_CLOSE (handle = %p)...", name.c_str(), static_cast<void*>(port_.get()));
    // ReadingLoop uses port_ without a null check, so reading has to end before the port is closed
    // and released.
    StopReading();
    lastStatus_ = port_->Close();
    port_.reset();
    app().Logf(-1, "%s: disconnect - FT_CLOSE OK", name.c_str());
}

bool SignalSourcePulsora::Close() {
    Disconnect();
    return true;
}

bool SignalSourcePulsora::SetRecordSettings(const k2200::SignalSourceSettings& record) {
    recordSettings = record;
    // Two copies are kept: recordSettings holds the request as given, while Setup may switch on
    // further channels in settings.settings.
    settings.settings = record;
    return CheckRecordSettings(recordSettings);
}

bool SignalSourcePulsora::Setup() {
    settings.formatCode = k2200::SignalSourceSetup::kFormatCode;
    settings.blockLength = k2200::SignalSourceSetup::kDefaultBlockLength;
    settings.headLength = k2200::SignalSourceSetup::kHeadLength;
    // Starts again from the request, so channels forced on by an earlier Setup do not pile up.
    settings.settings = recordSettings;
    const int32_t fs = settings.settings.fs;
    if (fs != 32768 && fs != 65536 && fs != 196608) {
        app().Logf(0, "%s setup error: incompatible fs (%d Hz)", name.c_str(), static_cast<int>(fs));
        throw SignalSourceError(SignalSourceError::kRateNotSupported);
    }
    const InstrumentGlobals& globals = InstrumentGlobals::Global();
    // At 196608 Hz without fastMultipleChannels the alwaysAllChannels option is ignored, and the
    // request decides which AC channels run, apart from the DC rule and the fallback below.
    const bool restricted = fs == 196608 && !globals.fastMultipleChannels;
    const uint32_t m = slot ? slot->acChannels : 4;
    for (uint32_t j = 0; j < 4; ++j) {
        if (slot)
            if (const k2200::Sensor* s = slot->GetAcChannel(j)) settings.sensors[j] = *s;
        // Only channels the slot has are forced on: with acChannels = 2, j = 0 and 1 are enabled
        // and 2 and 3 keep their requested state. Without a slot m is 4.
        if (!restricted && globals.alwaysAllChannels && j < m) settings.settings.acEnabled[j] = true;
    }
    for (uint32_t k = 0; k < 4; ++k) {
        if (slot)
            if (const k2200::ChannelSettings* c = slot->GetDcChannel(k)) settings.dcChannels[k] = *c;
        // A DC channel brings the AC channel of the same index with it, even in the restricted
        // case: dcEnabled[2] also sets acEnabled[2].
        if (settings.settings.dcEnabled[k]) settings.settings.acEnabled[k] = true;
    }
    if (slot)
        if (const k2200::TachoSettings* t = slot->GetTacho(0)) settings.tacho = *t;
    bool any = false;
    for (bool e : settings.settings.acEnabled) any = any || e;
    // At least one AC channel is always enabled after Setup; when neither the request nor the
    // rules above chose one, it is index 1.
    if (!any) settings.settings.acEnabled[1] = true;
    return true;
}

bool SignalSourcePulsora::StartTransfer(uint32_t) {
    StopReading();
    const int64_t b = settings.GetBlockSize();
    // Blocks per second, with 1 added for the truncated remainder. With a blockLength of 1024,
    // 65536 Hz gives 65536 / 8192 + 1 = 9, so a covers at least one second of data and 2 * a at
    // least two.
    const int64_t perSecond = settings.GetFs() / (8 * static_cast<int64_t>(settings.blockLength)) + 1;
    const int64_t a = b * perSecond;
    AllocBlocks(kStreamBlockBytes, kLiveRingBytes, static_cast<uint32_t>(a), static_cast<uint32_t>(2 * a));
    return StartReading();
}

bool SignalSourcePulsora::StopTransfer() {
    // Just clears the flag that both reading loops test; the port stays open. A read already
    // waiting still has to return before the loop sees the change.
    running = false;
    app().Logf(-1, "%s: stop transfer", name.c_str());
    return true;
}

void SignalSourcePulsora::ReadFailure(const std::string& line) {
    // A read that ends because the source is stopping is no fault.
    if (!running) return;
    app().Log(0, line);
    readError = true;
    if (status) status->SetError(kErrorReading, false, std::string());
}

bool SignalSourcePulsora::OnReadingStart() {
    if (!port_) return false;
    lastStatus_ = port_->SetLatency(100);
    if (lastStatus_ != plat::kUsbOk) {
        app().Logf(0, "%s: OnReadingStart ERROR FT_SetLatencyTimer = %d", name.c_str(), static_cast<int>(lastStatus_));
        return false;
    }
    uint8_t window[16] = {};
    // want counts the bytes missing at the end of the window. It starts at 16 for a full read and
    // afterwards equals the offset at which a head may begin.
    uint32_t want = 16;
    int64_t total = 0;
    while (running) {
        uint32_t got = 0;
        // Only the bytes the window lacks: never a byte past the head.
        lastStatus_ = port_->Read(window + 16 - want, want, got);
        if (got > want) got = want;
        total += got;
        if (lastStatus_ != plat::kUsbOk) {
            ReadFailure(k2200::format("%s: reading ERROR (status = %d)", name.c_str(), static_cast<int>(lastStatus_)));
            return false;
        }
        // Here a short read is a failure, unlike in ReadingLoop, which goes on collecting as long
        // as some bytes arrive.
        if (got < want) {
            ReadFailure(k2200::format("%s: reading ERROR (dwReturned = %d)", name.c_str(), static_cast<int>(got)));
            return false;
        }
        const k2200::PulsoraHeadMatch match = k2200::FindPulsoraHead(window, 16);
        // A wrong checksum is logged but does not end the search by itself; the position decides
        // what happens next.
        if (match.xorMismatch)
            app().Logf(0, "SignalSourcePulsora xor = %x, obtained = %x", match.computed, match.received);
        if (match.position == 0) {
            app().Logf(0, "total = %d", static_cast<int>(total));
            std::string line = "zz head: ";
            for (uint8_t b : window) line += k2200::format(" %02x ", b);
            app().Log(0, line);
            break;
        }
        // Moves the possible head to the front and reads the rest behind it. With position 5,
        // bytes 5-15 go to 0-10, want becomes 5 and the next read fills 11-15. Position 16 keeps
        // nothing and reads a whole new window. memmove is needed because the ranges can overlap.
        if (match.position < 16) std::memmove(window, window + match.position, 16 - match.position);
        want = static_cast<uint32_t>(match.position);
    }
    // The head has already been taken off the link, so the ring begins with the byte after it; the
    // raw file gets the head here.
    if (rawOpen) rawFile.Write(window, sizeof window);
    return true;
}

void SignalSourcePulsora::ReadingLoop() {
    while (running) {
        uint8_t* block = blocks[writeIndex].data();
        uint32_t filledBytes = 0;
        // A read may return fewer bytes than asked for, so the block is filled piece by piece and
        // handed over once it holds blockLen bytes.
        while (filledBytes < blockLen) {
            uint32_t got = 0;
            const auto began = std::chrono::steady_clock::now();
            lastStatus_ = port_->Read(block + filledBytes, blockLen - filledBytes, got);
            // Keeps filledBytes from passing blockLen; otherwise the unsigned difference would
            // wrap and the next read would run far beyond the block.
            if (got > blockLen - filledBytes) got = blockLen - filledBytes;
            if (lastStatus_ != plat::kUsbOk) {
                // Must come before running is cleared, because ReadFailure ignores calls made when
                // running is false.
                ReadFailure(k2200::format("%s: reading ERROR (status = %d)", name.c_str(),
                                          static_cast<int>(lastStatus_)));
                running = false;
                return;
            }
            // No bytes with a good status means the read timed out, which ends the stream; the
            // elapsed time logged shows how long it waited.
            if (got == 0) {
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - began)
                                         .count();
                app().Logf(0, "SignalSourcePulsora: Reading error %d elapsed", static_cast<int>(elapsed));
                ReadFailure(k2200::format("%s: reading ERROR (dwReturned = %d)", name.c_str(), 0));
                running = false;
                return;  // an incomplete chunk is never handed over
            }
            filledBytes += got;
        }
        HandOverBlock(block);
    }
}

void SignalSourcePulsora::OnReadingStop() {
    if (!port_) return;
    // Goes back to the latency set at connect, undoing the 100 that OnReadingStart set for
    // streaming.
    lastStatus_ = port_->SetLatency(2);
    if (lastStatus_ != plat::kUsbOk)
        app().Logf(0, "%s: OnReadingStop ERROR FT_SetLatencyTimer = %d", name.c_str(), static_cast<int>(lastStatus_));
}

bool SignalSourcePulsora::OnInputBufferFull() {
    app().Logf(0, "%s: input buffer full", name.c_str());
    return false;
}
