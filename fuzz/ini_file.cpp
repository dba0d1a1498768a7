// The INI settings file, loaded from a path in any of the text-file encodings
// as the program loads it. What was loaded must write (as Save writes it:
// UTF-16 with its mark) and load back to the same sections, keys and values.
#include <algorithm>
#include <string>

#include "core/text/TextFile.h"
#include "fuzz/FuzzSupport.h"
#include "system/config/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "settings.ini");
    Tools::Config config(path);
    config.ClearChanged();
    for (const Tools::ConfigSection& section : config.Sections()) {
        for (const auto& [key, value] : section.entries) {
            const std::string* found = section.Find(key);
            if (!found || *found != value) fuzz::fail("a loaded key does not find its value");
            // A zero byte damages its line, which is skipped.
            if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
                fuzz::fail("a zero byte was read into a key");
            config.GetValue(section.name, key);
        }
    }
    const size_t lines = size_t(std::count(data, data + size, uint8_t('\n'))) + 1;
    for (const auto* list : {&config.DamagedLines(), &config.UnreadLines()})
        for (const int32_t line : *list)
            if (line < 1 || size_t(line) > lines) fuzz::fail("a line number beyond the file");
    const std::string text = config.ToText();

    // Written as Save writes it, without the commit to the disk that only slows the run.
    const std::string savedPath = fuzz::work_dir() + "/saved.ini";
    {
        k2200::TextFile saved;
        if (!saved.OpenWrite(savedPath) || !saved.WriteUnicode(text)) fuzz::fail("the settings cannot be written");
    }
    Tools::Config back(savedPath);
    back.ClearChanged();
    if (back.ToText() != text) fuzz::fail("saved settings load back different");
    return 0;
}
