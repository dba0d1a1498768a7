#include "server/host/ServicePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Encoding.h"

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
    p.averagingFolder = p.dataFolder + "Averaging/";
    p.settingsFile = p.dataFolder + "Pellion.ini";
    if (::access(p.settingsFile.c_str(), R_OK) != 0) p.settingsFile = base + "Pellion.ini";
    p.uaLoginsFile = p.settingsFile.substr(0, p.settingsFile.rfind('/') + 1) + "Pellion.users";
    p.watchdogProgram = base + "Bin/dorvik";
    return p;
}

namespace {

bool starts_with(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

ClientWriteRules ClientWriteRules::For(const ServicePaths& paths) {
    ClientWriteRules rules;
    char* real = ::realpath(paths.root.c_str(), nullptr);
    rules.root = real ? std::string(real) : paths.root;
    ::free(real);
    while (rules.root.size() > 1 && rules.root.back() == '/') rules.root.pop_back();
    const std::string base = rules.root == "/" ? rules.root : rules.root + "/";
    rules.folders = {base + "Data/", base + "Regulator/"};
    // Both places of the settings and users files, whichever is read now: a
    // file written into the other would take effect at the next start.
    rules.secrets = {base + "Data/Pellion.ini", base + "Data/Pellion.users", base + "Pellion.ini", base + "Pellion.users"};
    rules.files = rules.secrets;
    // The unit's one-service lock too: a lock file removed or replaced would
    // let a second service take a fresh one.
    rules.files.insert(rules.files.end(),
                       {base + "pellion", base + "pellion.service", base + "K5816_SN.TXT", base + "Data/Pellion.lock"});
    rules.subtrees = {base + "Bin/", base + "Data/QR7log/"};
    return rules;
}

bool ClientWriteRules::MayRead(const std::string& path, const struct stat* opened) const {
    struct stat own {};
    if (!opened && ::lstat(path.c_str(), &own) == 0) opened = &own;
    const size_t cut = path.rfind('/');
    const std::string folder = plat::utf8_to_lower(path.substr(0, cut + 1)), name = plat::utf8_to_lower(path.substr(cut + 1));
    for (const std::string& secret : secrets) {
        const size_t at = secret.rfind('/');
        if (folder == plat::utf8_to_lower(secret.substr(0, at + 1)) &&
            name.find(plat::utf8_to_lower(secret.substr(at + 1))) != std::string::npos)
            return false;
        struct stat st {};
        if (opened && ::stat(secret.c_str(), &st) == 0 && st.st_dev == opened->st_dev && st.st_ino == opened->st_ino)
            return false;
    }
    return true;
}

bool ClientWriteRules::MayWrite(const std::string& path) const {
    if (!MayRead(path)) return false;
    if (std::find(files.begin(), files.end(), path) != files.end()) return false;
    for (const std::string& tree : subtrees)
        if (starts_with(path + "/", tree)) return false;
    for (const std::string& folder : folders)
        if (starts_with(path, folder) && path.size() > folder.size()) return true;
    return false;
}

bool ClientWriteRules::MayClear(const std::string& folderText) const {
    std::string inside = folderText;
    while (inside.size() > 1 && inside.back() == '/') inside.pop_back();
    inside += "/";
    if (std::none_of(folders.begin(), folders.end(), [&](const std::string& f) { return starts_with(inside, f); }))
        return false;
    for (const std::string& tree : subtrees)
        if (starts_with(inside, tree) || starts_with(tree, inside)) return false;
    for (const std::string& file : files)
        if (starts_with(file, inside)) return false;
    return true;
}

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    return exe.parent_path().string();
}

} // namespace k2200::service
