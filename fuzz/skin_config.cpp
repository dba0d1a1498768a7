// The skin's settings file "skin.cfg" and a colour-scheme file through their real
// readers, and the display settings' number lists, all from the same text.
// Whatever the text holds: alignments stay 0..2, the scheme objects follow the
// colours read, a scaled list always has its defaults' length and lies on its
// client, and the soft buttons lay out without reading outside their lists.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "ui/widgets/DisplaySettings.h"
#include "ui/widgets/GuiResources.h"
#include "ui/widgets/ScreenLayout.h"
#include "ui/widgets/Skin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string dir = fuzz::work_dir();
    std::filesystem::create_directories(dir + "/skin");
    const std::string cfg = fuzz::write_input(data, size, "skin/skin.cfg");
    (void)cfg;
    const std::string text(fuzz::as_text(data, size));
    const int mode = size > 0 ? data[0] % 4 : 0;

    DisplaySettings& display = DisplaySettings::Global();
    display = DisplaySettings();
    std::string texts[16];
    // Every layout text gets a line of the input (the lists among them).
    size_t start = 0;
    for (std::string& t : texts) {
        const size_t end = text.find('\n', start);
        t = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
    }
    display.ApplyLayout(mode, (size > 1 && (data[1] & 1)), texts);

    Skin& skin = Skin::Global();
    skin.Load(dir + "/skin", dir + "/none");
    if (skin.iconTextVAlign < 0 || skin.iconTextVAlign > 2 || skin.iconTextHAlign < 0 || skin.iconTextHAlign > 2)
        fuzz::fail("an icon text alignment outside 0..2");

    std::filesystem::copy_file(dir + "/skin/skin.cfg", dir + "/scheme.col",
                               std::filesystem::copy_options::overwrite_existing);
    // Built once: building the fonts measures texts and is slow.
    static GuiResources res;
    int scheme = 2;
    std::string name = "scheme";
    res.ApplyColorScheme(scheme, name, dir);
    if (scheme != 2 || name != "scheme") fuzz::fail("an existing colour file was not taken");
    if (res.penGrid.color != res.colGrid || res.brBackground.color != res.colBackground ||
        res.brBackgroundShade.color != ShadeColor(res.colBackground, 40))
        fuzz::fail("the scheme objects do not follow the colours");

    const std::vector<int> defaults = {0, 123, 257, 389, 522, 654, 788};
    // The defaults scaled to a client 400 + mode high lie on it; a list read
    // from the text must as well.
    const int client = 400 + mode;
    for (const std::string& t : texts) {
        const std::vector<int> scaled = ParseScaledIntList(defaults, t, client, 800);
        if (scaled.size() != defaults.size()) fuzz::fail("a scaled list lost its length");
        for (int v : scaled)
            if (v < 0 || v >= client) fuzz::fail("a list value off its client");
    }
    if (display.displayMode < 2) LayoutSoftButtons(display.nominalWidth + mode, display.nominalHeight);
    return 0;
}
