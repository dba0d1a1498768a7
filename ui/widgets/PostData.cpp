/*
 * Decodes form data in one pass, cutting it at "&" and filling two parallel lists in which equal
 * indexes belong together.
 */
#include "ui/widgets/PostData.h"

#include "platform/HexDigit.h"

namespace ui {

// Both lists are emptied first. On a malformed escape they keep the pairs completed before it, so
// check the result before using them.
bool ParsePostData(const std::string& data, std::vector<std::string>& names, std::vector<std::string>& values) {
    const auto hex = plat::hex_digit_value;
    names.clear();
    values.clear();
    size_t start = 0;
    while (start <= data.size()) {
        size_t end = data.find('&', start);
        if (end == std::string::npos)
            end = data.size();
        if (end == data.size() && start == end)
            break; // an empty last pair
        std::string name, value;
        std::string* out = &name;
        for (size_t i = start; i < end; ++i) {
            const char c = data[i];
            // Only the first "=" of a pair separates: "a=b=c" gives name "a" and value "b=c".
            if (c == '=' && out == &name) {
                out = &value;
            } else if (c == '+') {
                *out += ' ';
            } else if (c == '%') {
                // Both digits must lie inside this pair. "%41" passes and gives 4 * 16 + 1 = 65,
                // while "%4&1" fails.
                if (i + 2 >= end || hex(data[i + 1]) < 0 || hex(data[i + 2]) < 0)
                    return false;
                *out += static_cast<char>(hex(data[i + 1]) * 16 + hex(data[i + 2]));
                i += 2;
            } else {
                *out += c;
            }
        }
        names.push_back(std::move(name));
        values.push_back(std::move(value));
        start = end + 1;
    }
    return true;
}

} // namespace ui
