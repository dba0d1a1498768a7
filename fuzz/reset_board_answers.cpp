// Answers of the reset board on its line (a pseudo-terminal holding them all):
// the watchdog commands, the ready exchange and a counted reset, whatever the
// board says. A reset is recorded only when the board acknowledged it, the
// port is never left held, and the answer kept is at most 15 characters.
// Input: option bytes (hold, address, disable), "\n@@\n", the answers.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz/FuzzPty.h"
#include "fuzz/FuzzStreams.h"
#include "fuzz/FuzzSupport.h"
#include "online/SerialResetator.h"
#include "system/config/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::vector<std::string_view> parts = fuzz::split_parts(data, size, 2);
    uint8_t options[3] = {};
    std::copy_n(parts[0].data(), std::min<size_t>(parts[0].size(), sizeof options), options);
    const std::string_view answers = parts[1].substr(0, 1024);
    const fuzz::PtyLine line(7, reinterpret_cast<const uint8_t*>(answers.data()), answers.size());
    const std::string settingsPath = fuzz::work_dir() + "/reset.cfg";
    {
        Tools::Config settings(settingsPath);
        settings.SetValue("RESETATOR", "port", "7");
        settings.SetValue("RESETATOR", "hold[ms]", std::to_string(options[0] * 40));
        settings.SetValue("RESETATOR", "disable", options[2] & 1 ? "on" : "off");
        settings.Save();
    }
    const Tools::Config settings(settingsPath);
    const auto registry = fuzz::PtyLine::Registry();
    k2200::ResetatorShared shared;
    uint32_t now = 1000000;
    shared.ticks = [&now] { return now; };
    {
        k2200::SerialResetator board("Resetator", &settings, registry.get(), &shared);
        board.ArmWatchdog();
        board.SendReady(true);
        if (board.GetAnswer().size() > utils::SerialDevice::kMaxAnswer) fuzz::fail("an answer longer than the board sends");
        const int32_t address = options[1] % 8;
        if (board.CheckResetInterval(address) && board.OpenToReset(address)) {
            const bool reset = board.Reset(address);
            board.Release(true);
            if (!board.IsDisabled() && reset != (shared.lastReset.count(address) == 1))
                fuzz::fail("a reset recorded without the board's acknowledgement");
        }
        board.DisableWatchdog();
        if (!registry->HolderOf(7).empty()) fuzz::fail("the reset board kept its port");
        now += 1000;
        if (!board.IsDisabled() && shared.lastReset.count(address) == 1 && board.CheckResetInterval(address))
            fuzz::fail("a reset board reset twice within 30 s");
    }
    return 0;
}
