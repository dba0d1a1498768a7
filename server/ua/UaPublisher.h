#pragma once
// The service's nodes in the OPC UA server and every write into them: the
// measurement variables under Objects, the status variables beside them, the
// Vexel objects under Root with their variables and the writable speed
// inputs. Every node is in namespace 1 with its name as string id. A name
// above 1023 bytes is refused and logged (a cut name could collide); a name
// already taken is refused by the server. Writes go only to nodes that their
// owner created, so a refused duplicate never writes into another's node.
// Every call takes the UA lock (re-entrant).
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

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

    const UaNaming& Naming() const { return naming_; }

    // Measurements.
    std::string MeasVariableName(const CK58ServerMeas& meas, const std::string& suffix, bool alternative) const;
    // Creates the variables of a published measurement with their first values.
    void CreateMeasNodes(const CK58ServerMeas& meas);
    // Publishes the measurement's held reading (nothing without a valid one).
    void UpdateMeasNodes(const CK58ServerMeas& meas);
    void WriteMeasValue(const CK58ServerMeas& meas, const std::string& suffix, double value, uint32_t status,
                        plat::FileTime localTime, bool alternative);

    // Status variables.
    std::string StatusVariableName(const std::string& item, const std::string& key) const;
    // Add: a zero value with GoodNoData; false when the name is refused (too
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
    // browse name the suffix, first value 0 (empty text) with GoodNoData.
    bool AddVexelVariable(const void* owner, const std::string& parentPath, const std::string& nodeName,
                          const std::string& suffix, VexelValueType type);
    bool WriteVexelFloat(const void* owner, const std::string& fullName, double value, uint32_t status,
                         plat::FileTime localTime);
    bool WriteVexelUInt32(const void* owner, const std::string& fullName, uint32_t value, uint32_t status,
                          plat::FileTime localTime);
    bool WriteVexelString(const void* owner, const std::string& fullName, const std::string& value,
                          uint32_t status, plat::FileTime localTime);
    // A writable Float variable of that name under the object at parentPath;
    // a client's write calls onWrite with the written value (a value that is
    // no number gives none) and is kept whatever it does.
    bool AddSpeedInputVariable(const std::string& parentPath, const std::string& name,
                               std::function<void(const float* value)> onWrite);

private:
    bool AddVariable(const std::string& fullName, const opcua::NodeId& parent, const std::string& browseName,
                     const std::string& displayName, const opcua::NodeId& dataType, uint8_t access,
                     const opcua::Variant& initial, bool writeInitial, const char* logForm);
    bool WriteOwned(const void* owner, const std::string& fullName, opcua::Variant value, uint32_t status,
                    plat::FileTime localTime);

    opcua::Server& server_;
    std::recursive_mutex& lock_;
    UaNaming naming_;
    // Full name to the object that created the node.
    std::map<std::string, const void*> owners_;
    std::map<std::string, Type> statusNodes_;
};

// A local FILETIME as UTC (unchanged when it cannot be converted).
plat::FileTime LocalToUtc(plat::FileTime local);
// The current local time as a FILETIME.
plat::FileTime LocalNow();

} // namespace k2200::service
