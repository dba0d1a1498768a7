#include "system/serial/ReservationRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "system/serial/SerialDevice.h"
#include "tests/support/Eventually.h"
#include "tests/system/serial/PtyPeer.h"
#include "tests/system/serial/SerialTestSupport.h"

namespace {

using serialtest::Exchange;
using serialtest::PtyPeer;
using utils::ReservationRegistry;
using utils::SerialCom;
using utils::SerialPortSettings;

SerialPortSettings OnPort(SerialPortSettings settings, int32_t port) {
    settings.port = port;
    return settings;
}

// A registry whose sleeps are only counted (and may act on the registry from
// the waiting thread), and whose links record their restarts.
class RegistryTest : public serialtest::SerialTest {
protected:
    RegistryTest()
        : registry(
              [this](uint32_t ms) {
                  slept.push_back(ms);
                  if (onSleep) onSleep(slept.size());
              },
              [this](int32_t) {
                  return std::make_unique<SerialCom>([this](int32_t port) {
                      std::lock_guard lock(restartLock);
                      restarts.push_back(port);
                  });
              }) {}

    uint32_t TotalSlept() const {
        uint32_t total = 0;
        for (const uint32_t ms : slept)
            total += ms;
        return total;
    }

    ReservationRegistry registry;
    std::vector<uint32_t> slept;
    // Called after each sleep with the number of sleeps so far.
    std::function<void(size_t)> onSleep;
    std::mutex restartLock;
    std::vector<int32_t> restarts;
    const SerialPortSettings settings{5, 115200};
};

TEST_F(RegistryTest, AnOpenLinkPassesToTheNextHolderWithoutANewOpen) {
    PtyPeer peer(ports.Path(), 5);
    SerialCom* a = registry.Reserve("Mux", OnPort(settings, 5), true, true, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(registry.HolderOf(5), "Mux");
    EXPECT_EQ(Exchange(*a, "A"), "OKA;");
    SerialCom* kept = a;
    EXPECT_TRUE(registry.Release(a, false));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(registry.HolderOf(5), "");

    SerialCom* b = registry.Reserve("Temp", OnPort(settings, 5), true, true, false);
    EXPECT_EQ(b, kept);
    EXPECT_EQ(b->GetName(), "Temp");
    EXPECT_EQ(Count("opening..."), 1);
    EXPECT_EQ(Exchange(*b, "B"), "OKB;");
    EXPECT_TRUE(slept.empty());

    // Closing on release: the entry stays and the next reservation opens again.
    EXPECT_TRUE(registry.Release(b, true));
    EXPECT_FALSE(kept->IsOpen());
    SerialCom* c = registry.Reserve("Mux", OnPort(settings, 5), false, true, true);
    EXPECT_EQ(c, kept);
    EXPECT_TRUE(c->IsOpen());
    EXPECT_EQ(slept, (std::vector<uint32_t>{ReservationRegistry::kPauseAfterOpenMs}));
    EXPECT_TRUE(registry.Release(c, false));

    SerialCom* none = nullptr;
    EXPECT_TRUE(registry.Release(none, true));
}

TEST_F(RegistryTest, NegativePortsAndFailedOpensLendNothing) {
    EXPECT_EQ(registry.Reserve("Mux", OnPort(settings, -1), true, true, false), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // No device behind the port: the reservation is given back at once.
    EXPECT_EQ(registry.Reserve("Mux", OnPort(settings, 7), false, true, true), nullptr);
    EXPECT_EQ(registry.HolderOf(7), "");
    EXPECT_TRUE(slept.empty());
    PtyPeer peer(ports.Path(), 7);
    SerialCom* link = registry.Reserve("Temp", OnPort(settings, 7), false, true, false);
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(registry.Release(link, false));
}

TEST_F(RegistryTest, AWaitingHolderGetsThePortWhenItIsReleased) {
    PtyPeer peer(ports.Path(), 5);
    SerialCom* a = registry.Reserve("Mux", OnPort(settings, 5), false, true, false);
    ASSERT_NE(a, nullptr);
    onSleep = [&](size_t n) {
        if (n == 3) registry.Release(a, false);
    };
    SerialCom* b = registry.Reserve("Temp", OnPort(settings, 5), false, true, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(registry.HolderOf(5), "Temp");
    EXPECT_EQ(slept, (std::vector<uint32_t>(3, ReservationRegistry::kStepMs)));
    EXPECT_TRUE(restarts.empty());
    EXPECT_TRUE(registry.Release(b, false));
}

TEST_F(RegistryTest, APortHeldTooLongIsRestartedAndTheWaiterGetsNothing) {
    PtyPeer peer(ports.Path(), 5);
    SerialCom* a = registry.Reserve("Mux", OnPort(settings, 5), false, true, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(registry.Reserve("Temp", OnPort(settings, 5), false, true, false), nullptr);
    EXPECT_EQ(TotalSlept(), ReservationRegistry::kWaitMs);
    EXPECT_EQ(restarts, (std::vector<int32_t>{5}));
    EXPECT_EQ(Count("Mux: restarting port (access error Temp)"), 1);
    // The holder keeps its reservation and its link.
    EXPECT_EQ(registry.HolderOf(5), "Mux");
    EXPECT_EQ(Exchange(*a, "STILL"), "OKSTILL;");
    EXPECT_TRUE(registry.Release(a, false));
}

TEST_F(RegistryTest, EveryChangeOfHolderGrantsTheWholeWaitAgain) {
    PtyPeer peer(ports.Path(), 5);
    SerialCom* a = registry.Reserve("Mux", OnPort(settings, 5), false, true, false);
    SerialCom* c = nullptr;
    ASSERT_NE(a, nullptr);
    // Halfway through the wait, Mux hands over and Temp takes the port first.
    onSleep = [&](size_t n) {
        if (n != 30) return;
        registry.Release(a, false);
        c = registry.Reserve("Temp", OnPort(settings, 5), false, true, false);
    };
    EXPECT_EQ(registry.Reserve("Reset", OnPort(settings, 5), false, true, false), nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(TotalSlept(), 3000 + ReservationRegistry::kWaitMs);
    EXPECT_EQ(Count("Temp: restarting port (access error Reset)"), 1);
    EXPECT_TRUE(registry.Release(c, false));
}

TEST_F(RegistryTest, TheGlobalInstanceIsCreatedReplacedAndDestroyed) {
    EXPECT_EQ(ReservationRegistry::Get(), nullptr);
    ReservationRegistry::Create();
    const std::weak_ptr<ReservationRegistry> first = ReservationRegistry::Get();
    EXPECT_FALSE(first.expired());
    ReservationRegistry::Create();
    EXPECT_NE(ReservationRegistry::Get(), nullptr);
    // Nobody held the first one: it ended with its replacement.
    EXPECT_TRUE(first.expired());
    ReservationRegistry::Destroy();
    EXPECT_EQ(ReservationRegistry::Get(), nullptr);
}

// A device that holds a port of the global registry keeps that registry, and
// so its link, until it has handed the port back, even past Destroy.
TEST_F(RegistryTest, ADeviceHoldingAPortKeepsTheGlobalInstancePastDestroy) {
    PtyPeer peer(ports.Path(), 5);
    ReservationRegistry::Create();
    const std::weak_ptr<ReservationRegistry> global = ReservationRegistry::Get();
    {
        utils::SerialDevice device;
        device.SetName("Mux", OnPort(settings, 5));
        ASSERT_TRUE(device.Reserve(false, true, false));
        ReservationRegistry::Destroy();
        EXPECT_EQ(ReservationRegistry::Get(), nullptr);
        EXPECT_FALSE(global.expired());
        EXPECT_TRUE(device.SendCommand("HELD;", 5, false));
        EXPECT_STREQ(device.GetAnswer(), "OKHELD;");
        device.Release(false);
        EXPECT_FALSE(device.HoldsPort());
        // Handed back: the last share of the registry went with the port.
        EXPECT_TRUE(global.expired());
        // With no registry left, nothing is lent.
        EXPECT_FALSE(device.Reserve(false, true, false));
    }
    EXPECT_EQ(peer.Commands(), (std::vector<std::string>{"HELD"}));
}

// Several boards share one port from their own threads; each exchange must
// reach the far end whole and bring back its own answer.
TEST(RegistryReliability, CompetingClientsNeverMixTheirExchanges) {
    testsupport::TempDir ports;
    utils::SetComPortFolder(ports.Path().string());
    std::atomic<int> restarts{0};
    {
        // Real waits, five times shorter, so that the test stays quick.
        ReservationRegistry registry(
            [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms / 5)); },
            [&](int32_t) { return std::make_unique<SerialCom>([&](int32_t) { ++restarts; }); });
        PtyPeer peer(ports.Path(), 1);
        constexpr int kClients = 4;
        constexpr int kExchanges = 40;
        std::atomic<int> good{0};
        std::atomic<int> failed{0};
        std::vector<std::thread> clients;
        for (int k = 0; k < kClients; ++k) {
            clients.emplace_back([&, k] {
                const std::string name = "Board" + std::to_string(k);
                for (int i = 0; i < kExchanges; ++i) {
                    SerialCom* link = registry.Reserve(name, OnPort(SerialPortSettings{1, 115200}, 1), false, true, false);
                    if (!link) {
                        ++failed;
                        continue;
                    }
                    const std::string command = "B" + std::to_string(k) + ":" + std::to_string(i);
                    if (Exchange(*link, command) == "OK" + command + ";")
                        ++good;
                    else
                        ++failed;
                    // Now and then a board closes the port behind it.
                    registry.Release(link, i % 7 == 6);
                }
            });
        }
        for (auto& client : clients)
            client.join();
        EXPECT_EQ(good.load(), kClients * kExchanges);
        EXPECT_EQ(failed.load(), 0);
        EXPECT_EQ(peer.Garbled(), 0);
        EXPECT_EQ(peer.Commands().size(), static_cast<size_t>(kClients * kExchanges));
    }
    EXPECT_EQ(restarts.load(), 0);
    utils::SetComPortFolder("");
}

// A thread borrows ports of the global registry while the registry is
// created and destroyed again and again: what it got from Get stays usable
// until it lets go (a sanitizer sees any use after the end).
TEST(RegistryReliability, AUserOfTheGlobalInstanceOutlivesItsDestroy) {
    testsupport::TempDir ports;
    utils::SetComPortFolder(ports.Path().string());
    {
        PtyPeer peer(ports.Path(), 3);
        std::atomic<bool> stop{false};
        std::atomic<int> uses{0};
        std::atomic<int> exchanges{0};
        std::thread user([&] {
            while (!stop) {
                const auto registry = ReservationRegistry::Get();
                if (!registry) {
                    std::this_thread::yield();
                    continue;
                }
                SerialCom* link = registry->Reserve("User", SerialPortSettings{3, 115200}, false, true, false);
                if (link && Exchange(*link, "U" + std::to_string(uses.load())).rfind("OKU", 0) == 0) ++exchanges;
                registry->Release(link, uses.load() % 2 == 0);
                ++uses;
            }
        });
        for (int round = 0; round < 20; ++round) {
            ReservationRegistry::Create();
            const int before = uses.load();
            // Destroyed while the user is in the middle of its next use.
            const bool used = testsupport::Eventually([&] { return uses.load() > before + 1; });
            ReservationRegistry::Destroy();
            EXPECT_TRUE(used) << "round " << round;
            if (!used) break;
        }
        stop = true;
        user.join();
        EXPECT_GT(exchanges.load(), 0);
    }
    EXPECT_EQ(ReservationRegistry::Get(), nullptr);
    utils::SetComPortFolder("");
}

} // namespace
