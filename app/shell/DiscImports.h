#pragma once
// What the data disc brings at start: configuration files, templates, sensor
// and colour files, machine models, a skin and the bearing database are taken
// from the disc root into the data folder, and each imported file leaves the
// disc. An empty file on the disc is a delete marker: the installed file of
// that name goes. Names listed on the disc are checked before they are joined
// to a folder, and nothing behind a symbolic link is taken. Messages go
// through the user prompt.
#include <memory>
#include <string>
#include <vector>

#include "system/utils/ServiceSlot.h"

namespace shell {

// The bearing database's imports (the bearing calculators install it); while
// none is installed the bearing files stay on the disc.
class BearingDatabaseImport {
public:
    virtual ~BearingDatabaseImport() = default;
    // Converts the bearing list into the database: empty, or the error text.
    virtual std::string ConvertList(const std::string& csvPath, const std::string& databasePath) = 0;
    // Validates the database file and copies it over the installed one: 0 or
    // an error code (3: the installed database could not be written).
    virtual int ImportDatabase(const std::string& path, const std::string& databasePath) = 0;
    virtual std::string ErrorText(int code) = 0;
};
utils::ServiceSlot<BearingDatabaseImport>& BearingImportSlot();

// The code that leaves a database file on the disc for the next start.
inline constexpr int kBearingWriteFailed = 3;

// The marker whose presence offers the remote control (a regular file).
inline constexpr const char* kRemoteScript = "remote.sh";

// Every import of the disc root, in order, then its start-up command files
// (through the data-disc services' runner); nothing for an empty path.
void ImportFromDisc(const std::string& disc);
// One file: a delete marker (empty, when allowed) removes the installed file;
// otherwise it is copied over the destination through a work copy. The disc
// file goes on success. Nothing when the source is missing.
void ImportFile(const std::string& sourceFolder, const std::string& name, const std::string& destinationFolder,
                bool allowDeleteMarker);
// Every file with the extension ("." included); one box lists the names
// taken, one box per failed copy (the failed file stays on the disc).
void ImportFiles(const std::string& sourceFolder, const std::string& extension,
                 const std::string& destinationFolder, bool allowDeleteMarker);
void ImportBearingDatabase(const std::string& disc);
// The first "SKIN*" folder of the disc replaces the data folder's skin.
void ImportSkin();
// The condition script's projects, then "scriptEx.cfg" over the settings.
void ImportOnlineProjects();

} // namespace shell
