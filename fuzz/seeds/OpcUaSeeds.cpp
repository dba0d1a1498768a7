// Seeds of the OPC UA message target, written by the stack's own encoder:
// each stage's next messages, every request type the server serves, a
// chunked request and single encoded values.
#include <functional>
#include <string>
#include <vector>

#include "fuzz/OpcUaFuzzSession.h"
#include "fuzz/seeds/Seeds.h"

using namespace fuzz::opcua;

namespace {

using Fields = std::function<void(UaWriter&)>;

// Puts the stage in front as a single byte; the target's input is that byte and then the message
// bytes unchanged.
std::vector<uint8_t> seed(Stage stage, const std::string& bytes) {
    std::vector<uint8_t> out{stage};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// The fields carry no tags, so the order of the calls is the format: an empty view, the limit on
// references, then an array of one node to browse. The comma operator runs the calls from left to
// right, which separate function arguments would not guarantee.
void browse_one(UaWriter& w, const NodeId& node, uint32_t max) {
    w.nodeId({}), w.dateTime(0), w.u32(0);
    w.u32(max);
    w.i32(1);
    w.nodeId(node), w.u32(2), w.nodeId(ns0(33)), w.boolean(true), w.u32(0), w.u32(63);
}

// One node and attribute to read, with no index range and an empty data encoding. The read
// requests and the monitored items embed this same group of fields, so a change here alters both.
void read_value(UaWriter& w, const NodeId& node, uint32_t attribute) {
    w.nodeId(node), w.u32(attribute), w.nullString(), w.qualifiedName({});
}

// Publishing interval, lifetime count, keep-alive count, notification limit, enabled flag and
// priority. The lifetime of 30 keeps to the standard's rule of at least three times the keep-alive
// count, here 3 * 3 = 9.
void create_subscription(UaWriter& w) { w.f64(100), w.u32(30), w.u32(3), w.u32(0), w.boolean(true), w.byte(0); }

// Adds one item to subscription 1, so it has to follow a create_subscription in the same seed and
// counts on that subscription getting id 1.
void create_item(UaWriter& w) {
    w.u32(1), w.u32(2), w.i32(1);
    read_value(w, ns0(2258), 13);
    w.u32(2), w.u32(7), w.f64(100);
    // The filter is encoded by a writer of its own because an extension object holds its body as a
    // byte string with a length. These fields take 4 + 4 + 8 = 16 bytes.
    UaWriter filter;
    filter.u32(2), filter.u32(0), filter.f64(0);
    w.extensionObject({ns0(724), 1, filter.take()});
    w.u32(5), w.boolean(true);
}

// Items on the server time, n of them in one request to subscription sub.
Fields create_items(uint32_t sub, int n) {
    // The captures are copies because the returned function runs later, when service builds the
    // request, after this call's parameters are gone.
    return [sub, n](UaWriter& w) {
        w.u32(sub), w.u32(2), w.i32(n);
        for (int i = 0; i < n; ++i) {
            read_value(w, ns0(2258), 13);
            // The loop index serves as the client handle, which tells the items apart. The null
            // node id and the zero byte form an empty extension object, so these items carry no
            // filter, unlike the one in create_item.
            w.u32(2), w.u32(uint32_t(i)), w.f64(100), w.nodeId({}), w.byte(0), w.u32(1), w.boolean(true);
        }
    };
}

} // namespace

K2200_SEEDS(opcua_message) {
    Counters c;
    // Run for its effect on c, which then holds the numbering as it stands once a session is open.
    // The snapshot below is the common starting point of the session seeds.
    stage_start(kInSession, c);
    const Counters session = c;
    // Joins the requests of one seed into a single run of messages. Working on a copy of session
    // makes each seed start right after the session's opening, whatever the seeds before it
    // contained.
    auto service = [&](const std::string& name, std::vector<std::pair<uint32_t, Fields>> requests) {
        Counters k = session;
        std::string bytes;
        // Incremented before use, so the first request of a seed has handle 11 and the second 12.
        uint32_t handle = 10;
        for (auto& [type, fields] : requests) bytes += msg(k, request(type, ++handle, fields));
        seeds.Add(name, seed(kInSession, bytes));
    };
    service("browse", {{527, [](UaWriter& w) { browse_one(w, ns0(84), 0); }}});
    // The limit of 2 references, where the plain browse passes 0 for no limit, can leave a rest
    // for the second request to fetch. Its continuation point is four bytes with zeros among them,
    // hence the explicit length.
    service("browse_next", {{527, [](UaWriter& w) { browse_one(w, ns0(2253), 2); }},
                            {533, [](UaWriter& w) { w.boolean(false), w.i32(1), w.byteString(std::string("\1\0\0\0", 4)); }}});
    // One start node and a path of two steps, Objects and then Server. The count 2 written ahead
    // has to match the number of names in the loop.
    service("translate", {{554, [](UaWriter& w) {
                               w.i32(1), w.nodeId(ns0(84)), w.i32(2);
                               for (const char* name : {"Objects", "Server"})
                                   w.nodeId(ns0(33)), w.boolean(false), w.boolean(true), w.qualifiedName({0, name});
                           }}});
    service("read", {{631, [](UaWriter& w) {
                          // The array length 4 has to equal the number of read_value calls below.
                          w.f64(0), w.u32(2), w.i32(4);
                          read_value(w, ns0(2256), 13);
                          read_value(w, ns0(85), 3);
                          read_value(w, ns0(35), 10);
                          read_value(w, ns0(2255), 13);
                      }}});
    service("write", {{673, [](UaWriter& w) {
                           DataValue d;
                           d.hasValue = true;
                           d.value = Variant::list<double>(TypeId::Double, {1.5, -2});
                           w.i32(1), w.nodeId(ns0(2255)), w.u32(13), w.nullString(), w.dataValue(d);
                       }}});
    // The order matters: the subscription, its item, a publish that acknowledges nothing, then one
    // that acknowledges message 1 of subscription 1. The last request asks for that same message
    // again, just after its acknowledgement.
    service("subscribe_publish",
            {{787, create_subscription},
             {751, create_item},
             {826, [](UaWriter& w) { w.i32(0); }},
             {826, [](UaWriter& w) { w.i32(1), w.u32(1), w.u32(1); }},
             {832, [](UaWriter& w) { w.u32(1), w.u32(1); }}});
    // The changes come while item 1 and subscription 1 still exist. Then the item is deleted,
    // later the subscription, and the request that closes the session is last.
    service("modify_and_delete",
            {{787, create_subscription},
             {751, create_item},
             {763, [](UaWriter& w) {
                  // Subscription 1, one item with id 1, then its new settings in the layout
                  // create_items uses: handle 9, interval 500, no filter, a queue of 2, and false
                  // for discarding the oldest.
                  w.u32(1), w.u32(0), w.i32(1), w.u32(1), w.u32(9), w.f64(500), w.nodeId({}), w.byte(0), w.u32(2),
                      w.boolean(false);
              }},
             {769, [](UaWriter& w) { w.u32(1), w.u32(0), w.i32(1), w.u32(1); }},
             {793, [](UaWriter& w) { w.u32(1), w.f64(200), w.u32(30), w.u32(3), w.u32(0), w.byte(0); }},
             {799, [](UaWriter& w) { w.boolean(false), w.i32(1), w.u32(1); }},
             {781, [](UaWriter& w) { w.u32(1), w.i32(1), w.u32(1); }},
             {841, [](UaWriter& w) { w.i32(1), w.u32(1), w.boolean(true); }},
             {847, [](UaWriter& w) { w.i32(1), w.u32(1); }},
             {473, [](UaWriter& w) { w.boolean(true); }}});
    // Past the session's and the peer's share of items and subscriptions.
    service("items_past_the_caps", {{787, create_subscription},
                                    {751, create_items(1, 8)},
                                    {787, create_subscription},
                                    {751, create_items(2, 4)},
                                    {847, [](UaWriter& w) { w.i32(1), w.u32(1); }},
                                    {751, create_items(2, 4)},
                                    {473, [](UaWriter& w) { w.boolean(false); }}});
    service("unsupported", {{712, [](UaWriter& w) { w.i32(0); }}});
    {
        Counters k = session;
        seeds.Add("read_in_chunks", seed(kInSession, msg(k, request(631, 50, [](UaWriter& w) {
                                                             w.f64(0), w.u32(3), w.i32(1);
                                                             read_value(w, ns0(2258), 13);
                                                         }),
                                                         7)));
    }
    {
        Counters k;
        stage_start(kAfterOpen, k);
        seeds.Add("get_endpoints", seed(kAfterOpen, msg(k, request(428, 3, [](UaWriter& w) {
                                                          w.string("opc.tcp://unit:4840"), w.i32(0), w.i32(0);
                                                      }))));
        // The seeds f, r and x each count on a copy of their own, so the numbers one of them uses
        // do not shift the others.
        Counters f = k;
        seeds.Add("find_servers", seed(kAfterOpen, msg(f, request(422, 3, [](UaWriter& w) {
                                                         w.nullString(), w.i32(-1), w.i32(-1);
                                                     }))));
        Counters r = k;
        // A renewal passes 1 as the first and fourth arguments, where the first open of a channel,
        // in the "open" seed below, passes 0.
        seeds.Add("renew", seed(kAfterOpen, encode_open_request(1, ++r.sequence, ++r.requestId, 1, 300000)));
        Counters x = k;
        // Closing the channel has its own message type, CLO, so the request is framed directly
        // here and not through msg. It has no fields beyond what request itself writes.
        seeds.Add("close", seed(kAfterOpen, frame_message("CLO", 1, 1, x.sequence, ++x.requestId,
                                                         request(452, 4, [](UaWriter&) {}))));
    }
    {
        Counters k;
        stage_start(kAfterHello, k);
        seeds.Add("open", seed(kAfterHello, encode_open_request(0, 1, 1, 0, 600000)));
        Counters e;
        // Here the opening bytes that stage_start returns are the input itself, so the target
        // receives the hello and the open as fuzzed data. The other stage_start calls use only the
        // counters.
        seeds.Add("raw_hello_and_open", seed(kRaw, stage_start(kAfterOpen, e)));
    }
    // Builds an input of three parts: the stage byte from seed, the kind byte, then one encoded
    // value. The kind has to fit what write produces, for example 0 for a variant and 2 for a node
    // id.
    auto value = [&](const std::string& name, uint8_t kind, const std::function<void(UaWriter&)>& write) {
        UaWriter w;
        w.byte(kind);
        write(w);
        seeds.Add(name, seed(kOneValue, w.take()));
    };
    value("variant_matrix", 0, [](UaWriter& w) {
        Variant v = Variant::list<int16_t>(TypeId::Int16, {1, 2, 3, 4});
        // The product of the dimensions, 2 * 2, matches the four elements of the list.
        v.dimensions = {2, 2};
        w.variant(v);
    });
    value("variant_texts", 0,
          [](UaWriter& w) { w.variant(Variant::list<LocalizedText>(TypeId::LocalizedText, {{"de", "Lüfter"}, {}})); });
    value("data_value", 1, [](UaWriter& w) {
        DataValue d;
        // Five optional parts are marked present, but only the value and the status are given
        // contents below; the times keep their initial values.
        d.hasValue = d.hasStatus = d.hasSourceTimestamp = d.hasServerTimestamp = d.hasServerPicoseconds = true;
        d.value = Variant::scalar(TypeId::Guid, Guid{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
        d.status = 0x80340000;
        w.dataValue(d);
    });
    value("node_id_string", 2, [](UaWriter& w) { w.nodeId(NodeId(3, std::string("Plant.Line1"))); });
    // 70000 is above 65535, so the identifier does not fit into the compact 16-bit forms of a node
    // id.
    value("expanded", 3, [](UaWriter& w) { w.expandedNodeId({NodeId(2, 70000), "urn:x", 4}); });
    value("extension", 5, [](UaWriter& w) { w.extensionObject({ns0(864), 1, std::string(20, '\1')}); });
    // The mask 0x7F sets seven bits, and seven fields follow: four integers, a string, a status
    // and an inner diagnostic. The inner one is a mask of 0, which ends the nesting.
    value("diagnostic", 7, [](UaWriter& w) { w.byte(0x7F), w.i32(1), w.i32(2), w.i32(3), w.i32(4), w.string("x"),
                                              w.u32(5), w.byte(0); });
}
