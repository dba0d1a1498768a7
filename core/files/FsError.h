#pragma once
// The error report that a failing file primitive fills when the caller passes one.
#include <cstdint>
#include <source_location>
#include <string>

namespace k2200 {

struct FsError {
    uint32_t error = 0;     // the errno value of the failure
    std::string function;   // the operation, e.g. "k2200::copy_file"
    int32_t line = 0;       // source line of the failing call
    std::string file;       // source file of the failing call
    std::string path;       // the path; "source -> target" for two paths

    void Set(int err, const char* functionName, const std::string& pathText,
             std::source_location where = std::source_location::current());
    void Clear() { *this = FsError(); }
};

// Fills report when it is given; nothing otherwise.
inline void fs_fail(FsError* report, int err, const char* functionName, const std::string& pathText,
                    std::source_location where = std::source_location::current()) {
    if (report)
        report->Set(err, functionName, pathText, where);
}

} // namespace k2200
