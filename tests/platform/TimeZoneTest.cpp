/*
 * Sets TZ to several POSIX zone strings in turn and checks what time_zone_info reports for a given
 * UTC instant. TZ belongs to the whole process, so its value is read before the loop and written
 * back after it.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace plat;

namespace {

FileTime utc(uint16_t y, uint16_t mo, uint16_t d, uint16_t h) {
    FileTime t = 0;
    EXPECT_TRUE(systemtime_to_filetime({y, mo, 0, d, h, 0, 0, 0}, t));
    return t;
}

} // namespace

TEST(TimeZone, StateAndBiasesOfTheInstant) {
    const char* old = getenv("TZ");
    const std::string saved = old ? old : "";
    struct Case { const char* tz; FileTime at; ZoneState state; int32_t bias, daylightBias; };
    // Bias is in minutes and has the sign of the POSIX offset: JST-9 gives -9 * 60 = -540, EST5EDT
    // gives 300. daylightBias is -60 only when daylight time holds at the instant.
    const Case cases[] = {
        {"UTC", utc(2024, 7, 1, 0), ZoneState::Unknown, 0, 0},
        {"JST-9", utc(2024, 7, 1, 0), ZoneState::Unknown, -540, 0},
        {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2024, 1, 1, 0), ZoneState::Standard, -60, 0},
        {"CET-1CEST,M3.5.0,M10.5.0/3", utc(2024, 7, 1, 0), ZoneState::Daylight, -60, -60},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 7, 1, 0), ZoneState::Daylight, 300, -60},
        {"EST5EDT,M3.2.0,M11.1.0", utc(2024, 12, 1, 0), ZoneState::Standard, 300, 0},
    };
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        const TimeZoneInfo info = time_zone_info(c.at);
        EXPECT_EQ(info.state, c.state) << c.tz;
        EXPECT_EQ(info.bias, c.bias) << c.tz;
        EXPECT_EQ(info.standardBias, 0) << c.tz;
        EXPECT_EQ(info.daylightBias, c.daylightBias) << c.tz;
    }
    setenv("TZ", saved.c_str(), 1);
    tzset();
}
