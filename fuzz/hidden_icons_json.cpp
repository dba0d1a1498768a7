// Reads the home screen's hidden icons from the text of "icons.json": any
// text, a document of any shape; the names handed back are exactly the
// members of "hidden" whose value is true.
#include <string>

#include "app/screens/ScreenLauncher.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::as_text(data, size));
    const std::vector<std::string> hidden = screens::HiddenModules(text);
    // Every name comes back once at most.
    for (size_t i = 0; i < hidden.size(); ++i)
        for (size_t j = i + 1; j < hidden.size(); ++j)
            if (hidden[i] == hidden[j]) std::abort();
    return 0;
}
