#include "ui/widgets/TextAndBits.h"

#include <algorithm>
#include <cmath>

#include "core/text/StringUtils.h"

int CountChar(const std::string& text, char c) { return static_cast<int>(std::count(text.begin(), text.end(), c)); }

// no program calls this: no field is sized by its number of digits
int DigitCount(int n) {
    if (n <= 0) return 1;
    int digits = 0;
    for (; n > 0; n /= 10) ++digits; // exact where log10 may round below a power of ten
    return digits;
}

void TrimLeft(std::string& text) { k2200::trim_left(text, " \t\r\n\v\f"); }

// no program calls this: no caller splits a text through it
void SplitText(const std::string& text, const std::string& separator, std::vector<std::string>& out, bool keepEmpty) {
    std::string rest = text;
    if (!separator.empty()) {
        for (size_t pos; (pos = rest.find(separator)) != std::string::npos;) {
            std::string part = rest.substr(0, pos);
            if (!part.empty() || keepEmpty) out.push_back(std::move(part));
            rest.erase(0, pos + separator.size());
        }
    }
    if (!rest.empty()) {
        TrimLeft(rest);
        if (!rest.empty() || keepEmpty) out.push_back(rest);
    }
}

// no program calls this: no caller splits a text through it
void SplitWords(const std::string& text, std::vector<std::string>& out) {
    std::string rest = text;
    while (true) {
        TrimLeft(rest);
        const size_t blank = rest.find(' ', 1);
        if (rest.empty() || blank == std::string::npos) break;
        out.push_back(rest.substr(0, blank));
        rest.erase(0, blank);
    }
    out.push_back(rest);
}

void InsertAt(std::vector<int>& values, int value, unsigned index) {
    if (index >= values.size())
        values.push_back(value);
    else
        values.insert(values.begin() + index, value);
}
