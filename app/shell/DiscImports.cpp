#include "app/shell/DiscImports.h"

#include <sys/stat.h>

#include "app/shell/ShellServices.h"
#include "core/files/Disks.h"
#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/texts/BearingSettingsDlgSection.h"
#include "core/texts/MessagesSection.h"
#include "settings/instrument/Instrument.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/SettingsStore.h"
#include "system/utils/UserPrompt.h"
#include "ui/dialogs/NotifyWnd.h"

namespace shell {

namespace {

using k2200::texts::Messages;

enum class Kind { Missing, File, Folder, Other };

// What is at the path, without following a symbolic link (a link is Other).
Kind kind_of(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return Kind::Missing;
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    return Kind::Other;
}

void show(const std::string& caption, const std::string& text) { utils::GetUserPrompt().ShowMessage(caption, text); }

// The folder's regular files and folders copied into target, links skipped.
bool copy_tree_no_links(const std::string& from, const std::string& to) {
    std::vector<k2200::DirEntry> entries;
    if (k2200::list_dir(entries, from, "*") != k2200::RC_OK) return false;
    bool ok = true;
    for (const k2200::DirEntry& e : entries) {
        if (!k2200::is_safe_name(e.name)) continue;
        const std::string source = k2200::path_join(from, e.name), target = k2200::path_join(to, e.name);
        switch (kind_of(source)) {
        case Kind::File: ok = k2200::copy_file(nullptr, source, target, false, nullptr) && ok; break;
        case Kind::Folder:
            ok = k2200::make_dir(target) == k2200::RC_OK && copy_tree_no_links(source, target) && ok;
            break;
        default: break;
        }
    }
    return ok;
}

} // namespace

utils::ServiceSlot<BearingDatabaseImport>& BearingImportSlot() {
    static utils::ServiceSlot<BearingDatabaseImport> slot;
    return slot;
}

void ImportFromDisc(const std::string& disc) {
    if (disc.empty()) return;
    Instrument::Global().remoteScript = kind_of(k2200::path_join(disc, kRemoteScript)) == Kind::File;
    ImportBearingDatabase(disc);
    const std::string data = AppPaths::DataDir();
    ImportFile(disc, "icons.json", data, true);
    ImportFile(disc, "bal1_templ.rtf", AppPaths::TemplateDir(), true);
    ImportFile(disc, "bal2_templ.rtf", AppPaths::TemplateDir(), true);
    ImportFiles(disc, ".col", AppPaths::ColorsDir(), true);
    ImportFiles(disc, ".model", AppPaths::ModelsDir(), true);
    ImportFiles(disc, ".lin", AppPaths::SensorsDir(), true);
    ImportFile(disc, "sensors.json", AppPaths::SensorsDir(), true);
    ImportFile(disc, "meas_templates", AppPaths::TemplateDir(), true);
    ImportFile(disc, "calibration.txt", data, true);
    if (const auto services = DataDiscSlot().Get()) services->RunCommandFiles(disc);
    // A start-up command file may have brought the script or taken it away.
    Instrument::Global().remoteScript = kind_of(k2200::path_join(disc, kRemoteScript)) == Kind::File;
}

void ImportFile(const std::string& sourceFolder, const std::string& name, const std::string& destinationFolder,
                bool allowDeleteMarker) {
    if (sourceFolder.empty() || name.empty() || destinationFolder.empty() || !k2200::is_safe_name(name)) return;
    const std::string source = k2200::path_join(sourceFolder, name);
    if (kind_of(source) != Kind::File) return;
    const std::string destination = k2200::path_join(destinationFolder, name);
    if (allowDeleteMarker && k2200::file_size(source) == 0) {
        if (k2200::path_exists(destination) && k2200::remove_file(destination, nullptr) != k2200::RC_OK) return;
        k2200::remove_file(source, nullptr);
        show(Messages.ImportOk, name);
        return;
    }
    if (!k2200::ensure_dir(destinationFolder)) return;
    if (k2200::copy_file_safe(source, destination, nullptr) == k2200::RC_OK) {
        k2200::remove_file(source, nullptr);
        show(Messages.ImportOk, name);
    } else {
        show(Messages.Error,
             "Could not copy file\n" + source + "\nto\n" + destination);
    }
}

void ImportFiles(const std::string& sourceFolder, const std::string& extension,
                 const std::string& destinationFolder, bool allowDeleteMarker) {
    if (sourceFolder.empty() || destinationFolder.empty()) return;
    std::vector<k2200::DirEntry> entries;
    if (k2200::list_dir(entries, sourceFolder, "*" + extension) != k2200::RC_OK || entries.empty()) return;
    if (!k2200::ensure_dir(destinationFolder)) return;
    k2200::sort_dir_entries(entries);
    std::vector<std::string> taken;
    for (const k2200::DirEntry& e : entries) {
        if (!k2200::is_safe_name(e.name)) continue;
        const std::string source = k2200::path_join(sourceFolder, e.name);
        if (kind_of(source) != Kind::File) continue;
        const std::string destination = k2200::path_join(destinationFolder, e.name);
        if (allowDeleteMarker && k2200::file_size(source) == 0) {
            if (k2200::path_exists(destination)) k2200::remove_file(destination, nullptr);
            taken.push_back(e.name);
        } else if (k2200::copy_file_safe(source, destination, nullptr) == k2200::RC_OK) {
            taken.push_back(e.name);
        } else {
            show("Error while importing file " + e.name, {});
            continue;
        }
        k2200::remove_file(source, nullptr);
    }
    if (taken.empty()) return;
    std::string lines;
    for (const std::string& name : taken) lines += (lines.empty() ? "" : "\n") + name;
    show(Messages.ImportOk, lines);
}

void ImportBearingDatabase(const std::string& disc) {
    const std::string database = AppPaths::BearingDbFile();
    k2200::ensure_dir(AppPaths::DtbDir());
    const auto importer = BearingImportSlot().Get();
    // Without the bearing calculators the files wait on the disc.
    if (!importer) return;
    const std::string& busyText = k2200::texts::BearingSettingsDlg.Import;
    const std::string list = k2200::path_join(disc, "BearTable.csv");
    if (kind_of(list) == Kind::File) {
        NotifyWndScope busy(busyText, false, false, 0, 100);
        const std::string error = importer->ConvertList(list, database);
        if (!error.empty()) show("Could not convert bearing database", error);
        k2200::remove_file(list, nullptr);
    }
    const std::string file = k2200::path_join(disc, "bdx01.qr7");
    if (kind_of(file) == Kind::File) {
        NotifyWndScope busy(busyText, false, false, 0, 100);
        const int code = importer->ImportDatabase(file, database);
        if (code != 0)
            show("Bearing database error (" + std::to_string(code) + ")", importer->ErrorText(code));
        // A failed write is tried again at the next start.
        if (code != kBearingWriteFailed) k2200::remove_file(file, nullptr);
    }
}

void ImportSkin() {
    const std::string disc = k2200::find_instrument_disc();
    if (disc.empty()) return;
    std::vector<k2200::DirEntry> entries;
    if (k2200::list_dir(entries, disc, "SKIN*") != k2200::RC_OK) return;
    k2200::sort_dir_entries(entries);
    for (const k2200::DirEntry& e : entries) {
        const std::string source = k2200::path_join(disc, e.name);
        if (!k2200::is_safe_name(e.name) || kind_of(source) != Kind::Folder) continue;
        const std::string skin = AppPaths::SkinDir();
        k2200::remove_dir(skin, nullptr);
        if (k2200::make_dirs(skin) != k2200::RC_OK) return;
        if (copy_tree_no_links(source, skin)) k2200::remove_dir(source, nullptr);
        else k2200::app_log().Logf(0, "Skin not completely copied from %s", source.c_str());
        return;
    }
}

void ImportOnlineProjects() {
    if (const auto script = ConditionScriptSlot().Get()) script->ImportOnlineProjects();
    const std::string extra = AppPaths::ScriptExCfg();
    if (k2200::is_file(extra)) SettingsStore::Global().LoadFromFile(extra, false);
}

} // namespace shell
