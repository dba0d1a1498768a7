#pragma once
// The computer's make and model and the processor's name, as the instrument
// description uses them to recognise the hardware it runs on. Neither throws:
// what cannot be read adds nothing to the result and leaves a log line.
#include <string>

namespace utils {

// The make immediately followed by the model (no separator), from the
// firmware's system table (sys_vendor and product_name in the folder).
std::string GetComputerSystemInfo(const std::string& dmiFolder = "/sys/class/dmi/id");

// The name of the last processor listed ("model name"; "Processor" on
// machines that list no model name).
std::string GetProcessorName(const std::string& cpuinfoPath = "/proc/cpuinfo");

} // namespace utils
