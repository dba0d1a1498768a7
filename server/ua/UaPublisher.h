#pragma once
// The service's nodes in the OPC UA server and every write into them: the
// measurement variables under Objects, the status variables beside them, the
// Vexel objects under Root with their variables and the writable speed
// inputs. Every node is in namespace 1 with its name as string id. A name
// above 1023 bytes is refused and logged (a cut name could collide); a name
// already taken is refused by the server. Writes go only to nodes that their
// owner created, so a refused duplicate never writes into another's node.
// Every variable is resolved once, to a slot that keeps its node and what was
// last written: a write that brings the same value, status and source time
// leaves the node as it is but for its server timestamp (the time of this
// write), so monitored items see no change and nothing is converted. Once
// clients are served no variable's source time goes back: a sample older
// than the one a client may have read before it is stamped just after that
// one (unless the clock itself went back behind it). Every call takes the UA
// lock (re-entrant).
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "opcua/UaAddressSpace.h"
#include "opcua/UaTypes.h"
#include "platform/Time.h"
#include "server/data/StatusVariables.h"
#include "server/ua/UaStatusCodes.h"

namespace k2200::opcua {
class Server;
}

namespace k2200::service {

class CK58ServerMeas;

// The settings that shape the names, types and first statuses.
struct UaNaming {
    bool useFloat = false;   // ua/float
    int32_t scalarRank = -2; // ua/scalarRank
    std::string globPrefix;  // ua/glob_prefix
    bool oldBehaviour = false;
};

// The longest node name.
constexpr size_t kMaxUaNameBytes = 1023;

enum class VexelValueType { Float, UInt32, String };

class UaPublisher : public StatusVariables {
public:
    UaPublisher(opcua::Server& server, std::recursive_mutex& lock, UaNaming naming);

    // A created variable, for writes without a lookup by name.
    using Slot = uint32_t;
    static constexpr Slot kNoSlot = UINT32_MAX;
    // The slot of the variable of that name, when owner created it; else kNoSlot.
    Slot FindSlot(const void* owner, const std::string& fullName) const;
    // Writes through a slot: false for kNoSlot, another owner's slot, or a
    // value the server refused.
    bool WriteFloat(const void* owner, Slot slot, double value, uint32_t status, plat::FileTime localTime);
    bool WriteUInt32(const void* owner, Slot slot, uint32_t value, uint32_t status, plat::FileTime localTime);
    bool WriteString(const void* owner, Slot slot, const std::string& value, uint32_t status,
                     plat::FileTime localTime);
    // No value, with BadWaitingForInitialData: nothing was read for it yet.
    bool WriteNotYetRead(const void* owner, Slot slot, plat::FileTime localTime);

    // The writes while a Cycle lives share one reading of the clock for their
    // server timestamps (it holds the UA lock).
    class Cycle {
    public:
        explicit Cycle(UaPublisher& publisher);
        ~Cycle();
        Cycle(const Cycle&) = delete;
        Cycle& operator=(const Cycle&) = delete;

    private:
        UaPublisher& publisher_;
        std::lock_guard<std::recursive_mutex> hold_;
    };
    // The engine has ended: every variable written from its values (those of
    // the measurements and of the Vexel items) reads 0, or an empty text, with
    // BadNoCommunication. The status variables are left to the unit status
    // model, the speed inputs to the clients that write them, and the slots
    // kept (values of the service's own files) as they are.
    void MarkEngineValuesAway(plat::FileTime localTime, const std::vector<Slot>& kept);
    // The engine's Vexel values cannot be read into the tree (its project is
    // another): every variable of the Vexel items but the kept ones reads 0,
    // or an empty text, with `status`.
    void MarkVexelValuesBad(plat::FileTime localTime, const std::vector<Slot>& kept, uint32_t status);
    // From now on clients may read what is written: no later sample of a
    // variable goes back in source time behind the one it holds.
    void OpenToClients();
    // Writes that reached the server as changes (tests and benchmarks).
    uint64_t ChangedWrites() const { return changedWrites_.load(); }

    const UaNaming& Naming() const { return naming_; }

    // Measurements.
    std::string MeasVariableName(const CK58ServerMeas& meas, const std::string& suffix, bool alternative) const;
    // Creates the variables of a published measurement, each without a value
    // and with BadWaitingForInitialData until its first reading.
    void CreateMeasNodes(const CK58ServerMeas& meas);
    // Publishes the measurement's held reading (nothing without a valid one),
    // stamped notBefore when it was taken before that; a header that was
    // never a reading's (no time) leaves every variable without a value, with
    // BadWaitingForInitialData as of notReadSince (0: now).
    void UpdateMeasNodes(const CK58ServerMeas& meas, plat::FileTime notBefore = 0, plat::FileTime notReadSince = 0);
    void WriteMeasValue(const CK58ServerMeas& meas, const std::string& suffix, double value, uint32_t status,
                        plat::FileTime localTime, bool alternative);

    // Status variables.
    std::string StatusVariableName(const std::string& item, const std::string& key) const;
    // Add: no value, with BadWaitingForInitialData; false when the name is refused (too
    // long, or taken by another variable). Write: false when the variable does
    // not exist, has another type, or the server refused the value. Remove:
    // the node goes too, so the name can be added again.
    bool Add(const std::string& item, const std::string& key, Type type) override;
    bool Write(const std::string& item, const std::string& key, const Value& value, uint32_t status,
               int64_t localTime) override;
    void Remove(const std::string& item, const std::string& key) override;

    // Vexel objects: the root (no parent path) is "Vexel" under Root; others
    // are "<parent path>\<name>" under their parent. False when refused.
    bool AddObjectNode(const std::string* parentPath, const std::string& name, const std::string& description,
                       std::string& path);
    // A Vexel variable "<nodeName>-<suffix>" under the object at parentPath,
    // browse name the suffix, no value with BadWaitingForInitialData at first.
    bool AddVexelVariable(const void* owner, const std::string& parentPath, const std::string& nodeName,
                          const std::string& suffix, VexelValueType type);
    bool WriteVexelFloat(const void* owner, const std::string& fullName, double value, uint32_t status,
                         plat::FileTime localTime);
    // A writable Float variable of that name under the object at parentPath;
    // a client's write calls onWrite with the written value (a value that is
    // no number gives none) and is kept whatever it does.
    bool AddSpeedInputVariable(const std::string& parentPath, const std::string& name,
                               std::function<bool(const float* value)> onWrite);

private:
    // One scalar as the variable stores it: its type, its bits (numbers) or its text.
    struct Scalar {
        opcua::TypeId type = opcua::TypeId::Double;
        uint64_t bits = 0;
        const std::string* text = nullptr;
    };
    struct Published {
        const void* owner = nullptr; // null: a free slot
        opcua::VariableHandle handle;
        bool written = false; // the fields below hold the last write
        Scalar last;
        std::string lastText;
        uint32_t status = 0;
        plat::FileTime localTime = 0; // as the writer gave it
        plat::FileTime stamp = 0;     // the source time written (local)
    };
    struct MeasSlot {
        std::string suffix;
        bool alternative = false;
        Slot slot = kNoSlot;
    };
    struct MeasSlots {
        std::vector<MeasSlot> slots;
        size_t next = 0; // where the search for the next write starts: writes come in creation order
    };
    struct StatusNode {
        Type type;
        Slot slot;
    };

    // Adds the node and gives it a slot of the owner (kNoSlot when refused).
    Slot AddVariable(const void* owner, const std::string& fullName, const opcua::NodeId& parent,
                     const std::string& browseName, const std::string& displayName, const opcua::NodeId& dataType,
                     uint8_t access, const opcua::Variant& initial, bool writeInitial, const char* logForm);
    void FreeSlot(const std::string& fullName);
    bool WriteSlot(const void* owner, Slot slot, const Scalar& value, uint32_t status, plat::FileTime localTime);
    void MarkEngineValues(plat::FileTime localTime, const std::vector<Slot>& kept, uint32_t status, bool vexelOnly);
    Slot MeasSlotOf(const CK58ServerMeas& meas, const std::string& suffix, bool alternative);
    static Scalar ScalarOf(const Value& value);
    plat::FileTime ServerNow() const;

    opcua::Server& server_;
    std::recursive_mutex& lock_;
    UaNaming naming_;
    std::vector<Published> published_;
    std::vector<Slot> freeSlots_;
    // Full name to its slot: looked up only when a variable is resolved.
    std::map<std::string, Slot> slots_;
    std::unordered_map<const CK58ServerMeas*, MeasSlots> measSlots_;
    std::map<std::string, StatusNode> statusNodes_;
    opcua::DataValue scratch_;
    bool openToClients_ = false;
    int cycleDepth_ = 0;
    plat::FileTime cycleNow_ = 0;
    std::atomic<uint64_t> changedWrites_{0};
};

// A local FILETIME as UTC (unchanged when it cannot be converted).
plat::FileTime LocalToUtc(plat::FileTime local);
// The current local time as a FILETIME.
plat::FileTime LocalNow();

} // namespace k2200::service
