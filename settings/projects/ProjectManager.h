#pragma once
// Project managers: the project-list commands of a module that keeps each
// project as a folder below one module folder (list, create, copy, rename,
// delete, empty, export to and import from the data disc). The selection
// dialog and the data-disc jobs are reached through two narrow interfaces
// that the screens and the file jobs implement.
#include <string>
#include <vector>

namespace k2200 {

// The selection-list dialog, as far as a manager fills it.
class SelectionList {
public:
    virtual ~SelectionList() = default;
    virtual void AddItem(const std::string& text) = 0;
};

// The data-disc jobs: copying project folders of a module to the module's
// folder on the data disc (with their progress dialog), importing them back,
// and preparing a project's folder there.
class DataDiscJobs {
public:
    virtual ~DataDiscJobs() = default;
    // True when every named folder of baseDirectory was copied.
    virtual bool ExportToDataDisc(const std::string& moduleFolder, const std::string& baseDirectory,
                                  const std::vector<std::string>& names) = 0;
    virtual void ImportFromDataDisc(const std::string& moduleFolder, const std::string& baseDirectory) = 0;
    // The folder of one project of the module on the data disc; made when missing.
    virtual void PrepareDiscFolder(const std::string& moduleFolder, const std::string& name) = 0;
};

class ProjectManager {
public:
    ProjectManager(std::string baseDirectory, std::string moduleFolder)
        : baseDirectory_(std::move(baseDirectory)), moduleFolder_(std::move(moduleFolder)) {}
    virtual ~ProjectManager() = default;

    virtual bool HasExport() const = 0;
    virtual bool HasSelectionExport() const = 0;
    virtual void FillList(SelectionList& dialog) = 0;
    virtual int Create(const std::string& name) = 0;
    virtual int Copy(const std::string& source, const std::string& target) = 0;
    virtual int Rename(const std::string& oldName, const std::string& newName) = 0;
    virtual int Delete(const std::string& name) = 0;
    virtual int Empty(const std::string& name) = 0;
    virtual bool HasContent(const std::string& name) const = 0;
    virtual void Import() = 0;
    virtual bool CanExportSelection(const std::string& name) const = 0;
    virtual void ExportSelection(const std::vector<std::string>& names) = 0;
    virtual bool CanExport(const std::string& name) const = 0;
    virtual int Export(const std::vector<std::string>& names) = 0;
    virtual void PrepareDiscFolder(const std::string& name) = 0;
    virtual void AddToList(SelectionList& dialog, const std::string& name);

    const std::string& GetBaseDirectory() const { return baseDirectory_; }
    const std::string& GetModuleFolder() const { return moduleFolder_; }
    void SetBaseDirectory(const std::string& directory) { baseDirectory_ = directory; }

private:
    std::string baseDirectory_;
    std::string moduleFolder_;
};

// One sub-folder of the base directory per project. Every name is checked to
// be one safe folder entry before it is joined (12 otherwise); deletions and
// copies never follow symbolic links; nothing existing is ever replaced.
class ProjectManagerForDirectories : public ProjectManager {
public:
    // jobs may be null: exports then fail and imports do nothing.
    ProjectManagerForDirectories(std::string baseDirectory, std::string moduleFolder, DataDiscJobs* jobs)
        : ProjectManager(std::move(baseDirectory), std::move(moduleFolder)), jobs_(jobs) {}

    bool HasExport() const override { return true; }
    bool HasSelectionExport() const override { return false; }
    // The project folders sorted by name; a folder left half-made (holding
    // "error.qr7") is deleted and not listed.
    void FillList(SelectionList& dialog) override;
    int Create(const std::string& name) override;
    int Copy(const std::string& source, const std::string& target) override;
    int Rename(const std::string& oldName, const std::string& newName) override;
    int Delete(const std::string& name) override;
    int Empty(const std::string& name) override;
    bool HasContent(const std::string& name) const override;
    void Import() override;
    bool CanExportSelection(const std::string&) const override { return false; }
    void ExportSelection(const std::vector<std::string>&) override {}
    bool CanExport(const std::string&) const override { return true; }
    // 0 for no names; 12 for a bad name (nothing exported); else 0 when the
    // job copied everything, 24 when it did not.
    int Export(const std::vector<std::string>& names) override;
    void PrepareDiscFolder(const std::string& name) override;

    std::string GetPath(const std::string& name) const;

private:
    DataDiscJobs* jobs_;
};

} // namespace k2200
