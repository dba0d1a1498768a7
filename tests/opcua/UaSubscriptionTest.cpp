/*
 * Drives the OPC UA server's subscription services, and at the end its address-space API, through
 * an in-process client on a clock moved by hand. A request goes out through Harness::call or the
 * fixture's publish(); a publish request usually stays queued in the server, and its answer turns
 * up later in what advance() collects while it steps the clock and runs the timers. parse_publish
 * then takes that answer apart for the checks. Time stands still unless a test moves it, so the
 * order of monitor, write, publish and advance decides which cycle carries which value.
 */
#include <gtest/gtest.h>

#include "opcua/UaServer.h"
#include "tests/opcua/UaTestClient.h"

namespace k2200::opcua {
namespace {

using test::Answer;
using test::Harness;

// Type ids that Harness::request puts at the head of a request body. The answer to a publish
// carries the request's id plus 3, so 826 is answered by 829; parse_publish and the timer test
// tell a publish answer from a fault that way.
constexpr uint32_t kCreateSubscription = 787, kCreateItems = 751, kPublish = 826, kRepublish = 832,
                   kTransfer = 841, kSetMonitoringMode = 769, kModifySubscription = 793;

const NodeId kValue(1, "Value");

// One publish answer, flattened: the notifications of all its messages land in two lists in
// arrival order. A keep-alive leaves both lists empty, which is how the tests recognise it.
struct Published {
    uint32_t subscription = 0;
    std::vector<uint32_t> available;
    bool more = false;
    uint32_t sequence = 0;
    std::vector<std::pair<uint32_t, DataValue>> values; // client handle, value
    std::vector<StatusCode> statusChanges;
    std::vector<StatusCode> ackResults;
};

// Reads the fields strictly in wire order, so a skipped or added read shifts everything after it.
// The type check is an EXPECT because gtest's ASSERT needs a function returning void; on a wrong
// type parsing goes on and the later values mean nothing.
Published parse_publish(const Answer& a) {
    EXPECT_EQ(a.typeId(), kPublish + 3);
    Published p;
    UaReader r = a.fields();
    p.subscription = r.u32();
    p.available = r.u32Array();
    p.more = r.boolean();
    p.sequence = r.u32();
    (void)r.dateTime();
    const uint32_t n = r.arrayLength();
    for (uint32_t i = 0; i < n; ++i) {
        const ExtensionObject e = r.extensionObject();
        // The body reader works on the bytes of e, so e has to live until the notification is
        // read. Bytes left over after the parts wanted here are simply dropped, as each
        // notification has a body of its own.
        UaReader body(e.body);
        if (e.typeId == ns0(811)) {
            const uint32_t items = body.arrayLength();
            for (uint32_t k = 0; k < items; ++k) {
                const uint32_t handle = body.u32();
                p.values.emplace_back(handle, body.dataValue());
            }
        } else if (e.typeId == ns0(820)) {
            p.statusChanges.push_back(body.u32());
        }
    }
    p.ackResults = r.u32Array();
    return p;
}

class Subscriptions : public ::testing::Test {
protected:
    // The harness builds its server in its constructor, before SetUp runs, so other limits can
    // reach it only by way of this argument. The derived fixtures exist for that alone.
    explicit Subscriptions(ServerLimits limits = {}) : h(limits) {}
    // The node must exist before a test monitors it; it starts out holding 0, which is the initial
    // value that several tests expect in their first notification.
    void SetUp() override {
        ASSERT_EQ(test::add_double(*h.server, kValue), Status::Good);
        h.connect();
    }

    // Takes the client as an argument and returns the raw answer, so that a test can read the
    // revised numbers or a refusal. subscribe() is the short form for tests that need just the id.
    Answer createSubscription(Harness& c, double interval, uint32_t lifetime, uint32_t keepAlive) {
        return c.call(kCreateSubscription, [&](UaWriter& w) {
            w.f64(interval);
            w.u32(lifetime);
            w.u32(keepAlive);
            w.u32(0);
            w.boolean(true);
            w.byte(0);
        });
    }
    uint32_t subscribe(double interval = 100, uint32_t lifetime = 30, uint32_t keepAlive = 3) {
        // The answer needs a name: fields() returns a reader over the answer's own bytes, and its
        // overload for temporaries is deleted.
        const Answer a = createSubscription(h, interval, lifetime, keepAlive);
        EXPECT_EQ(a.result(), Status::Good);
        return a.fields().u32();
    }
    // Creates one data-change item; returns the create result's fields.
    Answer monitor(uint32_t sub, const NodeId& node, double sampling, uint32_t queueSize, bool discardOldest,
                   uint32_t handle = 7) {
        // The service result says nothing about the single item. Its status is the first field
        // after the array length, followed by its id, the revised sampling interval and the
        // revised queue size.
        return h.call(kCreateItems, [&](UaWriter& w) {
            w.u32(sub);
            w.u32(2);
            w.i32(1);
            w.nodeId(node);
            w.u32(13);
            w.nullString();
            w.qualifiedName({});
            w.u32(2);
            w.u32(handle);
            w.f64(sampling);
            // An empty node id and a zero byte are an extension object without a body: the item
            // has no filter and so gets the default trigger, status or value.
            w.nodeId({});
            w.byte(0);
            w.u32(queueSize);
            w.boolean(discardOldest);
        });
    }
    // Acks are pairs of subscription id and sequence number. This uses send() and not call(),
    // since call() expects exactly one answer, while a publish request normally gets none until a
    // cycle has something to say. Whatever is returned here was answered at once.
    std::vector<Answer> publish(std::vector<std::pair<uint32_t, uint32_t>> acks = {}, uint32_t timeoutHint = 0) {
        return h.send(h.msgBytes(h.request(
            kPublish,
            [&](UaWriter& w) {
                w.i32(static_cast<int32_t>(acks.size()));
                for (auto [s, q] : acks) w.u32(s), w.u32(q);
            },
            timeoutHint)));
    }
    // Steps the clock and runs the timers after each step, so cycles fall due one by one as in a
    // live server. The total is rounded up to whole steps: advance(95) moves 100 ms. The server
    // reads the clock of the harness that created it, so this moves time for second clients too.
    std::vector<Answer> advance(int64_t ms, int64_t step = 10) {
        std::vector<Answer> out;
        for (int64_t t = 0; t < ms; t += step) {
            h.clock.ms += step;
            h.server->runTimers();
            auto got = h.answers();
            out.insert(out.end(), got.begin(), got.end());
        }
        return out;
    }
    void write(double v) {
        DataValue d;
        d.value = Variant::scalar(TypeId::Double, v);
        ASSERT_EQ(h.server->writeValue(kValue, d), Status::Good);
    }

    Harness h;
};

// Each row makes a further subscription and none is deleted, so the default limits must leave room
// for five in one session.
TEST_F(Subscriptions, RevisedIntervalsCountsAndQueueSizes) {
    struct Row {
        double interval;
        uint32_t lifetime, keepAlive;
        double revisedInterval;
        uint32_t revisedLifetime, revisedKeepAlive;
    };
    // The keep-alive count is settled first and the lifetime then raised to three times it: 0 and
    // 0 become 1 and 3, and lifetime 5 with keep-alive 10 becomes 30.
    const Row rows[] = {
        {10, 30, 3, 100, 30, 3},          // below the minimum interval
        {1e12, 30, 3, 3600000, 30, 3},    // above the maximum
        {-1, 0, 0, 100, 3, 1},            // nonsense: the least that works
        {250, 5, 10, 250, 30, 10},        // lifetime at least three keep-alives
    };
    for (const Row& row : rows) {
        const Answer a = createSubscription(h, row.interval, row.lifetime, row.keepAlive);
        UaReader r = a.fields();
        (void)r.u32();
        EXPECT_EQ(r.f64(), row.revisedInterval);
        EXPECT_EQ(r.u32(), row.revisedLifetime);
        EXPECT_EQ(r.u32(), row.revisedKeepAlive);
    }
    const uint32_t sub = subscribe();
    // Columns are requested sampling and queue size, then the revised pair. Sampling is held
    // between 100 and 86400000 ms and the queue between 1 and 100. For -1 the result is 100, which
    // is also this subscription's publishing interval.
    const std::tuple<double, uint32_t, double, uint32_t> items[] = {
        {0, 0, 100, 1}, {20, 1, 100, 1}, {250, 5, 250, 5}, {1e12, 1000000, 86400000, 100}, {-1, 2, 100, 2}};
    for (auto [sampling, queue, revisedSampling, revisedQueue] : items) {
        const Answer a = monitor(sub, kValue, sampling, queue, true);
        UaReader r = a.fields();
        ASSERT_EQ(r.arrayLength(), 1u);
        EXPECT_EQ(r.u32(), Status::Good);
        (void)r.u32();
        EXPECT_EQ(r.f64(), revisedSampling);
        EXPECT_EQ(r.u32(), revisedQueue);
    }
}

TEST_F(Subscriptions, KeepAlivesComeEveryKeepAliveCount) {
    subscribe(100, 30, 3);
    EXPECT_TRUE(publish().empty());
    // The first cycle without data sends a keep-alive at once.
    auto got = advance(100);
    ASSERT_EQ(got.size(), 1u);
    Published p = parse_publish(got[0]);
    EXPECT_TRUE(p.values.empty());
    EXPECT_EQ(p.sequence, 1u);
    EXPECT_TRUE(publish().empty());
    // The first keep-alive came at 100 ms, so with a count of 3 the next is due at 400. This stops
    // at 390, after the quiet cycles at 200 and 300, and the last 10 ms must bring it.
    EXPECT_TRUE(advance(290).empty());
    got = advance(10);
    ASSERT_EQ(got.size(), 1u);
    p = parse_publish(got[0]);
    EXPECT_TRUE(p.values.empty());
    EXPECT_EQ(p.sequence, 1u); // a keep-alive does not use up its number
}

TEST_F(Subscriptions, TimedWorkComesExactlyWhenTheServerSaysItIsDue) {
    // A loop that waits until msToTimers() says must miss nothing: running
    // the timers at every millisecond before then does nothing at all.
    const uint32_t sub = subscribe(100, 30, 3);
    ASSERT_EQ(monitor(sub, kValue, 250, 1, true).result(), Status::Good);
    // The sampling interval of 250 ms does not divide into the cycles of 100 ms, and this request
    // has a time-out of its own, so several kinds of deadline interleave in the 5 seconds.
    EXPECT_TRUE(publish({}, 1500).empty());
    EXPECT_TRUE(publish().empty());
    int answered = 0, passes = 0;
    double next = 1;
    for (int64_t elapsed = 0; elapsed < 5000;) {
        const int64_t due = h.server->msToTimers();
        ASSERT_GE(due, 0);
        // With due at 4, the passes at 1, 2 and 3 ms must stay silent and report 3, 2 and 1 ms
        // left; the fourth millisecond is taken below, where work is allowed.
        for (int64_t k = 1; k < due; ++k) {
            h.clock.ms += 1;
            h.server->runTimers();
            ASSERT_TRUE(h.answers().empty()) << "work came " << due - k << " ms before it was due";
            ASSERT_EQ(h.server->msToTimers(), due - k);
        }
        h.clock.ms += due > 0 ? 1 : 0;
        // Counts at least 1 even when the work is due now and the clock stays put, so the loop
        // ends even if the server keeps answering 0. The bound on passes would then show it.
        elapsed += std::max<int64_t>(due, 1);
        h.server->runTimers();
        ++passes;
        for (const Answer& a : h.answers()) {
            ++answered;
            if (a.typeId() == kPublish + 3) {
                const Published p = parse_publish(a);
                // Each publish answer is replaced by a new request, which keeps the subscription
                // supplied and alive, and the new value gives the next sampling something to
                // report. Other answers, such as a time-out, are counted but not replaced.
                publish({{p.subscription, p.sequence}});
                write(next++);
            }
        }
    }
    EXPECT_GT(answered, 10);
    EXPECT_LT(passes, 200); // it waits between the deadlines, not every millisecond
    EXPECT_EQ(h.server->subscriptionCount(), 1u);
}

// Nine cycles of 100 ms without a publish request end the subscription: it is still there at 800
// ms and gone at 900. The notice of its end is delivered once, so the second publish finds no
// subscription at all.
TEST_F(Subscriptions, LifetimeExpiresWithoutPublishRequests) {
    subscribe(100, 9, 3);
    advance(800);
    EXPECT_EQ(h.server->subscriptionCount(), 1u);
    advance(100);
    EXPECT_EQ(h.server->subscriptionCount(), 0u);
    // The session learns of it at its next publish.
    auto got = publish();
    ASSERT_EQ(got.size(), 1u);
    const Published p = parse_publish(got[0]);
    ASSERT_EQ(p.statusChanges.size(), 1u);
    EXPECT_EQ(p.statusChanges[0], Status::BadTimeout);
    got = publish();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].result(), Status::BadNoSubscription);
}

// The values expected in the queue, oldest first, and for each whether it carries the overflow
// mark.
struct Overflow {
    bool discardOldest;
    std::vector<double> values;
    std::vector<bool> overflow;
};

// Publishing every 1000 ms leaves time for five samples, taken at creation and then every 100 ms,
// to meet in the queue before a cycle empties it.
TEST_F(Subscriptions, QueueOverflowKeepsTheRightValuesAndFlagsTheGap) {
    // The initial 0, then 1..4, into a queue of three.
    const Overflow cases[] = {{true, {2, 3, 4}, {true, false, false}}, {false, {0, 1, 4}, {false, false, true}}};
    uint32_t handle = 1;
    for (const Overflow& c : cases) {
        SCOPED_TRACE(c.discardOldest);
        const uint32_t sub = subscribe(1000, 30, 10);
        // Puts the node back to 0, as the case before left it at 4; it must happen before
        // monitor(), which takes the first sample.
        write(0);
        monitor(sub, kValue, 100, 3, c.discardOldest, ++handle);
        for (double v : {1.0, 2.0, 3.0, 4.0}) {
            write(v);
            advance(100);
        }
        auto got = publish();
        if (got.empty()) got = advance(1000);
        ASSERT_EQ(got.size(), 1u);
        const Published p = parse_publish(got[0]);
        std::vector<double> values;
        std::vector<bool> overflow;
        for (const auto& [h, v] : p.values) {
            // Inside this loop h is the client handle and hides the fixture's harness. Each case
            // has a handle of its own, so values of another item would not be mixed in.
            if (h != handle) continue;
            values.push_back(std::get<double>(v.value.values.at(0)));
            overflow.push_back((v.status & Status::OverflowBits) == Status::OverflowBits);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(overflow, c.overflow);
        // A subscription left over from the first case would share the session's publish requests
        // and could answer in place of the second one.
        h.call(847, [&](UaWriter& w) { w.i32(1), w.u32(sub); }); // delete it
    }
}

// The owner may write the same value again (every update cycle does): that
// only moves the server timestamp; sampling has nothing new to look at and a
// client hears of real changes only.
TEST_F(Subscriptions, AnOwnerWriteThatChangesNothingLeavesTheNodeAsItWas) {
    // With a keep-alive count of 100, no keep-alive falls due once the first value is out, so an
    // answer in this test means a notification.
    const uint32_t sub = subscribe(100, 30, 100);
    auto owner_write = [&](double v, StatusCode status, plat::FileTime source, plat::FileTime server) {
        DataValue d;
        d.value = Variant::scalar(TypeId::Double, v);
        d.status = status;
        d.sourceTimestamp = source;
        d.hasSourceTimestamp = true;
        d.serverTimestamp = server;
        d.hasServerTimestamp = true;
        ASSERT_EQ(h.server->writeValue(kValue, d), Status::Good);
    };
    owner_write(1.0, Status::Good, 5000, 100);
    ASSERT_EQ(monitor(sub, kValue, 100, 10, true).result(), Status::Good);
    EXPECT_TRUE(publish().empty());
    auto got = advance(100);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(parse_publish(got[0]).values.size(), 1u); // the value as it stands

    // The rows build on each other: each is compared with what the row before it wrote, so they
    // cannot be reordered. A new source time alone is a change of the node, yet not one the
    // default trigger reports.
    struct Case {
        const char* what;
        double value;
        StatusCode status;
        plat::FileTime source;
        bool change;
        bool notified; // by an item of the default trigger, status or value
    } cases[] = {
        {"the same again", 1.0, Status::Good, 5000, false, false},
        {"another value", 2.0, Status::Good, 5000, true, true},
        {"another status", 2.0, 0x00A50000, 5000, true, true},
        {"another source time", 2.0, 0x00A50000, 6000, true, false},
        {"the same once more", 2.0, 0x00A50000, 6000, false, false},
    };
    plat::FileTime serverTime = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t version = h.server->addressSpace().find(kValue)->version;
        owner_write(c.value, c.status, c.source, ++serverTime);
        EXPECT_EQ(h.server->addressSpace().find(kValue)->version != version, c.change);
        const DataValue back = h.server->addressSpace().find(kValue)->value;
        EXPECT_EQ(back.serverTimestamp, serverTime) << "the server timestamp is the owner's";
        EXPECT_EQ(back.sourceTimestamp, c.source);
        // A row without a notification leaves its request queued for later rows. That does no
        // harm, because one cycle with data uses up one request.
        EXPECT_TRUE(publish().empty());
        got = advance(100);
        const size_t notes = got.empty() ? 0 : parse_publish(got[0]).values.size();
        EXPECT_EQ(notes, c.notified ? 1u : 0u);
    }
}

TEST_F(Subscriptions, RepublishAndAcknowledge) {
    const uint32_t sub = subscribe(100, 30, 3);
    monitor(sub, kValue, 100, 1, true);
    publish();
    auto got = advance(100);
    ASSERT_EQ(got.size(), 1u);
    const Published first = parse_publish(got[0]);
    ASSERT_EQ(first.values.size(), 1u);
    // A message sent stays available for republishing until it is acknowledged, so the first one
    // lists itself.
    EXPECT_EQ(first.available, std::vector<uint32_t>{first.sequence});
    auto republish = [&](uint32_t seq) {
        return h.call(kRepublish, [&](UaWriter& w) { w.u32(sub), w.u32(seq); });
    };
    EXPECT_EQ(republish(first.sequence).result(), Status::Good);
    EXPECT_EQ(republish(first.sequence + 5).result(), Status::BadMessageNotAvailable);
    // One good acknowledgement, one with an unknown number and one for an unknown subscription;
    // the results come back in the same order. They travel with the next publish answer, here a
    // keep-alive, as no value has changed, hence the 300 ms of three cycles.
    publish({{sub, first.sequence}, {sub, 999}, {sub + 1, 1}});
    got = advance(300);
    ASSERT_EQ(got.size(), 1u);
    const Published second = parse_publish(got[0]);
    EXPECT_EQ(second.ackResults,
              (std::vector<StatusCode>{Status::Good, Status::BadSequenceNumberUnknown, Status::BadSubscriptionIdInvalid}));
    EXPECT_EQ(republish(first.sequence).result(), Status::BadMessageNotAvailable);
}

// The limit has to hold one message of one value but not two; a change to the message's encoded
// size can upset that balance.
ServerLimits small_retransmission() {
    ServerLimits l;
    l.maxRetransmissionBytes = 50; // one message of one value
    return l;
}

class RetransmissionLimits : public Subscriptions {
protected:
    RetransmissionLimits() : Subscriptions(small_retransmission()) {}
};

TEST_F(RetransmissionLimits, MessagesKeptForARepublishStayWithinTheirBytes) {
    const uint32_t sub = subscribe(100, 30, 3);
    monitor(sub, kValue, 100, 1, true);
    Published last;
    // Each round receives the value written in the round before: first the initial 0, then 1, then
    // 2. The write at the end is what gives the next cycle data instead of silence.
    for (double v : {1.0, 2.0, 3.0}) {
        publish();
        auto got = advance(100);
        ASSERT_EQ(got.size(), 1u);
        last = parse_publish(got[0]);
        ASSERT_EQ(last.values.size(), 1u);
        write(v);
    }
    // Never acknowledged: only the last one is kept, however many came.
    EXPECT_EQ(last.available, std::vector<uint32_t>{last.sequence});
}

// The item outlives its node and queues one last notification with the bad status behind the
// initial value. The queue must hold at least two, or the notice would push that first value out.
TEST_F(Subscriptions, RemovedNodeReportsNodeIdUnknown) {
    const uint32_t sub = subscribe(100, 30, 3);
    monitor(sub, kValue, 100, 5, true);
    ASSERT_EQ(h.server->removeNode(kValue), Status::Good);
    publish();
    auto got = advance(100);
    ASSERT_EQ(got.size(), 1u);
    const Published p = parse_publish(got[0]);
    ASSERT_EQ(p.values.size(), 2u);
    EXPECT_EQ(p.values[1].second.status, Status::BadNodeIdUnknown);
}

TEST_F(Subscriptions, DisabledItemsReportNothingAndResumeWithTheCurrentValue) {
    const uint32_t sub = subscribe(100, 30, 100);
    monitor(sub, kValue, 100, 5, true);
    auto mode = [&](uint32_t m) {
        // The last number is the item's id, taken to be 1 as the first item made, not read from
        // the create answer. A wrong id might not show in the service result; the value that
        // arrives after resuming proves it was met.
        return h.call(kSetMonitoringMode, [&](UaWriter& w) { w.u32(sub), w.u32(m), w.i32(1), w.u32(1); });
    };
    // Disabling before the first cycle also throws away the initial sample already queued, so the
    // next answer has no values.
    EXPECT_EQ(mode(0).result(), Status::Good);
    write(5);
    publish();
    auto got = advance(500);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(parse_publish(got[0]).values.empty()); // the first keep-alive only
    publish();
    EXPECT_EQ(mode(2).result(), Status::Good);
    // Nothing is written after the item is switched back on: the 5 written while it was disabled
    // must be sampled afresh within one cycle.
    got = advance(100);
    ASSERT_EQ(got.size(), 1u);
    const Published p = parse_publish(got[0]);
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_EQ(std::get<double>(p.values[0].second.value.values.at(0)), 5.0);
    EXPECT_EQ(mode(9).result(), Status::BadMonitoringModeInvalid);
}

// The second client shares the server but has its own session. Knowing the id is not enough, and
// the refusal is the same code that an unknown id gets.
TEST_F(Subscriptions, ModifyOfAnotherSessionsSubscriptionIsRefused) {
    const uint32_t sub = subscribe();
    Harness other(h);
    other.connect();
    const Answer a = other.call(kModifySubscription, [&](UaWriter& w) {
        w.u32(sub), w.f64(100), w.u32(30), w.u32(3), w.u32(0), w.byte(0);
    });
    EXPECT_EQ(a.result(), Status::BadSubscriptionIdInvalid);
}

// Accepts any name and password and makes the name the identity, so two sessions have equal
// identities exactly when they log in under the same name.
class SameUser : public AccessControl {
public:
    bool checkUser(const std::string& user, const std::string&, std::string& id) const override {
        id = user;
        return true;
    }
};

// Builds the user-name identity for Harness::activate. The password is only there to fill its
// field, as SameUser does not look at it.
ExtensionObject user(const std::string& name) {
    UaWriter w;
    w.string("username");
    w.string(name);
    w.byteString("pw");
    w.nullString();
    return {ns0(324), 1, w.take()};
}

// The server's clock and log callbacks point into the first harness, so it is declared first and
// destroyed after the other clients. The clock never moves here, so the subscription cannot expire
// between the transfers.
TEST(SubscriptionTransfer, DecidedByIdentitiesAndTheOldSessionIsTold) {
    Harness a({}, std::make_shared<SameUser>());
    a.openChannel();
    a.createSession();
    ASSERT_EQ(a.activate(user("alice")).result(), Status::Good);
    const Answer created = a.call(kCreateSubscription, [](UaWriter& w) {
        w.f64(100), w.u32(30), w.u32(3), w.u32(0), w.boolean(true), w.byte(0);
    });
    const uint32_t sub = created.fields().u32();
    // The service result is Good even when the transfer is refused; the verdict is the status of
    // the single entry in the result array.
    auto transfer = [&](Harness& c) {
        const Answer t = c.call(kTransfer, [&](UaWriter& w) { w.i32(1), w.u32(sub), w.boolean(true); });
        EXPECT_EQ(t.result(), Status::Good);
        UaReader r = t.fields();
        EXPECT_EQ(r.arrayLength(), 1u);
        return r.u32();
    };
    Harness anonymous(a);
    anonymous.connect();
    EXPECT_EQ(transfer(anonymous), Status::BadUserAccessDenied);
    Harness bob(a);
    bob.openChannel();
    bob.createSession();
    bob.activate(user("bob"));
    EXPECT_EQ(transfer(bob), Status::BadUserAccessDenied);
    Harness alice(a);
    alice.openChannel();
    alice.createSession();
    alice.activate(user("alice"));
    EXPECT_EQ(transfer(alice), Status::Good);
    // The old session's next publish says where its subscription went.
    auto got = a.send(a.msgBytes(a.request(kPublish, [](UaWriter& w) { w.i32(0); })));
    ASSERT_EQ(got.size(), 1u);
    const Published p = parse_publish(got[0]);
    EXPECT_EQ(p.subscription, sub);
    EXPECT_EQ(p.statusChanges, std::vector<StatusCode>{Status::GoodSubscriptionTransferred});
}

ServerLimits tight() {
    ServerLimits l;
    l.maxSubscriptions = 1;
    l.maxMonitoredItemsPerSubscription = 1;
    l.maxPublishRequestsPerSession = 2;
    return l;
}

class SubscriptionLimits : public Subscriptions {
protected:
    SubscriptionLimits() : Subscriptions(tight()) {}
};

TEST_F(SubscriptionLimits, EachLimitHasItsCode) {
    // A keep-alive count of 100 cycles is 10 seconds, longer than the whole test, so the publish
    // requests queued below are not used up by keep-alives. The lifetime of 300 is the least that
    // goes with it.
    const uint32_t sub = subscribe(100, 300, 100);
    EXPECT_EQ(createSubscription(h, 100, 30, 3).result(), Status::BadTooManySubscriptions);
    monitor(sub, kValue, 100, 1, true);
    const Answer second = monitor(sub, kValue, 100, 1, true);
    UaReader r = second.fields();
    ASSERT_EQ(r.arrayLength(), 1u);
    EXPECT_EQ(r.u32(), Status::BadTooManyMonitoredItems);
    // The initial value goes out with the first cycle; then requests queue up.
    publish();
    advance(100);
    EXPECT_TRUE(publish().empty());
    EXPECT_TRUE(publish().empty());
    // Two requests fill the queue, so a third brings one answer at once with the refusal, and two
    // remain waiting.
    auto got = publish();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].result(), Status::BadTooManyPublishRequests);
    // A request's own time-out hint.
    got = advance(1000);
    EXPECT_TRUE(got.empty());
    // The queue is full again at this point, so this request can time out later only because an
    // older one gives way to it. The immediate answer is not looked at; the two requests without a
    // hint sat through 1000 ms unanswered.
    publish({}, 500);
    got = advance(600);
    bool timedOut = false;
    for (const Answer& a : got) timedOut = timedOut || a.result() == Status::BadTimeout;
    EXPECT_TRUE(timedOut);
}

TEST(AddressSpaceApi, NodesValuesAndCallbacks) {
    Harness h;
    Server& s = *h.server;
    // The accepted case comes first, then one refusal each: an id already in use, an id in
    // namespace 0, and a parent that does not exist.
    EXPECT_EQ(s.addObject(NodeId(1, "F"), ns0(Id::ObjectsFolder), {1, "F"}, {"", "F"}), Status::Good);
    EXPECT_EQ(s.addObject(NodeId(1, "F"), ns0(Id::ObjectsFolder), {1, "F"}, {"", "F"}), Status::BadNodeIdInvalid);
    EXPECT_EQ(s.addObject(NodeId(0, 5000), ns0(Id::ObjectsFolder), {1, "G"}, {"", "G"}), Status::BadNodeIdInvalid);
    EXPECT_EQ(s.addObject(NodeId(1, "G"), NodeId(1, "Missing"), {1, "G"}, {"", "G"}), Status::BadNodeIdUnknown);
    int context = 42;
    VariableAttributes spec;
    spec.id = NodeId(1, "V");
    spec.parent = NodeId(1, "F");
    spec.browseName = {1, "V"};
    spec.dataType = ns0(Id::Double);
    spec.accessLevel = kAccessRead | kAccessWrite;
    spec.context = &context;
    spec.value.hasValue = true;
    spec.value.value = Variant::scalar<int32_t>(TypeId::Int32, 1);
    // A refused variable leaves nothing behind, so the same id can be added once the value has the
    // declared type.
    EXPECT_EQ(s.addVariable(spec), Status::BadTypeMismatch);
    spec.value.value = Variant::scalar(TypeId::Double, 1.0);
    ASSERT_EQ(s.addVariable(spec), Status::Good);

    DataValue v;
    v.value = Variant::scalar(TypeId::Double, 2.5);
    v.status = 0x80310000;
    v.hasStatus = true;
    v.sourceTimestamp = 1234;
    v.hasSourceTimestamp = true;
    ASSERT_EQ(s.writeValue(NodeId(1, "V"), v), Status::Good);
    DataValue back = s.addressSpace().find(NodeId(1, "V"))->value;
    EXPECT_EQ(back.status, 0x80310000u);
    EXPECT_EQ(back.sourceTimestamp, 1234);
    EXPECT_TRUE(back.hasServerTimestamp);
    // No value at all only with a bad status (nothing read yet).
    DataValue none = v;
    none.value = Variant{};
    none.status = Status::Good;
    none.hasStatus = false;
    EXPECT_EQ(s.writeValue(NodeId(1, "V"), none), Status::BadTypeMismatch);
    none.status = 0x80320000;
    none.hasStatus = true;
    ASSERT_EQ(s.writeValue(NodeId(1, "V"), none), Status::Good);
    EXPECT_TRUE(s.addressSpace().find(NodeId(1, "V"))->value.value.empty());
    // Gives the variable a value again after the empty one, before the callback and client writes
    // are tried.
    ASSERT_EQ(s.writeValue(NodeId(1, "V"), v), Status::Good);

    std::vector<double> seen;
    // The callback runs before a client's value is stored, and its status decides: 3.0 is accepted
    // and stays, -1.0 gets the callback's own code back and the node keeps 3.0. The context is the
    // pointer given in the attributes and must outlive the node.
    s.setWriteCallback(NodeId(1, "V"), [&](const NodeId&, const DataValue& d, void* ctx) -> StatusCode {
        EXPECT_EQ(ctx, &context);
        seen.push_back(std::get<double>(d.value.values.at(0)));
        return seen.back() < 0 ? 0x803C0000 : Status::Good;
    });
    h.connect();
    auto clientWrite = [&](double x) {
        const Answer a = h.call(673, [&](UaWriter& w) {
            DataValue d;
            d.hasValue = true;
            d.value = Variant::scalar(TypeId::Double, x);
            w.i32(1), w.nodeId(NodeId(1, "V")), w.u32(13), w.nullString(), w.dataValue(d);
        });
        // Returns the status of the one node written, not the service result, as that is where the
        // callback's refusal appears.
        return a.fields().u32Array().at(0);
    };
    EXPECT_EQ(clientWrite(3.0), Status::Good);
    EXPECT_EQ(clientWrite(-1.0), 0x803C0000u);
    EXPECT_EQ(seen, (std::vector<double>{3.0, -1.0}));
    back = s.addressSpace().find(NodeId(1, "V"))->value;
    EXPECT_EQ(std::get<double>(back.value.values.at(0)), 3.0);
    // Server-side writes do not call back.
    s.writeValue(NodeId(1, "V"), v);
    EXPECT_EQ(seen.size(), 2u);

    // Removing the folder removes its child and every reference to them.
    const size_t before = s.addressSpace().size();
    EXPECT_EQ(s.removeNode(NodeId(1, "F")), Status::Good);
    // Two nodes go: the folder and the variable under it.
    EXPECT_EQ(s.addressSpace().size(), before - 2);
    for (const Reference& r : s.addressSpace().find(ns0(Id::ObjectsFolder))->references)
        EXPECT_NE(r.target, NodeId(1, "F"));
    EXPECT_EQ(s.removeNode(NodeId(1, "F")), Status::BadNodeIdUnknown);
    EXPECT_EQ(s.removeNode(ns0(Id::Server)), Status::BadNodeIdInvalid);
}

} // namespace
} // namespace k2200::opcua
