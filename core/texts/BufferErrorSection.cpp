/*
 * Registers the set-up result texts, defines their global object and turns a numeric code into one
 * of them.
 */
#include "core/texts/BufferErrorSection.h"

namespace k2200::texts {

BufferErrorSection::BufferErrorSection() : TextSection("BufferError") {
    AddText(E1, "E1", "No Error");
    AddText(E2, "E2", "Unknown Data Type");
    AddText(E3, "E3", "Invalid meas setting");
    AddText(E4, "E4", "Invalid channels setting");
    AddText(E5, "E5", "Invalid sensor setting");
    AddText(E6, "E6", "Invalid sensor position");
    AddText(E7, "E7", "Invalid trigger setting");
    AddText(E8, "E8", "Improper frequency ranges");
    AddText(E9, "E9", "More than one channel used or improper frequency ranges");
    AddText(E10, "E10", "Signal source error");
    AddText(E11, "E11", "Undefined sensor serial number");
    AddText(E12, "E12", "Unsupported sensor type");
    AddText(Eunknown, "Eunknown", "Unknown Error");
}

const std::string& BufferErrorSection::ForCode(int code) const {
    // The position in this array is the code: 0 gives E1 and 11 gives E12. Pointers avoid copying
    // the strings.
    const std::string* texts[] = {&E1, &E2, &E3, &E4, &E5, &E6, &E7, &E8, &E9, &E10, &E11, &E12};
    // With 12 entries, -1 and 12 both yield Eunknown, so no index leaves the array.
    if (code < 0 || code >= static_cast<int>(sizeof texts / sizeof texts[0])) return Eunknown;
    return *texts[code];
}

BufferErrorSection BufferError;

} // namespace k2200::texts
