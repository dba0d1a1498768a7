#pragma once
// A 128-bit identifier in its four published fields, and its registry text form.
#include <cstdint>
#include <string>

namespace utils {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in capital hexadecimal digits.
std::string GuidText(const Guid& guid);

} // namespace utils
