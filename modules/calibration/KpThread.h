#pragma once
// The calibration bench's command link. The bench sends short ASCII commands
// ended by ';' (a letter, then for 's' a ':' and a configuration text); the
// instrument answers each with a status character ('1', '0' or '?'), an
// optional ':' and payload, and ';'. One command at a time, request and reply.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/comm/CommThread.h"
#include "modules/calibration/KpValues.h"
#include "settings/store/KpConfig.h"

class CommDevFtdi;

namespace calibration {

// What the link needs of the bench's measuring engine.
class KpEngineControl {
public:
    virtual ~KpEngineControl() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // Takes the configuration when its stamp is new.
    virtual void SetConfig(const k2200::KpConfig& config) = 0;
    // Brings the caller's copies up to date: configChanged when the engine's
    // configuration carries another stamp, valuesNew when other values were
    // published since the caller's copy.
    virtual void GetValues(k2200::KpConfig& config, KpValues& values, bool& configChanged, bool& valuesNew) = 0;
};

// "<status>;" or "<status>:<payload>;".
std::string BuildReply(char status, std::string_view payload);
// The text after the first ':' up to the next ';'; empty without a ':'.
std::string SplitSetCommand(std::string_view command);
// The levels, then the frequencies: each list its count and a blank, then
// every value and a blank ("2 9.81 9.8123 2 159.2 159.15 ").
std::string FormatKpValues(const KpValues& values);
void WriteValueList(std::string& out, const std::vector<double>& list);
// General notation, six significant digits, as the bench and the report read them.
void AppendBenchNumber(std::string& out, double value);

class KpThread : public CommThreadStreamed<char> {
public:
    // Unterminated text kept while waiting for a command's ';': a longer run
    // without one is no command of the bench and is dropped (and logged).
    static constexpr size_t kMaxPending = kReceiveBytes;

    // Neither the device nor the engine is owned; the name answered to the
    // name command comes from instrumentName, by default the instrument's
    // (Instrument::GetName).
    KpThread(CommDev* device, KpEngineControl* engine, std::function<std::string()> instrumentName = {});
    ~KpThread() override;

    // One command (with its ';') to its reply; public for the tests.
    std::string Execute(const std::string& command);

protected:
    void Run() override;

private:
    void ReceiveUntil(char end);
    void SendReply(char status, std::string_view payload);

    KpEngineControl* engine_;
    std::function<std::string()> instrumentName_;
    k2200::KpConfig config_;
    KpValues values_;
};

// Opens the bench's converter by its description (or a terminal by its path)
// and sets it up; the first failing step's text goes to the sink's error.
void OpenBenchPort(CommDevFtdi& device, CommThread& sink, const k2200::KpConnection& connection,
                   uint32_t readMs, uint32_t writeMs);

} // namespace calibration
