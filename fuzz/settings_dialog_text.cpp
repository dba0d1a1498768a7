// Text typed into the settings dialogs that is read by their own code: the
// display turn-off time, the calibration results path, and a date and time
// part pulled into the calendar. The first byte chooses; whatever is typed,
// nothing throws and the results stay within their limits.
#include <cstring>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "core/text/NumberText.h"
#include "platform/Time.h"
#include "ui/paramdlg/AppearanceDlg.h"
#include "ui/paramdlg/CalibDlg.h"
#include "ui/paramdlg/ParamDlgRows.h"
#include "ui/widgets/DateFunctions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const std::string text(fuzz::as_text(data + 1, size - 1));
    switch (data[0] % 3) {
    case 0: {
        int32_t minutes = -1;
        const TurnOffRead read = ReadTurnOffMinutes(text, minutes);
        if (read == TurnOffRead::kOk && (minutes < 0 || minutes > 600)) fuzz::fail("turn-off time beyond its limits");
        if (read != TurnOffRead::kOk && minutes != -1) fuzz::fail("a refused turn-off time was stored");
        break;
    }
    case 1: {
        const std::string path = CsvPathFromTyped(text);
        if (text.empty() != path.empty()) fuzz::fail("a typed path vanished");
        break;
    }
    default: {
        // Before, the typed time and one typed part as a number.
        if (size < 1 + 2 * sizeof(plat::SystemTime)) return 0;
        plat::SystemTime before{}, typed{};
        std::memcpy(&before, data + 1, sizeof before);
        std::memcpy(&typed, data + 1 + sizeof before, sizeof typed);
        const std::string rest(fuzz::as_text(data + 1 + 2 * sizeof before, size - 1 - 2 * sizeof before));
        // The dialog takes a part only when the text names a whole number of it.
        int64_t day = 0;
        if (!k2200::text_to_exact_int64(rest, day) || day < 0 || day > UINT16_MAX) return 0;
        typed.day = static_cast<uint16_t>(day);
        const bool hours24 = (data[0] & 0x80) != 0;
        FixDateTime(typed, before, hours24);
        const bool monthKnown = before.month >= 1 && before.month <= 12;
        if (monthKnown && (typed.day < 1 || typed.day > DaysInMonth(typed.month, typed.year)))
            fuzz::fail("day outside its month");
        if (typed.minute > 59 || typed.second > 59) fuzz::fail("minute or second beyond 59");
        if (hours24 ? typed.hour > 23 : (typed.hour < 1 || typed.hour > 12)) fuzz::fail("hour beyond its form");
        break;
    }
    }
    return 0;
}
