// The Wendle discovery pool's listening over loopback: the hotspot adapter is
// 127.0.0.1 alone, and a device stand-in of this target takes the pool's
// discovery request and sends every part of the input after the first as one
// datagram (empty, short, oversized or a whole answer). The pool listens until
// its receive time-out passes without a datagram; the target waits for the
// pass to end (the wanted device counts as missed), then every device the pool
// took must name the address its answer came from.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/sources/wendle/WendleDiscovery.h"
#include "engine/sources/wendle/WendleProtocol.h"
#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "system/utils/UtilsError.h"

namespace {

// The seeds carry this key in their first word.
constexpr uint32_t kKey = 0x57E1D001u;
constexpr size_t kMaxDatagrams = 16;
// A serial the pool is asked for before it starts, so a pass ends with it missed.
constexpr uint32_t kWanted = 0xFFFFFFF7u;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size > 16 * 1024) return 0;
    std::vector<std::string_view> parts = fuzz::split_parts(data, size, kMaxDatagrams + 1);
    parts.erase(parts.begin());  // room for options
    uint16_t port = 0;
    const int device = fuzz::loopback_socket(SOCK_DGRAM, port);
    if (device < 0) return 0;

    k2200::wendle::DiscoveryOptions o;
    o.port = port;
    o.receiveTimeoutMs = 10;
    o.passPauseMs = 60'000;
    o.missLimit = 1;
    o.hotspotInterface = "sim0";
    o.commandKey = kKey;
    o.jsonKey = kKey + 1;
    o.listAdapters = [](std::vector<k2200::wendle::NetworkAdapter>& list) {
        list = {{"sim0", {{"127.0.0.1", "255.255.255.255"}}}};
        return 0;
    };
    o.checkWifi = [](std::string&) { return 2; };
    o.startHotspot = [](utils::ChildProcess&) { return false; };
    {
        k2200::wendle::WendleDiscovery pool(o);
        WendleDeviceInfo info;
        int32_t status = -1;
        pool.GetDevice(kWanted, info, status);
        pool.Start();
        // The discovery request, then the datagrams to where it came from.
        pollfd p{device, POLLIN, 0};
        if (::poll(&p, 1, 30'000) == 1) {
            uint8_t request[64];
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            if (::recvfrom(device, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &fromLength) >= 0) {
                for (std::string_view d : parts)
                    ::sendto(device, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
            }
            // The pass ends when the wanted device is missed (or an answer named it).
            while (!pool.GetDevice(kWanted, info, status) && status != STATUS_STATE_DEVICE_NOT_FOUND)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (std::string_view d : parts) {
            uint32_t serial = 0;
            WendleDeviceInfo sent;
            try {
                if (!k2200::wendle::ParseDiscoveryAnswer(reinterpret_cast<const uint8_t*>(d.data()), d.size(), kKey,
                                                         serial, sent))
                    continue;
            } catch (const utils::UtilsError&) {
                continue;
            }
            if (!pool.GetDevice(serial, info, status)) continue;
            if (info.address != "127.0.0.1") fuzz::fail("a device naming another host was taken");
            if (info.ChannelCount() > k2200::wendle::kMaxDeviceChannels) fuzz::fail("more than six channels taken");
        }
        pool.Stop();
    }
    ::close(device);
    return 0;
}
