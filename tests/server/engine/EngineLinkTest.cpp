/*
 * Drives an EngineLink against a simulated engine that answers over a command port and a data
 * port. A test first sets the peer's answers or a fault, then builds the link from the peer's
 * ports, calls it and compares the data, the error code and the requests or connections the peer
 * counted. The same link object is used again after a failure, so recovery is checked along with
 * the error. The last test has no peer at all.
 */
#include "server/engine/EngineLink.h"

#include <gtest/gtest.h>

#include <future>

#include "server/host/ServiceLog.h"
#include "tests/peers/SimulatedEngineLink.h"
#include "tests/support/Eventually.h"
#include "tests/support/WaitBound.h"

using namespace k2200::service;
using testpeers::SimulatedEngineLink;

namespace {

// The peer must exist first, since its ports are copied here. Options not set here keep their
// defaults.
EngineLink::Options options_for(const SimulatedEngineLink& peer, uint32_t timeoutMs = 2000) {
    EngineLink::Options o;
    o.commandPort = peer.CommandPort();
    o.dataPort = peer.DataPort();
    o.timeoutMs = timeoutMs;
    return o;
}

TEST(EngineLink, FetchesQueriesAndSavingsOverBothLinks) {
    SimulatedEngineLink peer;
    // The first argument is the command being answered: the payload under 6 comes back from
    // GetActual, the values 7 and 9 under 5 from GetQueueSize.
    peer.SetPayload(6, {1, 2, 3, 4, 5});
    peer.SetAnswerValue(5, 7, 9);
    peer.SetAnswerValue(9, 0);
    peer.SetAnswerValue(7, 5);
    EngineLink link(options_for(peer));
    std::vector<uint8_t> data;
    int error = -1;
    ASSERT_TRUE(link.GetActual(12, data, error));
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    // data still holds the five bytes of the fetch before, so finding it empty shows that the link
    // clears it.
    ASSERT_TRUE(link.GetQueuePacket(data, error)) << error;
    EXPECT_TRUE(data.empty()) << "length 0: success without a payload";
    int32_t a = 0, b = 0;
    ASSERT_TRUE(link.GetQueueSize(a, b, error));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 9);
    int state = -1;
    ASSERT_TRUE(link.GetAllReadingsState(state, error));
    EXPECT_EQ(state, 2);
    ASSERT_TRUE(link.GetButtonState(state, error));
    EXPECT_EQ(state, 0);
    ASSERT_TRUE(link.StartAllReadings(60, {3, 4}, error));
    ASSERT_TRUE(link.SaveOneReading({}, error));

    const auto requests = peer.Requests();
    // Each link begins with a PING.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].command, 0);
    // StartAllReadings and SaveOneReading were the last two calls, so their requests are the last
    // two. p2 counts the ids and the payload holds each as four bytes, lowest first: {3, 4} gives
    // 2 and eight bytes, an empty list 0 and none.
    const auto& start = requests[requests.size() - 2];
    EXPECT_EQ(start.port, peer.DataPort());
    EXPECT_EQ(start.command, 8);
    EXPECT_EQ(start.p1, 1);
    EXPECT_EQ(start.p2, 2);
    EXPECT_EQ(start.p3, 60);
    EXPECT_EQ(start.payload, (std::vector<uint8_t>{3, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(requests.back().p2, 0);
    EXPECT_TRUE(requests.back().payload.empty());
    // Looked up by its command, as its index depends on the PINGs sent before it.
    const auto send = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.command == 1; });
    ASSERT_NE(send, requests.end());
    EXPECT_EQ(send->port, peer.CommandPort());
    EXPECT_EQ(send->p1, 50'000'000);
}

TEST(EngineLink, FaultsGiveTheirCodes) {
    struct Case {
        SimulatedEngineLink::Fault fault;
        int expected;
        bool reconnects; // the links were closed
    } cases[] = {
        {SimulatedEngineLink::Fault::BadSign, kLinkSign, true},
        {SimulatedEngineLink::Fault::BadCheck, kLinkCheck, true},
        {SimulatedEngineLink::Fault::AnswerCode, kLinkAnswerCode, true},
        {SimulatedEngineLink::Fault::WrongCrc, kLinkCrc, false},
        {SimulatedEngineLink::Fault::HugeLength, kLinkTooLong, true},
        {SimulatedEngineLink::Fault::Close, kLinkReceive, true},
        {SimulatedEngineLink::Fault::Stall, kLinkTimeout, true},
    };
    for (const auto& c : cases) {
        SimulatedEngineLink peer;
        peer.SetPayload(6, {9, 9, 9});
        peer.SetFault(c.fault);
        // The short time-out matters for Stall, which has to wait it out to give kLinkTimeout.
        EngineLink link(options_for(peer, 300));
        std::vector<uint8_t> data{7, 7, 7};  // an earlier fetch's payload: never left for a failed one
        int error = -1;
        EXPECT_FALSE(link.GetActual(1, data, error));
        EXPECT_EQ(error, c.expected) << int(c.fault);
        EXPECT_TRUE(data.empty()) << int(c.fault);
        peer.SetFault(SimulatedEngineLink::Fault::None);
        // Counted after the failure, so a rise can only come from the retry having to connect
        // again. After a wrong CRC the retry must succeed on the connection it has.
        const int before = peer.Connections();
        EXPECT_TRUE(link.GetActual(1, data, error)) << int(c.fault) << " then " << error;
        EXPECT_EQ(peer.Connections() > before, c.reconnects) << int(c.fault);
    }
}

TEST(EngineLink, AnnouncedLengthAloneAllocatesNothingLarge) {
    // The engine announces its whole packet capacity and sends 10 bytes: the
    // buffer holds what came, not 50 MB (clearing it keeps what it took).
    SimulatedEngineLink peer;
    peer.SetPayload(6, std::vector<uint8_t>(10, 7));
    peer.SetFault(SimulatedEngineLink::Fault::ShortPayload);
    EngineLink link(options_for(peer));
    std::vector<uint8_t> data;
    int error = -1;
    EXPECT_FALSE(link.GetActual(1, data, error));
    EXPECT_EQ(error, kLinkReceive);
    EXPECT_TRUE(data.empty());
    // The vector began empty, so its capacity shows the most the failed fetch reserved: at most
    // 1,048,576 bytes.
    EXPECT_LE(data.capacity(), size_t(1) << 20);

    // A payload larger than the first piece still arrives whole.
    std::vector<uint8_t> large(3'000'000);
    // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 but byte 256
    // is 1793 mod 256 = 1, and misplaced pieces show.
    for (size_t i = 0; i < large.size(); ++i) large[i] = uint8_t(i * 7 + i / 251);
    peer.SetFault(SimulatedEngineLink::Fault::None);
    peer.SetPayload(6, large);
    ASSERT_TRUE(link.GetActual(1, data, error)) << error;
    EXPECT_EQ(data, large);
}

// While the watchdog finds the engine's heartbeat standing, the link asks it
// nothing: an exchange that waits on it ends (not at the link's time-out,
// here the suite's bound), later ones fail at once without a request, and
// once the mark is gone the engine is asked again.
TEST(EngineLink, AStalledEngineIsNotAsked) {
    SimulatedEngineLink peer;
    peer.SetPayload(6, {1, 2, 3});
    std::atomic<bool> stalled{false};
    // Twice the bound waited for below, so a call that ends within the bound was not ended by its
    // time-out.
    EngineLink::Options o = options_for(peer, testsupport::WaitBoundMs() * 2);
    // The link watches the flag through this pointer, so the flag is declared before the link and
    // outlives it.
    o.engineStalled = &stalled;
    EngineLink link(o);
    std::vector<uint8_t> data;
    int error = -1;
    // Opens the data link now, so the next request counted is the waiting fetch and not a PING.
    ASSERT_TRUE(link.GetActual(1, data, error)) << error;
    peer.SetFault(SimulatedEngineLink::Fault::Stall);
    const auto asked = [&peer] { return peer.Requests().size(); };
    const size_t before = asked();
    auto waiting = std::async(std::launch::async, [&link] {
        std::vector<uint8_t> out;
        int e = -1;
        const bool ok = link.GetActual(1, out, e);
        return std::make_pair(ok, e);
    });
    // The flag may only be raised once the request is out; earlier, the call could fail at its
    // start and the wait would go untested.
    ASSERT_TRUE(testsupport::Eventually([&] { return asked() > before; })) << "the request reached the engine";
    stalled = true;
    ASSERT_EQ(waiting.wait_for(testsupport::WaitBound()), std::future_status::ready);
    const auto [ok, waited] = waiting.get();
    EXPECT_FALSE(ok);
    EXPECT_EQ(waited, kLinkStalled);
    // Taken after the waiting call has ended. PINGs count as requests too, so even a new
    // connection's greeting would show.
    const size_t marked = asked();
    int32_t a = 0, b = 0;
    EXPECT_FALSE(link.GetQueueSize(a, b, error));
    EXPECT_EQ(error, kLinkStalled);
    EXPECT_FALSE(link.StartAllReadings(10, {1, 2}, error));
    EXPECT_EQ(error, kLinkStalled);
    EXPECT_EQ(asked(), marked) << "nothing asked of the stalled engine";
    stalled = false;
    peer.SetFault(SimulatedEngineLink::Fault::None);
    ASSERT_TRUE(link.GetActual(1, data, error)) << error;
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(EngineLink, NoEngineIsAConnectFailure) {
    // Relies on nothing listening on port 1 of the machine.
    EngineLink::Options o;
    o.commandPort = 1;
    o.dataPort = 1;
    EngineLink link(o);
    int error = -1;
    std::vector<uint8_t> data;
    EXPECT_FALSE(link.GetActual(1, data, error));
    EXPECT_EQ(error, kLinkConnect);
    EXPECT_FALSE(link.SaveOneReading({1}, error));
    EXPECT_EQ(error, kLinkConnect);
}

} // namespace
