#pragma once
// The analyser's project list without its window: the rows of the project
// folders of a module variant (route marks, level and lock notes, notice
// marks, file times), the proposed names of new projects and copies, the
// folder commands on the listed projects, and the rows of the trend list.
// Every project name joined to a folder is checked first; nothing here
// follows a symbolic link out of the project folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Time.h"

namespace k2200 {
struct BumpTestSettings;
class DataDiscJobs;
class ProjectAnalyser;
class ProjectManagerForDirectories;
class k2200_item;
} // namespace k2200

namespace analyser {

// The module variants of the analyser screen.
enum class Variant { Analyser, Route, Runup, Octave };

// The transfer copy for the maker's PC database, deleted whenever the list is built.
inline constexpr const char* kTransferCopyName = "script.quessel";

struct ProjectRow {
    std::string label;
    plat::FileTime time = 0;
    std::string mark;
    std::string note;
    std::string noticeMark;
};

struct RowContext {
    Variant variant = Variant::Analyser;
    // The program shows the full-screen look.
    bool fullScreen = false;
    // The data disc holds no copy of the project or the copy carries the
    // instrument's marker (route rows then show the close mark); null: never.
    std::function<bool(const std::string& name)> discCopyOwn;
};

// "✓" all measurements checked, "•" some, "!" instead of either when one is
// marked; empty when none is checked.
std::string RouteMark(uint8_t status);
ProjectRow BuildProjectRow(const std::string& projectFolder, const std::string& name, const RowContext& context);

// The names of the project folders, sorted, then in the order of the sort
// file where it names them: half-made folders are removed and the transfer
// copy is deleted in each folder (a link of that name is removed, never
// followed). Names that are not one safe entry are left out.
std::vector<std::string> ListProjects(k2200::ProjectManagerForDirectories& manager,
                                      const std::vector<std::string>& sortOrder);
// Names listed in order come first in that order; the others follow in
// their own order.
std::vector<std::string> ApplySortOrder(const std::vector<std::string>& names, const std::vector<std::string>& order);

// The base of a copy's name: the source cut before its first "_copy", then "_copy".
std::string CopyBaseName(const std::string& source);

// The kind of a project's top item (3 when it cannot be read) and whether it
// is a bump-test place.
struct ProjectKind {
    uint32_t kind = 3;
    bool bumpTest = false;
};
ProjectKind ReadProjectKind(const std::string& projectFolder, const std::string& name);

// ---- folder commands (result codes of the project store) ----
using CreateFill = std::function<void(k2200::ProjectAnalyser& project, const k2200::k2200_item& top)>;
int CreateProject(const std::string& projectFolder, const std::string& name, const k2200::k2200_item& top,
                  const CreateFill& fill);
int CopyProject(k2200::ProjectManagerForDirectories& manager, const std::string& source, const std::string& name);
// Every name in order; the first failure ends the loop. The index of the
// failing name (names.size() when all went) and its code.
struct BatchResult {
    size_t failedAt = 0;
    int code = 0;
};
BatchResult DeleteProjects(k2200::ProjectManagerForDirectories& manager, const std::vector<std::string>& names);
BatchResult ClearProjectsData(const std::string& projectFolder, const std::vector<std::string>& names,
                              const std::function<void(const std::string&)>& afterEach);
void ClearProjectsChecks(const std::string& projectFolder, const std::vector<std::string>& names,
                         const std::function<void(const std::string&)>& afterEach);

// A history folder of a project: six numbers "%d_%d_%d_%d_%d_%d" (a live
// run), or twelve (a replayed run: the local time, then the start time).
bool IsHistoryFolderName(const std::string& name);

// The names of one continuously saved run. Live source: the folder is the
// start time "%04d_%02d_%02d_%02d_%02d_%02d", the record name that with
// "_%03d" milliseconds. Replayed source: the local time and the start time
// ("%s_%s"), the record name each followed by its milliseconds. The times are
// taken as they are, without a time-zone conversion.
struct HistoryRunNames {
    std::string folder;
    std::string record;
};
HistoryRunNames MakeHistoryRunNames(plat::FileTime start, bool replay, plat::FileTime localNow);
// ---- the name dialogs of new projects and copies (through the user prompt) ----
// The characters a project name refuses: . / \ | ? * < > : and the double quote.
extern const char* const kRefusedNameCharacters;
inline constexpr int kNewNameLength = 100;
inline constexpr int kCopyNameLength = 49;
// Asks for a name (proposed from base) until a project of that name is made
// or the user cancels; a refused name shows the text of its code and asks
// again. check (optional) may refuse the project without a message. The
// name made, empty when none.
std::string NewProjectByName(const std::string& projectFolder, const std::string& title, const std::string& base,
                             const k2200::k2200_item& top, const std::function<bool()>& check,
                             const CreateFill& fill);
// The same for a copy of source (proposed from its copy base name).
std::string CopyProjectByName(k2200::ProjectManagerForDirectories& manager, const std::string& source,
                              const std::string& title);
// The measurements of a bump test below parent, named by their titles, in
// order; the first failing code (shown as "Cannot add item") ends adding.
int AddBumpTestMeasurements(k2200::ProjectAnalyser& project, const k2200::k2200_item& parent,
                            const k2200::BumpTestSettings& settings, int32_t unitSystem);

// The project folder of a module variant and its folder on the data disc.
const char* ModuleFolderName(Variant variant);

// The project folders of a module variant: the project manager of the
// variant's folder, whose exports and imports go through the data-disc jobs.
class VariantProjects {
public:
    VariantProjects(Variant variant, const std::string& projectFolder);
    ~VariantProjects();
    VariantProjects(const VariantProjects&) = delete;
    VariantProjects& operator=(const VariantProjects&) = delete;

    Variant GetVariant() const { return variant_; }
    k2200::ProjectManagerForDirectories& Manager() { return *manager_; }
    const std::string& Folder() const;

private:
    Variant variant_;
    std::unique_ptr<k2200::DataDiscJobs> jobs_;
    std::unique_ptr<k2200::ProjectManagerForDirectories> manager_;
};

// The trend row of a run: "%s (%s)" with its start and its end, the start
// alone while the end is not known (lastReading 0); empty for a name that is
// no history folder's. The start is the instrument's time at the start (the
// first six numbers). A replayed source counts its own time, so the end is
// that start plus the time from the source's start (the last six numbers) to
// the run's last reading.
std::string TrendRowText(const std::string& folderName, plat::FileTime lastReading);

} // namespace analyser
