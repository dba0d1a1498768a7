#pragma once
// The project manager of the deflection-shape screen: zev projects are folders
// below the root ("QR7zev" of the data folder). Creating, copying and emptying
// go through the project files; the data disc gets the measured data as ".dsd"
// files, and model files "*.zev" found on the disc become projects' models.
//
// In the base's terms: the ".dsd" export is the selection export
// (HasSelectionExport, CanExportSelection, ExportSelection); emptying is
// clearing the measurements (Empty); HasContent says whether measurements exist.
#include <functional>
#include <string>
#include <vector>

#include "settings/projects/ProjectManager.h"

namespace fstask {
class Copy;
}

namespace zev {

class Manager : public k2200::ProjectManagerForDirectories {
public:
    static constexpr const char* kDiscFolder = "QR7zev";

    // root: the folder of the zev projects; jobs as the base takes them.
    Manager(std::string root, k2200::DataDiscJobs* jobs);
    ~Manager() override;

    bool HasExport() const override { return true; }
    bool HasSelectionExport() const override { return true; }
    // 9 when the folder exists; a zev::Exception's code, 13 for any other failure.
    int Create(const std::string& name) override;
    // Settings, items, sensors and the model; no measurements.
    int Copy(const std::string& source, const std::string& target) override;
    // Removes the measurements and rewrites the project files (nothing without any).
    int Empty(const std::string& name) override;
    // The project's "data" folder exists.
    bool HasContent(const std::string& name) const override;
    bool CanExportSelection(const std::string& name) const override { return HasContent(name); }
    // The project folders from the disc, then the model files.
    void Import() override;
    void ExportSelection(const std::vector<std::string>& names) override;

    // The data disc's folder (waits for it; empty when there is none) and the
    // runner of a copy job under its progress dialog: the dialogs by default,
    // tests put in their own.
    std::function<std::string()> discPath;
    std::function<void(fstask::Copy& job, const std::string& title)> runJob;
};

} // namespace zev
