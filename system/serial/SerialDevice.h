#pragma once
// One board's client of a COM port: it borrows the port from the reservation
// registry, sends one short ASCII command ending in ';', reads the board's
// answer (at most 15 characters, ending in ';'), classifies it and keeps a
// status. A communication error closes the port and hands it back, so that the
// next reservation opens it afresh; a board's refusal "ERR:4;" keeps it held.
//
// Used by one thread at a time (its board's thread).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "system/serial/SerialCom.h"

namespace utils {

class ReservationRegistry;

class SerialDevice {
public:
    static constexpr size_t kMaxAnswer = 15;
    enum Status : int32_t { kNotUsed = 0, kOk = 1, kConnectionError = 2, kUnexpectedAnswer = 3 };

    // Uses the global registry, or the one given (tests).
    explicit SerialDevice(ReservationRegistry* registry = nullptr);
    // A held open port goes back to the registry without being closed.
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Name "<boardName> (COM<port>)"; keeps the settings.
    void SetName(const std::string& boardName, const SerialPortSettings& settings);
    const std::string& GetName() const { return name_; }
    const SerialPortSettings& GetSettings() const { return settings_; }

    // Borrows the port; false (status 2) when none is lent. Called while no
    // port is held.
    bool Reserve(bool log, bool logErrors, bool pauseAfterOpen);
    // Hands a held open port back without closing it.
    void Release(bool log);
    bool HoldsPort() const { return port_ != nullptr; }

    // One exchange; true when an answer ending in ';' was read.
    bool SendCommand(const char* command, size_t length, bool log);
    // One exchange that must be answered exactly "ACK;".
    bool SendAckExact(const char* command, size_t length, bool logUnexpected, bool logExchange, bool acceptErr1);
    // As SendAckExact; with prefixOnly any answer beginning "ACK" acknowledges.
    bool SendAck(bool prefixOnly, const char* command, size_t length, bool logUnexpected, bool logExchange,
                 bool acceptErr1);
    // Classifies an answer that is not an acknowledgement.
    void HandleUnexpectedAnswer(const char* command, bool log, bool acceptErr1);

    int32_t GetStatus() const { return status_; }
    int32_t GetAnswerCode() const { return answerCode_; }
    const char* GetAnswer() const { return answer_; }
    // "not used", "ok", "connection error", "unexpected answer <code>"; empty otherwise.
    std::string GetStatusText() const;

    // The code of an answer "ERR:<hex>..."; -1 when the answer has another
    // form or no hexadecimal number follows.
    static int32_t ParseErrorCode(const char* answer);

private:
    std::shared_ptr<ReservationRegistry> Registry() const;
    void ErrorPath(const char* operation, const std::string& command);
    void ReturnPort(bool close);

    ReservationRegistry* registry_;
    // The registry that lent port_, held until the port goes back to it: the
    // global one may be let go meanwhile.
    std::shared_ptr<ReservationRegistry> lender_;
    SerialCom* port_ = nullptr;
    std::string name_;
    SerialPortSettings settings_;
    char answer_[kMaxAnswer + 1] = {};
    bool verbose_ = false;
    int32_t status_ = kNotUsed;
    int32_t answerCode_ = 0;
};

} // namespace utils
