// Texts read back from file names and typed by the user: time stamps, duration
// texts, section texts used as formats, and names whose first characters
// change case. A stamp that reads must give a valid UTF-8 display text; a text
// used as a format must never reach printf unchecked, whatever it holds; a
// valid name stays valid, whatever its characters.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/Encoding.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/DateTexts.h"
#include "ui/text/TextUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    std::string out = "unchanged";
    if (ui::StampToText(out, text)) {
        if (!plat::is_valid_utf8(out)) fuzz::fail("a stamp's display text is not UTF-8");
    } else if (out != "unchanged") {
        fuzz::fail("a refused stamp changed the text");
    }
    ui::DurationTextToSeconds(text);
    // The text as a translated format, against the arguments a caller gives.
    const std::string formatted = ui::FormatChecked(text, "%s: %d of %.*f", "name", 3, 2, 1.5);
    const std::string whole = ui::FormatChecked(text, "%c%%%0*d", 0x00B5, 4, 7);
    if (formatted.size() > size * 600 + 4096 || whole.size() > size * 600 + 4096)
        fuzz::fail("a checked format grew beyond its bounded fields");
    // Case and character changes count characters, never bytes.
    if (plat::is_valid_utf8(text)) {
        const int n = size ? data[0] % 8 : 0;
        std::string upper(text), lower(text), replaced(text);
        ui::MakeUpperLeft(upper, n);
        ui::MakeLowerLeft(lower, n);
        ui::ReplaceFirstChar(replaced, U'\u00e9', U'\u20ac');
        if (!plat::is_valid_utf8(upper) || !plat::is_valid_utf8(lower) || !plat::is_valid_utf8(replaced))
            fuzz::fail("a case or character change cut a character");
    }
    return 0;
}
