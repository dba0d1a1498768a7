#include "server/ua/UaPublisher.h"

#include "core/records/MeasHeader.h"
#include "opcua/UaServer.h"
#include "server/data/ServerMeas.h"
#include "server/host/ServiceLog.h"
#include "server/ua/MeasNodes.h"

namespace k2200::service {
namespace {

using opcua::NodeId;
using opcua::TypeId;
using opcua::Variant;

constexpr uint16_t kNs = 1;

NodeId node(const std::string& name) { return NodeId(kNs, name); }

using StatusType = StatusVariables::Type;

NodeId type_node(StatusType t) {
    switch (t) {
    case StatusType::Boolean: return opcua::ns0(1);
    case StatusType::Int32: return opcua::ns0(6);
    case StatusType::UInt32: return opcua::ns0(7);
    case StatusType::Double: break;
    }
    return opcua::ns0(11);
}

// The index of the type in the stack's table of built-in types, as the log names it.
int type_index(StatusType t) {
    switch (t) {
    case StatusType::Boolean: return 0;
    case StatusType::Int32: return 5;
    case StatusType::UInt32: return 6;
    case StatusType::Double: break;
    }
    return 10;
}

Variant variant_of(const StatusVariables::Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return Variant::scalar(TypeId::Boolean, *b);
    if (const int32_t* i = std::get_if<int32_t>(&v)) return Variant::scalar(TypeId::Int32, *i);
    if (const uint32_t* u = std::get_if<uint32_t>(&v)) return Variant::scalar(TypeId::UInt32, *u);
    return Variant::scalar(TypeId::Double, std::get<double>(v));
}

StatusType type_of(const StatusVariables::Value& v) {
    if (std::holds_alternative<bool>(v)) return StatusType::Boolean;
    if (std::holds_alternative<int32_t>(v)) return StatusType::Int32;
    if (std::holds_alternative<uint32_t>(v)) return StatusType::UInt32;
    return StatusType::Double;
}

Variant zero_of(StatusType t) {
    switch (t) {
    case StatusType::Boolean: return variant_of(false);
    case StatusType::Int32: return variant_of(int32_t(0));
    case StatusType::UInt32: return variant_of(uint32_t(0));
    case StatusType::Double: break;
    }
    return variant_of(0.0);
}

Variant number(bool useFloat, double v) {
    return useFloat ? Variant::scalar(TypeId::Float, float(v)) : Variant::scalar(TypeId::Double, v);
}

} // namespace

namespace {
// The C library reads the zone file's state at every conversion (a stat of
// /etc/localtime each), and one update cycle converts the same few seconds
// for hundreds of variables: each thread keeps the offset of the last whole
// second it converted, which a new second asks for again.
constexpr plat::FileTime kTicksPerSecond = 10'000'000;

struct SecondOffset {
    bool known = false;
    plat::FileTime second = 0;  // the input's whole second
    plat::FileTime offset = 0;  // output minus input
};

template <typename Convert>
plat::FileTime convert_by_second(SecondOffset& last, plat::FileTime in, Convert convert) {
    const plat::FileTime second = in - in % kTicksPerSecond;
    if (!last.known || last.second != second) {
        plat::FileTime out = second;
        if (!convert(second, out)) return in;
        last = {true, second, out - second};
    }
    return in + last.offset;
}
} // namespace

plat::FileTime LocalToUtc(plat::FileTime local) {
    thread_local SecondOffset last;
    if (local < 0) return local;
    return convert_by_second(last, local, plat::local_to_utc);
}

plat::FileTime LocalNow() {
    thread_local SecondOffset last;
    return convert_by_second(last, plat::filetime_now(), plat::utc_to_local);
}

UaPublisher::UaPublisher(opcua::Server& server, std::recursive_mutex& lock, UaNaming naming)
    : server_(server), lock_(lock), naming_(std::move(naming)) {}

bool UaPublisher::AddVariable(const std::string& fullName, const NodeId& parent, const std::string& browseName,
                              const std::string& displayName, const NodeId& dataType, uint8_t access,
                              const Variant& initial, bool writeInitial, const char* logForm) {
    if (fullName.size() > kMaxUaNameBytes) {
        WriteOpcLog("%s name too long (%d bytes), not added: %.64s...", logForm, int(fullName.size()),
                    fullName.c_str());
        return false;
    }
    opcua::VariableAttributes spec;
    spec.id = node(fullName);
    spec.parent = parent;
    spec.browseName = {kNs, browseName};
    spec.displayName = {"en_US", displayName};
    spec.description = {"en_US", fullName};
    spec.dataType = dataType;
    // The rank the setting announces; every value written is a scalar.
    spec.valueRank = naming_.scalarRank;
    spec.scalarValue = true;
    spec.accessLevel = access;
    spec.minimumSamplingInterval = 0;
    if (writeInitial) {
        spec.value.value = initial;
        spec.value.hasValue = true;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const opcua::StatusCode status = server_.addVariable(spec);
    if (status != opcua::Status::Good) {
        WriteOpcLog("%s:%s ERROR code :%d", logForm, fullName.c_str(), int32_t(status));
        return false;
    }
    return true;
}

bool UaPublisher::WriteOwned(const void* owner, const std::string& fullName, Variant value, uint32_t status,
                             plat::FileTime localTime) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const auto it = owners_.find(fullName);
    if (it == owners_.end() || it->second != owner) return false;
    opcua::DataValue dv;
    dv.value = std::move(value);
    dv.hasValue = true;
    dv.status = status;
    dv.hasStatus = status != 0;
    dv.sourceTimestamp = LocalToUtc(localTime);
    dv.hasSourceTimestamp = true;
    dv.serverTimestamp = plat::filetime_now();
    dv.hasServerTimestamp = true;
    return server_.writeValue(node(fullName), std::move(dv)) == opcua::Status::Good;
}

// ---- measurements ----

std::string UaPublisher::MeasVariableName(const CK58ServerMeas& meas, const std::string& suffix,
                                          bool alternative) const {
    std::string name = naming_.globPrefix.empty() ? std::string() : naming_.globPrefix + "-";
    if (alternative) return name + meas.OpcName() + suffix;
    return name + meas.GetName() + "-" + suffix;
}

void UaPublisher::CreateMeasNodes(const CK58ServerMeas& meas) {
    const bool hasLimit = meas.Limit() != invalid_value();
    const uint32_t first = naming_.oldBehaviour ? UaStatus::BadWaitingForInitialData : UaStatus::GoodNoData;
    for (const MeasVariable& v : MeasVariables(meas.Class(), hasLimit, !meas.OpcName().empty())) {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        const std::string full = MeasVariableName(meas, v.suffix, v.alternative);
        WriteOpcLog(naming_.useFloat ? "UA Meas:%s flt" : "UA Meas:%s dbl", full.c_str());
        if (!AddVariable(full, opcua::ns0(opcua::Id::ObjectsFolder), full, full,
                         opcua::ns0(naming_.useFloat ? 10 : 11), opcua::kAccessRead, number(naming_.useFloat, 0.0),
                         false, "UA Meas"))
            continue;
        owners_[full] = &meas;
        WriteMeasValue(meas, v.suffix, 0.0, first, LocalNow(), v.alternative);
    }
}

void UaPublisher::WriteMeasValue(const CK58ServerMeas& meas, const std::string& suffix, double value,
                                 uint32_t status, plat::FileTime localTime, bool alternative) {
    WriteOwned(&meas, MeasVariableName(meas, suffix, alternative), number(naming_.useFloat, value), status,
               localTime);
}

void UaPublisher::UpdateMeasNodes(const CK58ServerMeas& meas) {
    if (!meas.Published()) return;
    MeasHeader header;
    MeasReading reading;
    if (!meas.CopyReading(header, reading.payload)) return;
    reading.measClass = meas.Class();
    reading.dataType = meas.DataType();
    reading.limit = meas.Limit();
    reading.hasAlternative = !meas.OpcName().empty();
    reading.status = header.status;
    const std::vector<MeasWrite> writes = MeasUpdateWrites(reading, naming_.oldBehaviour);
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const MeasWrite& w : writes)
        WriteMeasValue(meas, w.suffix, w.value, w.status, header.startTime, w.alternative);
}

// ---- status variables ----

std::string UaPublisher::StatusVariableName(const std::string& item, const std::string& key) const {
    std::string name = item + "_" + key;
    return naming_.globPrefix.empty() ? name : naming_.globPrefix + "-" + name;
}

bool UaPublisher::Add(const std::string& item, const std::string& key, Type type) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string full = StatusVariableName(item, key);
    WriteOpcLog("UA Status Meas:%s Type: %d", full.c_str(), type_index(type));
    if (!AddVariable(full, opcua::ns0(opcua::Id::ObjectsFolder), full, full, type_node(type), opcua::kAccessRead,
                     zero_of(type), true, "UA Status Meas"))
        return false;
    owners_[full] = &statusNodes_;
    statusNodes_[full] = type;
    WriteOwned(&statusNodes_, full, zero_of(type), UaStatus::GoodNoData, LocalNow());
    return true;
}

bool UaPublisher::Write(const std::string& item, const std::string& key, const Value& value, uint32_t status,
                        int64_t localTime) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string full = StatusVariableName(item, key);
    const auto it = statusNodes_.find(full);
    if (it == statusNodes_.end() || it->second != type_of(value)) return false;
    return WriteOwned(&statusNodes_, full, variant_of(value), status, localTime);
}

void UaPublisher::Remove(const std::string& item, const std::string& key) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string full = StatusVariableName(item, key);
    const auto it = statusNodes_.find(full);
    if (it == statusNodes_.end()) return;
    statusNodes_.erase(it);
    owners_.erase(full);
    server_.removeNode(node(full));
}

// ---- Vexel ----

bool UaPublisher::AddObjectNode(const std::string* parentPath, const std::string& name,
                                const std::string& description, std::string& path) {
    path.clear();
    const std::string own = parentPath ? name : std::string("Vexel");
    const std::string full = parentPath ? *parentPath + "\\" + own : own;
    if (full.size() > kMaxUaNameBytes) {
        WriteOpcLog("UA Vexel object name too long (%d bytes), not added: %.64s...", int(full.size()), full.c_str());
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const NodeId parent = parentPath ? node(*parentPath) : opcua::ns0(opcua::Id::RootFolder);
    if (server_.addObject(node(full), parent, {kNs, own}, {"en-US", own}) != opcua::Status::Good) return false;
    server_.setDescription(node(full), {"en-US", description});
    path = full;
    return true;
}

bool UaPublisher::AddVexelVariable(const void* owner, const std::string& parentPath, const std::string& nodeName,
                                   const std::string& suffix, VexelValueType type) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string full = nodeName + "-" + suffix;
    const char* form = type == VexelValueType::UInt32 ? "UA Vexel Int Meas" : "UA Vexel Meas";
    WriteOpcLog("%s:%s", form, full.c_str());
    Variant zero = type == VexelValueType::Float    ? Variant::scalar(TypeId::Float, 0.0f)
                   : type == VexelValueType::UInt32 ? Variant::scalar(TypeId::UInt32, uint32_t(0))
                                                    : Variant::scalar(TypeId::String, std::string());
    const uint32_t dataType = type == VexelValueType::Float ? 10 : type == VexelValueType::UInt32 ? 7 : 12;
    if (!AddVariable(full, node(parentPath), suffix, suffix, opcua::ns0(dataType), opcua::kAccessRead, zero, false,
                     form))
        return false;
    owners_[full] = owner;
    WriteOwned(owner, full, std::move(zero), UaStatus::GoodNoData, LocalNow());
    return true;
}

bool UaPublisher::WriteVexelFloat(const void* owner, const std::string& fullName, double value, uint32_t status,
                                  plat::FileTime localTime) {
    return WriteOwned(owner, fullName, Variant::scalar(TypeId::Float, float(value)), status, localTime);
}

bool UaPublisher::WriteVexelUInt32(const void* owner, const std::string& fullName, uint32_t value, uint32_t status,
                                   plat::FileTime localTime) {
    return WriteOwned(owner, fullName, Variant::scalar(TypeId::UInt32, value), status, localTime);
}

bool UaPublisher::WriteVexelString(const void* owner, const std::string& fullName, const std::string& value,
                                   uint32_t status, plat::FileTime localTime) {
    return WriteOwned(owner, fullName, Variant::scalar(TypeId::String, value), status, localTime);
}

bool UaPublisher::AddSpeedInputVariable(const std::string& parentPath, const std::string& name,
                                        std::function<void(const float* value)> onWrite) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    WriteOpcLog("UA Writeable Vexel Meas:%s", name.c_str());
    if (!AddVariable(name, node(parentPath), name, name, opcua::ns0(10), opcua::kAccessRead | opcua::kAccessWrite,
                     Variant::scalar(TypeId::Float, 0.0f), true, "UA Vexel Meas"))
        return false;
    server_.setWriteCallback(node(name), [onWrite = std::move(onWrite)](const NodeId&, const opcua::DataValue& v,
                                                                        void*) -> opcua::StatusCode {
        const float* value = nullptr;
        if (v.hasValue && !v.value.array && v.value.type == TypeId::Float && v.value.values.size() == 1)
            value = std::get_if<float>(&v.value.values[0]);
        onWrite(value);
        return opcua::Status::Good;
    });
    return true;
}

} // namespace k2200::service
