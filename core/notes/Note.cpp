#include "core/notes/Note.h"

#include <limits>
#include <locale>
#include <sstream>

#include "core/text/Format.h"

namespace k2200 {
namespace {

constexpr auto kSkipAll = std::numeric_limits<std::streamsize>::max();

// A number reader over one line in the "C" locale: numbers are read as the
// stream reads them, separators are skipped up to a given character.
class LineNumbers {
public:
    explicit LineNumbers(std::string text) : in_(std::move(text)) { in_.imbue(std::locale::classic()); }

    LineNumbers& Read(int32_t& field) {
        in_ >> field;
        return *this;
    }
    LineNumbers& SkipTo(char separator) {
        in_.ignore(kSkipAll, separator);
        return *this;
    }
    LineNumbers& Read(std::string& word) {
        in_ >> word;
        return *this;
    }
    bool Good() const { return !in_.fail(); }

private:
    std::istringstream in_;
};

void read_clock(LineNumbers& in, DateTime& t) {
    in.Read(t.hour).SkipTo(':').Read(t.minute).SkipTo(':').Read(t.second);
}

} // namespace

std::string note_time_text(const DateTime& t) {
    return format("%04d-%02d-%02d-%02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

DateTime datetime_from_note_text(std::string_view text) {
    DateTime t{2000, 1, 1, 0, 0, 0};
    int32_t* fields[] = {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second};
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    for (int32_t* field : fields) {
        int32_t value = 0;
        if (!(in >> value)) break;
        *field = value;
        in.ignore(kSkipAll, '-');
    }
    return t;
}

bool parse_note_date_line(std::string_view line, DateTime& t) {
    // The trailing space lets a number at the very end be read like any other.
    const std::string text = std::string(line) + ' ';
    {
        LineNumbers in(text);
        in.Read(t.day).SkipTo('.').Read(t.month).SkipTo('.').Read(t.year);
        read_clock(in, t);
        if (in.Good()) return true;
    }
    {
        LineNumbers in(text);
        in.Read(t.year).SkipTo('/').Read(t.month).SkipTo('/').Read(t.day);
        read_clock(in, t);
        if (in.Good() && t.year > 1600) return true;
    }
    LineNumbers in(text);
    in.Read(t.month).SkipTo('/').Read(t.day).SkipTo('/').Read(t.year);
    read_clock(in, t);
    std::string word;
    in.Read(word);
    if (!in.Good() || t.year <= 1600) return false;
    // A 12-hour clock: 12 a.m. is midnight, 12 p.m. noon.
    if (word == "p.m." && t.hour >= 1 && t.hour <= 11)
        t.hour += 12;
    else if (word == "a.m." && t.hour == 12)
        t.hour = 0;
    return true;
}

} // namespace k2200
