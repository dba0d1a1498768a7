/*
 * Builds the source and destination pairs of both copy jobs while the job is constructed, and
 * adapts the base class's copy run to importing models. Files that appear later are not part of
 * the job. An imported model goes to root/project/mesh, and the Importer's methods rely on that
 * shape to get the project name or the root back out of a destination path.
 */
#include "modules/zev/ModelJobs.h"

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/log/Logger.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/ZEVSection.h"

namespace zev {

namespace {

constexpr const char* kMesh = "mesh";

std::vector<fstask::Copy::Item> export_items(const std::string& root, const std::string& target,
                                             const std::vector<std::string>& names) {
    std::vector<fstask::Copy::Item> items;
    for (const std::string& name : names) {
        if (!k2200::is_safe_name(name)) {
            k2200::app_log().Log(0, "zev export: project name skipped, not a plain name: " + name);
            continue;
        }
        const std::string data = k2200::path_join3(root, name, "data");
        std::vector<k2200::DirEntry> files;
        k2200::list_valid_files(files, data, "*");
        for (size_t j = 0; j < files.size(); ++j) {
            // Three files in the data folder of "pump" become pump.dsd, pump_1.dsd and pump_2.dsd,
            // numbered in the order list_valid_files gives.
            const std::string stem = j > 0 ? name + "_" + std::to_string(j) : name;
            items.emplace_back(k2200::path_join(data, files[j].name), k2200::path_join(target, stem + ".dsd"));
        }
    }
    return items;
}

std::vector<fstask::Copy::Item> import_items(const std::vector<std::string>& sources, const std::string& root) {
    std::vector<fstask::Copy::Item> items;
    for (const std::string& folder : sources) {
        std::vector<k2200::DirEntry> files;
        k2200::list_valid_files(files, folder, "*.zev");
        for (const k2200::DirEntry& f : files) {
            // "pump.zev" goes to root/pump/mesh. The same stem in two source folders gives two
            // items with one destination.
            const std::string stem = k2200::path_stem(f.name);
            if (!k2200::is_safe_name(stem)) {
                k2200::app_log().Log(0, "zev import: model file skipped, its name is no plain project name: " +
                                            k2200::path_join(folder, f.name));
                continue;
            }
            items.emplace_back(k2200::path_join(folder, f.name), k2200::path_join3(root, stem, kMesh));
        }
    }
    return items;
}

} // namespace

Exporter::Exporter(const std::string& root, const std::string& target, const std::vector<std::string>& names)
    : fstask::Copy(true, false, true, export_items(root, target, names)) {}

Importer::Importer(const std::vector<std::string>& sources, const std::string& root)
    : fstask::Copy(false, false, false, import_items(sources, root)) {}

void Importer::SetCurrentName(const std::string& destination, std::string& name) {
    // The file itself is called mesh in each project, so the folder above it supplies the name:
    // root/pump/mesh gives pump.
    name = k2200::path_file_name(k2200::parent_path(destination));
}

bool Importer::RenameTarget(std::string& destination) {
    const std::string name = GetQuestionCaption();
    // Checked before the name is joined into a path; a refusal leaves the destination as it was.
    if (!AcceptName(name)) {
        k2200::app_log().Log(0, "zev import: new project name refused, not a plain name: " + name);
        return false;
    }
    // Two levels up from root/pump/mesh is the root, where the renamed project's folder belongs.
    destination = k2200::path_join3(k2200::parent_path(k2200::parent_path(destination)), name, kMesh);
    return true;
}

std::string Importer::FormatExistsQuestion() {
    using k2200::texts::ZEV;
    return k2200::FormatText(ZEV, ZEV.ProjectExists, "\"" + currentName_ + "\"") + "\n" +
           ZEV.RewriteGeometryQuestion;
}

void Importer::BeforeItem(const std::string&, const std::string& destination) {
    const std::string folder = k2200::parent_path(destination);
    // The project may be new, and mesh needs its folder to exist.
    if (!k2200::path_exists(folder)) ThrowIfError(k2200::make_dirs(folder));
}

void Importer::AfterItem(const std::string& source, const std::string&) {
    // The model has been copied by now, so a failed removal is logged and not raised; the file
    // stays on the disc for a later import to find.
    const k2200::ResultCode code = k2200::delete_file_safe(source);
    if (code != k2200::RC_OK) k2200::app_log().Log(0, "zev import: model file not removed from the disc: " + source);
}

} // namespace zev
