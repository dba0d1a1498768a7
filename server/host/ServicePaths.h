#pragma once
// Every file and folder of the service, composed once at start from the
// installation root (the program's folder, or --root).
#include <sys/stat.h>

#include <string>
#include <vector>

namespace k2200::service {

struct ServicePaths {
    std::string root;            // the installation root, without a trailing "/"
    std::string logFolder;       // Data/QR7log/
    std::string serviceLog;      // Data/QR7log/Pellion.log
    std::string opcLog;          // Data/QR7log/K5816_OPC.log
    std::string engineProgram;   // Bin/kolvane
    std::string dataFolder;      // Data/
    std::string engineScript;    // Data/script.k58
    std::string vexelScript;     // Data/script.vexel
    std::string tempScript;      // Data/script.tmp
    std::string limitsFile;      // Data/limits.json
    std::string opcNamesFile;    // Data/opcnames.json
    std::string serialNumberFile; // K5816_SN.TXT
    std::string regulatorFolder; // Regulator/
    std::string queueFolder;     // Data/queue/
    std::string averagingFolder; // Data/Averaging/: the engine's long-term averages of the Vexel points
    std::string settingsFile;    // Data/Pellion.ini, else Pellion.ini in the root
    std::string uaLoginsFile;    // Pellion.users beside the settings file
    std::string watchdogProgram; // Bin/dorvik

    // The table for the root; a root given as "" is the current folder.
    static ServicePaths ForRoot(const std::string& root);
};

// What a command client may change. It writes only into the folders the PC
// software fills (the data folder with its scripts, configuration and queue,
// and the regulator folder), and never the service's own files there: its
// settings and users files (both places the service may read them from) and
// its logs. Everything else under the root - the service and its engine (Bin/),
// the unit file, the serial number - is out of reach whatever the path says.
// The settings and users files are the service's secrets besides: a client
// never reads them either (the users file holds the login hashes, the
// settings the access lists).
// Paths are absolute and already confined to the root (ResolveClientPath).
struct ClientWriteRules {
    std::string root;                    // canonical root
    std::vector<std::string> folders;    // writable folders, each ending in "/"
    std::vector<std::string> files;      // never written, replaced or deleted
    std::vector<std::string> subtrees;   // never written below, each ending in "/"
    std::vector<std::string> secrets;    // never read either (also in files)

    static ClientWriteRules For(const ServicePaths& paths);
    // Recv File: false for a secret, however the path names it: the same file
    // by another name (device and inode of opened, or of the path when none is
    // given), its name in another case, or a copy beside it whose name holds
    // the secret's (an editor's or a safe write's backup, "Pellion.users~").
    bool MayRead(const std::string& path, const struct stat* opened = nullptr) const;
    // Send File and Delete file: true when the file may be written or deleted
    // (never a secret, in MayRead's sense).
    bool MayWrite(const std::string& path) const;
    // DELETEFOLDER: true when the folder's whole contents may go (nothing
    // protected lies in it).
    bool MayClear(const std::string& folder) const;
};

// The folder of the running program (from /proc/self/exe), without a trailing "/".
std::string ProgramFolder();

} // namespace k2200::service
