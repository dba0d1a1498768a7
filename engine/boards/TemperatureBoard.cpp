/*
 * Polls the temperature board on a worker thread and keeps its last good reading for a DC channel.
 * Create reads the settings, Start launches Run, and Run calls Poll until the worker is told to
 * stop. Poll reserves the port, sends TEMP;, parses the answer, stores the value in provider_ and
 * passes the raw answer to the data log. A failed poll leaves the stored value alone and makes the
 * next poll log its steps.
 */
#include "engine/boards/TemperatureBoard.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"
#include "settings/store/SettingsStore.h"
#include "system/config/Config.h"
#include "system/config/IniValues.h"

namespace {

bool has_control(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

} // namespace

// Numbers are kept as given and bounded where they are used: Run turns a delay of 0 or less into
// no wait, and WriteDataLog opens no log unless lines and files are both above 0.
void TemperatureBoardSettings::Read(const std::string& file, const std::string& section) {
    const Tools::Config config(file);
    if (const std::string* text = config.FindValue(section, "file path")) filePath = *text;
    auto read = [&](const char* key, int32_t& value) {
        if (const std::string* text = config.FindValue(section, key)) Tools::ParseLeadingInt(*text, value);
    };
    read("lines", lines);
    read("files", files);
    read("dc channel", dcChannel);
    read("delay[sec]", intervalSec);
    read("loglevel", logLevel);
}

std::string TemperatureBoardSettings::ToText() const {
    return k2200::format("filePath=%s, fileLines=%d, filesCnt=%d, dcChannel=%d, intervalSec=%d, logLevel=%d",
                         filePath.c_str(), lines, files, dcChannel, intervalSec, logLevel);
}

// Walks the answer from left to right and sets temperature only on kOk, so the caller's value
// survives a bad answer. "1A,23.5;" skips 1A, finds the comma at once and reads 23.5 up to the
// semicolon; "1A 23.5;" stops at the space with a separator error. Text after the semicolon is not
// looked at.
TemperatureAnswer ParseTemperatureAnswer(const char* answer, float& temperature) {
    const char* p = answer;
    // The board's own number, in hexadecimal (as "%x" reads it); not used further.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+' || *p == '-') ++p;
    // The prefix is skipped only when a hexadecimal digit follows. In "0x," the 0 is therefore the
    // whole number, and the x then gives a separator error.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && is_hex(p[2])) p += 2;
    if (!is_hex(*p)) return TemperatureAnswer::kAnswerError;
    while (is_hex(*p)) ++p;
    const char* comma = std::strchr(p, ',');
    if (!comma || comma != p) return TemperatureAnswer::kSeparatorError;
    p = comma + 1;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+') ++p;  // from_chars takes no plus sign
    const char* end = p + std::strlen(p);
    float value = 0.0f;
    const auto [next, error] = std::from_chars(p, end, value, std::chars_format::general);
    // The semicolon must follow the number directly: "23.5" and "23.5 ;" are both refused.
    // from_chars ignores the locale, so the decimal sign is a point everywhere.
    if (error != std::errc() || next == end || *next != ';') return TemperatureAnswer::kAnswerError;
    // A reading at or above the largest float would read as "no value"; NaN as a value.
    if (!std::isfinite(value) || value >= DcValueProvider::kNoValue) return TemperatureAnswer::kAnswerError;
    temperature = value;
    return TemperatureAnswer::kOk;
}

// Compares the path's text only, so neither file nor folder has to exist. With the log folder
// /var/log/k, "a/t.log" becomes /var/log/k/a/t.log, while "/var/log/k/../x" folds to /var/log/x
// and is refused.
std::string TemperatureLogPath(const std::string& setting, const std::string& logDir) {
    namespace fs = std::filesystem;
    if (setting.empty() || logDir.empty() || has_control(setting) || setting.find('\\') != std::string::npos)
        return {};
    const fs::path given(setting);
    const fs::path folder = fs::path(logDir).lexically_normal();
    fs::path full;
    if (given.is_absolute()) {
        full = given.lexically_normal();
    } else {
        // Checked before the folding below, so a relative "a/../t.log" is refused although it
        // would end inside the folder.
        for (const auto& part : given)
            if (part == "..") return {};
        full = (folder / given).lexically_normal();
    }
    // Inside: the folder's parts come first and a file name follows.
    const fs::path rest = full.lexically_relative(folder);
    // An empty rest means the two paths cannot be related, such as an absolute setting against a
    // relative folder; it is tested first because begin() of an empty path has no part to read. A
    // setting that ends in a slash has no file name.
    if (rest.empty() || rest == "." || *rest.begin() == ".." || !full.has_filename()) return {};
    return full.string();
}

std::unique_ptr<TemperatureBoard> TemperatureBoard::Create() {
    return Create(SettingsStore::Global().currentFile, AppPaths::LogDir(),
                  ModuleSettings::Global().multiplexer.port);
}

std::unique_ptr<TemperatureBoard> TemperatureBoard::Create(const std::string& file, const std::string& logDir,
                                                           int32_t multiplexerPort,
                                                           utils::ReservationRegistry* registry) {
    utils::SerialPortSettings port;
    port.Read(file, kSection);
    // Only a negative port means no board, unlike the multiplexer, whose port must be above 0.
    if (port.port < 0) {
        k2200::app_log().Logf(0, "%s: not used", kSection);
        return nullptr;
    }
    TemperatureBoardSettings settings;
    settings.Read(file, kSection);
    return std::make_unique<TemperatureBoard>(kSection, port, settings, logDir, multiplexerPort, registry);
}

TemperatureBoard::TemperatureBoard(const std::string& name, const utils::SerialPortSettings& port,
                                   const TemperatureBoardSettings& settings, const std::string& logDir,
                                   int32_t multiplexerPort, utils::ReservationRegistry* registry)
    : device_(registry), settings_(settings), multiplexerPort_(multiplexerPort) {
    device_.SetName(name, port);
    provider_.Store(DcValueProvider::kNoValue);
    k2200::app_log().Logf(0, "%s com: %s", device_.GetName().c_str(), port.ToText().c_str());
    k2200::app_log().Logf(0, "%s setup: %s", device_.GetName().c_str(), settings_.ToText().c_str());
    if (!settings_.filePath.empty()) {
        // Settings can arrive through the service: the data log stays in the log folder.
        dataLogPath_ = TemperatureLogPath(settings_.filePath, logDir);
        // A refused path costs only the data log; the board still polls.
        if (dataLogPath_.empty())
            k2200::app_log().Logf(0, "%s: file path refused (outside the log folder): %s", device_.GetName().c_str(),
                                  settings_.filePath.c_str());
    }
}

TemperatureBoard::~TemperatureBoard() { worker_.Stop(kStopWaitMs); }

void TemperatureBoard::Start() {
    k2200::app_log().Logf(0, "%s starting", device_.GetName().c_str());
    // The loop works on this object, so the board must stay alive until the worker has stopped.
    worker_.Start([this] { Run(); });
}

void TemperatureBoard::Stop(TemperatureBoard* board) {
    if (!board) return;
    k2200::app_log().Logf(0, "%s stopping", board->device_.GetName().c_str());
    board->worker_.Stop(kStopWaitMs);
    k2200::app_log().Logf(0, "%s finished", board->device_.GetName().c_str());
}

void TemperatureBoard::Run() {
    // Read once per start: a log level changed later does not alter this loop's choice.
    const bool verbose = settings_.logLevel > 0 || k2200::app_log().GetLevel() > 0;
    lastPollFailed_ = false;
    // A stop can arrive during this wait, so ShouldRun is asked again before the first poll.
    if (device_.GetSettings().port == multiplexerPort_) worker_.WaitStop(kSharedPortDelayMs);
    if (worker_.ShouldRun()) Poll(true);
    while (worker_.ShouldRun()) {
        // Widened before multiplying: 3000000 s makes 3000000000 ms, more than int32_t holds,
        // which the next line cuts to 0x7fffffff ms, nearly 25 days.
        const int64_t ms = static_cast<int64_t>(settings_.intervalSec) * 1000;
        worker_.WaitStop(static_cast<uint32_t>(ms > 0 ? (ms > 0x7fffffff ? 0x7fffffff : ms) : 0));
        Poll(verbose || lastPollFailed_);
    }
    // Dropped here so that the data log is opened, written and closed on the worker thread alone.
    dataLog_.reset();
}

void TemperatureBoard::Poll(bool log) {
    // Counted at the start, so PollCount includes a poll still waiting for its answer.
    ++polls_;
    // The caller has already passed the previous result in through log, so clearing it here loses
    // nothing.
    lastPollFailed_ = false;
    const std::string& name = device_.GetName();
    if (!device_.Reserve(log, true, device_.GetSettings().port != multiplexerPort_)) {
        lastPollFailed_ = true;
        return;
    }
    // A stop may have come during Run's wait or while the port was being reserved; the port is
    // then handed back without a command.
    if (!worker_.ShouldRun()) {
        device_.Release(true);
        return;
    }
    // The second attempt is for an answer that does not parse; a failed send ends the poll at
    // once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!device_.SendCommand("TEMP;", 5, log)) {
            lastPollFailed_ = true;
            return;
        }
        float temperature = 0.0f;
        const TemperatureAnswer result = ParseTemperatureAnswer(device_.GetAnswer(), temperature);
        if (result == TemperatureAnswer::kOk) {
            // The port goes back before the log file is written, so slow disk work does not keep
            // it from the multiplexer on a shared port.
            device_.Release(log);
            provider_.Store(temperature);
            WriteDataLog(device_.GetAnswer());
            return;
        }
        if (result == TemperatureAnswer::kSeparatorError)
            k2200::app_log().Logf(0, "%s error while parsing separator: %s", name.c_str(), device_.GetAnswer());
        else
            k2200::app_log().Logf(0, "%s error while parsing answer: %s", name.c_str(), device_.GetAnswer());
    }
    // After two unreadable answers the provider still holds the last good value, or kNoValue if
    // there has been none.
    lastPollFailed_ = true;
    device_.Release(true);
}

void TemperatureBoard::WriteDataLog(const char* answer) {
    // Opened on the first good answer. If opening throws, dataLog_ stays empty and the next good
    // answer tries again.
    if (!dataLog_ && !dataLogPath_.empty() && settings_.lines > 0 && settings_.files > 0) {
        const std::string& name = device_.GetName();
        k2200::app_log().Logf(0, "%s initilizing logger", name.c_str());
        try {
            auto logger = std::make_unique<k2200::Logger>();
            logger->Open(dataLogPath_, settings_.lines, settings_.files, true, "T");
            // Taken over only after Open has returned, so a logger that failed to open is not
            // written to.
            dataLog_ = std::move(logger);
        } catch (...) {
            // No data log; the reading itself is kept.
        }
        k2200::app_log().Logf(0, "%s logger initialized", name.c_str());
    }
    if (dataLog_) dataLog_->Write(answer);
}
