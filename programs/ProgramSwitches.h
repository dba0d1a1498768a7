#pragma once
// The "key:value" switches of the small programs' command lines.
#include <string>

// The value of a "key:" switch; empty when absent.
inline std::string switch_value(int argc, char** argv, const std::string& key) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, key.size(), key) == 0) return arg.substr(key.size());
    }
    return {};
}
