#include "app/screens/UpdateList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/screens/ScreenUtils.h"
#include "core/text/StringUtils.h"
#include "settings/startup/ExitActions.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/numeric/AnalysisHelpers.h"
#include "core/text/Format.h"
#include "settings/store/InstrumentGlobals.h"
#include "system/utils/UserPrompt.h"

namespace update {

namespace {

std::string lower_extension(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    return k2200::ascii_to_lower(std::string_view(name).substr(dot + 1));
}

} // namespace

bool IsDriverPackage(const std::string& name) {
    const std::string ext = lower_extension(name);
    return ext == "driver" || ext == "extif";
}

Gate CheckVersion(const std::string& name, bool interfaceBoard) {
    if (!interfaceBoard) return Gate::Allowed;
    const std::vector<unsigned> version = screens::ParseNameVersion(name);
    if (version.empty()) return Gate::NoVersion;
    return k2200::version_at_least(version, kMinimumInterfaceVersion) ? Gate::Allowed : Gate::TooOld;
}

std::string VersionText(const std::vector<unsigned>& version) {
    std::string text;
    for (unsigned v : version) text += (text.empty() ? "" : ".") + std::to_string(v);
    return text;
}

std::string GetUpdatePath() {
    const std::string& setting = InstrumentGlobals::Global().updatePath;
    return setting.empty() ? utils::WaitForDataDisc() : setting;
}

std::vector<std::string> ListUpdateFiles(const std::string& folder, bool interfaceBoard) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::vector<const char*> patterns{"*.up", "*.driver"};
    if (interfaceBoard) patterns.push_back("*.extif");
    for (const char* pattern : patterns) {
        std::vector<k2200::DirEntry> entries;
        k2200::list_dir(entries, folder, pattern);
        for (const k2200::DirEntry& e : entries)
            if (!k2200::is_dir_entry(e) && !(e.attributes & k2200::kAttrReparsePoint)) names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string PrepareBatch(const std::string& programDir, const std::string& programFileDir, std::string& error) {
    k2200::Logger& log = k2200::app_log();
    const std::string a = k2200::path_join(programDir, kBatchName);
    if (!k2200::is_file(a) || k2200::file_size(a) == 0) {
        log.Logf(0, "Update script missing or empty: %s", a.c_str());
        const std::string b = k2200::path_join3(programDir, "old", kBatchName);
        log.Logf(0, "Alternative update: %s %s", b.c_str(), a.c_str());
        // The empty script goes first, so the spare copy may take its name.
        if (k2200::is_file(a)) k2200::delete_file(nullptr, a);
        if (k2200::copy_new_file(b, a, nullptr, nullptr) != k2200::RC_OK)
            log.Logf(0, "Alternative update error: %s", std::strerror(errno));
    }
    const std::string c = k2200::path_join(programFileDir, kBatchName);
    // Copying a file onto itself would empty it.
    if (c == a) {
        if (k2200::is_file(a) && k2200::file_size(a) > 0) return c;
        error = std::strerror(ENOENT);
        return {};
    }
    k2200::FsError report;
    if (!k2200::copy_file(&report, a, c, false, nullptr)) {
        error = report.error ? std::strerror(static_cast<int>(report.error)) : std::string();
        return {};
    }
    return c;
}

void SetUpdateRequest(const std::string& batch, const std::string& package, const std::string& programDir) {
    UpdateRequest.program = "/bin/sh";
    UpdateRequest.parameters = {batch, package, programDir.empty() || programDir.back() == '/' ? programDir
                                                                                             : programDir + "/"};
}

} // namespace update
