#pragma once
// The project file "script" of a deflection-shape project folder: the two
// items of its tree, a measuring place and the measurement whose data cell
// carries the survey's type (9 orders, 10 APS, 11 frequency response) and
// analysis parameters. Little-endian: u32 version 5, u32 0, the measuring-place
// item block, the measurement item block. Versions 5 and 6 read; 3 and 4 are
// old (4), any other bad (3). Saving also writes the folder's "info".
#include <cstdint>
#include <string>

#include "core/records/ProjectItem.h"
#include "platform/ResultCodes.h"

namespace k2200 {
class Stream;
}

namespace zev {

struct ProjectFile {
    static constexpr uint32_t kVersion = 5;
    static constexpr const char* kFileName = "script";

    ProjectFile() { ResetItems(); }

    // The measuring place (id 1, kind 2, parent 0) and the measurement (id 2,
    // kind 3, parent 1) with a default frequency-response cell.
    void ResetItems();

    // A failure leaves the default items.
    k2200::ResultCode Read(k2200::Stream& stream);
    k2200::ResultCode Write(k2200::Stream& stream) const;
    // folder/"script", after repairing what an interrupted save left.
    k2200::ResultCode Load(const std::string& folder);
    // folder/"script" through write_file_safe, then "info": its flag byte the
    // measurement cell's state, its number the first item's kind. 24 when
    // "info" cannot be written.
    k2200::ResultCode Save(const std::string& folder) const;

    k2200::k2200_item place;
    k2200::k2200_item measurement;
};

} // namespace zev
