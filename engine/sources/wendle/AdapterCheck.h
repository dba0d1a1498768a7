#pragma once
// Finds the network adapter of the Wi-Fi hotspot that the wireless devices
// join, and the broadcast address of its subnet. The hotspot adapter is named
// by a setting (its interface name); the list of adapters comes from the
// system or, in tests, from an injected lister.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace k2200::wendle {

struct NetworkAdapter {
    std::string name;
    // IPv4 (address, mask) pairs in dotted decimal, in list order.
    std::vector<std::pair<std::string, std::string>> ipv4;
};

// Fills the list; on failure returns the error number (0 on success).
using AdapterLister = std::function<int(std::vector<NetworkAdapter>& adapters)>;

// The adapters of this computer (getifaddrs), in the order of their first entry.
int ListSystemAdapters(std::vector<NetworkAdapter>& adapters);

struct HotspotAdapter {
    std::string address;    // empty: no hotspot adapter with an address
    std::string broadcast;
    std::string mask;
    bool Found() const { return !address.empty(); }
};

// Looks for the adapter whose name equals interfaceName (an empty name never
// matches) and returns its first IPv4 address other than "0.0.0.0" with the
// broadcast address and mask; every adapter looked at and every address
// entry of the matching one is reported, one line each.
HotspotAdapter FindHotspotAdapter(std::string& report, const std::string& interfaceName,
                                  const AdapterLister& lister = ListSystemAdapters);

// The directed broadcast address of the address's subnet; texts that are not
// four dotted numbers read their missing numbers as 0.
std::string BroadcastAddress(const std::string& address, const std::string& mask);

// Whether the two IPv4 texts lie in one subnet of the mask (false for a text
// that is not an IPv4 address).
bool InSameSubnet(const std::string& a, const std::string& b, const std::string& mask);

} // namespace k2200::wendle
