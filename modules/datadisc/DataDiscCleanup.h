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
