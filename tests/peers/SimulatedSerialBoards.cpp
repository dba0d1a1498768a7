#include "tests/peers/SimulatedSerialBoards.h"

#include <cstdio>
#include <cstdlib>

#include "tests/system/serial/PtyPeer.h"

namespace testpeers {

namespace {

// A hexadecimal number of the whole text, lower or upper case.
bool hex_of(const std::string& text, int& value) {
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        value = value * 16 + digit;
    }
    return true;
}

// "<name>:<a>,<b>" split into its two fields.
bool two_fields(const std::string& command, const std::string& name, std::string& a, std::string& b) {
    if (command.compare(0, name.size() + 1, name + ":") != 0) return false;
    const std::string rest = command.substr(name.size() + 1);
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) return false;
    a = rest.substr(0, comma);
    b = rest.substr(comma + 1);
    return true;
}

} // namespace

SimulatedSerialBoard::~SimulatedSerialBoard() { CloseLine(); }

void SimulatedSerialBoard::OpenLine(const std::filesystem::path& folder, int port) {
    line_ = std::make_unique<serialtest::PtyPeer>(folder, port,
                                                  [this](const std::string& command) { return Respond(command); });
}

void SimulatedSerialBoard::CloseLine() { line_.reset(); }

void SimulatedSerialBoard::InjectFault(const std::string& prefix, SerialFault fault, int times) {
    std::lock_guard lock(mutex_);
    faults_.push_back({prefix, fault, times});
}

void SimulatedSerialBoard::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<std::string> SimulatedSerialBoard::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void SimulatedSerialBoard::ClearCommands() {
    std::lock_guard lock(mutex_);
    commands_.clear();
}

std::string SimulatedSerialBoard::Respond(const std::string& command) {
    SerialFault fault = SerialFault::None;
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            if (command.compare(0, it->prefix.size(), it->prefix) != 0 || it->times == 0) continue;
            fault = it->fault;
            if (it->times > 0 && --it->times == 0) faults_.erase(it);
            break;
        }
    }
    switch (fault) {
    case SerialFault::Silence: return {};
    case SerialFault::Err4: return "ERR:4;";
    case SerialFault::Err1: return "ERR:1;";
    case SerialFault::NoTerminator: return "0123456789ABCDE";
    case SerialFault::Garbage: return std::string("\xfe\x81#~?\x07;", 7);
    case SerialFault::None: break;
    }
    std::lock_guard lock(mutex_);
    return Handle(command);
}

SimulatedMultiplexer::SimulatedMultiplexer(const std::filesystem::path& folder, int port) { OpenLine(folder, port); }

SimulatedMultiplexer::~SimulatedMultiplexer() { CloseLine(); }

int SimulatedMultiplexer::Code() const {
    std::lock_guard lock(mutex_);
    return code_;
}

int SimulatedMultiplexer::Icp(int channel) const {
    std::lock_guard lock(mutex_);
    return icp_[channel];
}

int SimulatedMultiplexer::Acdc(int channel) const {
    std::lock_guard lock(mutex_);
    return acdc_[channel];
}

std::string SimulatedMultiplexer::Handle(const std::string& command) {
    if (command == "INIT") {
        initialised_ = true;
        return "ACK;";
    }
    if (!initialised_) return "ERR:5;";
    std::string a, b;
    if (two_fields(command, "MPX", a, b)) {
        int code, complement;
        if (!hex_of(a, code) || !hex_of(b, complement) || code > 0xff || complement != (~code & 0xff))
            return "ERR:3;";
        code_ = code;
        return "ACK;";
    }
    const bool icp = two_fields(command, "ICP", a, b);
    if (icp || two_fields(command, "ACDC", a, b)) {
        if (a.size() != 1 || a[0] < '0' || a[0] > '3' || (b != "0" && b != "1")) return "ERR:3;";
        (icp ? icp_ : acdc_)[a[0] - '0'] = b[0] - '0';
        return "ACK;";
    }
    return "ERR:2;";
}

SimulatedTemperatureBoard::SimulatedTemperatureBoard(const std::filesystem::path& folder, int port) {
    OpenLine(folder, port);
}

SimulatedTemperatureBoard::~SimulatedTemperatureBoard() { CloseLine(); }

void SimulatedTemperatureBoard::SetTemperature(double celsius) {
    std::lock_guard lock(mutex_);
    celsius_ = celsius;
}

void SimulatedTemperatureBoard::SetAnswer(const std::string& answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
}

std::string SimulatedTemperatureBoard::Handle(const std::string& command) {
    if (command != "TEMP") return "ERR:2;";
    if (!answer_.empty()) return answer_;
    char text[32];
    std::snprintf(text, sizeof text, "%x,%.2f;", 0x2a, celsius_);
    return text;
}

SimulatedIoBoard::SimulatedIoBoard(const std::filesystem::path& folder, int port) {
    for (double& current : loops_) current = -1.0;
    for (int& relay : relays_) relay = -1;
    OpenLine(folder, port);
}

SimulatedIoBoard::~SimulatedIoBoard() { CloseLine(); }

void SimulatedIoBoard::SetInputs(uint32_t word) {
    std::lock_guard lock(mutex_);
    inputs_ = word;
}

void SimulatedIoBoard::PressReset() {
    std::lock_guard lock(mutex_);
    reset_ = true;
}

long SimulatedIoBoard::Watchdog() const {
    std::lock_guard lock(mutex_);
    return watchdog_;
}

double SimulatedIoBoard::LoopCurrent(int loop) const {
    std::lock_guard lock(mutex_);
    return loop >= 0 && loop < 256 ? loops_[loop] : -1.0;
}

std::string SimulatedIoBoard::Handle(const std::string& command) {
    if (command == "INIT" || command == "RDY") return "ACK;";
    if (command.compare(0, 4, "WDT:") == 0) {
        int value = 0;
        if (!hex_of(command.substr(4), value)) return "ERR:3;";
        watchdog_ = value;
        return "ACK;";
    }
    if (command == "TBI") {
        char text[32];
        std::snprintf(text, sizeof text, "BIN:%x,%x;", inputs_, reset_ ? 1u : 0u);
        reset_ = false;
        return text;
    }
    std::string a, b;
    if (two_fields(command, "LOP", a, b)) {
        int loop = 0;
        char* end = nullptr;
        const double current = std::strtod(b.c_str(), &end);
        if (a.size() != 2 || !hex_of(a, loop) || end == b.c_str() || *end != '\0') return "ERR:3;";
        loops_[loop] = current;
        return "ACK;";
    }
    if (two_fields(command, "REL", a, b)) {
        int relay = 0;
        if (a.size() != 2 || !hex_of(a, relay) || (b != "0" && b != "1")) return "ERR:3;";
        relays_[relay] = b == "1" ? 1 : 0;
        return "ACK;";
    }
    return "ERR:2;";
}

int SimulatedIoBoard::Relay(int relay) const {
    std::lock_guard lock(mutex_);
    return relay >= 0 && relay < 256 ? relays_[relay] : -1;
}

SimulatedResetBoard::SimulatedResetBoard(const std::filesystem::path& folder, int port) { OpenLine(folder, port); }

SimulatedResetBoard::~SimulatedResetBoard() { CloseLine(); }

void SimulatedResetBoard::SetReadyAnswer(const std::string& answer) {
    std::lock_guard lock(mutex_);
    readyAnswer_ = answer;
}

void SimulatedResetBoard::OnReset(std::function<void(int address)> cycled) {
    std::lock_guard lock(mutex_);
    cycled_ = std::move(cycled);
}

long SimulatedResetBoard::Watchdog() const {
    std::lock_guard lock(mutex_);
    return watchdog_;
}

std::vector<SimulatedResetBoard::ResetRequest> SimulatedResetBoard::Resets() const {
    std::lock_guard lock(mutex_);
    return resets_;
}

std::string SimulatedResetBoard::Handle(const std::string& command) {
    if (command == "RDY") return readyAnswer_;
    if (command.compare(0, 4, "WDT:") == 0) {
        int value = 0;
        if (command.size() != 8 || !hex_of(command.substr(4), value)) return "ERR:3;";
        watchdog_ = value;
        return "ACK;";
    }
    std::string a, b;
    if (two_fields(command, "RST", a, b)) {
        char* end = nullptr;
        const long address = std::strtol(a.c_str(), &end, 10);
        int hold = 0;
        if (a.empty() || *end != '\0' || address < 0 || !hex_of(b, hold)) return "ERR:3;";
        resets_.push_back({static_cast<int>(address), hold});
        if (cycled_) cycled_(static_cast<int>(address));
        return "ACK;";
    }
    return "ERR:2;";
}

} // namespace testpeers
