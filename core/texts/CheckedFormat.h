#pragma once
// The one way section texts that take values are formatted. A section text
// may come from a language file, so it is never handed to printf as a format:
// its conversions ("%s", "%d", "%c", "%%", "%0*d", "%.*f" and the like) are
// read, checked against the arguments actually given, and rendered here from
// the checked pieces. On a mismatch the English default is formatted instead
// and one log line says so; when even the default does not fit the arguments
// the default is shown as it is.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace k2200 {

class TextSection;

// One argument of a checked format: an integer (also a character for "%c",
// a width or a precision for "*"), a floating value or a UTF-8 text.
class TextArg {
public:
    template <std::integral T>
    TextArg(T v) : kind_('i'), int_(static_cast<int64_t>(v)) {}
    template <std::floating_point T>
    TextArg(T v) : kind_('f'), real_(static_cast<double>(v)) {}
    TextArg(const char* v) : kind_('s'), text_(v ? v : "") {}
    TextArg(std::string_view v) : kind_('s'), text_(v) {}
    TextArg(const std::string& v) : kind_('s'), text_(v) {}

    char Kind() const { return kind_; }
    int64_t Int() const { return int_; }
    double Real() const { return real_; }
    std::string_view Text() const { return text_; }

private:
    char kind_;
    int64_t int_ = 0;
    double real_ = 0.0;
    std::string_view text_;
};

// The first n characters (code points) of a UTF-8 text, never cut inside one.
std::string_view FirstCodePoints(std::string_view text, size_t n);

// True when the format's conversions take exactly these arguments in order.
bool FormatFitsArgs(std::string_view format, std::initializer_list<TextArg> args);

// format with args when they fit, else englishDefault with args (logged).
std::string FormatCheckedArgs(std::string_view format, std::string_view englishDefault,
                              std::initializer_list<TextArg> args);

// The registered English default of a section member; the member itself when
// the section does not hold it.
std::string_view SectionDefault(const k2200::TextSection& section, const std::string& member);

template <typename... A>
std::string FormatChecked(std::string_view format, std::string_view englishDefault,
                          const A&... args) {
    return FormatCheckedArgs(format, englishDefault, {TextArg(args)...});
}

// A section member formatted against its own English default.
template <typename... A>
std::string FormatText(const k2200::TextSection& section, const std::string& member,
                       const A&... args) {
    return FormatCheckedArgs(member, SectionDefault(section, member), {TextArg(args)...});
}

} // namespace k2200
