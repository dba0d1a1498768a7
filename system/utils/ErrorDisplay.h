#pragma once
// Runs a user action and shows whatever it throws in the instrument's message
// box (through the user prompt, with the single confirm button); nothing is
// rethrown. UI thread only.
#include <functional>

namespace utils {

// Caption and text by the kind of error, first match wins:
//   k2200::Exceptions::Exception   Error or Warning (by IsError) / GetText
//   k2200::Ex::Warning             Warning / its message
//   k2200::Ex::Error               Error / its message
//   utils::UtilsErrorUserAbort     nothing is shown: the user cancelled
//   utils::UtilsError              its own Show (first message / the others)
//   a standard exception           its what() text / "\n"
//   anything else                  Error / "\n"
// Error and Warning are the texts of the section Messages.
void RunShowingErrors(const std::function<void()>& action);

} // namespace utils
