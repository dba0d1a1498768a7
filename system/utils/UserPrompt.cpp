#include "system/utils/UserPrompt.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/text/Format.h"
#include "core/log/Logger.h"
#include "core/texts/InterfaceErrorSection.h"

namespace utils {

void UserPrompt::ShowMessage(const std::string&, const std::string&) {}

bool UserPrompt::RetryDataDisc(int) { return false; }

bool UserPrompt::AskYesNo(const std::string&) { return false; }

bool UserPrompt::EditText(const std::string&, std::string&, int, const std::string&, const std::string&) {
    return false;
}

int UserPrompt::AskButtons(const std::string&, const std::string&, int) { return 0; }

void UserPrompt::BeginBusy(const std::string&) {}

void UserPrompt::EndBusy() {}

namespace {

UserPrompt& DefaultPrompt() {
    static UserPrompt prompt;
    return prompt;
}

std::atomic<UserPrompt*> g_prompt{nullptr};

} // namespace

UserPrompt& GetUserPrompt() {
    UserPrompt* prompt = g_prompt.load();
    return prompt ? *prompt : DefaultPrompt();
}

void SetUserPrompt(UserPrompt* prompt) { g_prompt.store(prompt); }

// The prompt is kept so that a prompt changed meanwhile never gets an
// unmatched EndBusy.
BusyScope::BusyScope(const std::string& text) : prompt_(GetUserPrompt()) { prompt_.BeginBusy(text); }

BusyScope::~BusyScope() { prompt_.EndBusy(); }

std::string WaitForDataDisc() {
    std::string root = k2200::get_data_disc_path();
    for (int pass = 0; root.empty() && GetUserPrompt().RetryDataDisc(pass); ++pass) {
        for (int i = 0; i < kDataDiscChecks && root.empty(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(kDataDiscCheckPauseMs));
            root = k2200::get_data_disc_path();
        }
    }
    return root;
}

bool CreateDirWithMessage(const std::string& folder) {
    if (k2200::is_dir(folder)) return true;
    const k2200::ResultCode rc = k2200::make_dirs(folder);
    if (rc == k2200::RC_OK) return true;
    k2200::app_log().Log(0, k2200::format("Error while creating directory (%s)", folder.c_str()));
    GetUserPrompt().ShowMessage(k2200::texts::InterfaceError.DirNotCreated,
                                folder + "\n" + k2200::InterfaceErrorToText(rc));
    return false;
}

std::string GetDataDiscSubDirCreated(const std::string& subFolder) {
    const std::string root = WaitForDataDisc();
    if (root.empty() || !k2200::is_safe_name(subFolder)) return {};
    const std::string path = k2200::path_join(root, subFolder);
    return CreateDirWithMessage(path) ? path : std::string();
}

bool CreateDataDiscSubDir(const std::string& subFolder) { return !GetDataDiscSubDirCreated(subFolder).empty(); }

bool ExistsOnDataDisc(const std::string& name) {
    const std::string root = k2200::get_data_disc_path();
    return !root.empty() && k2200::is_safe_name(name) && k2200::path_exists(k2200::path_join(root, name));
}

} // namespace utils
