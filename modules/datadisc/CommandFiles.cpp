#include "modules/datadisc/CommandFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "platform/Event.h"
#include "platform/gui/Window.h"
#include "settings/paths/AppPaths.h"
#include "system/process/Process.h"
#include "system/utils/UserPrompt.h"
#include "ui/utils/WindowHelpers.h"

namespace datadisc {

namespace {

// The exit code the shell gives for a command it cannot start.
constexpr int kCannotStart = 127;

int RunScript(const std::string& path, const std::string& root, const std::string& dataFolder,
              const std::string& programRoot) {
    plat::Window* main = utils::GetMainWindow();
    if (main) main->ShowWindow(false);
    utils::ChildProcess process;
    int code = kCannotStart;
    if (process.Spawn({"/bin/sh", path, root, dataFolder, programRoot}, root) == 0 &&
        process.Wait(plat::kInfinite) == utils::ChildProcess::WaitResult::Exited)
        code = process.ExitCode().value_or(kCannotStart);
    if (main) {
        main->ShowWindow(true);
        main->BringToTop();
    }
    return code;
}

} // namespace

void RunCommandFilesIn(const std::string& root, const std::string& pattern, const std::string& dataFolder,
                       const std::string& programRoot) {
    if (root.empty()) {
        k2200::app_log().Log(0, "Execute cmd flash no found");
        return;
    }
    std::vector<k2200::DirEntry> entries;
    k2200::list_dir(entries, root, pattern);
    k2200::sort_dir_entries(entries);
    utils::UserPrompt& prompt = utils::GetUserPrompt();
    for (const k2200::DirEntry& entry : entries) {
        if (!k2200::is_safe_name(entry.name)) continue;
        const std::string path = k2200::path_join(root, entry.name);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const char* name = entry.name.c_str();
        k2200::app_log().Log(0, k2200::format("\"%s\" found", name));
        if (prompt.AskYesNo(k2200::format("Execute \"%s\"?", name))) {
            const int code = RunScript(path, root, dataFolder, programRoot);
            const std::string result = k2200::format("\"%s\" returned %d", name, code);
            k2200::app_log().Log(0, result);
            prompt.ShowMessage(result, "");
        } else {
            k2200::app_log().Log(0, k2200::format("\"%s\" not executed", name));
        }
        if (prompt.AskYesNo(k2200::format("Delete \"%s\"?", name))) {
            k2200::app_log().Log(0, k2200::format("Deleting \"%s\"", name));
            if (::unlink(path.c_str()) == 0) {
                k2200::app_log().Log(0, "Successfully deleted");
            } else {
                const int error = errno;
                const std::string text = k2200::format("%d: %s", error, std::strerror(error));
                k2200::app_log().Log(0, "Error while deleting (" + text + ")");
                prompt.ShowMessage("Error while deleting", text);
            }
        }
    }
}

void RunDataDiscCommandFiles(const std::string& pattern) {
    RunCommandFilesIn(k2200::get_data_disc_path(), pattern, AppPaths::DataDir(), AppPaths::RootDir());
}

} // namespace datadisc
