// The on-screen keyboard built from language-file texts: the input's lines are
// the nine row texts (lower1..3, upper1..3, symbols1..3), then keypad alphabet
// texts. Every layout for a few client sizes must keep each key inside the
// keyboard, with no negative width and no overlap within a row.
#include <cstdint>
#include <string>
#include <vector>

#include "core/texts/KeyboardSection.h"
#include "fuzz/FuzzSupport.h"
#include "ui/keys/OnScreenKeyboard.h"
#include "ui/widgets/KeypadKey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string_view text = fuzz::as_text(data, size);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos <= text.size() && lines.size() < 20) {
        const size_t end = std::min(text.find('\n', pos), text.size());
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    auto& k = k2200::texts::Keyboard;
    std::string* rows[9] = {&k.lower1, &k.lower2, &k.lower3, &k.upper1, &k.upper2,
                            &k.upper3, &k.symbols1, &k.symbols2, &k.symbols3};
    std::string saved[9];
    for (size_t i = 0; i < 9; ++i) {
        saved[i] = *rows[i];
        if (i < lines.size()) *rows[i] = lines[i];
    }
    for (size_t i = 9; i < lines.size(); ++i) {
        KeypadKey key;
        key.LoadUpper(lines[i], "/\\");
        key.LoadLower(lines[i], "");
    }
    const int sizes[][2] = {{1125, 320}, {37, 3}, {1, 1}};
    for (bool numeric : {false, true}) {
        MyOsk2 osk(numeric, !numeric);
        for (const auto& s : sizes) {
            osk.Layout(s[0], s[1]);
            for (int li = 0; li < 3; ++li) {
                int x = 0;
                for (const auto& key : osk.Layer(li)) {
                    if (key->IsRowSeparator()) {
                        x = 0;
                        continue;
                    }
                    if (key->rect.Width() < 0) fuzz::fail("a key of negative width");
                    if (key->rect.left < x) fuzz::fail("keys of a row overlap");
                    if (key->rect.right > s[0]) fuzz::fail("a key beyond the keyboard");
                    x = key->rect.right;
                }
            }
        }
    }
    for (size_t i = 0; i < 9; ++i) *rows[i] = saved[i];
    return 0;
}
