// Subscriptions, monitored items (data change) and publishing.
#include <algorithm>
#include <cmath>

#include "opcua/UaServerState.h"

namespace k2200::opcua {

namespace {

// A null node id and an encoding byte of 0, which is how an absent extension object is encoded. It
// fills the filter result of each monitored item answer, since no filter served here has a result
// to report.
void null_extension(UaWriter& w) {
    w.nodeId({});
    w.byte(0);
}

// The parameters that creating and modifying an item have in common. The values are as the client
// sent them: sampling interval, queue size and filter are revised or checked later, item by item.
struct MonitoringParameters {
    uint32_t clientHandle = 0;
    double samplingMs = 0;
    ExtensionObject filter;
    uint32_t queueSize = 0;
    bool discardOldest = true;
};

// The reads must stay in this order, as it is the order of the fields on the wire. Both item
// services decode through here.
MonitoringParameters read_parameters(UaReader& r) {
    MonitoringParameters p;
    p.clientHandle = r.u32();
    p.samplingMs = r.f64();
    p.filter = r.extensionObject();
    p.queueSize = r.u32();
    p.discardOldest = r.boolean();
    return p;
}

// The data-change trigger of a filter, or a Bad code for a filter not served.
StatusCode read_trigger(const ExtensionObject& filter, uint32_t& trigger) {
    trigger = 1;
    // No filter at all is accepted and leaves the trigger at 1, which reports a change of status
    // or value.
    if (filter.typeId.is_null() && filter.encoding == 0) return Status::Good;
    if (filter.typeId != ns0(Msg::DataChangeFilter) || filter.encoding != 1)
        return Status::BadMonitoredItemFilterUnsupported;
    try {
        UaReader r(filter.body);
        trigger = r.u32();
        const uint32_t deadbandType = r.u32();
        (void)r.f64();
        // Trigger 0 reports a change of status alone, 1 adds the value and 2 adds the source
        // timestamp. A deadband of either kind is refused rather than ignored, so the client
        // learns that small changes will not be held back.
        if (trigger > 2 || deadbandType != 0) return Status::BadMonitoredItemFilterUnsupported;
    } catch (const DecodeError&) {
        // A truncated filter body fails only its own item. If the exception left this function,
        // the other items of the request would be lost with it.
        return Status::BadMonitoredItemFilterUnsupported;
    }
    return Status::Good;
}

// The sequence numbers a client can still ask for with Republish, oldest first, because messages
// are appended at the back and trimmed from the front.
std::vector<uint32_t> available_sequences(const Subscription& sub) {
    std::vector<uint32_t> out;
    for (const SentMessage& m : sub.retransmit) out.push_back(m.sequence);
    return out;
}

// Counts the notification bodies only, not the header fields. Adding to and subtracting from
// retransmitBytes both use this count, so a message takes off what it once put on.
size_t message_bytes(const SentMessage& m) {
    size_t n = 0;
    for (const ExtensionObject& e : m.data) n += e.body.size();
    return n;
}

// Publish and Republish both write messages through here, so a repeated message has the sequence
// number, publish time and bodies of the first sending.
void write_notification_message(UaWriter& w, const SentMessage& msg) {
    w.u32(msg.sequence);
    w.dateTime(msg.publishTime);
    w.i32(static_cast<int32_t>(msg.data.size()));
    for (const ExtensionObject& e : msg.data) w.extensionObject(e);
}

} // namespace

double ServerState::revisePublishing(double requested) const {
    const auto& lim = config.limits;
    // The negated comparison also catches NaN, for which every comparison is false. A plain "less
    // than" would let NaN through into the timer arithmetic.
    if (!(requested >= lim.minPublishingIntervalMs)) return lim.minPublishingIntervalMs;
    return std::min(requested, lim.maxPublishingIntervalMs);
}

// The floor is the larger of the server's minimum and the node's own. With a server minimum of 50
// and a node minimum of 200, a request for 100 becomes 200. The server's maximum wins over both,
// and NaN or a negative request ends at the floor.
double ServerState::reviseSampling(double requested, const Node* node) const {
    const auto& lim = config.limits;
    double floor = lim.minSamplingIntervalMs;
    if (node && node->minimumSamplingInterval > floor) floor = node->minimumSamplingInterval;
    if (!(requested >= floor)) return std::min(floor, lim.maxSamplingIntervalMs);
    return std::min(requested, lim.maxSamplingIntervalMs);
}

namespace {

// Keep-alive and lifetime counts as the server takes them: the lifetime at
// least three keep-alives.
void revise_counts(const ServerLimits& lim, uint32_t& lifetime, uint32_t& keepAlive) {
    keepAlive = std::clamp<uint32_t>(keepAlive, 1, lim.maxKeepAliveCount);
    const uint32_t least = keepAlive * 3;
    // The upper bound is raised to at least the lower one, as std::clamp needs. A keep-alive count
    // of 10 makes the least lifetime 30, so a requested 5 becomes 30, even where the configured
    // maximum is 20.
    lifetime = std::clamp<uint32_t>(std::max(lifetime, least), least, std::max(least, lim.maxLifetimeCount));
}

} // namespace

// Sets the revised values and writes them as the last three fields of the create and modify
// responses, so the caller must have written all that comes before. The keep-alive and lifetime
// counters are left as they are.
void ServerState::applyParameters(Subscription& sub, SubscriptionParameters p, UaWriter& w) {
    sub.intervalMs = revisePublishing(p.interval);
    revise_counts(config.limits, p.lifetime, p.keepAlive);
    sub.lifetimeCount = p.lifetime;
    sub.keepAliveCount = p.keepAlive;
    const uint32_t limit = config.limits.maxNotificationsPerPublish;
    // Zero from the client means no limit of its own, so the server's limit stands in.
    sub.maxNotifications = p.maxNotifications == 0 ? limit : std::min(p.maxNotifications, limit);
    sub.priority = p.priority;
    // The cycle starts anew from now. After a modify, the old due time no longer counts.
    sub.nextCycleMs = now() + static_cast<int64_t>(sub.intervalMs);
    w.f64(sub.intervalMs);
    w.u32(sub.lifetimeCount);
    w.u32(sub.keepAliveCount);
}

StatusCode ServerState::serviceCreateSubscription(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const double interval = r.f64();
    uint32_t lifetime = r.u32();
    uint32_t keepAlive = r.u32();
    const uint32_t maxNotifications = r.u32();
    const bool enabled = r.boolean();
    const uint8_t priority = r.byte();
    // All limits are tested before anything is written or counted, so a refusal leaves the writer,
    // the id counter and the shares untouched. Three limits apply: the server's, the session's and
    // the peer's.
    if (subscriptions.size() >= config.limits.maxSubscriptions) return Status::BadTooManySubscriptions;
    const auto own = std::count_if(subscriptions.begin(), subscriptions.end(),
                                   [&](const auto& e) { return e.second.session == s.number; });
    if (config.limits.maxSubscriptionsPerSession && size_t(own) >= config.limits.maxSubscriptionsPerSession)
        return Status::BadTooManySubscriptions;
    if (subscriptionShares.check(s.share) != ShareTable::Verdict::Granted) return Status::BadTooManySubscriptions;
    Subscription sub;
    sub.id = nextSubscription++;
    // After the counter wraps around, 0 is skipped and never handed out as an id.
    if (nextSubscription == 0) nextSubscription = 1;
    sub.session = s.number;
    // The subscription keeps its own copy of the share name, because its places must go back to
    // the same share even when the session is gone by then.
    sub.share = s.share;
    subscriptionShares.take(sub.share);
    // Kept for a later transfer, where it is compared with the identity of the session that asks.
    sub.ownerIdentity = s.identity;
    sub.publishingEnabled = enabled;
    write_response_header(w, wallNow(), handle, Status::Good);
    w.u32(sub.id);
    applyParameters(sub, {interval, lifetime, keepAlive, maxNotifications, priority}, w);
    // The first cycle without data sends a keep-alive at once.
    sub.keepAliveCounter = sub.keepAliveCount - 1;
    subscriptions.emplace(sub.id, std::move(sub));
    return Status::Good;
}

StatusCode ServerState::serviceModifySubscription(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const uint32_t id = r.u32();
    const double interval = r.f64();
    uint32_t lifetime = r.u32();
    uint32_t keepAlive = r.u32();
    const uint32_t maxNotifications = r.u32();
    const uint8_t priority = r.byte();
    Subscription* found = ownSubscription(s, id);
    if (!found) return Status::BadSubscriptionIdInvalid;
    write_response_header(w, wallNow(), handle, Status::Good);
    // Items, queued values, sequence numbers and the messages kept for Republish all stay. Only
    // the parameters and the time of the next cycle change.
    applyParameters(*found, {interval, lifetime, keepAlive, maxNotifications, priority}, w);
    return Status::Good;
}

StatusCode ServerState::serviceSetPublishingMode(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const bool enabled = r.boolean();
    const std::vector<uint32_t> ids = r.u32Array();
    // The number of operations is tested before the first one is done, so a request that is too
    // long changes nothing.
    if (const StatusCode n = checkOperations(ids.size()); n != Status::Good) return n;
    std::vector<StatusCode> results;
    for (uint32_t id : ids) {
        Subscription* sub = ownSubscription(s, id);
        if (!sub) {
            results.push_back(Status::BadSubscriptionIdInvalid);
            continue;
        }
        sub->publishingEnabled = enabled;
        results.push_back(Status::Good);
    }
    writeStatusResults(w, handle, results);
    return Status::Good;
}

// Ends a subscription whoever asks for it, and does nothing for an unknown id. Callers must drop
// their references to the subscription, since the entry is destroyed here.
void ServerState::deleteSubscription(uint32_t id) {
    auto it = subscriptions.find(id);
    if (it == subscriptions.end()) return;
    const Subscription& sub = it->second;
    // Both shares are given back before the erase, because the name and the item count are read
    // from the entry itself.
    subscriptionShares.give(sub.share);
    itemShares.give(sub.share, uint32_t(sub.items.size()));
    freed = freed || !sub.items.empty() || !sub.retransmit.empty();
    subscriptions.erase(it);
}

// Moves the places of a subscription and all its items to another share. The old share must be
// given back before sub.share is overwritten, or the places would be taken from the wrong one. The
// totals over all shares come out unchanged.
void ServerState::moveShare(Subscription& sub, const std::string& share) {
    if (sub.share == share) return;
    subscriptionShares.give(sub.share);
    itemShares.give(sub.share, uint32_t(sub.items.size()));
    sub.share = share;
    subscriptionShares.take(sub.share);
    itemShares.take(sub.share, uint32_t(sub.items.size()));
}

StatusCode ServerState::serviceDeleteSubscriptions(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const std::vector<uint32_t> ids = r.u32Array();
    if (const StatusCode n = checkOperations(ids.size()); n != Status::Good) return n;
    std::vector<StatusCode> results;
    for (uint32_t id : ids) {
        if (!ownSubscription(s, id)) {
            results.push_back(Status::BadSubscriptionIdInvalid);
            continue;
        }
        deleteSubscription(id);
        results.push_back(Status::Good);
    }
    writeStatusResults(w, handle, results);
    // Publish requests of a session left without subscriptions are answered.
    const bool any = std::any_of(subscriptions.begin(), subscriptions.end(),
                                 [&](const auto& e) { return e.second.session == s.number; });
    // With no subscription left, nothing would ever use the waiting requests, and the client would
    // wait for each until its deadline, or for good if it set none.
    if (!any) {
        while (!s.publishQueue.empty()) {
            PendingPublish p = std::move(s.publishQueue.front());
            s.publishQueue.pop_front();
            auto c = connections.find(p.connection);
            if (c != connections.end()) sendFault(c->second, p.requestId, p.requestHandle, Status::BadNoSubscription);
        }
    }
    return Status::Good;
}

StatusCode ServerState::serviceTransferSubscriptions(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const std::vector<uint32_t> ids = r.u32Array();
    const bool sendInitialValues = r.boolean();
    if (const StatusCode n = checkOperations(ids.size()); n != Status::Good) return n;
    write_response_header(w, wallNow(), handle, Status::Good);
    // The count goes out first and the results follow in the order of the request, so each pass of
    // the loop must write exactly one result.
    w.i32(static_cast<int32_t>(ids.size()));
    for (uint32_t id : ids) {
        auto it = subscriptions.find(id);
        if (it == subscriptions.end()) {
            w.u32(Status::BadSubscriptionIdInvalid);
            // An empty list of sequence numbers. A refused result has the same two fields as a
            // good one, or the client would misread what follows.
            w.i32(0);
            continue;
        }
        Subscription& sub = it->second;
        // A subscription the session already owns skips the access check and the move, but still
        // counts as a success and can have its initial values sent.
        if (sub.session != s.number) {
            if (!config.accessControl->allowTransfer(sub.ownerIdentity, s.identity)) {
                log(LogLevel::Info, "transfer of subscription " + std::to_string(id) + " refused");
                w.u32(Status::BadUserAccessDenied);
                w.i32(0);
                continue;
            }
            auto old = sessions.find(sub.session);
            // The old session is told through its queue of status changes, which sendStatusChange
            // empties once that session has a publish request waiting.
            if (old != sessions.end()) old->second.statusChanges.emplace_back(id, Status::GoodSubscriptionTransferred);
            sub.session = s.number;
            sub.ownerIdentity = s.identity;
            // The new owner gets a full lifetime. Without the reset, a subscription that was close
            // to expiry could end before the first publish request arrives.
            sub.lifetimeCounter = 0;
            moveShare(sub, s.share);
            log(LogLevel::Info, "subscription " + std::to_string(id) + " transferred");
        }
        // Queues the last sampled value again so that the new owner starts with a value for each
        // reporting item. Items with values still waiting are passed over, as those will be sent
        // anyway.
        if (sendInitialValues) {
            for (auto& [itemId, item] : sub.items)
                if (item.sampled && item.mode == MonitoringMode::Reporting && item.queue.empty())
                    item.queue.push_back(item.last);
        }
        w.u32(Status::Good);
        // The kept messages move with the subscription, so the new session can fetch with
        // Republish what the old one never acknowledged.
        w.u32Array(available_sequences(sub));
    }
    // A length of -1 encodes a null array, here the diagnostic infos, which this server leaves
    // out.
    w.i32(-1);
    return Status::Good;
}

// Reads the item's attribute and queues the value if the trigger sees a change against the last
// one. With force the value is queued regardless, which gives a new or re-enabled item its first
// value. A disabled item is not read at all.
void ServerState::sample(MonitoredItem& item, bool force) {
    if (item.mode == MonitoringMode::Disabled) return;
    // The cached pointer is used only while the address space has removed no node since the
    // lookup, as it might otherwise point to a destroyed one. A node that was not found is looked
    // up again each time.
    const bool known = item.cachedNode && item.removalsSeen == space.removals();
    // The cheap way out for a node whose version has not moved. Nodes with a dynamic value are
    // excluded, because they are read on every sample.
    if (!force && item.sampled && known && !item.cachedNode->dynamicValue && item.cachedNode->version == item.versionSeen)
        return; // nothing written since the last sample
    if (!known) {
        item.cachedNode = space.find(item.node);
        item.removalsSeen = space.removals();
    }
    if (item.cachedNode) item.versionSeen = item.cachedNode->version;
    DataValue v = readAttribute(item.node, item.attribute, 2);
    // A value without a status counts as Good, so the comparison below never sees a leftover
    // status field.
    if (!v.hasStatus) v.status = Status::Good;
    bool changed = !item.sampled || force || v.status != item.last.status;
    if (item.trigger >= 1) changed = changed || !(v.value == item.last.value);
    if (item.trigger >= 2) changed = changed || v.sourceTimestamp != item.last.sourceTimestamp;
    if (!changed) return;
    // The last value keeps both timestamps as read. Only the queued copy below is stripped to what
    // the client asked for, since trigger 2 still needs the source timestamp for the next
    // comparison.
    item.last = v;
    item.sampled = true;
    DataValue queued = v;
    queued.hasStatus = queued.status != Status::Good;
    // As these two lines show, 0 asks for the source timestamp, 1 for the server's and 3 for
    // neither. With 2 both stay.
    if (item.timestamps == 0 || item.timestamps == 3) queued.hasServerTimestamp = false;
    if (item.timestamps == 1 || item.timestamps == 3) queued.hasSourceTimestamp = queued.hasSourcePicoseconds = false;
    // A full queue loses a value; the one that follows the gap carries the overflow bit.
    const bool flag = item.queueSize > 1;
    if (item.queue.size() >= item.queueSize) {
        // With a queue size of 3 holding A, B, C and a new D, discarding the oldest leaves B, C, D
        // with the bit on B. Otherwise C is dropped and the result is A, B, D with the bit on D. A
        // queue of one simply holds the newest value, without the bit.
        if (item.discardOldest) {
            item.queue.pop_front();
            if (flag && !item.queue.empty()) {
                item.queue.front().status |= Status::OverflowBits;
                item.queue.front().hasStatus = true;
            }
        } else {
            item.queue.pop_back();
            if (flag) {
                queued.status |= Status::OverflowBits;
                queued.hasStatus = true;
            }
        }
    }
    item.queue.push_back(std::move(queued));
}

StatusCode ServerState::serviceCreateMonitoredItems(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const uint32_t subId = r.u32();
    const uint32_t timestamps = r.u32();
    struct Request : AttributeOperand {
        uint32_t mode = 0;
        MonitoringParameters params;
    };
    // The last argument is the least number of bytes one request can take: the operand, an empty
    // qualified name (6), mode (4), client handle (4), sampling interval (8), a null filter (3),
    // queue size (4) and the discard flag (1). It must be changed along with the fields read here.
    const auto items = r.array<Request>(
        [](UaReader& x) {
            Request q;
            static_cast<AttributeOperand&>(q) = read_operand(x);
            (void)x.qualifiedName();
            q.mode = x.u32();
            q.params = read_parameters(x);
            return q;
        },
        kMinOperandSize + 6 + 4 + 4 + 8 + 3 + 4 + 1);
    Subscription* sub = ownSubscription(s, subId);
    if (!sub) return Status::BadSubscriptionIdInvalid;
    if (timestamps > 3) return Status::BadTimestampsToReturnInvalid;
    if (const StatusCode n = checkOperations(items.size()); n != Status::Good) return n;
    write_response_header(w, wallNow(), handle, Status::Good);
    w.i32(static_cast<int32_t>(items.size()));
    // Past the session's or its peer's share of items, or the server's, each
    // further item is refused.
    const auto& lim = config.limits;
    // Counted once and then raised for each item created, so a single request cannot pass the
    // session's limit halfway through.
    size_t ofSession = sessionItems(s);
    for (const Request& q : items) {
        StatusCode status = Status::Good;
        uint32_t trigger = 1;
        const Node* node = space.find(q.node);
        if (!node) {
            status = Status::BadNodeIdUnknown;
        } else if (readAttribute(q.node, q.attribute, 3).status == Status::BadAttributeIdInvalid) {
            // The attribute is read once as a probe, and only this code refuses the item. An
            // attribute that exists but reads with another Bad status is accepted, and the client
            // receives that status as a value.
            status = Status::BadAttributeIdInvalid;
        } else if (!q.indexRange.empty()) {
            status = Status::BadIndexRangeInvalid;
        } else if (q.mode > 2) {
            status = Status::BadMonitoringModeInvalid;
        } else if (sub->items.size() >= lim.maxMonitoredItemsPerSubscription ||
                   (lim.maxMonitoredItemsPerSession && ofSession >= lim.maxMonitoredItemsPerSession) ||
                   itemShares.check(sub->share) != ShareTable::Verdict::Granted) {
            status = Status::BadTooManyMonitoredItems;
        } else {
            status = read_trigger(q.params.filter, trigger);
        }
        if (status != Status::Good) {
            // A refused item writes the same five fields as a created one: status, item id,
            // sampling interval, queue size and filter result. It uses up no item id and no place
            // in the share.
            w.u32(status);
            w.u32(0);
            w.f64(0);
            w.u32(0);
            null_extension(w);
            continue;
        }
        MonitoredItem item;
        item.id = sub->nextItemId++;
        item.clientHandle = q.params.clientHandle;
        item.node = q.node;
        item.attribute = q.attribute;
        item.mode = static_cast<MonitoringMode>(q.mode);
        item.timestamps = timestamps;
        // A negative interval means the publishing interval of the subscription. It is revised
        // like any other, so a node with a slower minimum still sets the pace.
        item.samplingMs = reviseSampling(q.params.samplingMs < 0 ? sub->intervalMs : q.params.samplingMs, node);
        item.queueSize = std::clamp<uint32_t>(q.params.queueSize, 1, config.limits.maxQueueSize);
        item.discardOldest = q.params.discardOldest;
        item.trigger = trigger;
        // The first value is sampled at once below, so the timer starts one full interval from
        // now.
        item.nextSampleMs = now() + static_cast<int64_t>(item.samplingMs);
        sample(item, true);
        w.u32(Status::Good);
        w.u32(item.id);
        w.f64(item.samplingMs);
        w.u32(item.queueSize);
        null_extension(w);
        sub->items.emplace(item.id, std::move(item));
        itemShares.take(sub->share);
        ++ofSession;
    }
    w.i32(-1);
    return Status::Good;
}

// Changes the parameters of existing items in place. Node, attribute, mode and last value stay,
// and the time of the next sample is kept too, so a new interval takes effect after that sample.
StatusCode ServerState::serviceModifyMonitoredItems(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const uint32_t subId = r.u32();
    const uint32_t timestamps = r.u32();
    const auto items = r.array<std::pair<uint32_t, MonitoringParameters>>(
        [](UaReader& x) {
            const uint32_t id = x.u32();
            return std::pair{id, read_parameters(x)};
        },
        4 + 4 + 8 + 3 + 4 + 1);
    Subscription* sub = ownSubscription(s, subId);
    if (!sub) return Status::BadSubscriptionIdInvalid;
    if (timestamps > 3) return Status::BadTimestampsToReturnInvalid;
    if (const StatusCode n = checkOperations(items.size()); n != Status::Good) return n;
    write_response_header(w, wallNow(), handle, Status::Good);
    w.i32(static_cast<int32_t>(items.size()));
    for (const auto& [id, params] : items) {
        auto item = sub->items.find(id);
        uint32_t trigger = 1;
        // The filter is read only for an item that exists, and before any field is changed, so a
        // bad filter leaves the item as it was.
        StatusCode status = item == sub->items.end() ? Status::BadMonitoredItemIdInvalid
                                                    : read_trigger(params.filter, trigger);
        if (status != Status::Good) {
            w.u32(status);
            w.f64(0);
            w.u32(0);
            null_extension(w);
            continue;
        }
        MonitoredItem& m = item->second;
        m.clientHandle = params.clientHandle;
        m.timestamps = timestamps;
        m.samplingMs = reviseSampling(params.samplingMs < 0 ? sub->intervalMs : params.samplingMs, space.find(m.node));
        m.queueSize = std::clamp<uint32_t>(params.queueSize, 1, config.limits.maxQueueSize);
        m.discardOldest = params.discardOldest;
        m.trigger = trigger;
        // A smaller queue is cut at the end where the item discards. Five waiting values cut to
        // two keep the two newest when the oldest are discarded, else the two oldest.
        while (m.queue.size() > m.queueSize) {
            if (m.discardOldest) {
                m.queue.pop_front();
            } else {
                m.queue.pop_back();
            }
        }
        w.u32(Status::Good);
        w.f64(m.samplingMs);
        w.u32(m.queueSize);
        null_extension(w);
    }
    w.i32(-1);
    return Status::Good;
}

StatusCode ServerState::serviceSetMonitoringMode(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const uint32_t subId = r.u32();
    const uint32_t mode = r.u32();
    const std::vector<uint32_t> ids = r.u32Array();
    Subscription* sub = ownSubscription(s, subId);
    if (!sub) return Status::BadSubscriptionIdInvalid;
    if (mode > 2) return Status::BadMonitoringModeInvalid;
    if (const StatusCode n = checkOperations(ids.size()); n != Status::Good) return n;
    std::vector<StatusCode> results;
    for (uint32_t id : ids) {
        auto item = sub->items.find(id);
        if (item == sub->items.end()) {
            results.push_back(Status::BadMonitoredItemIdInvalid);
            continue;
        }
        MonitoredItem& m = item->second;
        const MonitoringMode before = m.mode;
        m.mode = static_cast<MonitoringMode>(mode);
        // Disabling drops the waiting values and forgets that a sample was taken. Going between
        // Sampling and Reporting keeps the queue, so values gathered while only sampling are sent
        // once the item reports.
        if (m.mode == MonitoringMode::Disabled) {
            m.queue.clear();
            m.sampled = false;
        } else if (before == MonitoringMode::Disabled) {
            sample(m, true);
        }
        results.push_back(Status::Good);
    }
    writeStatusResults(w, handle, results);
    return Status::Good;
}

StatusCode ServerState::serviceDeleteMonitoredItems(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const uint32_t subId = r.u32();
    const std::vector<uint32_t> ids = r.u32Array();
    Subscription* sub = ownSubscription(s, subId);
    if (!sub) return Status::BadSubscriptionIdInvalid;
    if (const StatusCode n = checkOperations(ids.size()); n != Status::Good) return n;
    std::vector<StatusCode> results;
    for (uint32_t id : ids) {
        // An id named twice in one request succeeds the first time and is invalid the second, so
        // its place is given back only once.
        const bool erased = sub->items.erase(id) != 0;
        if (erased) itemShares.give(sub->share);
        freed = freed || erased;
        results.push_back(erased ? Status::Good : Status::BadMonitoredItemIdInvalid);
    }
    writeStatusResults(w, handle, results);
    return Status::Good;
}

StatusCode ServerState::serviceRepublish(Session& s, UaReader& r, UaWriter& w, uint32_t handle) {
    const uint32_t subId = r.u32();
    const uint32_t sequence = r.u32();
    Subscription* sub = ownSubscription(s, subId);
    if (!sub) return Status::BadSubscriptionIdInvalid;
    for (const SentMessage& m : sub->retransmit) {
        if (m.sequence != sequence) continue;
        // The message stays in the queue after being sent again. It goes only when the client
        // acknowledges it or newer messages push it out.
        write_response_header(w, wallNow(), handle, Status::Good);
        write_notification_message(w, m);
        return Status::Good;
    }
    return Status::BadMessageNotAvailable;
}

void ServerState::answerPublish(Session& s, PendingPublish p, StatusCode serviceResult, uint32_t subscriptionId,
                                const SentMessage& msg, bool more, const std::vector<uint32_t>& available) {
    (void)s;
    auto c = connections.find(p.connection);
    // If the connection is gone, the answer is dropped without a fault. A data message is already
    // in the retransmit queue by then, so the client can still fetch it from a new connection.
    if (c == connections.end() || !c->second.open) return;
    UaWriter w;
    w.nodeId(ns0(Msg::Publish + Msg::kResponseOffset));
    write_response_header(w, wallNow(), p.requestHandle, serviceResult);
    w.u32(subscriptionId);
    w.u32Array(available);
    w.boolean(more);
    write_notification_message(w, msg);
    w.statusArray(p.ackResults);
    w.i32(-1);
    send(c->second, p.requestId, w.take(), p.requestHandle);
}

// Takes the acknowledgements, then queues the request instead of answering it. The answer follows
// when there is something to send, which may be within this call if a status change or a late
// subscription is waiting.
void ServerState::servicePublish(Connection& c, Session& s, uint32_t requestId, const RequestHeader& h, UaReader& r) {
    struct Ack {
        uint32_t subscription, sequence;
    };
    const auto acks = r.array<Ack>([](UaReader& x) { return Ack{x.u32(), x.u32()}; }, 8);
    PendingPublish p;
    p.connection = c.id;
    p.requestId = requestId;
    p.requestHandle = h.requestHandle;
    // A deadline of 0 means that the request may wait without limit, so runTimers and msToTimers
    // both skip it.
    p.deadlineMs = h.timeoutHint ? now() + h.timeoutHint : 0;
    for (const Ack& a : acks) {
        Subscription* sub = ownSubscription(s, a.subscription);
        if (!sub) {
            p.ackResults.push_back(Status::BadSubscriptionIdInvalid);
            continue;
        }
        auto& q = sub->retransmit;
        auto m = std::find_if(q.begin(), q.end(), [&](const SentMessage& x) { return x.sequence == a.sequence; });
        if (m == q.end()) {
            p.ackResults.push_back(Status::BadSequenceNumberUnknown);
        } else {
            // The std::min keeps the unsigned count from wrapping below zero.
            sub->retransmitBytes -= std::min(sub->retransmitBytes, message_bytes(*m));
            q.erase(m);
            p.ackResults.push_back(Status::Good);
        }
    }
    const bool any = std::any_of(subscriptions.begin(), subscriptions.end(),
                                 [&](const auto& e) { return e.second.session == s.number; });
    // A session without subscriptions may still queue a request when a status change waits for it.
    // Otherwise it would never hear that its last subscription expired or was transferred.
    if (!any && s.statusChanges.empty())
        return sendFault(c, requestId, h.requestHandle, Status::BadNoSubscription);
    // With the queue full, the oldest request is answered with a fault and the new one takes its
    // place, so the queue never grows past the limit.
    if (s.publishQueue.size() >= config.limits.maxPublishRequestsPerSession) {
        PendingPublish oldest = std::move(s.publishQueue.front());
        s.publishQueue.pop_front();
        auto oc = connections.find(oldest.connection);
        if (oc != connections.end())
            sendFault(oc->second, oldest.requestId, oldest.requestHandle, Status::BadTooManyPublishRequests);
    }
    s.publishQueue.push_back(std::move(p));
    // Status changes go before data. Each answer uses up one request, so the loop below asks again
    // for every late subscription whether one is left.
    sendStatusChange(s);
    for (auto& [id, sub] : subscriptions)
        if (sub.session == s.number && sub.late && !s.publishQueue.empty()) sendNotifications(sub, false);
}

// Sends one status change with one publish request and returns false if either is missing. It
// works from the id alone, since the subscription may already be deleted or belong to another
// session. The message is not kept for Republish.
bool ServerState::sendStatusChange(Session& s) {
    if (s.statusChanges.empty() || s.publishQueue.empty()) return false;
    auto [subId, status] = s.statusChanges.front();
    s.statusChanges.pop_front();
    PendingPublish p = std::move(s.publishQueue.front());
    s.publishQueue.pop_front();
    UaWriter body;
    body.u32(status);
    body.byte(0);
    SentMessage msg;
    msg.publishTime = wallNow();
    msg.data.push_back({ns0(Msg::StatusChangeNotification), 1, body.take()});
    answerPublish(s, std::move(p), Status::Good, subId, msg, false, {});
    return true;
}

// Answers one publish request with the waiting values, or with a keep-alive if there are none.
// Returns false, with the subscription unchanged, when there is no request or no reason to send.
bool ServerState::sendNotifications(Subscription& sub, bool keepAlive) {
    auto sit = sessions.find(sub.session);
    if (sit == sessions.end() || sit->second.publishQueue.empty()) return false;
    Session& s = sit->second;
    // Gather queued values up to the subscription's maximum.
    std::vector<std::pair<uint32_t, DataValue>> values;
    bool more = false;
    if (sub.publishingEnabled) {
        for (auto& [id, item] : sub.items) {
            if (item.mode != MonitoringMode::Reporting) continue;
            while (!item.queue.empty()) {
                // With a maximum of 3 and two items holding 2 and 3 values, the message takes both
                // values of the first and one of the second. Two stay queued and more becomes
                // true.
                if (values.size() >= sub.maxNotifications) {
                    more = true;
                    break;
                }
                values.emplace_back(item.clientHandle, std::move(item.queue.front()));
                item.queue.pop_front();
            }
        }
    }
    // A late subscription sends even without values, because it owes the client the keep-alive
    // that found no request when it was due.
    if (values.empty() && !keepAlive && !sub.late) return false;
    PendingPublish p = std::move(s.publishQueue.front());
    s.publishQueue.pop_front();
    SentMessage msg;
    msg.publishTime = wallNow();
    if (values.empty()) {
        msg.sequence = sub.nextSequence; // a keep-alive takes no number of its own
    } else {
        msg.sequence = sub.nextSequence++;
        // Sequence numbers wrap from the highest value to 1, passing over 0.
        if (sub.nextSequence == 0) sub.nextSequence = 1;
        UaWriter body;
        body.i32(static_cast<int32_t>(values.size()));
        for (const auto& [handle, value] : values) {
            body.u32(handle);
            body.dataValue(value);
        }
        body.i32(-1);
        msg.data.push_back({ns0(Msg::DataChangeNotification), 1, body.take()});
        // Stored before the answer is written, so the list of available numbers in that answer
        // already includes this message.
        sub.retransmit.push_back(msg);
        sub.retransmitBytes += message_bytes(msg);
        const auto& lim = config.limits;
        // Drops the oldest messages until both limits hold, but always keeps the newest, even if
        // it is larger than the byte limit by itself. With three messages of 400 bytes and a limit
        // of 1000, the first goes and 800 bytes remain.
        while (sub.retransmit.size() > 1 && (sub.retransmit.size() > lim.maxRetransmissionQueue ||
                                             sub.retransmitBytes > lim.maxRetransmissionBytes)) {
            sub.retransmitBytes -= std::min(sub.retransmitBytes, message_bytes(sub.retransmit.front()));
            sub.retransmit.pop_front();
        }
    }
    sub.keepAliveCounter = 0;
    sub.lifetimeCounter = 0;
    // Values left over make the subscription late, so the next publish request gets them at once
    // instead of at the next cycle.
    sub.late = more;
    answerPublish(s, std::move(p), Status::Good, sub.id, msg, more, available_sequences(sub));
    return true;
}

// Runs once per publishing interval and either sends, marks the subscription late or ends it.
// After a call the subscription may no longer exist, so the caller must not touch it again.
void ServerState::publishCycle(Subscription& sub) {
    auto sit = sessions.find(sub.session);
    Session* s = sit == sessions.end() ? nullptr : &sit->second;
    const bool hasRequest = s && !s->publishQueue.empty();
    // The lifetime advances only in cycles without a waiting request and starts again at 0 with
    // each message sent. At an interval of 1000 ms and a lifetime count of 30, a client that sends
    // no publish request loses the subscription after about 30 seconds.
    if (!hasRequest && ++sub.lifetimeCounter >= sub.lifetimeCount) {
        log(LogLevel::Info, "subscription " + std::to_string(sub.id) + " expired");
        // The notice goes to the session, not the subscription, as it has to outlast the deletion
        // that follows. It waits there for the client's next publish request.
        if (s) s->statusChanges.emplace_back(sub.id, Status::BadTimeout);
        const uint32_t id = sub.id;
        deleteSubscription(id);
        if (s) sendStatusChange(*s);
        return;
    }
    bool notifications = false;
    if (sub.publishingEnabled)
        for (const auto& [id, item] : sub.items)
            notifications = notifications || (item.mode == MonitoringMode::Reporting && !item.queue.empty());
    if (notifications) {
        if (!sendNotifications(sub, false)) sub.late = true;
        return;
    }
    // Counts cycles with nothing to report. With a keep-alive count of 10, the tenth such cycle in
    // a row sends an empty message, which tells the client that the subscription is alive.
    if (++sub.keepAliveCounter >= sub.keepAliveCount) {
        if (!sendNotifications(sub, true)) sub.late = true;
    }
}

// Does all work that is due by time: connections first, then sessions, waiting publish requests
// and last the subscriptions. Subscriptions of sessions that time out are dealt with before any
// sampling is done for them. A new time condition added here needs its counterpart in msToTimers.
void ServerState::runTimers() {
    releaseActivations();
    const int64_t t = now();
    const int64_t sessionless = config.limits.channelTimeoutMs;
    for (auto& [id, c] : connections) {
        if (!c.open) continue;
        if (c.channelId == 0 && t - c.openedMs > kOpeningTimeoutMs) fail(c, Status::BadTimeout, "no secure channel in time");
        else if (c.channelId && t > c.tokenExpiresMs) fail(c, Status::BadSecureChannelClosed, "security token expired");
        else if (sessionless && t - c.sessionlessSinceMs > sessionless && !hasActivatedSession(id))
            fail(c, Status::BadTimeout, "no session activated in time");
    }
    // The numbers are collected first, so that closeSession never runs inside the walk over
    // sessions.
    std::vector<uint32_t> expired;
    for (auto& [n, s] : sessions)
        if (t - s.lastSeenMs > static_cast<int64_t>(s.timeoutMs)) expired.push_back(n);
    for (uint32_t n : expired) {
        // A client silent for its whole session time-out is gone: what it
        // made the server hold goes with it.
        log(LogLevel::Info, "session " + std::to_string(n) + " timed out");
        closeSession(sessions.at(n), true);
    }
    for (auto& [n, s] : sessions) {
        auto& q = s.publishQueue;
        for (auto it = q.begin(); it != q.end();) {
            if (it->deadlineMs && t > it->deadlineMs) {
                auto c = connections.find(it->connection);
                if (c != connections.end()) sendFault(c->second, it->requestId, it->requestHandle, Status::BadTimeout);
                it = q.erase(it);
            } else {
                ++it;
            }
        }
        // At most one status change per session goes out in each pass. If more can be sent,
        // msToTimers reports that the timers are due at once.
        sendStatusChange(s);
    }
    // Works on a copy of the ids, because publishCycle may erase the subscription it is given,
    // which would invalidate an iterator held by this loop.
    std::vector<uint32_t> ids;
    for (const auto& [id, sub] : subscriptions) ids.push_back(id);
    for (uint32_t id : ids) {
        auto it = subscriptions.find(id);
        if (it == subscriptions.end()) continue;
        Subscription& sub = it->second;
        for (auto& [itemId, item] : sub.items) {
            if (t < item.nextSampleMs) continue;
            sample(item, false);
            // The next sample keeps to the grid of the interval, and missed samples are skipped
            // rather than made up. With an interval of 100 and a sample due at 1000, a run at 1030
            // sets 1100, while a run at 1350 sets 1450.
            item.nextSampleMs += static_cast<int64_t>(item.samplingMs);
            if (item.nextSampleMs <= t) item.nextSampleMs = t + static_cast<int64_t>(item.samplingMs);
        }
        if (sub.late) sendNotifications(sub, false);
        // The cycle comes after the sampling, so values read in this pass can go out in it.
        if (t >= sub.nextCycleMs) {
            sub.nextCycleMs += static_cast<int64_t>(sub.intervalMs);
            if (sub.nextCycleMs <= t) sub.nextCycleMs = t + static_cast<int64_t>(sub.intervalMs);
            publishCycle(sub);
        }
    }
}

// Gives the wait in milliseconds until runTimers is needed: 0 if something is overdue, -1 if no
// timer is set at all. Each case mirrors a test there, and one left out here would be served late.
int64_t ServerState::msToTimers() const {
    // The earliest moment at which runTimers has something to do; the tests
    // above that compare with ">" are due one millisecond later.
    const int64_t t = now();
    int64_t due = INT64_MAX;
    auto at = [&](int64_t when) { due = std::min(due, when); };
    const int64_t sessionless = config.limits.channelTimeoutMs;
    for (const auto& [id, c] : connections) {
        if (!c.open) continue;
        // A connection opened at 0 fails once more than kOpeningTimeoutMs has passed, hence the
        // added 1. Without it the caller would wake one millisecond early and find nothing to do.
        if (c.channelId == 0) at(c.openedMs + kOpeningTimeoutMs + 1);
        else at(c.tokenExpiresMs + 1);
        if (sessionless && !hasActivatedSession(id)) at(c.sessionlessSinceMs + sessionless + 1);
    }
    for (const HeldActivation& h : heldActivations) at(loginNotBefore(h.share));
    for (const auto& [n, s] : sessions) {
        at(s.lastSeenMs + static_cast<int64_t>(s.timeoutMs) + 1);
        for (const PendingPublish& p : s.publishQueue)
            if (p.deadlineMs) at(p.deadlineMs + 1);
        if (!s.statusChanges.empty() && !s.publishQueue.empty()) at(t);
    }
    for (const auto& [id, sub] : subscriptions) {
        // Disabled items count as well, since runTimers moves their sample times on although
        // nothing is read.
        for (const auto& [itemId, item] : sub.items) at(item.nextSampleMs);
        at(sub.nextCycleMs);
        if (sub.late) {
            // Waiting for a publish request: due as soon as its session has one queued.
            auto s = sessions.find(sub.session);
            // Without a waiting request a late subscription sets no time of its own. Reporting it
            // as due would wake the caller over and over for nothing.
            if (s != sessions.end() && !s->second.publishQueue.empty()) at(t);
        }
    }
    if (due == INT64_MAX) return -1;
    return std::max<int64_t>(0, due - t);
}

} // namespace k2200::opcua
