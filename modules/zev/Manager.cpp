/*
 * Creates, copies, clears and transfers deflection-shape projects, each a folder below the
 * manager's base directory. Operations on a single project check the name first, then run a
 * temporary ZevProject inside guarded, which turns exceptions into result codes. Import and export
 * instead ask discPath for a data disc and hand a copy job to runJob. Both are callable members
 * with defaults set in the constructor, and an empty one makes the transfer do nothing further.
 */
#include "modules/zev/Manager.h"

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/texts/MessagesSection.h"
#include "modules/zev/DataFile.h"
#include "modules/zev/ModelJobs.h"
#include "modules/zev/ZevProject.h"
#include "system/utils/UserPrompt.h"
#include "ui/jobs/ProcessorsDlg.h"

namespace zev {

namespace {

// Returned for exceptions that carry no result code of their own.
constexpr int kUnknownError = 13;

// The result of a project-file step: 0, the zev::Exception's code, or 13.
template <typename Body>
int guarded(const char* what, Body&& body) {
    // Exception derives from std::exception, so its handler must stand first; otherwise its
    // specific code would be lost and become 13.
    try {
        return body();
    } catch (const Exception& e) {
        k2200::app_log().Log(0, std::string("zev manager: ") + what + " failed");
        return static_cast<int>(e.Code());
    } catch (const std::exception& e) {
        k2200::app_log().Log(0, std::string("zev manager: ") + what + " failed: " + e.what());
        return kUnknownError;
    }
}

} // namespace

Manager::Manager(std::string root, k2200::DataDiscJobs* jobs)
    : ProjectManagerForDirectories(std::move(root), kDiscFolder, jobs),
      discPath([] { return utils::WaitForDataDisc(); }),
      runJob([](fstask::Copy& job, const std::string& title) {
          ProcessorsDlg dlg;
          dlg.SetProcessor(title, &job);
          dlg.DoModal();
      }) {}

Manager::~Manager() = default;

int Manager::Create(const std::string& name) {
    // The name is checked before it becomes part of a path, and an existing folder is refused
    // before the project is touched.
    if (!k2200::is_safe_name(name)) return k2200::RC_INVALID_NAME;
    const std::string folder = GetPath(name);
    if (k2200::path_exists(folder)) return k2200::RC_EXISTS;
    return guarded("create", [&] {
        ZevProject project;
        project.Create(folder);
        return 0;
    });
}

int Manager::Copy(const std::string& source, const std::string& target) {
    if (!k2200::is_safe_name(source) || !k2200::is_safe_name(target)) return k2200::RC_INVALID_NAME;
    const std::string to = GetPath(target);
    if (k2200::path_exists(to)) return k2200::RC_EXISTS;
    return guarded("copy", [&] {
        // One project object opens the source and is then created at the target. The mesh file is
        // copied separately afterwards, so the target folder has to exist by then, and the result
        // of that copy is the result of the whole call.
        ZevProject project;
        project.Open(GetPath(source));
        project.Create(to);
        return static_cast<int>(k2200::copy_new_file(k2200::path_join(GetPath(source), "mesh"),
                                                     k2200::path_join(to, "mesh"), nullptr, nullptr));
    });
}

int Manager::Empty(const std::string& name) {
    if (!k2200::is_safe_name(name)) return k2200::RC_INVALID_NAME;
    // Without a data folder there is nothing to clear, so this succeeds without opening the
    // project; a name that has no project also gives 0.
    if (!HasContent(name)) return 0;
    return guarded("clear", [&] {
        ZevProject project;
        project.Open(GetPath(name));
        project.ClearMeasurements();
        return 0;
    });
}

// Tests only that the data folder exists, not whether it holds records; an unsafe name gives
// false.
bool Manager::HasContent(const std::string& name) const {
    return k2200::is_safe_name(name) && k2200::is_dir(k2200::path_join(GetPath(name), "data"));
}

void Manager::Import() {
    // The base class import runs first and happens even when no disc is found afterwards.
    ProjectManagerForDirectories::Import();
    const std::string disc = discPath ? discPath() : std::string();
    if (disc.empty()) return;
    // Searches both the disc's root and the project folder on it. Without items no job is run, so
    // no empty dialog appears.
    Importer job({disc, k2200::path_join(disc, kDiscFolder)}, GetBaseDirectory());
    if (job.HasItems() && runJob) runJob(job, k2200::texts::Messages.LoadingFromQuessel);
}

void Manager::ExportSelection(const std::vector<std::string>& names) {
    const std::string disc = discPath ? discPath() : std::string();
    if (disc.empty()) return;
    const std::string target = k2200::path_join(disc, kDiscFolder);
    // The target folder is made before the job that copies into it, and so even when the selection
    // turns out to hold no items.
    k2200::make_dirs(target);
    Exporter job(GetBaseDirectory(), target, names);
    if (job.HasItems() && runJob) runJob(job, k2200::texts::Messages.SavingToQuessel);
}

} // namespace zev
