#pragma once
// The common base of every project kind (analyser, balancer, recorder): the
// four state flags, the folder that holds the project and the project's name.
// The project's own folder or file is the two joined.
#include <string>

namespace k2200 {

class Project {
public:
    Project() = default;
    virtual ~Project() = default;
    Project(const Project&) = default;
    Project& operator=(const Project&) = default;

    const std::string& GetDirectory() const { return directory_; }
    const std::string& GetName() const { return name_; }
    // directory joined with name; empty while either is empty.
    std::string GetPath() const;

    // An item was added, removed, moved or changed in the file's structure.
    bool IsStructureModified() const { return structureModified_; }
    // An item's settings or status changed.
    bool IsContentModified() const { return contentModified_; }
    // A project is loaded or was created.
    bool IsOpen() const { return open_; }
    // Set when a save begins; cleared by a load.
    bool IsSaved() const { return saved_; }

    void SetStructureModified(bool on) { structureModified_ = on; }
    void SetContentModified(bool on) { contentModified_ = on; }
    void SetSaved(bool on) { saved_ = on; }
    // Another name in the same folder; nothing on disc changes.
    void SetName(const std::string& name) { name_ = name; }

    // Renames the project folder (or file) oldName in directory to newName,
    // never replacing anything: 12 for a name that is not one safe entry, 9
    // when newName exists, 24 when the move fails (nothing changes then).
    static int Rename(const std::string& directory, const std::string& newName, const std::string& oldName);

protected:
    void SetOpen(bool on) { open_ = on; }
    void SetLocation(const std::string& directory, const std::string& name) {
        directory_ = directory;
        name_ = name;
    }
    // Clears the four flags and empties directory and name.
    void ResetProject();

private:
    bool structureModified_ = false;
    bool contentModified_ = false;
    bool open_ = false;
    bool saved_ = false;
    std::string directory_;
    std::string name_;
};

} // namespace k2200
