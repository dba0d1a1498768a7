#include "app/screens/BasicMeasListFile.h"

#include <cerrno>
#include <cstdio>

#include "core/files/FileSystem.h"
#include "core/log/Logger.h"
#include "core/streams/StreamFile.h"
#include "core/texts/MessagesSection.h"
#include "settings/paths/AppPaths.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"

namespace {

using k2200::texts::Messages;

std::string tmp_path(const std::string& path) { return path + ".tmp"; }
std::string backup_path(const std::string& path) { return path + ".backup"; }

// Renames, replacing an existing target.
void replace_file(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw utils::UtilsErrorWinError("Error while moving file (" + from + ", " + to + ")",
                                        "Error while moving file (" + from + ", " + to + ")");
}

// The error shown and logged for a failed load or save.
void report(const utils::UtilsError& inner, const std::string& context, const std::string& message,
            const std::string& caption) {
    const utils::UtilsError error(message + "\n" + caption, context, inner);
    k2200::app_log().Log(0, context);
    error.Show();
}

} // namespace

utils::ServiceSlot<BasicMeasPresets>& BasicMeasListSlot() {
    static utils::ServiceSlot<BasicMeasPresets> slot;
    return slot;
}

bool BasicMeasListLoaded = false;

std::string BasicMeasListPath() { return AppPaths::MeasTemplatesDir(); }

void LoadBasicMeasList(BasicMeasPresets& list, const std::string& path, const std::string& caption, bool tryBackup,
                       bool isBackup) {
    k2200::Logger& log = k2200::app_log();
    bool loaded = false;
    if (k2200::path_exists(path)) {
        try {
            log.Logf(0, "Loading %s...", path.c_str());
            k2200::StreamFile file;
            if (!file.OpenRead(path)) utils::ThrowOnError(file.lastResult);
            const k2200::ResultCode rc = list.Read(file);
            if (rc != k2200::RC_OK) {
                // Nothing of a damaged file stays in the list.
                list.Clear();
                utils::ThrowOnError(rc);
            }
            log.Logf(0, "%s loaded", path.c_str());
            loaded = true;
        } catch (const utils::UtilsError& inner) {
            report(inner, "Error loading " + path, isBackup ? Messages.ErrLoadingBackup : Messages.ErrLoading,
                   caption);
        }
    }
    if (loaded || !tryBackup) return;
    const std::string backup = backup_path(path);
    if (!k2200::is_file(backup)) return;
    try {
        utils::GetUserPrompt().ShowMessage(Messages.LoadingBackup, caption);
        LoadBasicMeasList(list, backup, caption, false, true);
        k2200::delete_file(nullptr, path);
        replace_file(backup, path);
    } catch (const utils::UtilsError& inner) {
        report(inner, "Error loading " + backup, Messages.ErrLoadingBackup, caption);
    }
}

void SaveBasicMeasList(const BasicMeasPresets& list, const std::string& path, const std::string& caption,
                       bool keepBackup) {
    k2200::Logger& log = k2200::app_log();
    if (keepBackup && !k2200::path_exists(path)) keepBackup = false;
    try {
        log.Logf(0, "Saving %s...", path.c_str());
        const std::string target = keepBackup ? tmp_path(path) : path;
        k2200::StreamFile file;
        if (!file.OpenOrCreate(target)) utils::ThrowOnError(file.lastResult);
        // The whole list from the start of an emptied file: a shorter list
        // must not leave the end of the old one behind.
        if (!file.Truncate(0)) utils::ThrowOnError(file.lastResult);
        utils::ThrowOnError(list.Write(file));
        if (!file.Close()) utils::ThrowOnError(file.lastResult);
        if (keepBackup) {
            replace_file(path, backup_path(path));
            replace_file(target, path);
            k2200::delete_file(nullptr, backup_path(path));
        }
        log.Logf(0, "%s saved", path.c_str());
    } catch (const utils::UtilsError& inner) {
        report(inner, "Error saving " + path, Messages.ErrSaving, caption);
    }
}

void EnsureBasicMeasList() {
    if (BasicMeasListLoaded) return;
    // Without the presets installed there is nothing to load yet.
    const auto list = BasicMeasListSlot().Get();
    if (!list) return;
    LoadBasicMeasList(*list, BasicMeasListPath(), Messages.BasicMeasurements, true, false);
    if (list->Count() == 0) list->FillDefaults();
    BasicMeasListLoaded = true;
}

bool IsInBasicMeasList(const std::string& name) {
    const auto list = BasicMeasListSlot().Get();
    if (!list) return false;
    for (size_t i = 0; i < list->Count(); ++i)
        if (list->DisplayName(i) == name || list->StoredName(i) == name) return true;
    return false;
}

void SaveMeasTemplates() {
    const auto list = BasicMeasListSlot().Get();
    if (!list) return;
    if (!utils::CreateDirWithMessage(AppPaths::TemplateDir())) return;
    SaveBasicMeasList(*list, BasicMeasListPath(), Messages.BasicMeasurements, true);
}
