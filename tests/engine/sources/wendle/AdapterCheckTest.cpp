/*
 * Checks the address arithmetic and the adapter search that hotspot discovery rests on. Broadcast
 * and subnet results are compared with literal addresses. The search mostly runs on made-up lists
 * handed in through a lister function, and both the returned addresses and the exact report text
 * are compared. One test leaves the lister out and reads the adapters of the machine it runs on.
 */
#include "engine/sources/wendle/AdapterCheck.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace k2200::wendle;

namespace {

// The list is captured by value, so the lister stays usable after the argument is gone. A result
// of 0 means success; another value is taken as an errno code.
AdapterLister fixed(std::vector<NetworkAdapter> list, int err = 0) {
    return [list, err](std::vector<NetworkAdapter>& out) {
        out = list;
        return err;
    };
}

TEST(BroadcastAddress, Table) {
    struct Case {
        const char* address;
        const char* mask;
        const char* broadcast;
    } cases[] = {
        {"10.1.2.3", "255.255.0.0", "10.1.255.255"},
        {"192.168.137.1", "255.255.255.0", "192.168.137.255"},
        {"10.1.2.3", "255.255.255.255", "10.1.2.3"},
        {"10.1.2.3", "0.0.0.0", "255.255.255.255"},
        {"172.16.5.9", "255.240.0.0", "172.31.255.255"},
        {"127.0.0.1", "255.0.0.0", "127.255.255.255"},
    };
    for (const auto& c : cases) EXPECT_EQ(BroadcastAddress(c.address, c.mask), c.broadcast) << c.address << "/" << c.mask;
}

TEST(FindHotspotAdapter, TheFirstNamedAdapterWithARealAddressWins) {
    const std::vector<NetworkAdapter> list = {
        {"lo", {{"127.0.0.1", "255.0.0.0"}}},
        {"ap0", {{"0.0.0.0", "0.0.0.0"}, {"192.168.12.1", "255.255.255.0"}}},
        {"wlan0", {{"10.0.0.5", "255.255.255.0"}}},
    };
    std::string report;
    const HotspotAdapter found = FindHotspotAdapter(report, "ap0", fixed(list));
    EXPECT_EQ(found.address, "192.168.12.1");
    EXPECT_EQ(found.broadcast, "192.168.12.255");
    EXPECT_EQ(found.mask, "255.255.255.0");
    // Adapters after the hotspot one are neither examined nor reported.
    EXPECT_EQ(report,
              "Network adapter found: lo\n"
              "Network adapter found: ap0\n"
              "Network adapter ip addr string: 0.0.0.0\n"
              "Network adapter ip addr string: 192.168.12.1\n");
}

TEST(FindHotspotAdapter, MissingOrAddresslessAdapterGivesEmptyTexts) {
    struct Case {
        const char* name;
        std::vector<NetworkAdapter> list;
        const char* report;
    } cases[] = {
        {"ap0", {{"lo", {{"127.0.0.1", "255.0.0.0"}}}}, "Network adapter found: lo\n"},
        {"ap0", {{"ap0", {{"0.0.0.0", "0.0.0.0"}}}}, "Network adapter found: ap0\nNetwork adapter ip addr string: 0.0.0.0\n"},
        {"", {{"ap0", {{"10.0.0.1", "255.0.0.0"}}}}, "Network adapter found: ap0\n"},
        {"AP0", {{"ap0", {{"10.0.0.1", "255.0.0.0"}}}}, "Network adapter found: ap0\n"},
        {"ap0", {{"ap0x", {{"10.0.0.1", "255.0.0.0"}}}}, "Network adapter found: ap0x\n"},
    };
    // Names match exactly and with case, so neither AP0 nor ap0x is ap0. Addresses are reported
    // for a matching adapter alone.
    for (const auto& c : cases) {
        std::string report;
        const HotspotAdapter found = FindHotspotAdapter(report, c.name, fixed(c.list));
        EXPECT_FALSE(found.Found());
        EXPECT_TRUE(found.broadcast.empty());
        EXPECT_EQ(report, c.report);
    }
}

TEST(FindHotspotAdapter, AFailedListIsReportedWithItsCode) {
    std::string report = "before\n";
    // On Linux EACCES is 13, which gives the number and text expected below. The report is
    // appended to, so its earlier line stays.
    const HotspotAdapter found = FindHotspotAdapter(report, "ap0", fixed({}, EACCES));
    EXPECT_FALSE(found.Found());
    EXPECT_EQ(report, "before\nError while getting network adapter found: 13 Permission denied\n");
}

TEST(FindHotspotAdapter, TheSystemListHoldsTheLoopbackAdapter) {
    std::vector<NetworkAdapter> adapters;
    ASSERT_EQ(ListSystemAdapters(adapters), 0);
    std::string report;
    const HotspotAdapter lo = FindHotspotAdapter(report, "lo");
    EXPECT_EQ(lo.address, "127.0.0.1");
    EXPECT_EQ(lo.broadcast, "127.255.255.255");
}

TEST(InSameSubnet, Table) {
    EXPECT_TRUE(InSameSubnet("192.168.12.7", "192.168.12.1", "255.255.255.0"));
    EXPECT_FALSE(InSameSubnet("192.168.13.7", "192.168.12.1", "255.255.255.0"));
    EXPECT_FALSE(InSameSubnet("nonsense", "192.168.12.1", "255.255.255.0"));
}

} // namespace
