#pragma once
// Every file and folder of the service, composed once at start from the
// installation root (the program's folder, or --root).
#include <string>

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
    std::string settingsFile;    // Data/Pellion.ini, else Pellion.ini in the root
    std::string uaLoginsFile;    // Pellion.users beside the settings file
    std::string watchdogProgram; // Bin/dorvik

    // The table for the root; a root given as "" is the current folder.
    static ServicePaths ForRoot(const std::string& root);
};

// The folder of the running program (from /proc/self/exe), without a trailing "/".
std::string ProgramFolder();

} // namespace k2200::service
