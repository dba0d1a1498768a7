#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/ByteOrder.h"
#include "platform/Encoding.h"
#include "platform/Time.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandTable.h"
#include "server/data/DataServer.h"
#include "server/engine/DataServerSeam.h"
#include "server/host/FileUtils.h"
#include "server/host/ServiceLog.h"

namespace k2200::service {
namespace {

constexpr uint32_t kMaxIdCount = 10000;
constexpr uint32_t kRefreshLogPauseMs = 10'000;

// The last "Get Act Data -> err" line, process-wide.
std::atomic<uint32_t> g_lastRefreshLog{0};
std::atomic<bool> g_refreshLogged{false};

void append_le32(std::vector<uint8_t>& out, int32_t v) {
    uint8_t b[4];
    plat::store_le<int32_t>(b, v);
    out.insert(out.end(), b, b + 4);
}

constexpr uint32_t kNoEntry = UINT32_MAX;

// Get Act Data's answer data: the entry count, then the entries in request
// order, each {name field, int32 length, reading record}, read where it lies.
struct ActDataAnswer {
    std::vector<std::vector<uint8_t>> entries; // one per measurement
    std::vector<uint32_t> order;               // the entry of each place
    std::vector<uint64_t> starts;              // the answer offset of each place
    uint64_t size = 4;

    void Add(uint32_t entry) {
        order.push_back(entry);
        starts.push_back(size);
        size += entries[entry].size();
    }
    bool Read(uint64_t offset, uint8_t* buffer, size_t count) const {
        if (offset + count > size) return false;
        uint8_t head[4];
        plat::store_le<int32_t>(head, int32_t(order.size()));
        while (offset < 4 && count > 0) {
            *buffer++ = head[offset++];
            --count;
        }
        if (count == 0) return true;
        size_t place = size_t(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
        for (; count > 0; ++place) {
            const std::vector<uint8_t>& entry = entries[order[place]];
            const size_t at = size_t(offset - starts[place]);
            const size_t n = std::min(count, entry.size() - at);
            std::memcpy(buffer, entry.data() + at, n);
            buffer += n;
            offset += n;
            count -= n;
        }
        return true;
    }
};

// Runs the command under the data-server lock with the current data server
// (null when the engine does not run, or the slot holds another kind).
template <class F>
void with_server(const CommandContext& c, F&& f) {
    if (!c.dataServer) {
        f(static_cast<CK58DataServer*>(nullptr));
        return;
    }
    std::lock_guard<std::mutex> hold(c.dataServer->mutex);
    f(dynamic_cast<CK58DataServer*>(c.dataServer->server.get()));
}

// False, with result 6 and the "Not running" line, when there is no data server.
bool running(const CK58DataServer* server, const CommandRequest& r, CommandAnswer& a) {
    if (server) return true;
    WriteLog("C%04d: Not running", r.client);
    a.result = kResultEngineUnavailable;
    return false;
}

void get_meas_list(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    WriteLog("C%04d: Get Meas List", r.client);
    with_server(c, [&](CK58DataServer* server) {
        std::map<std::string, CK58ServerMeas*> meases;
        if (!server || !server->CopyMeasList(meases)) {
            WriteLog("C%04d: Get Meas List - meas engine not running", r.client);
            a.result = kResultEngineUnavailable;
            return;
        }
        std::vector<uint8_t> out(4);
        int32_t count = 0;
        for (const auto& [name, meas] : meases) {
            std::vector<uint8_t> record;
            if (!meas->GetItemRecord(record)) continue;
            append_le32(out, int32_t(record.size()));
            out.insert(out.end(), record.begin(), record.end());
            ++count;
        }
        plat::store_le<int32_t>(out.data(), count);
        a.data = std::move(out);
        a.result = kResultDone;
    });
}

void get_act_data(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    if (!r.data || r.length == 0 || r.length % kNameFieldSize != 0) {
        WriteLog("C%04d: Wrong size %d", r.client, int(r.length));
        return;
    }
    with_server(c, [&](CK58DataServer* server) {
        if (!running(server, r, a)) return;
        std::vector<CK58ServerMeas*> listed;
        listed.reserve(r.length / kNameFieldSize);
        std::map<std::string, CK58ServerMeas*> stale;
        for (size_t at = 0; at < r.length; at += kNameFieldSize) {
            // A field without a zero byte holds no name of at most 127 bytes: no measurement.
            if (!std::memchr(r.data + at, 0, kNameFieldSize)) continue;
            std::string name;
            if (!ReadAnswerName(r.data + at, kNameFieldSize, name))
                throw std::runtime_error("name not UTF-8"); // ends the connection
            CK58ServerMeas* meas = server->FindMeas(name);
            if (!meas) continue;
            listed.push_back(meas);
            if (!meas->IsFresh()) stale[name] = meas;
        }
        int error = 0;
        if (!stale.empty() && !server->RefreshReadings(stale, error)) {
            const uint32_t now = plat::tick_count();
            if (!g_refreshLogged.load() || uint32_t(now - g_lastRefreshLog.load()) > kRefreshLogPauseMs) {
                WriteLog("C%04d: Get Act Data -> err %d", r.client, error);
                g_lastRefreshLog = now;
                g_refreshLogged = true;
            }
            return;
        }
        // The answer is sent from one copy of each reading: a name asked for
        // many times costs its place in the order, not a copy of its record.
        auto answer = std::make_shared<ActDataAnswer>();
        answer->order.reserve(listed.size());
        answer->starts.reserve(listed.size());
        std::map<CK58ServerMeas*, uint32_t> taken;
        for (CK58ServerMeas* meas : listed) {
            auto [it, added] = taken.emplace(meas, uint32_t(answer->entries.size()));
            if (added) {
                std::vector<uint8_t> record;
                if (!meas->GetReading(record)) {
                    it->second = kNoEntry;
                } else {
                    std::vector<uint8_t> entry(kNameFieldSize);
                    WriteNameField(entry.data(), meas->GetWideName());
                    append_le32(entry, int32_t(record.size()));
                    entry.insert(entry.end(), record.begin(), record.end());
                    answer->entries.push_back(std::move(entry));
                }
            }
            if (it->second != kNoEntry) answer->Add(it->second);
        }
        if (answer->size > kMaxStreamedBytes) {
            WriteLog("C%04d: Get Act Data - answer of %llu bytes, at most %llu", r.client,
                     (unsigned long long)answer->size, (unsigned long long)kMaxStreamedBytes);
            return;
        }
        a.result = kResultDone;
        SetAnswerStream(a, answer->size, [answer](uint64_t offset, uint8_t* buffer, size_t count) {
            return answer->Read(offset, buffer, count);
        });
    });
}

void get_queue_data(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    with_server(c, [&](CK58DataServer* server) {
        WriteLog("C%04d: Get Queue Data", r.client);
        if (!running(server, r, a)) return;
        std::vector<uint8_t> packet;
        int error = 0;
        if (!server->Link().GetQueuePacket(packet, error)) {
            WriteLog("C%04d: Get Queue -> err %d", r.client, error);
            return;
        }
        WriteLog("C%04d: Get Queue -> sz %d", r.client, int(packet.size()));
        a.data = std::move(packet);
        a.result = kResultDone;
    });
}

void clear_queue_data(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    with_server(c, [&](CK58DataServer* server) {
        if (!r.data || r.length != 4) {
            WriteLog("C%04d: Clear Queue - wrong size %d", r.client, int(r.length));
            return;
        }
        const int32_t id = plat::load_le<int32_t>(r.data);
        WriteLog("C%04d: Clear Queue Data - %d", r.client, id);
        if (!running(server, r, a)) return;
        bool more = false;
        int error = 0;
        if (!server->Link().AckPacket(id, more, error)) {
            WriteLog("C%04d: Clear Queue -> err %d", r.client, error);
            return;
        }
        a.data.assign(1, more ? 1 : 0);
        WriteLog("C%04d: Clear Queue OK more data %d", r.client, more ? 1 : 0);
        a.result = kResultDone;
    });
}

void get_log(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    with_server(c, [&](CK58DataServer* server) {
        WriteLog("C%04d: Get Log", r.client);
        if (!running(server, r, a)) return;
        std::vector<uint8_t> text;
        int error = 0;
        if (!server->Link().GetEngineLog(text, error)) {
            WriteLog("C%04d: RGet Log -> err %d", r.client, error);
            return;
        }
        WriteLog("C%04d: Get Log -> sz %d", r.client, int(text.size()));
        a.result = kResultDone;
        for (const std::string& line : ServiceLog::Instance().TakeQueue()) {
            text.insert(text.end(), line.begin(), line.end());
            text.push_back(10);
        }
        a.data = std::move(text);
    });
}

void queue_data_size(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    with_server(c, [&](CK58DataServer* server) {
        WriteLog("C%04d: Queue Data Size", r.client);
        if (!running(server, r, a)) return;
        int32_t first = 0, second = 0;
        int error = 0;
        if (!server->Link().GetQueueSize(first, second, error)) {
            WriteLog("C%04d: GetQueueDataSize -> err %d", r.client, error);
            return;
        }
        WriteLog("C%04d: GetQueueDataSize %d - OK", r.client, first);
        append_le32(a.data, first);
        append_le32(a.data, second);
        a.result = kResultDone;
    });
}

// False, with a line naming it, when an id of the list names no measurement
// of the data server (none of those Get Meas List lists): the engine would
// take the request, do nothing for that id and answer as if it had.
bool known_ids(CK58DataServer& server, const std::vector<int32_t>& ids, const CommandRequest& r, const char* what) {
    if (ids.empty()) return true; // all measurements
    std::map<std::string, CK58ServerMeas*> meases;
    server.CopyMeasList(meases);
    for (const int32_t id : ids) {
        const bool found = std::any_of(meases.begin(), meases.end(),
                                       [id](const auto& entry) { return entry.second->GetId() == uint32_t(id); });
        if (found) continue;
        WriteLog("C%04d: %s - unknown id %d", r.client, what, id);
        return false;
    }
    return true;
}

// 31 (manual) and 39 (all readings).
void saving_data(const CommandContext& c, const CommandRequest& r, CommandAnswer& a, bool manual) {
    const char* what = manual ? "Saving Manual Data" : "Saving All Data";
    if (!r.data || r.length == 0 || (r.length - 1) % 4 != 0) {
        WriteLog("C%04d: %s - wrong size %d", r.client, what, int(r.length));
        return;
    }
    with_server(c, [&](CK58DataServer* server) {
        const SavingIds s = ReadSavingIds(r.data, r.length, true);
        WriteLog("C%04d: %s - %d - %d [sec], %d %s", r.client, what, s.start, int(s.duration), int(s.ids.size()),
                 manual ? "ids" : "vals");
        if (!running(server, r, a)) return;
        a.result = kResultEngineUnavailable;
        if (!known_ids(*server, s.ids, r, what)) return;
        int error = 0;
        EngineLink& link = server->Link();
        const int32_t duration = int32_t(s.duration);
        if (s.start != 0) {
            const bool ok = manual ? link.StartManualSaving(duration, s.ids, error)
                                   : link.StartAllReadings(duration, s.ids, error);
            if (ok) WriteLog(manual ? "C%04d: Saving Data Start OK" : "C%04d: Saving Data OK", r.client);
            else WriteLog("C%04d: Saving Data Start Err:%d", r.client, error);
            if (ok) a.result = kResultDone;
        } else {
            const bool ok = manual ? link.StopManualSaving(s.ids, error) : link.StopAllReadings(s.ids, error);
            if (ok) WriteLog(manual ? "C%04d: Saving Data Stop OK" : "C%04d: Saving Data OK", r.client);
            else WriteLog("C%04d: Saving Data Stop Err:%d", r.client, error);
            if (ok) a.result = kResultDone;
        }
    });
}

// 41, 42, 43.
void saving_ids(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    with_server(c, [&](CK58DataServer* server) {
        const SavingIds s = ReadSavingIds(r.data, r.length, false);
        const int n = int(s.ids.size());
        const char* what = r.code == 41   ? "Saving All Data One reading"
                           : r.code == 42 ? "Saving All Data - Stop"
                                          : "Saving Manual";
        WriteLog("C%04d: %s - %d vals", r.client, what, n);
        a.result = kResultEngineUnavailable;
        if (!server || !known_ids(*server, s.ids, r, what)) return;
        int error = 0;
        EngineLink& link = server->Link();
        const bool ok = r.code == 41   ? link.SaveOneReading(s.ids, error)
                        : r.code == 42 ? link.StopAllReadings(s.ids, error)
                                       : link.SaveOneReadingManual(s.ids, error);
        if (ok) a.result = kResultDone;
    });
}

// 38 and 40: the state in the result code (1 gives 0, 2 gives 2, else 1).
void saving_state(const CommandContext& c, const CommandRequest& r, CommandAnswer& a) {
    with_server(c, [&](CK58DataServer* server) {
        a.result = kResultEngineUnavailable;
        if (!server) return;
        int state = 0, error = 0;
        const bool ok = r.code == 38 ? server->Link().GetButtonState(state, error)
                                     : server->Link().GetAllReadingsState(state, error);
        if (!ok) return;
        a.result = state == 1 ? 0 : state == 2 ? 2 : 1;
    });
}

} // namespace

SavingIds ReadSavingIds(const uint8_t* data, size_t length, bool withStart) {
    SavingIds out;
    if (!data) return out;
    PayloadReader reader(data, length);
    if (withStart) {
        if (!reader.ReadByte(out.start)) return out;
        if (reader.Remaining() >= 4) reader.ReadUInt32(out.duration);
    }
    uint32_t count = 0;
    if (!reader.ReadUInt32(count) || count >= kMaxIdCount) return out;
    uint32_t id = 0;
    while (reader.ReadUInt32(id)) out.ids.push_back(int32_t(id));
    return out;
}

void RegisterEngineDataCommands(CommandTable& table, const CommandContext& c) {
    table.Register(7, [c](const CommandRequest&, CommandAnswer& a) {
        with_server(c, [&](CK58DataServer* server) {
            a.result = kResultEngineUnavailable;
            if (!server) return;
            a.data = server->GetStatusRecord();
            a.result = kResultDone;
        });
    });
    table.Register(17, [c](const CommandRequest& r, CommandAnswer& a) { get_meas_list(c, r, a); });
    table.Register(19, [c](const CommandRequest& r, CommandAnswer& a) { get_act_data(c, r, a); });
    table.Register(29, [c](const CommandRequest& r, CommandAnswer& a) { get_queue_data(c, r, a); });
    table.Register(30, [c](const CommandRequest& r, CommandAnswer& a) { clear_queue_data(c, r, a); });
    table.Register(31, [c](const CommandRequest& r, CommandAnswer& a) { saving_data(c, r, a, true); });
    table.Register(32, [c](const CommandRequest& r, CommandAnswer& a) { get_log(c, r, a); });
    table.Register(34, [c](const CommandRequest& r, CommandAnswer& a) { queue_data_size(c, r, a); });
    table.Register(38, [c](const CommandRequest& r, CommandAnswer& a) { saving_state(c, r, a); });
    table.Register(39, [c](const CommandRequest& r, CommandAnswer& a) { saving_data(c, r, a, false); });
    table.Register(40, [c](const CommandRequest& r, CommandAnswer& a) { saving_state(c, r, a); });
    for (int32_t code : {41, 42, 43})
        table.Register(code, [c](const CommandRequest& r, CommandAnswer& a) { saving_ids(c, r, a); });
}

} // namespace k2200::service
