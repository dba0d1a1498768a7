// Texts read back from file names and typed by the user: time stamps, duration
// texts, typed numbers, and section texts used as formats. A stamp that reads
// must give a valid UTF-8 display text; a typed number a finite value; a text
// used as a format must never reach printf unchecked, whatever it holds.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/Encoding.h"
#include "ui/text/CheckedFormat.h"
#include "ui/text/DateTexts.h"
#include "ui/text/ValueTexts.h"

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
    // A typed number reads as a finite value, or as 0.
    if (!std::isfinite(ui::ParseFrequency(text)) || !std::isfinite(ui::ParseSpeed(text)) ||
        !std::isfinite(ui::ParseFloat(text)))
        fuzz::fail("a typed number read as no finite value");
    ui::ParseHalfInt(text);
    const int32_t typed = ui::ParseInt(text);
    if (typed != 0 && text.find_first_of("0123456789") == std::string_view::npos)
        fuzz::fail("a text without digits read as a whole number");
    // The text as a translated format, against the arguments a caller gives.
    const std::string formatted = ui::FormatChecked(text, "%s: %d of %.*f", "name", 3, 2, 1.5);
    const std::string whole = ui::FormatChecked(text, "%c%%%0*d", 0x00B5, 4, 7);
    if (formatted.size() > size * 600 + 4096 || whole.size() > size * 600 + 4096)
        fuzz::fail("a checked format grew beyond its bounded fields");
    return 0;
}
