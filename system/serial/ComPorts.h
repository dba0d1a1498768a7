#pragma once
// Where COM port n lives on this system: the device node (or a link to it)
// "<folder>/com<n>", with the folder "/dev" unless the program sets another.
// An installation gives each board adapter its udev link (/dev/com3 ->
// ttyUSB0); tests point the folder at a temporary one with links to
// pseudo-terminals.
#include <cstdint>
#include <string>

namespace utils {

void SetComPortFolder(const std::string& folder);
std::string ComPortFolder();
// "<folder>/com<port>".
std::string ComPortPath(int32_t port);

} // namespace utils
