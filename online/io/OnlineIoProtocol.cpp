/*
 * Turns a reading into the text a current-loop output is sent, and reads the board's answer about
 * its binary inputs. A LoopMapping works out slope and offset once in its constructor; Current
 * then chooses between fault current, range current and linear map, and Command puts the number
 * into the message. Nothing here touches the serial line or keeps shared state.
 */
#include "online/io/OnlineIoProtocol.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "online/MeasScript.h"

namespace k2200 {

std::string io_watchdog_command(uint32_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "WDT:%X;", value);
    return text;
}

std::optional<BinaryInputAnswer> parse_binary_input_answer(std::string_view answer) {
    if (answer.size() > kIoMaxAnswer || answer.substr(0, 4) != "BIN:") return std::nullopt;
    answer.remove_prefix(4);
    if (!answer.empty() && answer.back() == ';') answer.remove_suffix(1);
    const size_t comma = answer.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    BinaryInputAnswer result;
    auto hex = [](std::string_view text, uint32_t& out) {
        // The whole field must be consumed, so "BIN:1F,0;" gives 31 and 0 while a blank or a
        // second comma rejects the answer.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
        return ec == std::errc() && end == text.data() + text.size() && !text.empty();
    };
    if (!hex(answer.substr(0, comma), result.inputs) || !hex(answer.substr(comma + 1), result.reset))
        return std::nullopt;
    return result;
}

LoopMapping::LoopMapping(const ScriptLoop& loop)
    : loopNo_(loop.LoopNo),
      low_(loop.ValueLow),
      high_(loop.ValueHigh),
      below_(loop.CurrentBelow),
      above_(loop.CurrentAbove),
      onIcp_(loop.FaultCurrent1),
      onOverload_(loop.FaultCurrent2) {
    // Equal (or reversed, or unusable) limits have no slope: every value
    // then lies below or above the range and takes the range currents.
    const double span = high_ - low_;
    // Limits 0 and 100 give slope 0.16 and offset 4, so a value of 50 becomes 12 mA.
    if (std::isfinite(span) && span > 0.0) {
        slope_ = 16.0 / span;
        offset_ = 4.0 - slope_ * low_;
    }
}

std::optional<double> LoopMapping::Current(double value, MeasStatus status) const {
    double current;
    if (has_icp_error(status)) {
        current = onIcp_;
    } else if (has_overload(status)) {
        current = onOverload_;
    } else if (status != 0) {
        return std::nullopt;
    } else if (value > high_ || (slope_ == 0.0 && value >= high_)) {
        // With both limits at 5, a value of 5 counts as above and 4.9 as below.
        current = above_;
    } else if (value < low_ || slope_ == 0.0 || std::isnan(value)) {
        current = below_;
    } else {
        current = value * slope_ + offset_;
    }
    // The negated test also catches NaN: 3.4 becomes 3.75, while 3.6 passes unchanged.
    if (!(current >= kLowest)) current = kLowestSent;  // NaN too
    if (current > kHighest) current = kHighestSent;
    return current;
}

std::string LoopMapping::Command(double current) const {
    char text[48];
    std::snprintf(text, sizeof text, "LOP:%.02X,%.4f;", loopNo_ & 0xFF, current);
    return text;
}

} // namespace k2200
