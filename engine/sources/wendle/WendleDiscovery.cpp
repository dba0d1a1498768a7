/*
 * Finds Wendle devices by UDP broadcast on the hotspot's subnet and hands out their addresses by
 * serial number. Callers register a wanted serial through GetDevice and ask again later; the
 * worker runs Listing, which makes passes until nothing is wanted. A pass finds the hotspot
 * adapter, starting the hotspot if needed, then ReceiveAnswers moves answering serials from
 * requested_ to devices_. Both tables, status_ and listing_ are shared between callers and worker
 * under lock_, which is recursive because some holders call ResetMissCounts. A failure that ends a
 * pass clears the known devices, and OnStopped clears both tables when the worker stops.
 */
#include "engine/sources/wendle/WendleDiscovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <exception>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "engine/sources/wendle/WendleProtocol.h"
#include "system/log/StatusChangeLog.h"
#include "system/net/Socket.h"
#include "system/process/Process.h"
#include "system/utils/UtilsError.h"
#include "system/utils/WirelessDeviceFiles.h"
#include "system/wifi/Wifi.h"

namespace k2200::wendle {

namespace {

void log0(const std::string& text) { k2200::app_log().Log(0, text); }

// Gives the name for the status log; a value without a case yields "?" instead of failing.
const char* status_name(int32_t status) {
    switch (status) {
    case STATUS_STATE_CONNECTING: return "STATUS_STATE_CONNECTING";
    case STATUS_STATE_NOWIFI_ADAPTER: return "STATUS_STATE_NOWIFI_ADAPTER";
    case STATUS_STATE_NOWIFI_AVAILABLE: return "STATUS_STATE_NOWIFI_AVAILABLE";
    case STATUS_STATE_NOWIFI_DRIVER: return "STATUS_STATE_NOWIFI_DRIVER";
    case STATUS_STATE_NOHOTSPOT: return "STATUS_STATE_NOHOTSPOT";
    case STATUS_STATE_DEVICE_NOT_FOUND: return "STATUS_STATE_DEVICE_NOT_FOUND";
    case STATUS_STATE_DISCONNECTED: return "STATUS_STATE_DISCONNECTED";
    default: return "?";
    }
}

const std::string kUncompleted =
    "WendlePool error: uncompleted answer" + std::string(89, '!');

} // namespace

WendleDiscovery::WendleDiscovery(DiscoveryOptions options) : options_(std::move(options)) {
    // Empty callbacks are filled here once, so Listing can call them without testing; a callback
    // injected by the caller is kept.
    if (!options_.checkWifi) options_.checkWifi = [](std::string& report) { return utils::CheckWifiAdapters(report); };
    if (!options_.startHotspot) options_.startHotspot = [](utils::ChildProcess& job) { return utils::StartHotspot(job); };
}

WendleDiscovery::~WendleDiscovery() {
    // The end callback runs on the worker before it ends; the members it uses
    // are still there.
    task_.Stop(plat::kInfinite);
    hotspot_.reset();
}

int32_t WendleDiscovery::Status() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return status_;
}

// Does nothing while a run is active. Listing dereferences the command key without testing it, so
// the key check has to come before any run.
void WendleDiscovery::Start() {
    log0("WendlePool: starting");
    if (const std::string problem = KeysProblem(options_.commandKey, options_.jsonKey); !problem.empty()) {
        log0(problem);
        return;
    }
    if (!task_.IsFinished()) return;
    // A stopping run ends (and clears the tables) before the new one is set up.
    task_.Stop(plat::kInfinite);
    // Has to follow the wait above: OnStopped of the earlier run sets status_ to disconnected and
    // would overwrite this value.
    SetStatus(STATUS_STATE_CONNECTING);
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        // Makes the loop do a pass even when no device is wanted yet. The flag stays set over
        // failed passes and is cleared by the first completed one.
        listing_ = true;
    }
    task_.Start([this] { Listing(); }, [this] { OnStopped(); }, false);
    task_.Trigger();
}

// Only requests the end and returns without waiting. The tables are cleared later, in OnStopped on
// the worker; a receive in progress may first run into its time-out.
void WendleDiscovery::Stop() {
    task_.RequestStop();
    log0("WendlePool: stop");
}

// Returns true with the address when the device is known. Otherwise it registers the serial as
// wanted, clears info's address and port and returns false, so callers poll until it succeeds. The
// log lines are written after the lock is released.
bool WendleDiscovery::GetDevice(uint32_t serial, WendleDeviceInfo& info, int32_t& status) {
    bool added = false;
    bool report = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        status = status_;
        if (const auto it = devices_.find(serial); it != devices_.end()) {
            info = it->second;
            return true;
        }
        // Keeps the count of a serial that is already wanted, so polling does not restart its
        // misses.
        auto [it, inserted] = requested_.try_emplace(serial, 0);
        added = inserted;
        // Replaces the status for this caller only; status_ itself stays as the worker set it.
        if (it->second >= options_.missLimit) status = STATUS_STATE_DEVICE_NOT_FOUND;
        // Reports a missing device once. With the default limit of 5, the first call that sees
        // count 5 logs and sets it to 6; later calls still return "not found" but log nothing, and
        // Listing no longer raises the count.
        if (it->second == options_.missLimit) {
            it->second = options_.missLimit + 1;
            report = true;
        }
    }
    if (added) log0(k2200::format("WendlePool: device %u added", serial));
    if (report) log0(k2200::format("WendlePool: device %u not found", serial));
    info.address.clear();
    info.port = 0;
    // Listing returns once nothing is wanted, so a newly registered serial needs the task
    // triggered again.
    task_.Trigger();
    return false;
}

// Forgets the known address, for instance when it no longer works. The serial is not put back
// among the wanted ones here; the next GetDevice does that, with a count of 0.
void WendleDiscovery::ResetDevice(uint32_t serial) {
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        devices_.erase(serial);
    }
    log0(k2200::format("WendlePool: device %u reseted", serial));
    task_.Trigger();
}

// Withdraws the wish only; an address already in devices_ stays there. With no other serial wanted
// and listing_ cleared, the loop then ends.
void WendleDiscovery::RemoveDevice(uint32_t serial) {
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        requested_.erase(serial);
    }
    log0(k2200::format("WendlePool: device %u remove", serial));
}

bool WendleDiscovery::WantsListing() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return !requested_.empty() || listing_;
}

// Logs changes only, so the repeated calls from each pass do not fill the log. The comparison and
// the assignment share one lock; the logging comes after it.
void WendleDiscovery::SetStatus(int32_t status) {
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        changed = status_ != status;
        status_ = status;
    }
    if (changed) log0(k2200::format("WendlePool: %s", status_name(status)));
}

// Takes lock_ again while its callers already hold it, which works only because the mutex is
// recursive.
void WendleDiscovery::ResetMissCounts() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& [serial, count] : requested_) count = 0;
}

// Result 0 means no adapter; other values reaching this point mean Wi-Fi is not available. Zeroing
// the counts matters for GetDevice: a count at the limit would hide this status behind "not
// found". Always leaves by throwing PassEnd, which Listing catches before its pause.
void WendleDiscovery::SetWifiFailure(int result) {
    const int32_t status = result == 0 ? STATUS_STATE_NOWIFI_ADAPTER : STATUS_STATE_NOWIFI_AVAILABLE;
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        ResetMissCounts();
        devices_.clear();
    }
    SetStatus(status);
    hotspot_.reset();
    throw PassEnd{};
}

void WendleDiscovery::HotspotFailure() {
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        ResetMissCounts();
        devices_.clear();
    }
    SetStatus(STATUS_STATE_NOHOTSPOT);
    hotspot_.reset();
    throw PassEnd{};
}

// Worker body. A failed pass ends in one of the catch blocks, then pauses and is tried again, so
// an error does not end the loop.
void WendleDiscovery::Listing() {
    log0("WendlePool: listing begin");
    k2200::StatusChangeLog adapterLog("Searching wifi adapter...\n");
    k2200::StatusChangeLog wifiLog("Checking wifi...\n");
    log0("Starting wendle pool loop");
    while (task_.ShouldRun() && WantsListing()) {
        try {
            HotspotAdapter adapter =
                FindHotspotAdapter(adapterLog.NewText(), options_.hotspotInterface, options_.listAdapters);
            adapterLog.Commit();
            // An adapter that is already up skips both the Wi-Fi check and the hotspot start.
            if (!adapter.Found()) {
                const int wifi = options_.checkWifi(wifiLog.NewText());
                wifiLog.Commit();
                // Only result 2 lets the hotspot be started.
                if (wifi != 2) SetWifiFailure(wifi);
                hotspot_ = std::make_unique<utils::ChildProcess>();
                if (!options_.startHotspot(*hotspot_)) HotspotFailure();
                SetStatus(STATUS_STATE_CONNECTING);
                // The adapter may appear some time after the start. With the defaults, 50 tries of
                // 100 ms allow about 5 seconds, and both a stop request and the loss of the last
                // wish end the wait early.
                for (uint32_t i = 0; i < options_.hotspotTries && !adapter.Found(); ++i) {
                    if (task_.WaitStop(options_.hotspotWaitMs) == plat::WaitResult::Signalled) return;
                    if (!WantsListing()) return;
                    adapter = FindHotspotAdapter(adapterLog.NewText(), options_.hotspotInterface,
                                                 options_.listAdapters);
                    adapterLog.Commit();
                }
                if (!adapter.Found()) HotspotFailure();
            }
            SetStatus(STATUS_STATE_CONNECTING);
            ReceiveAnswers(adapter, *options_.commandKey);
            // Reached only when the pass got through without an exception, so Wi-Fi and hotspot
            // failures never count as misses. Serials that answered have already left requested_.
            // The lock ends with the try block and is not held during the pause.
            std::lock_guard<std::recursive_mutex> guard(lock_);
            for (auto& [serial, count] : requested_)
                if (count < options_.missLimit) ++count;
            listing_ = false;
        } catch (const PassEnd&) {
            // Status set and logged by the failure.
        } catch (const utils::UtilsError&) {
            // Logged when it was built.
        } catch (const std::exception& e) {
            log0(k2200::format("WendlePool error: %s", e.what()));
        }
        if (task_.WaitStop(options_.passPauseMs) == plat::WaitResult::Signalled) break;
    }
    log0("WendlePool: listing end");
}

// Sends one request and collects answers until the socket stays silent for the receive time-out.
// Each datagram starts a new wait, so a pass lasts longer than the time-out when devices answer.
void WendleDiscovery::ReceiveAnswers(const HotspotAdapter& adapter, uint32_t commandKey) {
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(options_.port);
    if (::inet_pton(AF_INET, adapter.broadcast.c_str(), &destination.sin_addr) != 1) {
        log0(k2200::format("WendlePool error: bad broadcast address %s", adapter.broadcast.c_str()));
        return;
    }
    utils::Socket socket("wendle udp");
    socket.Create(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const int yes = 1;
    // Without this option the system refuses to send to a broadcast address.
    socket.SetOpt(SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    socket.SetRecvTimeout(options_.receiveTimeoutMs);
    const std::vector<uint8_t> request = BuildParamRequest();
    socket.SendTo(reinterpret_cast<const sockaddr*>(&destination), sizeof destination, request.data(),
                  request.size());

    // Exactly one answer long: the length checks below let through only datagrams that fill it
    // completely.
    uint8_t buffer[kDiscoveryAnswerBytes];
    while (task_.ShouldRun()) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const auto datagram =
            socket.RecvDatagram(reinterpret_cast<sockaddr*>(&from), &fromLength, buffer, sizeof buffer);
        if (datagram.timedOut) break;
        char senderText[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, senderText, sizeof senderText);
        const int senderPort = ntohs(from.sin_port);
        // Neither an empty nor an oversized datagram ends the listening: the
        // next device's answer may follow.
        if (datagram.length == 0) {
            log0(k2200::format("WendlePool error: empty answer from %s dropped", senderText));
            continue;
        }
        if (datagram.length > sizeof buffer) {
            log0(k2200::format("WendlePool error: answer of %zu bytes from %s dropped", datagram.length,
                               senderText));
            continue;
        }
        if (datagram.length < sizeof buffer) {
            log0(kUncompleted);
            continue;
        }
        uint32_t serial = 0;
        WendleDeviceInfo info;
        try {
            if (!ParseDiscoveryAnswer(buffer, datagram.length, commandKey, serial, info)) continue;
        } catch (const utils::UtilsError&) {
            continue;  // logged when built
        }
        // Only the device itself may announce its address, and only on the
        // hotspot's subnet: an answer naming another host would send the
        // measurement link there.
        if (info.address != senderText || !InSameSubnet(info.address, adapter.address, adapter.mask)) {
            log0(k2200::format("WendlePool error: answer from %s naming %s dropped", senderText,
                               info.address.c_str()));
            continue;
        }
        bool known = false;
        {
            std::lock_guard<std::recursive_mutex> guard(lock_);
            // Read before the entry is written, so a repeated answer refreshes the address without
            // being logged as a new find.
            known = devices_.count(serial) != 0;
            devices_[serial] = info;
            requested_.erase(serial);
        }
        if (!known) {
            // The first port is the one the datagram came from, the second the one the device
            // names in its answer.
            log0(k2200::format("WendlePool: device answered ip = %s, port = %d", senderText, senderPort));
            log0(k2200::format("WendlePool: device found ip = %s, port = %d, serial = %u", info.address.c_str(),
                               static_cast<int>(info.port), serial));
        }
    }
}

// Sets status_ directly, under the same lock as the tables, so GetDevice cannot see cleared tables
// with the old status.
void WendleDiscovery::OnStopped() {
    log0("WendlePool: stopping");
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        devices_.clear();
        requested_.clear();
        status_ = STATUS_STATE_DISCONNECTED;
    }
    hotspot_.reset();
    log0("WendlePool: stopped");
}

// Ports, time-outs, limits and callbacks keep their defaults.
DiscoveryOptions DiscoveryOptionsFrom(const utils::WendleDeviceSettings& settings) {
    DiscoveryOptions options;
    options.commandKey = settings.commandKey;
    options.jsonKey = settings.jsonKey;
    options.hotspotInterface = settings.hotspotInterface;
    return options;
}

void InstallWendlePoolFactory(const utils::WendleDeviceSettings& settings) {
    const DiscoveryOptions options = DiscoveryOptionsFrom(settings);
    // The lambda holds its own copy of the options, so the settings object need not outlive this
    // call.
    SetWendlePoolFactory([options] { return std::make_unique<WendleDiscovery>(options); });
}

} // namespace k2200::wendle
