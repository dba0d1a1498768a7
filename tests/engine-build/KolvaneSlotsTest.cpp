// The engine program as its own start-up leaves it while it serves: every
// factory and service slot that the online unit's parts reach is filled.
// The start-up runs in this process (its own ports, shared-memory names and
// lock folder) and ends on the service's stop request.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/policy/EngineBuildPolicy.h"
#include "engine-build/KolvaneApp.h"
#include "engine/devices/Resetator.h"
#include "engine/meas/EngineOnline.h"
#include "engine/recordings/AudioPlayer.h"
#include "engine/stethoscope/SoundOutput.h"
#include "online/OnlineRegulator.h"
#include "online/OnlineServer.h"
#include "online/server/OnlineServerFn.h"
#include "system/devices/DeviceControl.h"
#include "system/process/SystemPower.h"
#include "tests/engine-build/StopRequest.h"
#include "tests/support/Eventually.h"
#include "tests/support/FreePort.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct Slot {
    std::string name;
    bool filled;
};

std::vector<Slot> EngineSlots(const std::shared_ptr<utils::SystemPower>& power) {
    return {
        {"engine_build_policy", k2200::engine_build_policy() != nullptr},
        {"online_interface_factory", SignalAnalysis::online_interface_factory().Get() != nullptr},
        {"online_io_factory", SignalAnalysis::online_io_factory().Get() != nullptr},
        {"online_regulator_maker", k2200::online_regulator_maker().Get() != nullptr},
        {"online_server_maker", k2200::online_server_maker().Get() != nullptr},
        {"online_log_source", k2200::online_log_source().Get() != nullptr},
        {"resetator_factory", resetator_factory().Get() != nullptr},
        {"SoundOutputFactory", dynamic_cast<AudioPlayer*>(MakeSoundOutput().get()) != nullptr},
        {"utils.DeviceControl", utils::GetDeviceControl() != nullptr},
        {"utils.SystemPower", utils::GetSystemPower() == power},
    };
}

TEST(KolvaneSlots, TheStartUpFillsEverySlotTheUnitReaches) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.File("lock"));
    const testsupport::SharedPrefixScope shared("kolvane-slots-");
    const std::string& prefix = shared.Prefix();
    const std::vector<std::string> args = {
        "kolvane", "-workdir:" + dir.File("work"), "-lockdir:" + dir.File("lock"), "-shm:" + prefix,
        "-ports:" + std::to_string(testsupport::FreePort()) + "," + std::to_string(testsupport::FreePort())};
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());

    k2200::KolvaneApp::Options options;
    options.uptimeMs = [] { return uint64_t(3600000); };
    options.sleep = [](uint32_t) {};
    // What the engine asks of the machine goes to a recording stand-in.
    const auto power = std::make_shared<utils::RecordingPower>();
    options.power = power;
    k2200::KolvaneApp app(options);
    int exitCode = -1;
    std::thread engine([&] { exitCode = app.Init(int(argv.size()), argv.data()); });

    // Serving: the log source is the last slot the start-up fills before the supervisor runs.
    EXPECT_TRUE(testsupport::Eventually([] { return k2200::online_log_source().Get() != nullptr; }))
        << "the engine did not come up";
    const std::vector<Slot> slots = EngineSlots(power);
    enginebuildtest::WriteStopRequest(prefix, 1);
    engine.join();
    EXPECT_EQ(exitCode, k2200::KolvaneApp::kExitOk);

    for (const Slot& slot : slots) EXPECT_TRUE(slot.filled) << slot.name << " is left empty by the engine's start-up";
}

} // namespace
