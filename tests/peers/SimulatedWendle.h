#pragma once
// A Wendle wireless device on 127.0.0.1: a UDP responder that answers the
// discovery request and a TCP server that answers the commands and streams
// data packets with a rising counter until the scan is stopped. Its packets
// come from its own writer; faults are switched on per test.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testpeers {

struct WendleFaults {
    // Discovery answers.
    std::atomic<bool> wrongKey{false};
    std::atomic<bool> wrongCode{false};
    std::atomic<bool> shortDatagram{false};
    std::atomic<bool> longDatagram{false};
    std::atomic<bool> emptyDatagram{false};  // sent before the real answer
    std::atomic<bool> spoofedAddress{false};
    std::atomic<bool> silent{false};         // no discovery answer at all
    std::atomic<uint32_t> channelCount{0};   // 0: the configured count
    // TCP answers.
    std::atomic<bool> answerWrongKey{false};
    std::atomic<bool> answerWrongCode{false};
    std::atomic<bool> shortHeader{false};    // half a header, then silence
    std::atomic<uint32_t> hugeLength{0};     // a payload length announced but not sent
    std::atomic<uint32_t> doneExtraPayload{0};  // bytes behind CMD_CONFIGURATION_DONE
    // Data packets.
    std::atomic<bool> nanSamples{false};
    std::atomic<int64_t> stallAfter{-1};     // packets sent before the stream stalls
};

class SimulatedWendle {
public:
    struct Config {
        uint32_t commandKey = 0x57E1D001u;
        uint32_t jsonKey = 0x57E1D002u;
        uint32_t serial = 4711;
        uint32_t channelCount = 3;
        float factors[6] = {1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 6000.0f};
        uint32_t firmware = 2015;
        float relativeCap = 87.5f;
        uint32_t batteryParameter = 6;
        uint32_t getConfigParameter = 0;
        std::string configAnswer = "{\"Device\": [{\"WiFiPowerSaving_rw\": true, \"MonitorState_rw\": 0}]}";
    };

    // Keys unique to this process: the suites run in parallel on one loopback,
    // and a late discovery answer from another process's peer can reach a
    // socket that took over its port; with other keys it is refused.
    static Config ProcessConfig();

    explicit SimulatedWendle(Config config);
    ~SimulatedWendle();
    SimulatedWendle(const SimulatedWendle&) = delete;
    SimulatedWendle& operator=(const SimulatedWendle&) = delete;

    uint16_t UdpPort() const { return udpPort_; }
    uint16_t TcpPort() const { return tcpPort_; }
    WendleFaults& Faults() { return faults_; }
    const Config& GetConfig() const { return config_; }

    // The float the device sends for list entry e at sample time t, and its
    // digital input.
    static float Sample(uint32_t entry, uint64_t t);
    static float Digital(uint64_t t);

    // What the device was told (each under the simulator's lock).
    std::vector<uint32_t> Commands() const;
    std::vector<uint32_t> ChannelList() const;
    uint32_t ScanSamples() const;
    std::string JsonText() const;
    std::string Password() const;
    int DiscoveryRequests() const { return discoveryRequests_; }
    int Connections() const { return connections_; }
    // Closes the current TCP connection (a link failure seen by the source).
    void DropConnection();

private:
    void UdpLoop();
    void TcpLoop();
    void Serve(int fd);
    bool Stream(int fd, uint32_t samples);
    std::vector<uint8_t> DiscoveryAnswer() const;

    Config config_;
    WendleFaults faults_;
    int udp_ = -1;
    int listen_ = -1;
    uint16_t udpPort_ = 0;
    uint16_t tcpPort_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> drop_{false};
    std::atomic<int> discoveryRequests_{0};
    std::atomic<int> connections_{0};
    mutable std::mutex lock_;
    std::vector<uint32_t> commands_;
    std::vector<uint32_t> channelList_;
    uint32_t scanSamples_ = 0;
    std::string jsonText_;
    std::string password_;
    std::thread udpThread_;
    std::thread tcpThread_;
};

} // namespace testpeers
