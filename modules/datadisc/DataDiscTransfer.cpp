/*
 * Moves projects, recordings and single files between a local folder and the data disc, and
 * deletes or renames their disc copies. A typical call first waits for the disc, then drops names
 * that are not single entries, and then builds a core job that runs to its end inside a modal
 * progress dialog. The marker files in a project folder decide direction and ownership: the PC's
 * marker selects what is imported, the instrument's own marker permits overwriting. An empty path
 * from the helpers means "no usable disc folder", and callers stop on it.
 */
#include "modules/datadisc/DataDiscTransfer.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/files/FileSystem.h"
#include "core/files/LongProcess.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/texts/InterfaceErrorSection.h"
#include "core/texts/MessagesSection.h"
#include "core/texts/RecorderSection.h"
#include "engine/recordings/RecordConverter.h"
#include "system/utils/FilesAndPaths.h"
#include "system/utils/UserPrompt.h"
#include "system/utils/UtilsError.h"
#include "ui/jobs/GuiLongProcessDlg.h"

using k2200::texts::Messages;

namespace datadisc {

namespace {

// disc/folder with folder made when missing (a failure shown); empty without
// a disc, a folder that is no single entry, or a failure.
std::string DiscFolder(const std::string& folder, bool showFailure) {
    const std::string disc = utils::WaitForDataDisc();
    // The name is tested before anything is created, so an unsuitable folder name leaves the disc
    // unchanged.
    if (disc.empty() || !k2200::is_safe_name(folder)) return {};
    const std::string path = k2200::path_join(disc, folder);
    if (k2200::is_dir(path)) return path;
    const k2200::ResultCode rc = k2200::make_dirs(path);
    if (rc == k2200::RC_OK) return path;
    if (showFailure) utils::GetUserPrompt().ShowMessage(k2200::InterfaceErrorToText(rc), "");
    return {};
}

// The disc folder an import reads, made when missing; empty (logged) without.
std::string ImportSource(const std::string& discFolder) {
    // An import does not show the failure to the user; the log line is the trace that remains.
    const std::string source = DiscFolder(discFolder, false);
    if (source.empty()) k2200::app_log().Log(0, "flash path empty");
    return source;
}

// DoModal returns once the dialog closes, so the job, the dialog and whatever the job points to
// can be locals of the caller. The caller must pass this same dialog to the job as its listener,
// because the result is read from dlg.error.
bool RunInDialog(const std::string& title, k2200::LongProcess& job, GuiLongProcessDlg& dlg) {
    dlg.SetJob(title, &job);
    dlg.DoModal();
    return dlg.error == nullptr;
}

// lstat looks at the entry itself, so a link whose target is gone still counts as present. An
// lstat failure of another kind, such as a folder that may not be searched, counts as absent.
bool IsEntry(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Unsuitable names are dropped without a message. The result may therefore be shorter than the
// input or empty, and the export jobs are still started with it.
std::vector<std::string> SafeNames(const std::vector<std::string>& names) {
    std::vector<std::string> safe;
    for (const std::string& n : names)
        if (k2200::is_safe_name(n)) safe.push_back(n);
    return safe;
}

// The deletion itself comes in as a function pointer, so folders and files share the same checks
// and message. False covers a missing disc, a refused name and a failed deletion; the failed
// deletion is shown here with its own text.
bool DeleteOnDataDisc(const std::string& discFolder, const std::string& name,
                      k2200::ResultCode (*remove)(const std::string&, k2200::ILongProcessListener*)) {
    const std::string folder = DiscFolder(discFolder, true);
    if (folder.empty() || !k2200::is_safe_name(name)) return false;
    const k2200::ResultCode rc = remove(k2200::path_join(folder, name), nullptr);
    if (rc == k2200::RC_OK) return true;
    utils::GetUserPrompt().ShowMessage(k2200::InterfaceErrorToText(rc), "");
    return false;
}

} // namespace

bool ExportToDataDisc(const std::string& discFolder, const std::string& localFolder,
                      const std::vector<std::string>& names) {
    const std::string target = DiscFolder(discFolder, true);
    if (target.empty()) return false;
    // The copy job receives the address of this list, so it has to stay a named local that lives
    // until the dialog has closed.
    std::vector<std::string> safe = SafeNames(names);
    GuiLongProcessDlg dlg;
    k2200::Copier job(localFolder, target, &safe, true, &dlg);
    return RunInDialog(utils::ToNextGenerationName(Messages.SavingToQuessel), job, dlg);
}

bool ExportAllProjectsToDataDisc(const std::string& dataFolder) {
    const std::string disc = utils::WaitForDataDisc();
    if (disc.empty()) return false;
    // Source and target pairs of the four folders are gathered first, so that one job with one
    // progress dialog copies them together.
    k2200::CopierEx::Pairs pairs;
    for (const char* folder : {"QR7analyser", "QR7route", "QR7octave", "QR7runup"}) {
        const std::string source = k2200::path_join(dataFolder, folder);
        const std::string target = k2200::path_join(disc, folder);
        std::vector<k2200::DirEntry> entries;
        k2200::list_dir(entries, source, "*");
        for (const k2200::DirEntry& e : entries) {
            struct stat st {};
            const std::string from = k2200::path_join(source, e.name);
            // lstat with S_ISDIR lets real folders through; loose files and links to folders are
            // passed over.
            if (!k2200::is_safe_name(e.name) || ::lstat(from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            const std::string to = k2200::path_join(target, e.name);
            // A project the PC software put there is never overwritten.
            if (IsEntry(to) && !IsEntry(k2200::path_join(to, kOwnProjectMarker))) continue;
            // The pair is noted before the target folder is made, which does no harm: a failure
            // below returns before the copy job exists, so nothing has been copied by then.
            pairs.emplace_back(from, to);
            // The module folder is made when its first project qualifies. A module without
            // projects to copy thus leaves no empty folder on the disc.
            if (!k2200::is_dir(target)) {
                if (const k2200::ResultCode rc = k2200::make_dirs(target); rc != k2200::RC_OK) {
                    utils::GetUserPrompt().ShowMessage(k2200::InterfaceErrorToText(rc), target);
                    return false;
                }
            }
        }
    }
    GuiLongProcessDlg dlg;
    k2200::CopierEx job(std::move(pairs), true, &dlg);
    return RunInDialog(utils::ToNextGenerationName(Messages.SavingToQuessel), job, dlg);
}

void ConvertToDataDisc(const std::string& localFolder, const std::string& discFolder,
                       const std::vector<std::string>& names, std::shared_ptr<k2200::ConverterCreator> creator) {
    const std::string target = DiscFolder(discFolder, true);
    if (target.empty()) return;
    GuiLongProcessDlg dlg;
    // The conversion gets the filtered names as a temporary and takes over the creator. This
    // function has no result, so a dialog error is not passed on to the caller.
    k2200::Conversion job(localFolder, target, SafeNames(names), std::move(creator), &dlg);
    RunInDialog(utils::ToNextGenerationName(Messages.SavingToQuessel), job, dlg);
}

void ExportWavToDataDisc(const std::string& localFolder, const std::vector<std::string>& names) {
    const std::string target = DiscFolder("wav", true);
    if (target.empty()) return;
    const std::vector<std::string> safe = SafeNames(names);
    GuiLongProcessDlg dlg;
    RecordConverter job(localFolder, target, &safe, &dlg);
    RunInDialog(utils::ToNextGenerationName(Messages.SavingToQuessel), job, dlg);
    // Clipped is read after the dialog has closed, when the job has seen the recordings it
    // converted. The warning does not depend on the dialog's result.
    if (job.Clipped()) utils::GetUserPrompt().ShowMessage(Messages.Warning, k2200::texts::Recorder.WavOverload);
}

void ImportProjectsFromDataDisc(const std::string& discFolder, const std::string& localFolder) {
    const std::string source = ImportSource(discFolder);
    if (source.empty()) return;
    std::vector<k2200::DirEntry> entries;
    // The PC's marker selects the candidates, so projects the instrument itself exported are not
    // read back unless they carry that marker too.
    k2200::list_valid_dirs(entries, source, kPcProjectMarker, "*");
    std::vector<k2200::DirEntry> projects;
    for (const k2200::DirEntry& e : entries) {
        if (!k2200::is_safe_name(e.name)) continue;
        struct stat st {};
        // The listing is filtered once more by the entry's own status, which keeps a link to a
        // folder out of the import.
        if (::lstat(k2200::path_join(source, e.name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        k2200::app_log().Log(0, k2200::format("To import: %s", e.name.c_str()));
        projects.push_back(e);
    }
    if (projects.empty()) return;
    // The importer takes the marker, like the project list, by address; the constant is copied
    // into a string that outlives the job.
    const std::string marker = kPcProjectMarker;
    GuiLongProcessDlg dlg;
    k2200::Importer job(source, localFolder, &marker, &projects, &dlg);
    RunInDialog(utils::ToNextGenerationName(Messages.LoadingFromQuessel), job, dlg);
}

void ImportFilesFromDataDisc(const std::string& discFolder, const std::string& localFolder) {
    const std::string source = ImportSource(discFolder);
    if (source.empty()) return;
    std::vector<k2200::DirEntry> entries;
    // A file is imported when an entry with its name plus the suffix lies beside it. The entries
    // found here serve as requests, and the names without the suffix go to the job.
    k2200::list_dir(entries, source, std::string("*") + k2200::kImportSuffix);
    std::vector<std::string> names;
    for (const k2200::DirEntry& e : entries) {
        // The pattern guarantees that the name ends in the suffix, so the subtraction cannot go
        // below zero. With the suffix ".import", "route1.import" has 13 characters, 13 - 7 = 6 are
        // kept, and "route1" is imported.
        const std::string name = e.name.substr(0, e.name.size() - std::string(k2200::kImportSuffix).size());
        if (!k2200::is_safe_name(name)) continue;
        k2200::app_log().Log(0, k2200::format("To import: %s", name.c_str()));
        names.push_back(name);
    }
    if (names.empty()) return;
    GuiLongProcessDlg dlg;
    k2200::ImporterFiles job(source, localFolder, &names, &dlg);
    RunInDialog(utils::ToNextGenerationName(Messages.LoadingFromQuessel), job, dlg);
}

void DeleteItemsAndDiscCopies(const std::string& discFolder, const std::string& localFolder,
                              const std::vector<std::string>& names) {
    std::string discPath;
    if (!discFolder.empty()) {
        const std::string disc = utils::WaitForDataDisc();
        // When disc copies were asked for and there is no disc, the local items stay too, so the
        // two sides are not separated.
        if (disc.empty()) return;
        // DiscFolder is not used here because it would create the folder. A disc without this
        // folder leaves discPath empty, and the job then deletes the local items alone.
        if (k2200::is_safe_name(discFolder) && k2200::is_dir(k2200::path_join(disc, discFolder)))
            discPath = k2200::path_join(disc, discFolder);
    }
    std::vector<std::string> safe = SafeNames(names);
    GuiLongProcessDlg dlg;
    k2200::Deleter job(discPath.empty() ? nullptr : &discPath, &localFolder, &safe, &dlg);
    RunInDialog(Messages.Deleting, job, dlg);
}

bool RenameOnDataDisc(const std::string& discFolder, const std::string& oldName, const std::string& newName) {
    const std::string folder = DiscFolder(discFolder, true);
    if (folder.empty()) return false;
    if (!k2200::is_safe_name(oldName) || !k2200::is_safe_name(newName)) return false;
    const std::string from = k2200::path_join(folder, oldName);
    // An item that was not exported has nothing to rename, and that counts as success so the
    // caller can go on with its local rename.
    if (!IsEntry(from)) return true;
    if (std::rename(from.c_str(), k2200::path_join(folder, newName).c_str()) != 0) {
        utils::GetUserPrompt().ShowMessage(k2200::InterfaceErrorToText(24), "");
        return false;
    }
    return true;
}

// no program calls this: the lists delete through DeleteItemsAndDiscCopies
bool DeleteFolderOnDataDisc(const std::string& discFolder, const std::string& name) {
    return DeleteOnDataDisc(discFolder, name, k2200::delete_dir_safe);
}

// no program calls this: the lists delete through DeleteItemsAndDiscCopies
bool DeleteFileOnDataDisc(const std::string& discFolder, const std::string& name) {
    return DeleteOnDataDisc(discFolder, name, k2200::delete_file_safe);
}

bool IsOwnProjectOnDataDisc(const std::string& name, const std::string& projectFolder) {
    const std::string disc = utils::WaitForDataDisc();
    if (disc.empty() || !k2200::is_safe_name(name) || !k2200::is_safe_name(projectFolder)) return false;
    const std::string path = k2200::path_join3(disc, projectFolder, name);
    // A name that is still free on the disc counts as the instrument's own, since writing there
    // overwrites nobody's project.
    if (!IsEntry(path)) return true;
    return IsEntry(k2200::path_join(path, kOwnProjectMarker));
}

void GetDataDiscDir(const std::string& folder, const std::string& project) {
    const std::string disc = utils::WaitForDataDisc();
    if (disc.empty() || !k2200::is_safe_name(folder) || !k2200::is_safe_name(project)) return;
    const std::string path = k2200::path_join3(disc, folder, project);
    // The folder must exist before the marker can be put in it. An existing folder without the
    // marker receives it as well, and from then on IsOwnProjectOnDataDisc and
    // ExportAllProjectsToDataDisc treat it as the instrument's.
    if (!k2200::is_dir(path) && k2200::make_dirs(path) != k2200::RC_OK) return;
    if (!IsEntry(k2200::path_join(path, kOwnProjectMarker))) k2200::create_marker_file(path, kOwnProjectMarker);
}

bool DiscJobs::ExportToDataDisc(const std::string& moduleFolder, const std::string& baseDirectory,
                                const std::vector<std::string>& names) {
    // The namespace must be written out: the bare name would find this member first, and the call
    // would recurse without end.
    return datadisc::ExportToDataDisc(moduleFolder, baseDirectory, names);
}

void DiscJobs::ImportFromDataDisc(const std::string& moduleFolder, const std::string& baseDirectory) {
    // The managers' import means the projects marked by the PC; single requested files go through
    // ImportFilesFromDataDisc instead.
    ImportProjectsFromDataDisc(moduleFolder, baseDirectory);
}

void DiscJobs::PrepareDiscFolder(const std::string& moduleFolder, const std::string& name) {
    GetDataDiscDir(moduleFolder, name);
}

} // namespace datadisc
