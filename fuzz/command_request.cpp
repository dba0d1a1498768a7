// One request payload through the command table of the file and unit
// commands, over a root folder of the fuzzer's own, a recording clock and a
// watchdog stand-in. No program is listed for Exec, so nothing runs.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/SharedMemory.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandTable.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "system/process/SystemClock.h"

namespace {

struct Fixture {
    Fixture() {
        plat::shared_memory_settings().namePrefix = "fuzz-cmd-" + std::to_string(::getpid()) + "-";
        root = fuzz::work_dir() + "/root";
        std::filesystem::create_directories(root + "/Data/queue");
        std::filesystem::create_directories(root + "/Regulator");
        paths = k2200::service::ServicePaths::ForRoot(root);
        settings = std::make_unique<k2200::service::ServiceSettings>(paths.settingsFile);
        k2200::service::CommandContext context;
        context.paths = &paths;
        context.settings = settings.get();
        context.clock = &clock;
        context.startWatchdog = [this] { return running = true; };
        context.stopWatchdog = [this] { running = false; };
        context.watchdogRunning = [this] { return running; };
        k2200::service::RegisterUnitCommands(table, context);
        k2200::service::RegisterFileCommands(table, context);
    }
    std::string root;
    k2200::service::ServicePaths paths;
    std::unique_ptr<k2200::service::ServiceSettings> settings;
    utils::RecordingClock clock;
    bool running = false;
    k2200::service::CommandTable table;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    static Fixture fixture;
    const std::vector<uint8_t> payload(data, data + size);
    int32_t code = 0;
    k2200::service::CommandAnswer answer;
    if (k2200::service::DispatchRequest(fixture.table, 1, payload, code, answer)) {
        if (answer.result < 0 || answer.result > 7) fuzz::fail("a result code outside the protocol");
        (void)k2200::service::AnswerPayload(answer);
    }
    return 0;
}
