#pragma once
// The program's command-line switches. Each argument that starts with "/" or
// "-" is a switch; the name is compared case-sensitively and its value is the
// rest of the argument after the name:
//   workdir:<folder>   the working folder
//   record:<path>      the record to open at start
//   proj:<path>        run this project through the measurement engine, no window
//   id:<number>        the id of that run
//   headless           no display: the frame is composed in memory
//   screenshot:<png>   write the frame once start-up has ended, then close; with
//                      keys: half a second after the last key, then the
//                      session ends
//   keys:<ms>:<vk>,... headless: keys pressed that many milliseconds after the
//                      start (virtual-key numbers), e.g. keys:3000:13,8000:27,
//                      also answering the start-up's questions (a key due
//                      while a busy window is up waits for its end, and each
//                      waits for the one before to be handled); a list with
//                      any entry out of its rules is refused (badArgument)
// Later switches of the same name replace earlier values; an argument without
// a switch character is ignored.
#include <cstdint>
#include <string>
#include <vector>

// A key the headless program presses by itself.
struct TimedKey {
    uint32_t atMs = 0;
    int vk = 0;
};

class QR7CCommandLineInfo {
public:
    virtual ~QR7CCommandLineInfo() = default;

    // Every argument after the program name, in order.
    void ParseArgs(int argc, const char* const* argv);
    // One argument, the switch character removed when isFlag.
    virtual void ParseParam(const std::string& param, bool isFlag, bool isLast);
    // When the argument starts with the switch name: value = the rest, true.
    static bool MatchSwitch(const std::string& argument, const std::string& switchName, std::string& value);
    // The values at level 0 of the application log.
    void LogArguments(const std::string& rawCommandLine) const;
    // The arguments after the program name joined by single spaces.
    static std::string RawCommandLine(int argc, const char* const* argv);

    std::string workdir;
    std::string record;
    std::string project;
    uint32_t id = 0xFFFFFFFF;
    bool headless = false;
    std::string screenshot;
    std::vector<TimedKey> keys;
    // Why an argument was refused (its switch, the entry and the rule); empty
    // when every argument kept its rules. The program says it and ends.
    std::string badArgument;

    // The keys of a keys: value: false, with no keys and the reason in error,
    // when any entry breaks the rules (two unsigned numbers "<ms>:<vk>", at
    // most an hour, virtual keys 1-254, at most 64 entries).
    static bool ParseKeys(const std::string& value, std::vector<TimedKey>& out, std::string& error);
};
