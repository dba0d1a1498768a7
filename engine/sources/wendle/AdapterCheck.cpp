/*
 * Lists the system's IPv4 adapters, picks the one with a given name and does the subnet arithmetic
 * on dotted texts. FindHotspotAdapter takes its list from the lister and fills in the broadcast
 * address through BroadcastAddress.
 */
#include "engine/sources/wendle/AdapterCheck.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstdio>

#include "core/text/Format.h"
#include "system/utils/SystemHelpers.h"

namespace k2200::wendle {

namespace {

std::string ipv4_text(const sockaddr* a) {
    // Zeroed, so a failed conversion yields an empty text.
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    return text;
}

bool parse_ipv4(const std::string& text, in_addr& out) { return ::inet_pton(AF_INET, text.c_str(), &out) == 1; }

} // namespace

int ListSystemAdapters(std::vector<NetworkAdapter>& adapters) {
    adapters.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return errno;
    for (ifaddrs* p = list; p; p = p->ifa_next) {
        if (!p->ifa_name) continue;
        NetworkAdapter* adapter = nullptr;
        // getifaddrs gives one entry per address, so a name can recur; its addresses are gathered
        // under one adapter. The pointer is looked up anew for each entry because emplace_back may
        // move the elements.
        for (auto& a : adapters)
            if (a.name == p->ifa_name) adapter = &a;
        if (!adapter) adapter = &adapters.emplace_back(NetworkAdapter{p->ifa_name, {}});
        if (p->ifa_addr && p->ifa_addr->sa_family == AF_INET) {
            // Without a netmask the address counts as a subnet of its own, and its broadcast
            // address is the address itself.
            const std::string mask = p->ifa_netmask ? ipv4_text(p->ifa_netmask) : std::string("255.255.255.255");
            adapter->ipv4.emplace_back(ipv4_text(p->ifa_addr), mask);
        }
    }
    ::freeifaddrs(list);
    return 0;
}

HotspotAdapter FindHotspotAdapter(std::string& report, const std::string& interfaceName,
                                  const AdapterLister& lister) {
    std::vector<NetworkAdapter> adapters;
    // An empty lister is reported as a failure with ENODEV instead of being called.
    const int err = lister ? lister(adapters) : ENODEV;
    if (err != 0) {
        report += k2200::format("Error while getting network adapter found: %d %s\n", err,
                                utils::GetSystemErrorText(static_cast<uint32_t>(err)).c_str());
        return {};
    }
    for (const auto& adapter : adapters) {
        report += k2200::format("Network adapter found: %s\n", adapter.name.c_str());
        if (interfaceName.empty() || adapter.name != interfaceName) continue;
        for (const auto& [address, mask] : adapter.ipv4) {
            report += k2200::format("Network adapter ip addr string: %s\n", address.c_str());
            if (address == "0.0.0.0") continue;
            return HotspotAdapter{address, BroadcastAddress(address, mask), mask};
        }
    }
    return {};
}

std::string BroadcastAddress(const std::string& address, const std::string& mask) {
    int a[4] = {0, 0, 0, 0};
    int m[4] = {0, 0, 0, 0};
    std::sscanf(address.c_str(), "%d.%d.%d.%d", &a[0], &a[1], &a[2], &a[3]);
    std::sscanf(mask.c_str(), "%d.%d.%d.%d", &m[0], &m[1], &m[2], &m[3]);
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const unsigned octet = (static_cast<unsigned>(a[i] & m[i]) | (~static_cast<unsigned>(m[i]) & 0xFFu)) & 0xFFu;
        if (i) out += '.';
        out += std::to_string(octet);
    }
    return out;
}

bool InSameSubnet(const std::string& a, const std::string& b, const std::string& mask) {
    in_addr x{}, y{}, m{};
    if (!parse_ipv4(a, x) || !parse_ipv4(b, y) || !parse_ipv4(mask, m)) return false;
    // All three values are in network byte order, so they compare without conversion.
    return (x.s_addr & m.s_addr) == (y.s_addr & m.s_addr);
}

} // namespace k2200::wendle
