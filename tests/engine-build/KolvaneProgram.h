#pragma once
// The built engine as a child in a temporary work folder, driven as the
// service drives it: the protocol on its two ports through the simulated
// service, the shared blocks read with this test's own layout code, and the
// stop request written the same way.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "system/process/Process.h"
#include "tests/engine-build/StopRequest.h"
#include "tests/peers/SimulatedService.h"
#include "tests/support/Eventually.h"
#include "tests/support/FreePort.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"

namespace enginebuildtest {

using testpeers::SimulatedService;
using Answer = SimulatedService::Answer;

inline constexpr uint8_t kSend = 1, kAck = 2, kLog = 4, kActual = 6, kVexelCopied = 14;

using testsupport::Eventually;

inline int32_t I32(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}
inline int64_t I64(const std::vector<uint8_t>& b, size_t at) {
    return int64_t(uint64_t(uint32_t(I32(b, at))) | uint64_t(uint32_t(I32(b, at + 4))) << 32);
}

class KolvaneProgram : public ::testing::Test {
protected:
    KolvaneProgram() : shared_("kolvane-", std::to_string(++runs_) + "-"), prefix_(shared_.Prefix()) {
        ports_ = {testsupport::FreePort(), testsupport::FreePort()};
        std::filesystem::create_directories(dir.File("lock"));
    }
    ~KolvaneProgram() override {
        for (auto& child : children_)
            if (child.IsRunning()) child.Kill();
    }

    std::vector<std::string> Args(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> argv{K2200_KOLVANE, "-workdir:" + dir.File("work"), "-lockdir:" + dir.File("lock"),
                                      "-shm:" + prefix_,
                                      "-ports:" + std::to_string(ports_[0]) + "," + std::to_string(ports_[1])};
        argv.insert(argv.end(), more.begin(), more.end());
        return argv;
    }
    // fileSizeSignalIgnored: through a shell that ignores SIGXFSZ for the
    // engine, so that a file size limit set on it later fails its writes
    // (EFBIG) as a full disk does, instead of ending it.
    utils::ChildProcess& Start(const std::vector<std::string>& more = {}, bool fileSizeSignalIgnored = false) {
        std::vector<std::string> argv = Args(more);
        if (fileSizeSignalIgnored) argv.insert(argv.begin(), {"/bin/sh", "-c", "trap '' XFSZ; exec \"$0\" \"$@\""});
        children_.emplace_back();
        EXPECT_EQ(children_.back().Spawn(argv), 0);
        return children_.back();
    }
    std::optional<int> Finish(utils::ChildProcess& child) {
        if (child.Wait(static_cast<uint32_t>(testsupport::WaitBoundMs())) != utils::ChildProcess::WaitResult::Exited)
            return std::nullopt;
        return child.ExitCode();
    }

    // A block as the service maps it: {valid, capacity, length} then the data.
    std::string BlockFile(const std::string& name) const { return "/dev/shm/" + prefix_ + "SharedBroltData-" + name; }
    struct Block {
        bool present = false;
        int32_t valid = 0, capacity = 0, length = 0;
        std::vector<uint8_t> data;
    };
    Block ReadBlock(const std::string& name) const {
        Block b;
        std::ifstream in(BlockFile(name), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 12) return b;
        b.present = true;
        b.valid = I32(bytes, 0);
        b.capacity = I32(bytes, 4);
        b.length = I32(bytes, 8);
        b.data.assign(bytes.begin() + 12, bytes.end());
        return b;
    }
    // Writes the stop request as the service does: a 4-byte block holding it.
    void WriteStopRequest(int32_t request) { enginebuildtest::WriteStopRequest(prefix_, request); }
    int64_t Heartbeat() const {
        const Block b = ReadBlock("K5800_WATCHDOG");
        return b.present && b.valid == 1 && b.data.size() >= 8 ? I64(b.data, 0) : 0;
    }
    bool Running() const {
        return Eventually([this] { return Heartbeat() != 0; });
    }
    // The service's client once the engine listens.
    static std::unique_ptr<SimulatedService> Connect(uint16_t port) {
        std::unique_ptr<SimulatedService> client;
        Eventually([&] {
            try {
                client = std::make_unique<SimulatedService>(port);
            } catch (const std::runtime_error&) {
            }
            return client != nullptr;
        });
        return client;
    }
    // Takes stored readings from the queue port (each packet acknowledged)
    // until done says so.
    template <typename Done>
    static bool CollectReadings(SimulatedService& queue, std::vector<testpeers::ServiceReading>& readings, Done done) {
        Answer answer;
        return Eventually([&] {
            if (!queue.Request(answer, kSend, 50000000) || !answer.crcOk) return false;
            if (answer.r1 > 0) {
                EXPECT_TRUE(testpeers::ReadServiceReadings(answer.payload, readings));
                queue.Request(answer, kAck);
            }
            return done();
        });
    }
    std::string Log() const {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("work/data/QR7log")))
            if (entry.path().extension() == ".log") all += testsupport::ReadFile(entry.path().string());
        return all;
    }

    testsupport::TempDir dir;
    // The engines' blocks, removed once they have ended.
    testsupport::SharedPrefixScope shared_;
    std::string prefix_;
    std::array<uint16_t, 2> ports_{};
    std::list<utils::ChildProcess> children_;
    static inline int runs_ = 0;
};

} // namespace enginebuildtest
