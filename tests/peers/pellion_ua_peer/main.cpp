// The service's data server with its OPC UA side, in a temporary root against
// the simulated engine, for black-box client tests. The engine script (one
// measurement of each published class and one other), the Vexel tree, limits
// and names files come from the fixture folder. The first
// measurement's reading changes every 200 ms; a status variable
// "K5800_CARD1_temperature" exists until "remove" is read on stdin.
// Prints "port N", "meas <name of the first measurement>", then "speed <id>
// <hz>" for each SPEED request the engine receives. Runs until SIGTERM/SIGINT.
//
//   pellion_ua_peer <fixture folder> [--user NAME:PASSWORD]... [--allow-transfer]
#include <crypt.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "server/data/DataServer.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaLogins.h"
#include "tests/peers/SimulatedEngineLink.h"
#include "tests/server/data/MeasFixtures.h"

using namespace k2200::service;
using testpeers::SimulatedEngineLink;

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

std::atomic<bool> g_remove{false};

class DemoStatus : public UnitStatusModel {
public:
    explicit DemoStatus(StatusVariables& v) : vars_(v) {
        vars_.Add("K5800_CARD1", "temperature", StatusVariables::Type::Double);
    }
    void Refresh() override {
        if (g_remove.load() && !removed_) {
            vars_.Remove("K5800_CARD1", "temperature");
            removed_ = true;
        }
        if (!removed_) vars_.Write("K5800_CARD1", "temperature", 40.5, UaStatus::Good, LocalNow());
    }
    void EngineAway() override {}
    std::vector<uint8_t> Record() override { return {}; }

private:
    StatusVariables& vars_;
    bool removed_ = false;
};

std::string hash_of(const std::string& password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    if (!::crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt)) return {};
    crypt_data data{};
    const char* hash = ::crypt_r(password.c_str(), salt, &data);
    return hash ? hash : "";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pellion_ua_peer <fixture folder> [--user NAME:PASSWORD]... [--allow-transfer]\n");
        return 2;
    }
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
    const std::string fixtures = argv[1];
    // In the run's temporary folder (TMPDIR), removed at the end.
    std::string pattern = (std::filesystem::temp_directory_path() / "pellion-ua-peer-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 3;
    const std::filesystem::path root = pattern;
    const std::filesystem::path data = root / "Data";
    std::filesystem::create_directories(data);
    ServiceLog::Instance().Open((data / "Pellion.log").string(), (data / "K5816_OPC.log").string());

    std::string users;
    bool allowTransfer = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--user" && i + 1 < argc) {
            const std::string pair = argv[++i];
            const size_t colon = pair.find(':');
            if (colon != std::string::npos) users += pair.substr(0, colon) + ":" + hash_of(pair.substr(colon + 1)) + "\n";
        } else if (arg == "--allow-transfer") {
            allowTransfer = true;
        }
    }
    const std::string usersFile = (data / "Pellion.users").string();
    {
        std::ofstream(usersFile, std::ios::binary) << users;
        ::chmod(usersFile.c_str(), 0600);
    }

    for (const char* f : {"script.k58", "script.vexel", "limits.json", "opcnames.json"})
        std::filesystem::copy_file(std::filesystem::path(fixtures) / f, data / f);

    SimulatedEngineLink engine;
    SimulatedEngineLink::VexelValues vexel;
    vexel.speedHz = 24.5;
    vexel.velocity = 3.25;
    vexel.semaphore = 1;
    std::vector<uint8_t> frames = SimulatedEngineLink::VexelCopiedFrame(9, vexel);
    const std::vector<uint8_t> machine = SimulatedEngineLink::VexelCopiedFrame(7, vexel);
    frames.insert(frames.end(), machine.begin(), machine.end());
    engine.SetPayload(14, frames);
    const std::string advice = "all well";
    engine.SetPayload(15, std::vector<uint8_t>(advice.begin(), advice.end()));

    CK58DataServer::Options o;
    o.dataFolder = data.string();
    o.limitsFile = (data / "limits.json").string();
    o.opcNamesFile = (data / "opcnames.json").string();
    o.vexelFile = (data / "script.vexel").string();
    o.link.commandPort = engine.CommandPort();
    o.link.dataPort = engine.DataPort();
    o.link.timeoutMs = 2000;
    o.statusMaker = [](StatusVariables& v) { return std::make_unique<DemoStatus>(v); };
    CK58DataServer::Options::Ua ua;
    ua.host.port = 0;
    ua.host.updateRateMs = 100;
    ua.host.allowTransfer = allowTransfer;
    ua.host.logins = LoadUaLogins(usersFile);
    ua.logSpeed = true;
    o.ua = ua;
    auto server = std::make_unique<CK58DataServer>(std::move(o));

    std::string first;
    {
        std::map<std::string, CK58ServerMeas*> all;
        server->CopyMeasList(all);
        for (const auto& [name, meas] : all)
            if (meas->GetId() == 1) first = name;
    }
    while (!g_stop && server->Host()->Port() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::printf("port %u\nmeas %s\n", unsigned(server->Host()->Port()), first.c_str());
    std::fflush(stdout);

    size_t seenRequests = 0;
    for (int step = 0; !g_stop; ++step) {
        const double value = 1.0 + step % 50;
        std::vector<uint8_t> payload(8);
        std::memcpy(payload.data(), &value, 8);
        engine.SetActual(1, SimulatedEngineLink::ActualBlock(first, 0, servertest::CellBlock(k2200::DataType::Wideband), payload));
        server->RefreshStatus();
        const auto requests = engine.Requests();
        for (; seenRequests < requests.size(); ++seenRequests) {
            const auto& r = requests[seenRequests];
            if (r.command != 12) continue;
            float hz;
            std::memcpy(&hz, &r.p2, 4);
            std::printf("speed %d %g\n", r.p1, double(hz));
            std::fflush(stdout);
        }
        pollfd in{0, POLLIN, 0};
        if (::poll(&in, 1, 0) > 0) {
            char line[64] = {};
            const ssize_t n = ::read(0, line, sizeof line - 1);
            if (n > 0 && std::strncmp(line, "remove", 6) == 0) g_remove = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    server.reset();
    ServiceLog::Instance().Close();
    std::error_code error;
    std::filesystem::remove_all(root, error);
    return 0;
}
