#pragma once
// The start-up clean-up of the data disc: only the newest update packages
// stay, and when the disc is getting full the projects nobody has touched for
// the configured days go. The update-package listing also serves the
// software update of the screens. Names found on the disc are single entries;
// listings and deletions never follow symbolic links.
#include <cstdint>
#include <string>
#include <vector>

namespace datadisc {

// The project marker files whose last-write time tells when a project was used.
inline constexpr const char* kProjectMarkers[] = {"script", "script.qr7", "script.quessel", "error.qr7"};
// The project folders of the disc that are cleaned ("QR7octave" is not).
inline constexpr const char* kCleanedProjectFolders[] = {"QR7analyser", "QR7route", "QR7runup"};

// The "update path" setting when it is set, else the data disc (waited for).
std::string GetUpdatesDir();
// The package names ("*.up3", "*.driver", and "*.extif" with the board-update
// switch on) of the folder, sorted ignoring case; regular files only.
void ListUpdatePackagesIn(const std::string& folder, std::vector<std::string>& names, bool boardUpdate = false);
void ListUpdatePackages(std::vector<std::string>& names);

// False when a marker is younger than the age or its status cannot be read;
// true when no marker is (also when there is none).
bool IsProjectObsolete(const std::string& path, int64_t now, int64_t ageSeconds);
// Appends the obsolete project folders and every loose file of the folder.
void CollectObsoleteProjects(const std::string& folder, int64_t ageSeconds, std::vector<std::string>& paths);

// The entry's own status (a link is not followed) is readable and its last
// write lies more than the age before now.
bool IsOlderThan(const std::string& path, int64_t now, int64_t ageSeconds);
// Every sub-folder whose "script" is older than the age goes, after the
// question "Delete "kind/name" from the disc?" when ask is set (No skips it,
// "Skip All" sets stopAll and ends the scan); a sub-folder without "script"
// goes without a question.
void DeleteObsoleteProjectFolders(const std::string& folder, int64_t ageSeconds, const std::string& kind, bool ask,
                                  bool& stopAll);
// Every file (not folder) of the folder older than the age.
void DeleteOldFiles(const std::string& folder, int64_t ageSeconds);
// The valid sub-folders of the destination that the source lacks (names
// compared exactly) go, except those the PC software marked
// ("script.quessel").
void RemoveFoldersNotInSource(const std::string& destination, const std::string& source);
// The files of the destination that the source lacks go; the source is only
// read.
void RemoveFilesNotInSource(const std::string& destination, const std::string& source);

// What ClearDataDisc does once the disc is known; the deletion of the
// collected projects is handed to deleteProjects (the progress dialog in the
// program). Skipped, with a log line, when the disc's sizes cannot be read.
struct CleanupSettings {
    std::string updatesDir;
    int32_t maxUpdateFiles = 0;
    int32_t obsoleteProjectSpace = 0;
    int32_t obsoleteProjectDays = 0;
    bool boardUpdate = false;
};
void ClearDataDiscAt(const std::string& root, const CleanupSettings& settings,
                     void (*deleteProjects)(const std::vector<std::string>& paths));

// The start-up clean-up with the instrument's settings and the progress dialog.
void ClearDataDisc();

} // namespace datadisc
