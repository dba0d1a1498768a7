#include <unistd.h>

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string_view>

#include "core/files/FileSystem.h"
#include "core/files/SafeFiles.h"
#include "core/sensors/ChannelSettings.h"
#include "core/sensors/Sensor.h"
#include "core/units/Unit.h"
#include "online/MeasScript.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandTable.h"
#include "server/data/VexelTree.h"
#include "server/host/FileUtils.h"
#include "server/host/ServiceLog.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "system/process/SystemPower.h"

namespace k2200::service {
namespace {

// Configuration commands of different clients run one at a time: two CFGs
// must not interleave their copies and restarts.
std::mutex g_configMutex;

std::string_view data_text(const CommandRequest& r) {
    return r.data ? std::string_view(reinterpret_cast<const char*>(r.data), r.length) : std::string_view();
}

void clear_folder(const std::string& folder) { clear_dir(nullptr, folder, nullptr); }

// The whole file; false when it cannot be read.
bool read_whole_file(const std::string& path, std::string& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

void start_watchdog_when_stopped(const CommandContext& c, const CommandRequest& r) {
    if (c.watchdogRunning && c.watchdogRunning()) return;
    WriteLog("C%04d: start wd", r.client);
    c.startWatchdog();
}

void restart_data_collection(const CommandContext& c, const CommandRequest& r) {
    c.stopWatchdog();
    clear_folder(c.paths->regulatorFolder);
    clear_folder(c.paths->queueFolder);
    start_watchdog_when_stopped(c, r);
}

// Why the new script needs a restart, or null when it equals the old one.
const char* script_difference(const MeasScript& old, const MeasScript& now) {
    if (old.ProjectName != now.ProjectName) return "different project names";
    if (old.Meases.size() != now.Meases.size()) return "different number of measurements";
    if (old != now) return "difference was found";
    return nullptr;
}

void cfg(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    std::lock_guard<std::mutex> hold(g_configMutex);
    WriteLog("C%04d: CMD CFG", r.client);
    const ServicePaths& p = *c.paths;
    // The old script stays in place until the new one is complete; its copy
    // is the comparison's old side.
    std::error_code error;
    std::filesystem::remove(p.tempScript, error);
    const bool hadOld = FileExists(p.engineScript) &&
                        std::filesystem::copy_file(p.engineScript, p.tempScript, error) && !error;
    if (write_file_safe(p.engineScript, data_text(r)) != 0) {
        WriteLog("C%04d: err writing cfg file", r.client);
        return;
    }
    WriteLog("C%04d: cfg written", r.client);
    a.result = kResultDone;
    if (c.settings->GetRestartOnConfig()) {
        WriteLog("C%04d: restart data collection", r.client);
        restart_data_collection(c, r);
        return;
    }
    WriteLog("C%04d: comparing old&new config", r.client);
    MeasScript old, now;
    if (!hadOld || old.LoadFile(p.tempScript) != 0 || now.LoadFile(p.engineScript) != 0) {
        WriteLog("C%04d: can't compare old & new config - restart data collection", r.client);
        restart_data_collection(c, r);
        return;
    }
    WriteLog("C%04d: projects were read", r.client);
    const char* reason = script_difference(old, now);
    if (reason && std::string_view(reason) == "difference was found") WriteLog("C%04d: projects are different", r.client);
    if (reason) {
        WriteLog("C%04d: projects difference : '%s'  - restart data collection", r.client, reason);
        restart_data_collection(c, r);
        return;
    }
    WriteLog("C%04d: projects are equal", r.client);
    WriteLog("C%04d: Meas engine restart is not necessary", r.client);
    start_watchdog_when_stopped(c, r);
}

void cfg_vexel(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    std::lock_guard<std::mutex> hold(g_configMutex);
    WriteLog("C%04d: CMD CFGVEXEL", r.client);
    // A tree that the address space cannot carry whole would lose items
    // without a word: refused, and the running project stays.
    std::unique_ptr<VexelTree> tree;
    std::string error;
    if (ParseVexelTree(data_text(r), tree, error) && tree) {
        if (const std::string why = VexelTreeNameTooLong(*tree); !why.empty()) {
            WriteLog("C%04d: Vexel project refused: %s", r.client, why.c_str());
            return;
        }
    }
    tree.reset();
    std::string old;
    const bool hadOld = read_whole_file(c.paths->vexelScript, old);
    if (write_file_safe(c.paths->vexelScript, data_text(r)) != 0) {
        WriteLog("C%04d: err writing cfg file", r.client);
        return;
    }
    WriteLog("C%04d: cfg written, restart data collection", r.client);
    c.stopWatchdog();
    // The averages are of the old project's points: a new project's points
    // of the same names and ids would start from them.
    if (!hadOld || old != data_text(r)) {
        clear_folder(c.paths->averagingFolder);
        WriteLog("C%04d: Vexel project replaced - its averages cleared", r.client);
    }
    WriteLog("C%04d: start wd", r.client);
    c.startWatchdog();
    a.result = kResultDone;
}

void power_command(const CommandContext& c, const CommandRequest& r, CommandAnswer& a, bool reboot) {
    WriteLog(reboot ? "C%04d: CMD Reboot" : "C%04d: CMD Shutdown", r.client);
    a.result = kResultDone;
    a.afterSend = [c, reboot] {
        c.stopWatchdog();
        const std::shared_ptr<utils::SystemPower> power = c.power ? c.power : utils::GetSystemPower();
        if (power) reboot ? power->Reboot() : power->Shutdown();
        // The process ends at once, without the service's stop sequence.
        if (c.endProcess) c.endProcess(0);
        else ::_exit(0);
    };
}

void channel_configuration(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    WriteLog("C%04d: Get quesselscript channels", r.client);
    MeasScript script;
    if (script.LoadFile(c.paths->engineScript) != 0) return;
    const std::string text = ChannelConfigurationText(script);
    a.data.assign(text.begin(), text.end());
    a.result = kResultDone;
}

Json::Value unit_json(const Unit& unit) {
    Json::Value out;
    unit.ToJson(out);
    return out;
}

} // namespace

std::string ChannelConfigurationText(const MeasScript& script) {
    Json::Value root;
    for (uint32_t i = 0; i < script.GetChannelCount(); ++i) {
        const ScriptCard& card = *script.GetChannel(i);
        const MeasPlaceSettings& s = card.Settings;
        Json::Value board(Json::objectValue);
        board["Tacho_Enabled"] = int(card.TachoUsed);
        board["PPR"] = double(float(s.tacho.pulsesPerRevolution));
        board["TriggerLevelV"] = double(s.tacho.threshold);
        board["Edge"] = s.tacho.edge;
        board["MinSpeedHz"] = double(float(s.tacho.lowestSpeed));
        root["JsonBoards"].append(board);
        for (size_t ch = 0; ch < 4; ++ch) {
            const Sensor& sensor = s.sensors[ch];
            Json::Value ac(Json::objectValue);
            ac["Enabled"] = card.AcUsed[ch] == 1 ? 1 : 0;
            ac["Unit"] = unit_json(sensor.unit);
            ac["Sensitivity_mV_unit"] = double(sensor.sensitivity);
            ac["Icp"] = sensor.icp ? 1 : 0;
            root["JsonACSensors"].append(ac);
        }
        for (size_t ch = 0; ch < 4; ++ch) {
            const ChannelSettings& channel = s.channels[ch];
            Json::Value dc(Json::objectValue);
            dc["Enabled"] = card.DcUsed[ch] == 1 ? 1 : 0;
            dc["Unit"] = unit_json(channel.unit);
            dc["Sensitivity_mV_unit"] = double(channel.sensitivity);
            dc["Offset_mV"] = double(channel.offset);
            root["JsonDCSensors"].append(dc);
        }
    }
    return Json::writeString(Json::StreamWriterBuilder(), root);
}

void RegisterConfigCommands(CommandTable& table, const CommandContext& c) {
    table.Register(1, [c](const CommandRequest& r, CommandAnswer& a) { power_command(c, r, a, true); });
    table.Register(2, [c](const CommandRequest& r, CommandAnswer& a) { power_command(c, r, a, false); });
    table.Register(6, [c](const CommandRequest& r, CommandAnswer& a) { cfg(c, r, a); });
    table.Register(24, [c](const CommandRequest& r, CommandAnswer& a) {
        std::lock_guard<std::mutex> hold(g_configMutex);
        WriteLog("C%04d: CMD Reset regulator", r.client);
        c.stopWatchdog();
        clear_folder(c.paths->regulatorFolder);
        c.startWatchdog();
        a.result = kResultDone;
    });
    table.Register(33, [c](const CommandRequest& r, CommandAnswer& a) {
        std::lock_guard<std::mutex> hold(g_configMutex);
        WriteLog("C%04d: CMD CLEARQUEUEDATA", r.client);
        c.stopWatchdog();
        clear_folder(c.paths->regulatorFolder);
        clear_folder(c.paths->queueFolder);
        a.result = kResultDone;
    });
    table.Register(35, [c](const CommandRequest& r, CommandAnswer& a) { cfg_vexel(c, r, a); });
    table.Register(44, [c](const CommandRequest& r, CommandAnswer& a) { channel_configuration(c, r, a); });
}

} // namespace k2200::service
