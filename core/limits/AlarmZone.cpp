/*
 * Builds the zone a limit check answers with, writing its range text once at construction from the
 * two borders.
 */
#include "core/limits/AlarmZone.h"

#include <cfloat>

#include "core/text/NumberText.h"

namespace k2200 {

namespace {

std::string border_text(double x) { return format_number(x, 3, true, true, true); }

} // namespace

AlarmZone::AlarmZone(const AlarmLevel* level, double lower, double upper, std::string label, char16_t letter)
    : level_(level), lower_(lower), upper_(upper), label_(std::move(label)), letter_(letter) {
    // An infinite border also counts as open, and so does NaN, because comparisons with it are
    // false.
    const bool hasLower = lower > -DBL_MAX;
    const bool hasUpper = upper < DBL_MAX;
    if (hasLower && hasUpper)
        rangeText_ = "> " + border_text(lower) + ", < " + border_text(upper);
    else if (hasLower)
        rangeText_ = "> " + border_text(lower);
    else if (hasUpper)
        rangeText_ = "< " + border_text(upper);
}

} // namespace k2200
