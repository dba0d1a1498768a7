// The program's start-up texts from outside: the command-line arguments (the
// input cut at NUL bytes into arguments) as the instrument and as the engine
// take them, the whole input as a keys: list, and the "open" setting (module
// name and parameter). Parsing never fails and the results stay within their
// rules; a refused list keeps no keys and says why in one line of printable
// text.
#include <string>
#include <vector>

#include "engine-build/KolvaneApp.h"
#include "settings/startup/CommandLine.h"
#include "app/shell/StartModule.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string text(fuzz::as_text(data, size));
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\0') {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    std::vector<const char*> argv{"tandril"};
    for (const std::string& p : parts) argv.push_back(p.c_str());
    QR7CCommandLineInfo info;
    info.ParseArgs(static_cast<int>(argv.size()), argv.data());
    if (info.keys.size() > 64) fuzz::fail("too many keys");
    for (const TimedKey& k : info.keys)
        if (k.vk < 1 || k.vk > 254 || k.atMs > 3'600'000) fuzz::fail("key out of its rules");
    if (!info.badArgument.empty() && info.badArgument.rfind("-keys: entry ", 0) != 0)
        fuzz::fail("refusal without its entry");
    (void)QR7CCommandLineInfo::RawCommandLine(static_cast<int>(argv.size()), argv.data());
    k2200::KolvaneCommandLine engine;
    engine.ParseArguments(static_cast<int>(argv.size()), argv.data());
    if (engine.servicePid < 0) fuzz::fail("a service id below 1");

    std::vector<TimedKey> keys{{1, 1}};
    std::string error;
    const bool taken = QR7CCommandLineInfo::ParseKeys(text, keys, error);
    if (taken != error.empty()) fuzz::fail("answer and reason disagree");
    if (!taken && !keys.empty()) fuzz::fail("a refused list kept keys");
    if (keys.size() > 64) fuzz::fail("too many keys");
    for (const TimedKey& k : keys)
        if (k.vk < 1 || k.vk > 254 || k.atMs > 3'600'000) fuzz::fail("key out of its rules");
    for (const char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fuzz::fail("control character in the reason");

    std::string open = parts.front();
    std::string parameter;
    const unsigned number = StartModuleFromSetting(open, parameter);
    if (number >= kModuleCount) fuzz::fail("module number out of range");
    if (parameter.find('/') != std::string::npos) fuzz::fail("the parameter holds a separator");
    if (!open.empty() && (open.back() == ' ' || open.back() == '\t')) fuzz::fail("trailing blank kept");
    return 0;
}
