#pragma once
// Operating-system errors in the shared result-code vocabulary.
#include <string>

#include "platform/ResultCodes.h"

namespace plat {

// The result code for an errno value: missing parent 11, exists 9, disk full 23,
// bad name 12; any other error keeps the code the operation chose.
k2200::ResultCode errno_to_result(int err, k2200::ResultCode fallback = k2200::RC_WRITE);

// "text (number)" for an errno value, e.g. "No such file or directory (2)".
std::string errno_text(int err);

} // namespace plat
