/*
 * Runs UaHost with its real threads and sockets and checks its timing rules, start and stop, log
 * lines and what wakes its loops. Port 0 lets the system choose a free port, so tests that need
 * the server wait until Port() is nonzero. Several tests set periods of an hour, so whatever
 * happens within the test must come from a wake-up and not from the timer. Tests that open the
 * shared ServiceLog close it only after the host has left its scope, so the log also covers the
 * shutdown.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "opcua/UaServer.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaHost.h"
#include "tests/opcua/UaTestClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;

TEST(UaHost, IterationPeriodAndIntervalsFollowTheUpdateRate) {
    struct Case {
        // The period follows the rate but not below 50 ms, and the minimum interval is the period
        // capped at 100 ms: 500 gives 500 and 100, 99 gives 99 for both, 20 gives 50 for both.
        int32_t rate, period;
        double minimum;
    } cases[] = {{500, 500, 100}, {100, 100, 100}, {99, 99, 99}, {60, 60, 60}, {50, 50, 50}, {20, 50, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(UaIterationPeriodMs(c.rate), c.period) << c.rate;
        EXPECT_EQ(UaMinimumIntervalMs(c.rate), c.minimum) << c.rate;
    }
}

TEST(UaHost, ThreadsRunUntilStoppedAndLogTheirSteps) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    // The callbacks run on a host thread while the test thread reads the counters, hence atomics.
    // They are declared before the host, which captures them by reference, so they outlive it.
    std::atomic<int> cycles{0}, between{0};
    {
        UaHost::Options o;
        o.port = 0;
        o.updateRateMs = 50;
        o.updateCycle = [&] { ++cycles; };
        o.betweenCycles = [&] { ++between; };
        UaHost host(o);
        host.Start();
        ASSERT_TRUE(testsupport::Eventually([&] { return host.Port() != 0 && cycles.load() >= 3; }));
        EXPECT_GT(between.load(), 0);
        host.Stop();
        EXPECT_EQ(host.Port(), 0);
        // Taken after Stop() has returned, so a cycle that ran later would show up as a
        // difference.
        const int after = cycles.load();
        host.Stop(); // joins nothing
        EXPECT_EQ(cycles.load(), after);
    }
    ServiceLog::Instance().Close();
    const std::string log = testsupport::ReadFile(dir.File("opc.log"));
    // The number after "UA startup :" is 0 for a successful start. The behaviour isn't set in the
    // options, so its line shows the default.
    for (const char* line : {"UA Server started...", "UA startup :0", "UA Server iterate :50 ms",
                             "UA Update Dataloop running...", "UA Update Rate : 50 ms", "UA Behaviour : 1",
                             "UA Update Dataloop stopped...", "UA Server stopped...", "Stopping UA", "UA stopped"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The stack's own messages reach the OPC log through the level filter.
    EXPECT_NE(log.find("listening on 127.0.0.1:"), std::string::npos);
}

TEST(UaHost, AFailedStartIsLoggedAndTheThreadsStillStop) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    {
        UaHost::Options o;
        o.bindAddress = "192.0.2.1"; // not an address of this machine
        o.port = 0;
        UaHost host(o);
        host.Start();
        // Port() stays 0 when the start fails, so the log line is the only sign that the attempt
        // is over.
        ASSERT_TRUE(testsupport::Eventually([&] {
            return testsupport::ReadFile(dir.File("opc.log")).find("UA startup :") != std::string::npos;
        }));
        // No Stop() follows: leaving the scope has to end the threads, and the "UA Server
        // stopped..." line checked below shows that it did.
        EXPECT_EQ(host.Port(), 0);
    }
    ServiceLog::Instance().Close();
    const std::string log = testsupport::ReadFile(dir.File("opc.log"));
    EXPECT_EQ(log.find("UA startup :0"), std::string::npos);
    EXPECT_NE(log.find("UA Server stopped..."), std::string::npos);
}

namespace {

using namespace k2200;

// A host whose loop would pass only once an hour if it did not wait on its sockets.
UaHost::Options hour_period() {
    UaHost::Options o;
    o.port = 0;
    // Set separately from updateRateMs, which keeps its default here.
    o.iterationPeriodMs = 3'600'000;
    return o;
}

// Reads the server's current time.
opcua::StatusCode read_time(opcua::test::Harness& c) {
    const auto a = c.call(631, [](opcua::UaWriter& w) {
        // The reader on the other side goes by position, so the fields must keep this order.
        // i32(1) is the length of the array that follows, here one node.
        w.f64(0), w.u32(0), w.i32(1);
        w.nodeId(opcua::ns0(2258)), w.u32(13), w.nullString(), w.qualifiedName({});
    });
    // A reply that isn't a "MSG" carries no service result, so its transport error is returned and
    // the caller's comparison with Good fails.
    return a.type == "MSG" ? a.result() : a.error;
}

TEST(UaHost, RequestsAreAnsweredWhenTheyArriveNotAtTheNextPass) {
    UaHost host(hour_period());
    host.Start();
    ASSERT_TRUE(testsupport::Eventually([&] { return host.Port() != 0; }));
    opcua::test::Harness client(host.Port(), nullptr);
    client.connect();
    // The next timed pass is an hour away, so an answer can come only because the arriving request
    // woke the loop. The bound below allows two passes for each of 23 exchanges plus 2 to spare,
    // 48 in all, which a polling loop would soon exceed.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(read_time(client), opcua::Status::Good) << i;
    // Each request took a pass or two (the stack answers in the pass that read it).
    EXPECT_LE(host.Iterations(), 2u * (3 + 20) + 2);
    host.Stop(); // wakes the waiting loop at once
    EXPECT_FALSE(host.Running());
}

TEST(UaHost, PublishingKeepsItsIntervalWhileTheLoopWaits) {
    UaHost host(hour_period());
    {
        // Server() is used only under the host's lock. The block releases it before Start() and
        // before the wait for the port.
        std::lock_guard<std::recursive_mutex> hold(host.Lock());
        opcua::VariableAttributes spec;
        spec.id = opcua::NodeId(1, "Value");
        spec.browseName = {1, "Value"};
        spec.dataType = opcua::ns0(opcua::Id::Double);
        spec.value.hasValue = true;
        // The starting value differs from the 2.0 and 3.0 written later, so a first notification
        // carrying it can't be taken for one of them.
        spec.value.value = opcua::Variant::scalar(opcua::TypeId::Double, 1.0);
        ASSERT_EQ(host.Server().addVariable(spec), opcua::Status::Good);
    }
    host.Start();
    ASSERT_TRUE(testsupport::Eventually([&] { return host.Port() != 0; }));
    opcua::test::Harness client(host.Port(), nullptr);
    client.connect();
    const auto created = client.call(787, [](opcua::UaWriter& w) {
        // Asks for a publishing interval of 100 ms. The loop has to wake for it, although its own
        // period is an hour.
        w.f64(100), w.u32(300), w.u32(10), w.u32(0), w.boolean(true), w.byte(0);
    });
    ASSERT_EQ(created.result(), opcua::Status::Good);
    // The id the server assigned comes first in the reply and ties the monitored item below to
    // this subscription.
    const uint32_t sub = created.fields().u32();
    ASSERT_EQ(client.call(751, [&](opcua::UaWriter& w) {
        w.u32(sub), w.u32(2), w.i32(1);
        w.nodeId(opcua::NodeId(1, "Value")), w.u32(13), w.nullString(), w.qualifiedName({});
        w.u32(2), w.u32(7), w.f64(100), w.nodeId({}), w.byte(0), w.u32(1), w.boolean(true);
    }).result(), opcua::Status::Good);
    // Values written by another thread reach the client at the next publishing cycle.
    for (double v : {2.0, 3.0}) {
        {
            // Held just for the write and released before the test waits for a reply from the
            // server thread.
            std::lock_guard<std::recursive_mutex> hold(host.Lock());
            opcua::DataValue d;
            d.value = opcua::Variant::scalar(opcua::TypeId::Double, v);
            ASSERT_EQ(host.Server().writeValue(opcua::NodeId(1, "Value"), d), opcua::Status::Good);
        }
        bool seen = false;
        // A reply may hold no notification or still the earlier value, so the test keeps asking
        // until v arrives or the connection closes.
        while (!seen && !client.closed) {
            const auto got = client.send(client.msgBytes(client.request(826, [](opcua::UaWriter& w) { w.i32(0); })));
            ASSERT_EQ(got.size(), 1u);
            ASSERT_EQ(got[0].typeId(), 829u);
            // The fields have no names on the wire: those before the notification array must be
            // read in order, even though their values are dropped.
            opcua::UaReader r = got[0].fields();
            (void)r.u32(), (void)r.u32Array(), (void)r.boolean(), (void)r.u32(), (void)r.dateTime();
            const uint32_t notes = r.arrayLength();
            for (uint32_t i = 0; i < notes; ++i) {
                const opcua::ExtensionObject e = r.extensionObject();
                // Each notification is an array of its own. An entry is a handle, skipped here,
                // followed by the data value.
                opcua::UaReader body(e.body);
                const uint32_t n = body.arrayLength();
                for (uint32_t k = 0; k < n; ++k) {
                    (void)body.u32();
                    const opcua::DataValue d = body.dataValue();
                    seen = seen || std::get<double>(d.value.values.front()) == v;
                }
            }
        }
        // This fails only if the connection closed before v was seen.
        EXPECT_TRUE(seen) << v;
    }
    host.Stop();
}

} // namespace

// Between cycles the update thread sleeps: queued work wakes it, nothing polls.
TEST(UaHost, TheUpdateThreadSleepsUntilItsCycleOrQueuedWork) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    std::atomic<int> cycles{0}, between{0};
    {
        UaHost::Options o;
        o.port = 0;
        // The first cycle runs right after the start and the second is an hour off, so the count
        // stays at 1 for the rest of the test.
        o.updateRateMs = 3'600'000;
        o.updateCycle = [&] { ++cycles; };
        o.betweenCycles = [&] { ++between; };
        UaHost host(o);
        host.Start();
        ASSERT_TRUE(testsupport::Eventually([&] { return cycles.load() == 1; }));
        // Both counts are read after the first cycle. The thread may still be settling then, so
        // one further wake-up is tolerated below.
        const int before = between.load();
        const uint64_t wakeUps = host.UpdateWakeUps();
        // While the cycle is an hour away the thread does not wake by itself.
        EXPECT_TRUE(testsupport::HoldsThroughout([&] { return host.UpdateWakeUps() - wakeUps <= 1u; },
                                                 std::chrono::milliseconds(300)));
        // Queued work must run betweenCycles without running updateCycle, so the cycle count is
        // checked again afterwards.
        host.WakeUpdate();
        ASSERT_TRUE(testsupport::Eventually([&] { return between.load() > before; }));
        EXPECT_EQ(cycles.load(), 1) << "work between cycles does not bring the next cycle forward";
        // Has to cut short a wait of nearly an hour, or the test would hang here.
        host.Stop();
    }
    ServiceLog::Instance().Close();
}

// With no client the server thread has nothing to do until one connects: no
// pass at all, whatever the update period; with one, at most a pass an update
// period while nothing else is due.
TEST(UaHost, TheServerThreadPassesOnlyForWork) {
    struct Case {
        const char* what;
        int32_t updateRateMs;
        bool client;
        // At a period of 50 ms a polling loop would make about 8 passes in this time, well over
        // the limit of 1.
        uint64_t mostPasses; // in 400 ms
    } cases[] = {
        {"no client, the shortest period", 50, false, 1},
        {"no client, an hour's period", 3'600'000, false, 1},
        {"a client that asks nothing, an hour's period", 3'600'000, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UaHost::Options o;
        o.port = 0;
        o.updateRateMs = c.updateRateMs;
        UaHost host(o);
        host.Start();
        ASSERT_TRUE(testsupport::Eventually([&] { return host.Port() != 0; }));
        // Declared after the host and so destroyed before it, at the end of each round.
        std::unique_ptr<k2200::opcua::test::Harness> client;
        if (c.client) {
            client = std::make_unique<k2200::opcua::test::Harness>(host.Port(), nullptr);
            client->connect();
        }
        // Read after connect(), so the passes spent on the handshake don't count against the
        // limit.
        const uint64_t passes = host.Iterations();
        EXPECT_TRUE(testsupport::HoldsThroughout([&] { return host.Iterations() - passes <= c.mostPasses; },
                                                 std::chrono::milliseconds(400)));
        host.Stop(); // wakes it at once
        EXPECT_FALSE(host.Running());
    }
}
