#include "engine-build/EngineDefaults.h"

#include "core/cells/DataCellTypeParam.h"
#include "core/files/FileSystem.h"
#include "core/params/SpeedSourceParam.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/records/ProjectItem.h"
#include "online/MeasScript.h"
#include "online/queue/OnlineQueueCfg.h"
#include "platform/Encoding.h"

namespace k2200 {

namespace {

// Slot 0 plays the demo profile; the other slots stay as the settings say.
constexpr const char kDefaultSettings[] =
    "[SIGNAL SOURCE 0]\r\n"
    "type=2\r\n"
    "name=machine.txt\r\n";

// Seconds, frequency in Hz, amplitude: a machine running at 25 Hz with a
// stretch at 50 Hz.
constexpr const char kDemoProfile[] = "5000 25 1\n5000 50 2\n5000 25 1\n";

// The project's own node has id 0, whose copied values the service drops;
// every other node is an item of the service's tree, which fails a copy
// naming an item it does not hold. One point, on the one channel the demo
// source feeds: a point on a silent channel would read a dead sensor and
// still cost its channel's whole filter tree.
constexpr const char kDefaultVexel[] =
    "{\n"
    "  \"type\": \"root\", \"id\": 0, \"name\": \"Default\",\n"
    "  \"subitems\": [\n"
    "    { \"type\": \"machine\", \"id\": 10, \"name\": \"Machine\", \"subitems\": [\n"
    "      { \"type\": \"machine_part\", \"id\": 20, \"name\": \"Drive\", \"subitems\": [\n"
    "        { \"type\": \"point\", \"id\": 100, \"name\": \"Drive end\", \"channel\": 0 }\n"
    "      ] }\n"
    "    ] }\n"
    "  ]\n"
    "}\n";

ResultCode write_if_missing(const std::string& path, std::string_view bytes) {
    if (path_exists(path)) return RC_OK;
    return write_file_safe(path, bytes);
}

k2200_item default_measurement(uint32_t id, DataType type, const char* name) {
    k2200_item item;
    make_default_measurement_item(item);
    item.id = item.cellId = id;
    item.Cell().typeParam.SetType(type, 0, true);
    if (uint8_t* channel = item.Cell().typeParam.GetChannel1()) *channel = 0;
    // Stored online: the first reading, every change, and at least hourly.
    item.Cell().hasOptions = true;
    item.Cell().options.checkChanges = true;
    item.Cell().options.saveInterval = 3600;
    item.SetName(name, uint32_t(plat::kUtf8CodePage));
    return item;
}

ResultCode write_default_script(const std::string& path) {
    if (path_exists(path)) return RC_OK;
    MeasScript script;
    script.ProjectName = "Default";
    script.MeasInterval = 10;
    ScriptCard card;
    // Only the demo's signal channel: every enabled channel is decoded and
    // filtered whether a cell reads it or not.
    card.AcUsed = {1, 0, 0, 0};
    // The demo's machine turns at the frequency of its strongest line.
    auto speed = std::make_unique<SpeedSourceSpectrumParam>();
    speed->channel = 0;
    speed->minimumSpeed = 10.0;
    speed->maximumSpeed = 60.0;
    card.Settings.speedSource = std::move(speed);
    script.Cards.push_back(card);
    ScriptMeas overall;
    overall.Item = default_measurement(1, DataType::Wideband, "Overall");
    script.Meases.push_back(overall);
    ScriptMeas spectrum;
    spectrum.Item = default_measurement(2, DataType::Spec, "Spectrum");
    script.Meases.push_back(spectrum);
    return script.SaveVerified(path);
}

} // namespace

ResultCode write_engine_defaults(const EngineDefaultFiles& files) {
    const std::string demoFolder = path_join(files.dataFolder, "demo");
    if (!is_dir(demoFolder))
        if (ResultCode r = make_dirs(demoFolder); r != RC_OK) return r;
    if (ResultCode r = write_if_missing(files.settingsFile, kDefaultSettings); r != RC_OK) return r;
    if (ResultCode r = write_if_missing(path_join(demoFolder, "machine.txt"), kDemoProfile); r != RC_OK) return r;
    const std::string onlineCfg = path_join(files.dataFolder, "online.cfg");
    if (!path_exists(onlineCfg)) {
        OnlineQueueCfg cfg;
        cfg.useQueue = 2;
        cfg.useOpc = 2;
        // Nobody may fetch the demo's readings: a few megabytes of queue,
        // not the 200 packets of 50 MB a real unit may hold.
        cfg.optimalPacket = kDefaultQueuePacketBytes;
        cfg.filePackets = kDefaultQueuePackets;
        if (!cfg.SaveOnlineCfg(onlineCfg)) return RC_WRITE;
    }
    if (ResultCode r = write_if_missing(path_join(files.dataFolder, "script.vexel"), kDefaultVexel); r != RC_OK)
        return r;
    return write_default_script(path_join(files.dataFolder, MeasScript::kFileName));
}

} // namespace k2200
