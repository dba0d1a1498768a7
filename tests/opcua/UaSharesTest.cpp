/*
 * Checks how places for sessions, subscriptions and monitored items are divided among peers, first
 * on ShareTable alone, then through a running server. The table test replays steps of taking and
 * giving back and asks after each what one more place would get. The server tests use several
 * Harness clients on one server, with "uid 1" and "uid 2" as peers, and exhaust the session, peer
 * and server limits in turn before freeing places again. The last test bounds the size of a single
 * answer.
 */
#include <gtest/gtest.h>

#include "opcua/UaServer.h"
#include "opcua/UaShares.h"
#include "tests/opcua/UaTestClient.h"

namespace k2200::opcua {
namespace {
namespace shares {

using test::Answer;
using test::Harness;
using Verdict = ShareTable::Verdict;

TEST(ShareTable, OnePeerNeverTakesEveryPlace) {
    struct Step {
        const char* share;
        int take; // > 0 takes, < 0 gives back, 0 only asks
        Verdict next; // what one more place for that share gets afterwards
    };
    // The steps of a case run in order on one table, so each verdict depends on all the steps
    // before it.
    struct Case {
        const char* what;
        uint32_t total, perShare;
        std::vector<Step> steps;
        // When set, a peer may hold at most half of what the others leave, rounded down. With 16
        // places a gets 8, b half of 8, c half of 4 and d half of 2; e is refused with one place
        // left, since half of 1 is 0. Once a returns its 8, the others hold 7 and e may take 9 / 2
        // = 4.
        bool halfOfFree = false;
    };
    // A named peer is also kept one below the total: with 4 places it stops at 3, whether its own
    // limit is 4 or 0. Giving back more than is held counts as giving back everything, so the
    // total cannot drop below what others hold.
    const Case cases[] = {
        {"a share fills, another gets the rest", 5, 3,
         {{"a", 3, Verdict::ShareFull}, {"b", 2, Verdict::TableFull}, {"c", 0, Verdict::TableFull},
          {"a", -1, Verdict::Granted}, {"c", 0, Verdict::Granted}}},
        {"a share as large as the table stays below it", 4, 4,
         {{"a", 3, Verdict::ShareFull}, {"b", 0, Verdict::Granted}}},
        {"no share of its own: still below the table", 4, 0,
         {{"a", 3, Verdict::ShareFull}, {"b", 1, Verdict::TableFull}}},
        {"an unknown peer has only the table's limit", 3, 1,
         {{"", 3, Verdict::TableFull}, {"", -5, Verdict::Granted}, {"a", 0, Verdict::Granted}}},
        {"giving back more than held", 3, 2, {{"a", 1, Verdict::Granted}, {"a", -4, Verdict::Granted},
                                              {"b", 2, Verdict::ShareFull}, {"a", 1, Verdict::TableFull}}},
        {"half of what the others leave free: each next peer still finds room", 16, 0,
         {{"a", 8, Verdict::ShareFull}, {"b", 4, Verdict::ShareFull}, {"c", 2, Verdict::ShareFull},
          {"d", 1, Verdict::ShareFull}, {"e", 0, Verdict::ShareFull}, {"a", -8, Verdict::Granted},
          {"e", 4, Verdict::ShareFull}},
         true},
        {"half of the free places below the peer's own share", 10, 6,
         {{"a", 5, Verdict::ShareFull}, {"b", 2, Verdict::ShareFull}, {"", 3, Verdict::TableFull}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShareTable t(c.total, c.perShare, c.halfOfFree);
        for (const Step& s : c.steps) {
            if (s.take > 0) {
                // check() reserves nothing. The whole batch has to be granted before take() books
                // it.
                ASSERT_EQ(t.check(s.share, uint32_t(s.take)), Verdict::Granted) << s.share;
                t.take(s.share, uint32_t(s.take));
            } else if (s.take < 0) {
                t.give(s.share, uint32_t(-s.take));
            }
            EXPECT_EQ(t.check(s.share), s.next) << s.share << " " << s.take;
        }
    }
}

constexpr uint32_t kRead = 631, kCreateSubscription = 787, kCreateItems = 751;
const NodeId kValue(1, "Value");

Answer create_session(Harness& c) {
    return c.call(461, [](UaWriter& w) {
        w.nullString(), w.nullString(), w.localizedText({}), w.u32(1), w.nullString(), w.nullString(), w.i32(-1);
        w.nullString(), w.nullString(), w.nullString(), w.i32(-1), w.i32(-1), w.f64(60000), w.u32(0);
    });
}

StatusCode read_value(Harness& c) {
    return c.call(kRead, [](UaWriter& w) {
        w.f64(0), w.u32(0), w.i32(1), w.nodeId(kValue), w.u32(13), w.nullString(), w.qualifiedName({});
    }).result();
}

Answer create_subscription(Harness& c) {
    return c.call(kCreateSubscription, [](UaWriter& w) {
        // Asks for 3000 intervals of 100 ms, a lifetime of 300 s, so that the subscription does
        // not lapse before the 60 s session does.
        w.f64(100), w.u32(3000), w.u32(10), w.u32(0), w.boolean(true), w.byte(0);
    });
}

// Asks for n items on the value in one request; the status of each.
std::vector<StatusCode> monitor(Harness& c, uint32_t subscription, int n) {
    const Answer a = c.call(kCreateItems, [&](UaWriter& w) {
        w.u32(subscription), w.u32(2), w.i32(n);
        for (int i = 0; i < n; ++i) {
            w.nodeId(kValue), w.u32(13), w.nullString(), w.qualifiedName({});
            // The item's index serves as its client handle, and the empty node id with the zero
            // byte forms an absent filter.
            w.u32(2), w.u32(uint32_t(i)), w.f64(100), w.nodeId({}), w.byte(0), w.u32(1), w.boolean(true);
        }
    });
    EXPECT_EQ(a.result(), Status::Good);
    std::vector<StatusCode> out;
    UaReader r = a.fields();
    const uint32_t count = r.arrayLength();
    for (uint32_t i = 0; i < count; ++i) {
        // A refused item still carries all its result fields, so they are read past in either case
        // to reach the next status.
        out.push_back(r.u32());
        (void)r.u32(), (void)r.f64(), (void)r.u32(), (void)r.extensionObject();
    }
    return out;
}

// The limits are staggered so that each is met by a different request below: 3 items for a
// session, 4 for a peer, 6 for the server.
ServerLimits shared_limits() {
    ServerLimits l;
    l.maxSessions = 4;
    l.maxSessionsPerPeer = 2;
    l.maxSubscriptionsPerSession = 1;
    l.maxMonitoredItems = 6;
    l.maxMonitoredItemsPerPeer = 4;
    l.maxMonitoredItemsPerSession = 3;
    return l;
}

TEST(UaShares, OnePeerHoldsItsShareOthersAreServedAndASilentSessionGivesItsPlacesBack) {
    Harness h(shared_limits());
    ASSERT_EQ(test::add_double(*h.server, kValue), Status::Good);
    constexpr StatusCode G = Status::Good, T = Status::BadTooManyMonitoredItems;

    Harness a1(h, "uid 1"), a2(h, "uid 1"), a3(h, "uid 1"), b(h, "uid 2");
    a1.connect();
    a2.connect();
    a3.openChannel();
    // Only two of the server's four sessions are in use, so it is the peer's share that refuses,
    // and neither of its activated sessions gives way.
    EXPECT_EQ(create_session(a3).result(), Status::BadTooManySessions) << "the peer's sessions are taken";
    b.connect();

    const Answer c1 = create_subscription(a1);
    const uint32_t s1 = c1.fields().u32();
    EXPECT_EQ(create_subscription(a1).result(), Status::BadTooManySubscriptions) << "one a session";
    // Items are granted one by one within a request: a1 gets 3 of 5, a2 the one left of the peer's
    // 4, and b the two left of the server's 6.
    EXPECT_EQ(monitor(a1, s1, 5), (std::vector<StatusCode>{G, G, G, T, T})) << "the session's items";
    const Answer c2 = create_subscription(a2);
    const uint32_t s2 = c2.fields().u32();
    EXPECT_EQ(monitor(a2, s2, 2), (std::vector<StatusCode>{G, T})) << "the peer's items";
    const Answer cb = create_subscription(b);
    const uint32_t sb = cb.fields().u32();
    EXPECT_EQ(monitor(b, sb, 3), (std::vector<StatusCode>{G, G, T})) << "the server's items";

    // a1 falls silent for its session time-out while the others work.
    for (int64_t step : {30000, 30001}) {
        h.clock.ms += step;
        EXPECT_EQ(read_value(a2), G);
        EXPECT_EQ(read_value(b), G);
        h.server->runTimers();
    }
    EXPECT_EQ(read_value(a1), Status::BadSessionIdInvalid);
    EXPECT_EQ(h.server->sessionCount(), 2u);
    // Its session and items went with it.
    EXPECT_EQ(monitor(a2, s2, 3), (std::vector<StatusCode>{G, G, T}));
    Harness a5(h, "uid 1");
    a5.openChannel();
    ASSERT_EQ(create_session(a5).result(), Status::Good);

    // A session whose channel is gone gives way to a new one of its peer.
    h.server->closeConnection(a2.connection);
    Harness a4(h, "uid 1");
    a4.openChannel();
    // The peer already has two sessions, those of a2 and a5, so one must be removed for this to
    // succeed; the count therefore stays at 3.
    EXPECT_EQ(create_session(a4).result(), Status::Good);
    EXPECT_EQ(h.server->sessionCount(), 3u);
    EXPECT_EQ(read_value(b), G);
}

TEST(UaShares, AnAnswerLargerThanAnyMessageIsRefusedBeforeItIsBuilt) {
    ServerLimits limits;
    limits.maxMessageSize = 64 * 1024;
    Harness h(limits);
    h.connect();
    // The namespace array two thousand times over: more than the limit.
    const Answer a = h.call(kRead, [](UaWriter& w) {
        // The request itself needs 18 bytes an entry, about 36000, and stays below 65536. The
        // answer passes the limit once an entry averages 33 bytes, so it is the response that is
        // refused.
        w.f64(0), w.u32(0), w.i32(2000);
        for (int i = 0; i < 2000; ++i) w.nodeId(ns0(2255)), w.u32(13), w.nullString(), w.qualifiedName({});
    });
    EXPECT_EQ(a.result(), Status::BadResponseTooLarge);
    // The refusal costs neither channel nor session: the same read for a single entry is answered.
    EXPECT_EQ(h.call(kRead, [](UaWriter& w) {
        w.f64(0), w.u32(0), w.i32(1), w.nodeId(ns0(2255)), w.u32(13), w.nullString(), w.qualifiedName({});
    }).result(), Status::Good);
}

} // namespace shares
} // namespace
} // namespace k2200::opcua
