#pragma once
// The small serial boards at the far end of a pseudo-terminal (linked as
// "<folder>/com<port>"), each parsing the command protocol with its own code:
// a command is ASCII ending in ';', the answer one ASCII text ending in ';'.
// Faults on demand, for every command or one beginning with a given text:
// silence, "ERR:4;", "ERR:1;", fifteen bytes without ';', garbage.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace serialtest {
class PtyPeer;
}

namespace testpeers {

enum class SerialFault { None, Silence, Err4, Err1, NoTerminator, Garbage };

class SimulatedSerialBoard {
public:
    virtual ~SimulatedSerialBoard();
    SimulatedSerialBoard(const SimulatedSerialBoard&) = delete;
    SimulatedSerialBoard& operator=(const SimulatedSerialBoard&) = delete;

    // The fault for commands beginning with prefix ("" = every command), for
    // the next `times` of them (-1: until cleared).
    void InjectFault(const std::string& prefix, SerialFault fault, int times = -1);
    void ClearFaults();
    // Every command received, without its ';'.
    std::vector<std::string> Commands() const;
    void ClearCommands();

protected:
    SimulatedSerialBoard() = default;
    // Derived boards open the line at the end of their constructor and close
    // it first in their destructor, so the answering thread never sees half an object.
    void OpenLine(const std::filesystem::path& folder, int port);
    void CloseLine();
    // The board's answer to a well-framed command.
    virtual std::string Handle(const std::string& command) = 0;

    mutable std::mutex mutex_;

private:
    struct Fault {
        std::string prefix;
        SerialFault fault;
        int times;
    };
    std::string Respond(const std::string& command);

    std::vector<Fault> faults_;
    std::vector<std::string> commands_;
    std::unique_ptr<serialtest::PtyPeer> line_;
};

// "INIT;", "MPX:<code>,<complement>;" (hexadecimal, the complement's low
// byte), "ICP:<c>,<0|1>;" and "ACDC:<c>,<0|1>;" (c 0-3) are answered
// "ACK;"; a wrong complement or out-of-range value "ERR:3;"; an unknown
// command "ERR:2;"; anything before "INIT;" "ERR:5;".
class SimulatedMultiplexer : public SimulatedSerialBoard {
public:
    SimulatedMultiplexer(const std::filesystem::path& folder, int port);
    ~SimulatedMultiplexer() override;

    int Code() const;
    // The ICP supply and the AC coupling the board has set per channel (-1: never set).
    int Icp(int channel) const;
    int Acdc(int channel) const;

protected:
    std::string Handle(const std::string& command) override;

private:
    bool initialised_ = false;
    int code_ = -1;
    int icp_[4] = {-1, -1, -1, -1};
    int acdc_[4] = {-1, -1, -1, -1};
};

// "TEMP;" is answered "<id in hex>,<temperature with two decimals>;", or by
// the text set with SetAnswer.
class SimulatedTemperatureBoard : public SimulatedSerialBoard {
public:
    SimulatedTemperatureBoard(const std::filesystem::path& folder, int port);
    ~SimulatedTemperatureBoard() override;

    void SetTemperature(double celsius);
    // Answers "TEMP;" with this text as it is (empty: back to the reading).
    void SetAnswer(const std::string& answer);

protected:
    std::string Handle(const std::string& command) override;

private:
    double celsius_ = 21.5;
    std::string answer_;
};

// The online unit's I/O board: "INIT;" and "RDY;" are answered "ACK;";
// "WDT:<hex>;" arms the watchdog ("ACK;"); "TBI;" is answered
// "BIN:<inputs>,<reset>;" (hexadecimal; the reset flag is reported once after
// PressReset); "LOP:<two hex digits>,<mA with four decimals>;" sets a loop
// current, "REL:<two hex digits>,<0|1>;" switches a relay (released at 0,
// energised at 1); anything else "ERR:2;".
class SimulatedIoBoard : public SimulatedSerialBoard {
public:
    SimulatedIoBoard(const std::filesystem::path& folder, int port);
    ~SimulatedIoBoard() override;

    void SetInputs(uint32_t word);
    void PressReset();
    // The last watchdog value set (-1: never).
    long Watchdog() const;
    // The current last set on a loop (-1 when never set).
    double LoopCurrent(int loop) const;
    // The state last switched on a relay: 1 energised, 0 released, -1 never.
    int Relay(int relay) const;

protected:
    std::string Handle(const std::string& command) override;

private:
    uint32_t inputs_ = 0;
    bool reset_ = false;
    long watchdog_ = -1;
    double loops_[256];
    int relays_[256];
};

// The reset board: "WDT:<four hex digits>;" sets the watchdog ("ACK;"),
// "RDY;" is answered "ACK;" or the text set with SetReadyAnswer,
// "RST:<decimal address>,<hex hold ms>;" holds a board in reset ("ACK;");
// a malformed value "ERR:3;", anything else "ERR:2;".
class SimulatedResetBoard : public SimulatedSerialBoard {
public:
    struct ResetRequest {
        int address;
        int holdMs;
    };

    SimulatedResetBoard(const std::filesystem::path& folder, int port);
    ~SimulatedResetBoard() override;

    void SetReadyAnswer(const std::string& answer);
    // Called with the address at each reset, before the board answers: what
    // the power cycle does to the measurement board held in reset (null: nothing).
    void OnReset(std::function<void(int address)> cycled);
    // The last watchdog value set (-1: never).
    long Watchdog() const;
    std::vector<ResetRequest> Resets() const;

protected:
    std::string Handle(const std::string& command) override;

private:
    std::function<void(int address)> cycled_;
    std::string readyAnswer_ = "ACK;";
    long watchdog_ = -1;
    std::vector<ResetRequest> resets_;
};

} // namespace testpeers
