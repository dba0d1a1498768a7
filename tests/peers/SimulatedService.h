#pragma once
// The unit's service as the engine's servers see it: a client on 127.0.0.1
// that frames requests itself (sign, little-endian fields, XOR byte), reads
// answers and checks payloads with zlib's crc32, and reads the stored-reading
// records of a CMD_SEND payload with its own reader. It shares no code with
// the engine's protocol.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testpeers {

class SimulatedService {
public:
    using Header = std::array<uint8_t, 32>;
    struct Answer {
        Header header{};
        std::vector<uint8_t> payload;
        uint8_t command = 0, code = 0xFF;
        int32_t r1 = 0, r2 = 0, r3 = 0;
        bool signOk = false, xorOk = false, crcOk = true;
    };

    // Connects to 127.0.0.1:port; throws std::runtime_error when it cannot.
    explicit SimulatedService(uint16_t port);
    ~SimulatedService();
    SimulatedService(const SimulatedService&) = delete;
    SimulatedService& operator=(const SimulatedService&) = delete;

    // A request header as the service builds it.
    static Header MakeHeader(uint8_t command, int32_t a = 0, int32_t b = 0, int32_t c = 0);
    static void SetXor(Header& h);
    // Whether the command's answer carries a payload of R1 bytes.
    static bool HasPayload(uint8_t command);

    // Sends the request (and the ids after it) and reads the whole answer;
    // false when the connection ended first.
    bool Request(Answer& out, uint8_t command, int32_t a = 0, int32_t b = 0, int32_t c = 0,
                 const std::vector<uint32_t>& ids = {});
    bool SendRaw(const void* data, size_t length);
    bool ReadAnswer(Answer& out, bool withPayload);
    // True when the engine closed the connection within ms.
    bool WaitClosed(int ms);
    void Close();
    int Handle() const { return fd_; }

private:
    bool ReadExactly(uint8_t* data, size_t length);
    int fd_ = -1;
};

// One stored reading as the service reads it from a CMD_SEND payload.
struct ServiceReading {
    std::string name;
    std::array<uint8_t, 131> header{};
    uint32_t itemId = 0;
    uint32_t status = 0;
    uint32_t avgCount = 0;
    int64_t startTime = 0;
    std::vector<uint8_t> payload;
};
// Splits a payload into its records; false at the first inconsistent one.
bool ReadServiceReadings(const std::vector<uint8_t>& bytes, std::vector<ServiceReading>& out);

} // namespace testpeers
