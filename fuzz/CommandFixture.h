#pragma once
// The command table of the file and unit commands for the targets of the
// command port, over a root folder of the fuzzer's own, a recording clock and
// a watchdog stand-in. No program is listed for Exec, and the settings file
// lies outside the root the file commands reach, so nothing ever runs. The
// root holds the service's secrets (users file, settings) with a marker text.
// The shared blocks the commands make carry a prefix of this process and are
// removed when the fixture ends with the run.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandTable.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "system/process/SystemClock.h"
#include "tests/support/SharedObjects.h"

namespace fuzz {

struct CommandFixture {
    static constexpr const char* kSecret = "op:$6$fuzz-secret$hash";
    CommandFixture() {
        root = work_dir() + "/root";
        std::filesystem::create_directories(root + "/Data/queue");
        std::filesystem::create_directories(root + "/Regulator");
        // The service's secrets and a backup of one: no answer may carry them.
        for (const char* name : {"/Data/Pellion.users", "/Data/Pellion.users~", "/Pellion.ini"})
            std::ofstream(root + name) << kSecret;
        paths = k2200::service::ServicePaths::ForRoot(root);
        // Outside the served root: the file commands cannot write an [Exec]
        // list into it, so no input ever starts a program.
        paths.settingsFile = work_dir() + "/Pellion.ini";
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
    testsupport::SharedPrefixScope shared{"fuzz-cmd-"};
    std::string root;
    k2200::service::ServicePaths paths;
    std::unique_ptr<k2200::service::ServiceSettings> settings;
    utils::RecordingClock clock;
    bool running = false;
    k2200::service::CommandTable table;
};

} // namespace fuzz
