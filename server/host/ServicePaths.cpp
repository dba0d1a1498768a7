#include "server/host/ServicePaths.h"

#include <unistd.h>

#include <filesystem>

namespace k2200::service {

ServicePaths ServicePaths::ForRoot(const std::string& rootText) {
    std::string root = rootText.empty() ? std::string(".") : rootText;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    const std::string base = root + "/";
    ServicePaths p;
    p.root = root;
    p.logFolder = base + "Data/QR7log/";
    p.serviceLog = p.logFolder + "Pellion.log";
    p.opcLog = p.logFolder + "K5816_OPC.log";
    p.engineProgram = base + "Bin/kolvane";
    p.dataFolder = base + "Data/";
    p.engineScript = p.dataFolder + "script.k58";
    p.vexelScript = p.dataFolder + "script.vexel";
    p.tempScript = p.dataFolder + "script.tmp";
    p.limitsFile = p.dataFolder + "limits.json";
    p.opcNamesFile = p.dataFolder + "opcnames.json";
    p.serialNumberFile = base + "K5816_SN.TXT";
    p.regulatorFolder = base + "Regulator/";
    p.queueFolder = p.dataFolder + "queue/";
    p.settingsFile = p.dataFolder + "Pellion.ini";
    if (::access(p.settingsFile.c_str(), R_OK) != 0) p.settingsFile = base + "Pellion.ini";
    p.uaLoginsFile = p.settingsFile.substr(0, p.settingsFile.rfind('/') + 1) + "Pellion.users";
    p.watchdogProgram = base + "Bin/dorvik";
    return p;
}

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    return exe.parent_path().string();
}

} // namespace k2200::service
