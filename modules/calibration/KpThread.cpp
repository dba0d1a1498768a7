/*
 * Answers the bench's text commands: Run gathers bytes up to a ';', passes one command to Execute
 * and writes the reply back. Execute drives the engine and keeps its own configuration and values,
 * which GetValues brings up to date, so a later query can tell whether something changed. The free
 * functions build and split the message texts and set up the port.
 */
#include "modules/calibration/KpThread.h"

#include <charconv>

#include "core/log/Logger.h"
#include "engine/comm/CommDevFtdi.h"
#include "settings/instrument/Instrument.h"

namespace calibration {

void AppendBenchNumber(std::string& out, double value) {
    char buffer[32];
    // to_chars ignores the locale, so the decimal sign is a '.' everywhere, and it writes no
    // terminating zero, hence the append up to result.ptr. Six digits fit easily: -1.23457e-308
    // takes 13 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

std::string BuildReply(char status, std::string_view payload) {
    std::string reply(1, status);
    if (!payload.empty()) {
        reply += ':';
        reply += payload;
    }
    reply += ';';
    return reply;
}

// "s:abc;" gives "abc"; without a ';' the rest of the text is taken.
std::string SplitSetCommand(std::string_view command) {
    const size_t colon = command.find(':');
    if (colon == std::string_view::npos) return {};
    const size_t end = command.find(';', colon + 1);
    return std::string(command.substr(colon + 1, end == std::string_view::npos ? std::string_view::npos
                                                                               : end - colon - 1));
}

void WriteValueList(std::string& out, const std::vector<double>& list) {
    out += std::to_string(list.size());
    out += ' ';
    for (double value : list) {
        AppendBenchNumber(out, value);
        out += ' ';
    }
}

// Empty lists still give the text "0 0 ", so the payload is not empty.
std::string FormatKpValues(const KpValues& values) {
    std::string out;
    WriteValueList(out, values.levels);
    WriteValueList(out, values.frequencies);
    return out;
}

KpThread::KpThread(CommDev* device, KpEngineControl* engine, std::function<std::string()> instrumentName)
    : CommThreadStreamed<char>(device), engine_(engine), instrumentName_(std::move(instrumentName)) {
    if (!instrumentName_) instrumentName_ = [] { return Instrument::Global().GetName(); };
}

// The thread has to end before the members go, because Run and Execute use them.
KpThread::~KpThread() {
    Stop();
    Join();
}

void KpThread::Run() {
    k2200::Logger& log = k2200::app_log();
    log.Log(0, "KpThread: begin");
    while (IsOk() && ShouldRun()) {
        ReceiveUntil(';');
        log.Log(0, "KpThread: packet received");
        const size_t end = text.find(';');
        // A read time-out can end ReceiveUntil in mid-command; the part received stays in text and
        // the next round adds to it.
        if (end == std::string::npos) {
            if (text.size() > kMaxPending) {
                log.Logf(0, "KpThread: %zu bytes without ';' dropped", text.size());
                text.clear();
            }
            continue;
        }
        const std::string command = text.substr(0, end + 1);
        text.erase(0, end + 1);
        log.Logf(0, "KpThread: packet dequed %s", command.c_str());
        const std::string reply = Execute(command);
        // Execute returns nothing when it has already written its reply itself.
        if (reply.empty()) continue;
        log.Logf(0, "KpThread: packet sent %s\n", reply.c_str());
        WriteString(reply);
    }
    log.Log(0, "KpThread: end");
}

void KpThread::ReceiveUntil(char end) {
    // One byte at a time, so a command is complete as soon as its ';' is here;
    // the device's read time-out bounds how long a stop request waits.
    for (;;) {
        uint32_t count = 0;
        if (!ReadSome(receive.data(), 1, count) || count != 1) return;
        text += receive[0];
        if (receive[0] == end) return;
        // Hands an overlong run back to Run, which drops it; otherwise this loop would keep
        // reading and text would grow.
        if (text.size() > kMaxPending) return;
    }
}

std::string KpThread::Execute(const std::string& command) {
    const char letter = command.empty() ? '\0' : command.front();
    switch (letter) {
    case 'X':
        if (!engine_->IsRunning()) engine_->Start();
        return BuildReply('1', {});
    // Run tests the stop request only at the top of its loop, so this reply is still passed to
    // WriteString.
    case 'x':
        engine_->Stop();
        Stop();
        return BuildReply('1', {});
    case 'g': {
        bool configChanged = false, valuesNew = false;
        engine_->GetValues(config_, values_, configChanged, valuesNew);
        // The '0' is written before the error is set, as Run's loop goes on only while IsOk holds.
        // The empty return keeps Run from sending a second reply.
        if (configChanged) {
            // Another party set the engine up: this bench's view is stale.
            const std::string reply = BuildReply('0', {});
            k2200::app_log().Logf(0, "KpThread: packet sent %s\n", reply.c_str());
            WriteString(reply);
            SetError("Unexpected cfg");
            return {};
        }
        if (!engine_->IsRunning()) return BuildReply('0', {});
        return BuildReply('1', valuesNew ? FormatKpValues(values_) : std::string());
    }
    case 'n': return BuildReply('1', instrumentName_());
    case 's':
        // Parsed into the same copy that 'g' hands to GetValues, so that query compares against
        // what the bench itself sent.
        k2200::ParseConfigMessage(SplitSetCommand(command), config_);
        engine_->SetConfig(config_);
        return BuildReply('1', {});
    case 'v': return BuildReply('1', "3");
    default: return BuildReply('?', {});
    }
}

void OpenBenchPort(CommDevFtdi& device, CommThread& sink, const k2200::KpConnection& connection,
                   uint32_t readMs, uint32_t writeMs) {
    if (!device.Open(connection.descriptor)) return sink.SetError("Error open");
    if (!device.SetTimeouts(readMs, writeMs)) return sink.SetError("Error set timeouts");
    if (!device.SetDataCharacteristics(8, 0, 0)) return sink.SetError("Error set data characteristics");
    if (!device.SetBaudRate(connection.baud)) return sink.SetError("Error set baud rate");
}

} // namespace calibration
