#pragma once
// The jobs that move projects and files between the instrument and its data
// disc, each a core long job run in the progress dialog on the interface
// thread: export of named items, import of the projects the PC software
// marked ("script.quessel") and of requested files (".import"), deletion of
// items with their disc copies, renaming on the disc, and the test whether a
// project on the disc was written by the instrument. Names joined to a disc
// folder are single entries; nothing here follows a symbolic link.
#include <memory>
#include <string>
#include <vector>

#include "settings/projects/ProjectManager.h"

namespace k2200 {
class ConverterCreator;
}

namespace datadisc {

inline constexpr const char* kOwnProjectMarker = "script.qr7";
inline constexpr const char* kPcProjectMarker = "script.quessel";

// True when the dialog recorded no error; false without a disc or when the
// disc folder cannot be made (shown).
bool ExportToDataDisc(const std::string& discFolder, const std::string& localFolder,
                      const std::vector<std::string>& names);
// Every project of the four project folders, except those on the disc that
// the PC software wrote (no "script.qr7"): one copy job; true when no error.
bool ExportAllProjectsToDataDisc(const std::string& dataFolder);
// Each named item of the local folder converted into disc/sub-folder by one
// converter of the factory.
void ConvertToDataDisc(const std::string& localFolder, const std::string& discFolder,
                       const std::vector<std::string>& names, std::shared_ptr<k2200::ConverterCreator> creator);
// The named recordings as WAV files in disc/"wav"; "Wav overload" is shown
// after the job when values had to be clipped.
void ExportWavToDataDisc(const std::string& localFolder, const std::vector<std::string>& names);
void ImportProjectsFromDataDisc(const std::string& discFolder, const std::string& localFolder);
void ImportFilesFromDataDisc(const std::string& discFolder, const std::string& localFolder);
// discFolder empty: the local items only.
void DeleteItemsAndDiscCopies(const std::string& discFolder, const std::string& localFolder,
                              const std::vector<std::string>& names);
bool RenameOnDataDisc(const std::string& discFolder, const std::string& oldName, const std::string& newName);
// disc/sub-folder/name deleted safely (the sub-folder made when missing); a
// failure is shown and gives false.
bool DeleteFolderOnDataDisc(const std::string& discFolder, const std::string& name);
bool DeleteFileOnDataDisc(const std::string& discFolder, const std::string& name);
// True when the project is missing on the disc or carries the instrument's marker.
bool IsOwnProjectOnDataDisc(const std::string& name, const std::string& projectFolder);
// Makes disc/folder/project with the instrument's marker in it; silent.
void GetDataDiscDir(const std::string& folder, const std::string& project);

// The project managers' disc jobs.
class DiscJobs : public k2200::DataDiscJobs {
public:
    bool ExportToDataDisc(const std::string& moduleFolder, const std::string& baseDirectory,
                          const std::vector<std::string>& names) override;
    void ImportFromDataDisc(const std::string& moduleFolder, const std::string& baseDirectory) override;
    void PrepareDiscFolder(const std::string& moduleFolder, const std::string& name) override;
};

} // namespace datadisc
