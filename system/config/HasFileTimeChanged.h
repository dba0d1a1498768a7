#pragma once
// Change detection for files that other programs may rewrite.
#include <string>

#include "platform/Time.h"

namespace Tools {

// The file's last-write time in local time, cut to whole seconds; for a file that
// cannot be found, the current local time (not cut), so that a missing file
// reports a change at every look. False when that time equals `stored`;
// otherwise stores it in `stored` and returns true.
bool HasFileTimeChanged(const std::string& path, plat::FileTime& stored);

} // namespace Tools
