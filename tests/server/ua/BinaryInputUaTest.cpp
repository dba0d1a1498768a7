// A binary input on its way from the engine to an OPC UA client: the engine's
// result value of an active input is the no-value mark, while the reading it
// answers the data server with carries the input's state byte, which the
// service publishes as the value (1 active, 0 idle) with a good status.
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "core/buffers/DataBuffer.h"
#include "core/records/MeasHeader.h"
#include "online/OnlineCell.h"
#include "online/OnlineInterface.h"
#include "online/io/OnlineBinaryDataProcessor.h"
#include "online/server/OnlineServerFn.h"
#include "opcua/UaServer.h"
#include "server/data/ServerMeas.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaPublisher.h"
#include "server/ua/UaStatusCodes.h"
#include "tests/online/OnlineBufferFixture.h"
#include "tests/server/ua/UaNodeProbe.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;

namespace {

TEST(BinaryInputToUa, TheStateByteIsPublishedNotTheNoValueMark) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    auto buffer = onlinetest::MakeBuffer(7, k2200::DataType::BinaryInput, 0);
    ASSERT_TRUE(buffer);
    k2200::OnlineBinaryDataProcessor input;
    int32_t code = 0;
    ASSERT_TRUE(input.Init(buffer.get(), code));
    k2200::OnlineInterface online("Set", false, false);
    input.Register(online, "Set");
    ASSERT_NE(input.Cell(), nullptr);

    CK58ServerMeas meas(buffer->Item(), MeasClassForType(int32_t(k2200::DataType::BinaryInput)), nullptr);
    k2200::opcua::Server server{k2200::opcua::ServerConfig{}};
    std::recursive_mutex lock;
    UaPublisher ua(server, lock, {});
    ua.CreateMeasNodes(meas);
    const std::string name = meas.GetName() + "-value";
    ASSERT_NE(servertest::FindUaNode(server, name), nullptr);

    const plat::FileTime t0 = 133'000'000'000'000'000;
    struct Step {
        uint32_t word;
        bool resultIsNoValue;
        double published;
    } steps[] = {{0x1, true, 1.0}, {0x0, false, 0.0}, {0x1, true, 1.0}};
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n);
        input.ProcessSample(s.word, t0 + 10'000'000LL * n++, 0);
        {
            std::lock_guard guard(buffer->Mutex());
            ASSERT_EQ(buffer->complexValues.size(), 1u);
            EXPECT_EQ(k2200::is_invalid_value(buffer->complexValues[0].first), s.resultIsNoValue);
        }
        // The engine's answer to the service's ACTUAL request for the input.
        std::vector<uint8_t> answer;
        ASSERT_TRUE(k2200::OnlineServerFn::AddToActualAnswer({{7u, input.Cell()}}, 7, answer));
        ASSERT_GT(answer.size(), 128u);
        size_t consumed = 0;
        ASSERT_TRUE(meas.SetEngineReading(answer.data() + 128, answer.size() - 128, consumed, false));
        ua.UpdateMeasNodes(meas);
        const k2200::opcua::DataValue v = servertest::ReadUaNode(server, name);
        EXPECT_EQ(v.status, UaStatus::Good);
        ASSERT_EQ(v.value.values.size(), 1u);
        EXPECT_EQ(std::get<double>(v.value.values[0]), s.published);
    }
    ServiceLog::Instance().Close();
}

} // namespace
