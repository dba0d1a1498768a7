/*
 * Turns names and typed values into nodes and writes of the OPC UA server. A creating method
 * builds the full name and calls AddVariable, which adds the node and files a slot under an owner
 * pointer. Later writes are packed into a Scalar and end in WriteSlot, which checks the owner,
 * compares with what was last written and then either confirms the node or writes a new sample.
 * The slot tables, the scratch value and the cycle time are shared by these methods and guarded by
 * the one recursive lock, so a public method may hold it while calling another. Creation has to
 * come before writing: a write without a slot is dropped with false.
 */
#include "server/ua/UaPublisher.h"

#include <algorithm>
#include <cstring>
#include <iterator>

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

// The id follows from the full name alone, so Remove, AddObjectNode and the variables below an
// object rebuild it from the name instead of storing NodeIds.
NodeId node(const std::string& name) { return NodeId(kNs, name); }

using StatusType = StatusVariables::Type;

// The numbers are the standard data type ids of namespace 0, each one above the index that
// type_index logs (Boolean is 1 here and 0 there). Double leaves the switch for the last return,
// so every path returns a value.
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

// The variant's type and the held C++ type must agree, and type_node must announce the same type
// for the node.
Variant variant_of(const StatusVariables::Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return Variant::scalar(TypeId::Boolean, *b);
    if (const int32_t* i = std::get_if<int32_t>(&v)) return Variant::scalar(TypeId::Int32, *i);
    if (const uint32_t* u = std::get_if<uint32_t>(&v)) return Variant::scalar(TypeId::UInt32, *u);
    // std::get throws on anything but a double, so another alternative in Value needs its own line
    // before this one.
    return Variant::scalar(TypeId::Double, std::get<double>(v));
}

// Write compares this result with the type given to Add, so an int32_t sent to a Double variable
// is refused and not converted.
StatusType type_of(const StatusVariables::Value& v) {
    if (std::holds_alternative<bool>(v)) return StatusType::Boolean;
    if (std::holds_alternative<int32_t>(v)) return StatusType::Int32;
    if (std::holds_alternative<uint32_t>(v)) return StatusType::UInt32;
    return StatusType::Double;
}

StatusVariables::Value zero_value(StatusType t) {
    switch (t) {
    case StatusType::Boolean: return false;
    case StatusType::Int32: return int32_t(0);
    case StatusType::UInt32: return uint32_t(0);
    case StatusType::Double: break;
    }
    return 0.0;
}

Variant zero_of(StatusType t) { return variant_of(zero_value(t)); }

// The flag has to be the one that picks the node's data type in CreateMeasNodes (10 for Float, 11
// for Double).
Variant number(bool useFloat, double v) {
    return useFloat ? Variant::scalar(TypeId::Float, float(v)) : Variant::scalar(TypeId::Double, v);
}

} // namespace

namespace {
// The C library reads the zone file's state at every conversion (a stat of
// /etc/localtime each), and one update cycle converts the same few seconds
// for hundreds of variables (the times of a reading, its defects, values
// never measured): each thread keeps the offsets of the last few whole
// seconds it converted, and a second it does not hold asks for its own.
constexpr plat::FileTime kTicksPerSecond = 10'000'000;

struct SecondOffsets {
    struct Entry {
        bool known = false;
        plat::FileTime second = 0; // the input's whole second
        plat::FileTime offset = 0; // output minus input
    };
    Entry entries[4];
    unsigned next = 0; // the entry a new second takes
};

// Converts only the whole second and carries the fraction over. With an offset of one hour,
// 25'000'003 gives second 20'000'000 and offset 36'000'000'000, so the result is 36'025'000'003.
// This relies on the offset being constant within a second. When convert fails, the input comes
// back unchanged and nothing is held, so the next call tries again.
template <typename Convert>
plat::FileTime convert_by_second(SecondOffsets& held, plat::FileTime in, Convert convert) {
    const plat::FileTime second = in - in % kTicksPerSecond;
    for (const SecondOffsets::Entry& e : held.entries)
        if (e.known && e.second == second) return in + e.offset;
    plat::FileTime out = second;
    if (!convert(second, out)) return in;
    // Entries are replaced in turn, whether or not they were used lately: a held second is
    // overwritten by the fourth new one after it.
    held.entries[held.next] = {true, second, out - second};
    held.next = (held.next + 1) % std::size(held.entries);
    return in + (out - second);
}
} // namespace

// Keeps its own table, apart from the one in LocalNow, because the two convert in opposite
// directions and the same second has opposite offsets.
plat::FileTime LocalToUtc(plat::FileTime local) {
    thread_local SecondOffsets last;
    // The remainder of a negative number is negative too, so the split into whole seconds would
    // round toward zero; such times are passed through.
    if (local < 0) return local;
    return convert_by_second(last, local, plat::local_to_utc);
}

// As UTC runs on, about one call per second and thread needs a real conversion; the others reuse
// the held offset.
plat::FileTime LocalNow() {
    thread_local SecondOffsets last;
    return convert_by_second(last, plat::filetime_now(), plat::utc_to_local);
}

UaPublisher::UaPublisher(opcua::Server& server, std::recursive_mutex& lock, UaNaming naming)
    : server_(server), lock_(lock), naming_(std::move(naming)) {}

namespace {

// Packs a number into 64 bits for Scalar. Starting from zero fixes the bytes that a 4-byte type
// does not fill, so equal numbers give equal words in WriteSlot. T must be trivially copyable and
// at most 8 bytes, or the copy would run past bits.
template <typename T>
uint64_t bits_of(T v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    return bits;
}

// The inverse of bits_of, valid only for the type that was packed: the bits of a float read back
// as a double are another number.
template <typename T>
T from_bits(uint64_t bits) {
    T v{};
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace

// hold_ is initialised before the body runs, so depth and time change under the lock. Only the
// outermost cycle reads the clock; one nested in it, as when a caller's cycle surrounds
// UpdateMeasNodes, keeps the outer time.
UaPublisher::Cycle::Cycle(UaPublisher& publisher) : publisher_(publisher), hold_(publisher.lock_) {
    if (publisher_.cycleDepth_++ == 0) publisher_.cycleNow_ = plat::filetime_now();
}

// The body runs before hold_ is destroyed, so the count still drops under the lock.
UaPublisher::Cycle::~Cycle() { --publisher_.cycleDepth_; }

// Call it with the lock held, since it reads the cycle's depth and time. Outside a cycle each call
// reads the clock anew.
plat::FileTime UaPublisher::ServerNow() const { return cycleDepth_ > 0 ? cycleNow_ : plat::filetime_now(); }

// Adds the node first and takes a slot only once the server has accepted it, so a refusal leaves
// the tables untouched. The initial value reaches the node only with writeInitial, and even then
// the slot counts as not written: the first WriteSlot is a full write. A null owner makes a
// variable that WriteSlot refuses for every caller.
UaPublisher::Slot UaPublisher::AddVariable(const void* owner, const std::string& fullName, const NodeId& parent,
                                           const std::string& browseName, const std::string& displayName,
                                           const NodeId& dataType, uint8_t access, const Variant& initial,
                                           bool writeInitial, const char* logForm) {
    if (fullName.size() > kMaxUaNameBytes) {
        WriteOpcLog("%s name too long (%d bytes), not added: %.64s...", logForm, int(fullName.size()),
                    fullName.c_str());
        return kNoSlot;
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
    // Held over both the node and its slot, so no other thread using this lock sees one without
    // the other.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const opcua::StatusCode status = server_.addVariable(spec);
    if (status != opcua::Status::Good) {
        WriteOpcLog("%s:%s ERROR code :%d", logForm, fullName.c_str(), int32_t(status));
        return kNoSlot;
    }
    Slot slot;
    // Freed slots are used up before the table grows. Slots are indexes, so they stay valid when
    // published_ moves its elements, which pointers into it would not.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        published_[slot] = Published{};
    } else {
        slot = Slot(published_.size());
        published_.emplace_back();
    }
    published_[slot].owner = owner;
    published_[slot].handle = server_.variableHandle(spec.id);
    slots_[fullName] = slot;
    return slot;
}

// Takes no lock itself; the caller holds it. Clearing the entry sets its owner to null, so a write
// through the old slot number fails until the slot is given out again.
void UaPublisher::FreeSlot(const std::string& fullName) {
    const auto it = slots_.find(fullName);
    if (it == slots_.end()) return;
    published_[it->second] = Published{};
    freeSlots_.push_back(it->second);
    slots_.erase(it);
}

// The owner is compared as well as the name, so finding a name that another owner created gives
// kNoSlot and not that owner's slot.
UaPublisher::Slot UaPublisher::FindSlot(const void* owner, const std::string& fullName) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const auto it = slots_.find(fullName);
    if (it == slots_.end() || published_[it->second].owner != owner) return kNoSlot;
    return it->second;
}

// The one place where a sample enters a node. A repeat of the last value, status and source time
// only confirms the node; anything else becomes a new data value, and what was written is
// remembered for the next comparison. A String scalar must carry a text, since it is dereferenced
// here.
bool UaPublisher::WriteSlot(const void* owner, Slot slot, const Scalar& value, uint32_t status,
                            plat::FileTime localTime) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // kNoSlot is the largest uint32_t and so fails the range test. The null test is needed because
    // free slots and speed inputs have a null owner, which a null caller would otherwise match.
    if (slot >= published_.size() || !owner || published_[slot].owner != owner) return false;
    Published& p = published_[slot];
    // Numbers are compared by their bits: a NaN equals the same NaN and is not sent again, while
    // 0.0 and -0.0 count as different.
    const bool sameValue = value.type == p.last.type &&
                           (value.type == TypeId::String ? *value.text == p.lastText : p.last.bits == value.bits);
    // Unchanged: the node keeps its value and version, so no client hears of
    // it; only its server timestamp moves, as every write sets it.
    if (p.written && sameValue && status == p.status && localTime == p.localTime)
        return server_.confirmValue(p.handle, ServerNow()) == opcua::Status::Good;
    // One buffer for all variables, so it may be filled only under the lock, and each field has to
    // be set anew because the last variable's content is still in it.
    opcua::DataValue& dv = scratch_; // reused: the write copies it into the node
    dv.value.type = value.type;
    // Null: no value at all (nothing read yet).
    dv.value.values.resize(value.type == TypeId::Null ? 0 : 1);
    if (value.type != TypeId::Null) {
        opcua::Scalar& out = dv.value.values.front();
        switch (value.type) {
        case TypeId::Float: out = from_bits<float>(value.bits); break;
        case TypeId::UInt32: out = from_bits<uint32_t>(value.bits); break;
        case TypeId::Int32: out = from_bits<int32_t>(value.bits); break;
        case TypeId::Boolean: out = value.bits != 0; break;
        case TypeId::String: out = *value.text; break;
        default: out = from_bits<double>(value.bits); break;
        }
    }
    dv.hasValue = true;
    dv.status = status;
    // Status 0 is Good, which OPC UA takes as given when no status is present.
    dv.hasStatus = status != 0;
    // A reading older than the status sample before it (or a status sample
    // stamped before the reading it follows) became known only after that
    // sample: just after it, so a historian never files it behind. A clock
    // set back behind the last sample takes every time back with it.
    plat::FileTime stamp = localTime;
    // With p.stamp at 1000, a sample of 990, or a changed one at 1000 again, is stamped 1001. If
    // the clock now stands at 900, the last stamp lies in the future and 990 is kept. Before
    // OpenToClients times are written as given.
    if (openToClients_ && p.written && stamp <= p.stamp && p.stamp <= LocalNow()) stamp = p.stamp + 1;
    dv.sourceTimestamp = LocalToUtc(stamp);
    dv.hasSourceTimestamp = true;
    dv.serverTimestamp = ServerNow();
    dv.hasServerTimestamp = true;
    if (server_.writeValue(p.handle, dv) != opcua::Status::Good) {
        // Forgets the last write, so a retry with the same value goes to the server in full and is
        // not merely confirmed.
        p.written = false;
        return false;
    }
    ++changedWrites_;
    p.written = true;
    // The text pointer is dropped because it belongs to the caller and may be gone after this
    // call; lastText holds the copy to compare with.
    p.last = {value.type, value.bits, nullptr};
    if (value.type == TypeId::String) p.lastText = *value.text;
    p.status = status;
    // Both times are kept: localTime recognises a repeated sample even if it was moved (990
    // above), stamp is what the next sample must follow.
    p.localTime = localTime;
    p.stamp = stamp;
    return true;
}

void UaPublisher::OpenToClients() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    openToClients_ = true;
}

void UaPublisher::MarkEngineValuesAway(plat::FileTime localTime, const std::vector<Slot>& kept) {
    MarkEngineValues(localTime, kept, UaStatus::BadNoCommunication, false);
}

void UaPublisher::MarkVexelValuesBad(plat::FileTime localTime, const std::vector<Slot>& kept, uint32_t status) {
    MarkEngineValues(localTime, kept, status, true);
}

// Walks all slots and writes an empty value with the given status, under one cycle so that the
// lock is held throughout and the server timestamps agree. Calling it again with the same time and
// status only confirms the nodes.
void UaPublisher::MarkEngineValues(plat::FileTime localTime, const std::vector<Slot>& kept, uint32_t status,
                                   bool vexelOnly) {
    Cycle cycle(*this);
    static const std::string empty;
    for (Slot slot = 0; slot < published_.size(); ++slot) {
        const Published& p = published_[slot];
        // A null owner means a free slot or a speed input. The status variables all have the
        // address of statusNodes_ as owner.
        if (!p.owner || p.owner == &statusNodes_) continue;
        // The measurements own their slots by their objects; every other owner is a Vexel item.
        if (vexelOnly && measSlots_.count(static_cast<const CK58ServerMeas*>(p.owner))) continue;
        if (std::find(kept.begin(), kept.end(), slot) != kept.end()) continue;
        // A variable keeps the type of its first write (every one gets one when made).
        const TypeId type = p.written ? p.last.type : naming_.useFloat ? TypeId::Float : TypeId::Double;
        // A variable whose last write was Null stays without a value and takes just the new status
        // and time.
        const Scalar zero = type == TypeId::String ? Scalar{type, 0, &empty} : Scalar{type, 0, nullptr};
        WriteSlot(p.owner, slot, zero, status, localTime);
    }
}

// Narrowing comes before the comparison in WriteSlot, so doubles that round to the same float,
// such as 0.1 and 0.10000000001, count as unchanged.
bool UaPublisher::WriteFloat(const void* owner, Slot slot, double value, uint32_t status, plat::FileTime localTime) {
    return WriteSlot(owner, slot, {TypeId::Float, bits_of(float(value))}, status, localTime);
}

bool UaPublisher::WriteUInt32(const void* owner, Slot slot, uint32_t value, uint32_t status,
                              plat::FileTime localTime) {
    return WriteSlot(owner, slot, {TypeId::UInt32, bits_of(value)}, status, localTime);
}

// The scalar only points at the caller's string, which has to live until this call returns.
bool UaPublisher::WriteString(const void* owner, Slot slot, const std::string& value, uint32_t status,
                              plat::FileTime localTime) {
    return WriteSlot(owner, slot, {TypeId::String, 0, &value}, status, localTime);
}

// Unlike WriteSlot, it ignores a changed localTime while the variable is still unread; the first
// time given stays. A slot out of range or of another owner falls through to WriteSlot, which
// refuses it.
bool UaPublisher::WriteNotYetRead(const void* owner, Slot slot, plat::FileTime localTime) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Still not read: the node stays as it is (its time too), so no client hears of it again.
    if (slot < published_.size() && published_[slot].owner == owner && published_[slot].written &&
        published_[slot].last.type == TypeId::Null && published_[slot].status == UaStatus::BadWaitingForInitialData)
        return server_.confirmValue(published_[slot].handle, ServerNow()) == opcua::Status::Good;
    return WriteSlot(owner, slot, {TypeId::Null, 0, nullptr}, UaStatus::BadWaitingForInitialData, localTime);
}

// ---- measurements ----

std::string UaPublisher::MeasVariableName(const CK58ServerMeas& meas, const std::string& suffix,
                                          bool alternative) const {
    std::string name = naming_.globPrefix.empty() ? std::string() : naming_.globPrefix + "-";
    if (alternative) return name + meas.OpcName() + suffix;
    return name + meas.GetName() + "-" + suffix;
}

// Run it once per measurement object: the slot list starts empty here, and a name the server
// already has gets no new slot. The object's address is both owner and map key, so the object must
// stay where it is.
void UaPublisher::CreateMeasNodes(const CK58ServerMeas& meas) {
    const bool hasLimit = meas.Limit() != invalid_value();
    // Read once, so all variables of the measurement start with the same source time.
    const plat::FileTime now = LocalNow();
    Cycle cycle(*this);
    MeasSlots& slots = measSlots_[&meas];
    slots = MeasSlots{};
    for (const MeasVariable& v : MeasVariables(meas.Class(), hasLimit, !meas.OpcName().empty())) {
        const std::string full = MeasVariableName(meas, v.suffix, v.alternative);
        WriteOpcLog(naming_.useFloat ? "UA Meas:%s flt" : "UA Meas:%s dbl", full.c_str());
        const Slot slot = AddVariable(&meas, full, opcua::ns0(opcua::Id::ObjectsFolder), full, full,
                                      opcua::ns0(naming_.useFloat ? 10 : 11), opcua::kAccessRead,
                                      number(naming_.useFloat, 0.0), false, "UA Meas");
        // A refused variable is left out of the list; MeasSlotOf then finds no slot for it, and
        // its later writes do nothing.
        if (slot == kNoSlot) continue;
        slots.slots.push_back({v.suffix, v.alternative, slot});
        WriteNotYetRead(&meas, slot, now);
    }
}

// Searches in a ring from the entry after the last hit: with three slots and next at 2 it tries 2,
// 0, 1. Writes in creation order thus match at the first try, and other orders still find their
// slot.
UaPublisher::Slot UaPublisher::MeasSlotOf(const CK58ServerMeas& meas, const std::string& suffix, bool alternative) {
    const auto it = measSlots_.find(&meas);
    if (it == measSlots_.end()) return kNoSlot;
    MeasSlots& m = it->second;
    const size_t n = m.slots.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (m.next + k) % n;
        if (m.slots[i].alternative == alternative && m.slots[i].suffix == suffix) {
            // May equal n after the last entry; the remainder above wraps it to 0. With no slots
            // the loop does not run, so nothing is divided by zero.
            m.next = i + 1;
            return m.slots[i].slot;
        }
    }
    return kNoSlot;
}

void UaPublisher::WriteMeasValue(const CK58ServerMeas& meas, const std::string& suffix, double value,
                                 uint32_t status, plat::FileTime localTime, bool alternative) {
    // Taken here already because MeasSlotOf reads measSlots_ and moves its search position before
    // WriteSlot locks.
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const Scalar v = naming_.useFloat ? Scalar{TypeId::Float, bits_of(float(value))}
                                      : Scalar{TypeId::Double, bits_of(value)};
    WriteSlot(&meas, MeasSlotOf(meas, suffix, alternative), v, status, localTime);
}

// Copies the reading before the cycle takes the UA lock, then lets MeasUpdateWrites turn the copy
// into single writes that all carry one source time. An unpublished measurement, or one without a
// reading to copy, leaves its nodes untouched.
void UaPublisher::UpdateMeasNodes(const CK58ServerMeas& meas, plat::FileTime notBefore, plat::FileTime notReadSince) {
    if (!meas.Published()) return;
    MeasHeader header;
    MeasReading reading;
    if (!meas.CopyReading(header, reading.payload)) return;
    reading.measClass = meas.Class();
    reading.dataType = meas.DataType();
    reading.limit = meas.Limit();
    reading.hasAlternative = !meas.OpcName().empty();
    reading.status = header.status;
    Cycle cycle(*this);
    if (header.startTime == 0) {
        // The engine's answer before its first reading: its header is the default one.
        const auto it = measSlots_.find(&meas);
        if (it == measSlots_.end()) return;
        const plat::FileTime since = notReadSince != 0 ? notReadSince : LocalNow();
        for (const MeasSlot& s : it->second.slots) WriteNotYetRead(&meas, s.slot, since);
        return;
    }
    // A reading taken at 480 with notBefore 500 is stamped 500; one taken at 520 keeps its own
    // time.
    const plat::FileTime taken = std::max(header.startTime, notBefore);
    const std::vector<MeasWrite> writes = MeasUpdateWrites(reading, naming_.oldBehaviour);
    for (const MeasWrite& w : writes) WriteMeasValue(meas, w.suffix, w.value, w.status, taken, w.alternative);
}

// ---- status variables ----

std::string UaPublisher::StatusVariableName(const std::string& item, const std::string& key) const {
    std::string name = item + "_" + key;
    return naming_.globPrefix.empty() ? name : naming_.globPrefix + "-" + name;
}

// Must pick the same TypeId as type_node announces. A bool is packed as 1 or 0, and WriteSlot
// unpacks it by testing for non-zero.
UaPublisher::Scalar UaPublisher::ScalarOf(const Value& v) {
    if (const bool* b = std::get_if<bool>(&v)) return {TypeId::Boolean, *b ? 1u : 0u};
    if (const int32_t* i = std::get_if<int32_t>(&v)) return {TypeId::Int32, bits_of(*i)};
    if (const uint32_t* u = std::get_if<uint32_t>(&v)) return {TypeId::UInt32, bits_of(*u)};
    return {TypeId::Double, bits_of(std::get<double>(v))};
}

bool UaPublisher::Add(const std::string& item, const std::string& key, Type type) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string full = StatusVariableName(item, key);
    WriteOpcLog("UA Status Meas:%s Type: %d", full.c_str(), type_index(type));
    // Every status variable shares the address of statusNodes_ as its owner, which also lets
    // MarkEngineValues skip them. The typed zero is replaced by no value in WriteNotYetRead below.
    const Slot slot = AddVariable(&statusNodes_, full, opcua::ns0(opcua::Id::ObjectsFolder), full, full,
                                  type_node(type), opcua::kAccessRead, zero_of(type), true, "UA Status Meas");
    // For a name already taken this returns before statusNodes_ is touched, so the earlier
    // variable keeps its type and slot.
    if (slot == kNoSlot) return false;
    statusNodes_[full] = {type, slot};
    WriteNotYetRead(&statusNodes_, slot, LocalNow());
    return true;
}

bool UaPublisher::Write(const std::string& item, const std::string& key, const Value& value, uint32_t status,
                        int64_t localTime) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const auto it = statusNodes_.find(StatusVariableName(item, key));
    if (it == statusNodes_.end() || it->second.type != type_of(value)) return false;
    return WriteSlot(&statusNodes_, it->second.slot, ScalarOf(value), status, localTime);
}

// Clears the type entry, the slot and the node under one lock. Leaving out any of them would break
// a later Add of the name or leave a slot that points to a removed node. An unknown name is
// ignored.
void UaPublisher::Remove(const std::string& item, const std::string& key) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string full = StatusVariableName(item, key);
    const auto it = statusNodes_.find(full);
    if (it == statusNodes_.end()) return;
    statusNodes_.erase(it);
    FreeSlot(full);
    server_.removeNode(node(full));
}

// ---- Vexel ----

bool UaPublisher::AddObjectNode(const std::string* parentPath, const std::string& name,
                                const std::string& description, std::string& path) {
    // Stays empty on every refusal. As it is cleared first, path must not be the string that
    // parentPath points to.
    path.clear();
    const std::string own = parentPath ? name : std::string("Vexel");
    // With parent path "Vexel" and name "A" this gives "Vexel\A", which is both the node's id and
    // the path to hand in for its children. Without a parent the name argument is not used.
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

// The node id is the full name while clients browse by the suffix, so equal suffixes can stand
// under different objects. Writers must use the method that fits the type chosen here, as
// WriteSlot passes on the type it is given.
bool UaPublisher::AddVexelVariable(const void* owner, const std::string& parentPath, const std::string& nodeName,
                                   const std::string& suffix, VexelValueType type) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string full = nodeName + "-" + suffix;
    const char* form = type == VexelValueType::UInt32 ? "UA Vexel Int Meas" : "UA Vexel Meas";
    WriteOpcLog("%s:%s", form, full.c_str());
    const Variant zero = type == VexelValueType::Float    ? Variant::scalar(TypeId::Float, 0.0f)
                         : type == VexelValueType::UInt32 ? Variant::scalar(TypeId::UInt32, uint32_t(0))
                                                          : Variant::scalar(TypeId::String, std::string());
    // Standard data type ids of namespace 0: 10 is Float, 7 UInt32 and 12 String. They must match
    // the variant picked above.
    const uint32_t dataType = type == VexelValueType::Float ? 10 : type == VexelValueType::UInt32 ? 7 : 12;
    const Slot slot =
        AddVariable(owner, full, node(parentPath), suffix, suffix, opcua::ns0(dataType), opcua::kAccessRead, zero,
                    false, form);
    if (slot == kNoSlot) return false;
    WriteNotYetRead(owner, slot, LocalNow());
    return true;
}

bool UaPublisher::WriteVexelFloat(const void* owner, const std::string& fullName, double value, uint32_t status,
                                  plat::FileTime localTime) {
    // An unknown name or another owner's gives kNoSlot, which WriteSlot answers with false. The
    // lookup by name runs on every call; callers that keep a slot can use WriteFloat.
    return WriteFloat(owner, FindSlot(owner, fullName), value, status, localTime);
}

bool UaPublisher::AddSpeedInputVariable(const std::string& parentPath, const std::string& name,
                                        std::function<bool(const float* value)> onWrite) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    WriteOpcLog("UA Writeable Vexel Meas:%s", name.c_str());
    // Clients write it; the service never does, so no owner may.
    if (AddVariable(nullptr, name, node(parentPath), name, name, opcua::ns0(10),
                    opcua::kAccessRead | opcua::kAccessWrite, Variant::scalar(TypeId::Float, 0.0f), true,
                    "UA Vexel Meas") == kNoSlot)
        return false;
    server_.setWriteCallback(node(name), [onWrite = std::move(onWrite)](const NodeId&, const opcua::DataValue& v,
                                                                        void*) -> opcua::StatusCode {
        // Stays null unless the write holds exactly one Float scalar: a Double of 1.5, an array or
        // an empty value reaches onWrite as null. The pointer leads into the server's value, so
        // onWrite must copy the number if it needs it later.
        const float* value = nullptr;
        if (v.hasValue && !v.value.array && v.value.type == TypeId::Float && v.value.values.size() == 1)
            value = std::get_if<float>(&v.value.values[0]);
        // A refused value is not stored: the variable keeps the last speed sent.
        return onWrite(value) ? opcua::Status::Good : opcua::Status::BadOutOfRange;
    });
    return true;
}

} // namespace k2200::service
