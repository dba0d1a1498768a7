// The duration text parser ("hours:minutes:seconds" with fractions). A
// duration that was read must read back from its "hh:mm:ss" text to its whole
// seconds; the shorter display texts must not fail.
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "system/utils/Duration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const utils::Duration duration(fuzz::as_text(data, size));
    const uint32_t wholeSeconds = duration.GetSeconds() * 1000;
    if (utils::ParseDuration(duration.ToText(false, false)) != wholeSeconds)
        fuzz::fail("the hh:mm:ss text of a duration reads back different");
    utils::DurationToText(duration.GetMilliseconds());
    duration.ToText(true, true);
    duration.ToText(true, false);
    duration.ToText(false, true);
    return 0;
}
