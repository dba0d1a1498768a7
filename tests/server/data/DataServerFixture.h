#pragma once
// A data server in a temporary root over the committed engine script
// tests/data/server/script.k58 (one measurement of each published class and
// one other, the writer's output of DemoScriptBytes), against the simulated
// engine; the service and OPC logs are open in the root's data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "server/data/DataServer.h"
#include "server/host/ServiceLog.h"
#include "tests/peers/SimulatedEngineLink.h"
#include "tests/server/data/MeasFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitBound.h"
#include "tests/support/TestData.h"

namespace servertest {

class DataServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "Data");
        k2200::service::ServiceLog::Instance().Open(dir.File("Data/Pellion.log"), dir.File("Data/opc.log"));
        std::filesystem::copy_file(testsupport::TestDataPath("server/script.k58"), dir.File("Data/script.k58"));
    }
    void TearDown() override {
        server.reset();
        k2200::service::ServiceLog::Instance().Close();
    }
    // The root's files and the simulated engine's ports.
    k2200::service::CK58DataServer::Options BaseOptions() {
        k2200::service::CK58DataServer::Options o;
        o.dataFolder = dir.File("Data");
        o.limitsFile = dir.File("Data/limits.json");
        o.opcNamesFile = dir.File("Data/opcnames.json");
        o.vexelFile = dir.File("Data/script.vexel");
        o.link.commandPort = engine.CommandPort();
        o.link.dataPort = engine.DataPort();
        o.link.timeoutMs = uint32_t(testsupport::WaitBoundMs()); // an answer comes: only a hung engine meets it
        return o;
    }
    void MakeWith(k2200::service::CK58DataServer::Options o,
                  const std::function<void(k2200::service::CK58DataServer::Options&)>& adjust) {
        if (adjust) adjust(o);
        server = std::make_unique<k2200::service::CK58DataServer>(std::move(o));
    }

    // The name of the measurement of an id, empty when there is none.
    std::string Name(int32_t id) {
        std::map<std::string, k2200::service::CK58ServerMeas*> all;
        server->CopyMeasList(all);
        for (const auto& [name, meas] : all)
            if (meas->GetId() == uint32_t(id)) return name;
        return {};
    }

    testsupport::TempDir dir;
    testpeers::SimulatedEngineLink engine;
    std::unique_ptr<k2200::service::CK58DataServer> server;
};

} // namespace servertest
