/*
 * Links views through source and owner pointers, dependents_ for invalidation, and linked_ as the
 * back-references that let a dying view be forgotten. Reads follow an owner chain to its end,
 * while a write first cuts the data link and then fills this view's own packets. Values are pulled
 * through the transform by Update, and changes are pushed down dependents_ by the setters. A
 * source or owner pointer carries no invalidation by itself; only AddDependent sets that up.
 */
#include "core/signals/SignalView.h"

#include <algorithm>

#include "core/signals/SignalTransform.h"

namespace k2200 {

namespace {

// Removes a single entry because linked_ and dependents_ count duplicates: one entry stands for
// one pointer or registration. A missing entry is accepted.
void erase_one(std::vector<SignalView*>& list, SignalView* view) {
    const auto it = std::find(list.begin(), list.end(), view);
    if (it != list.end()) list.erase(it);
}

void erase_all(std::vector<SignalView*>& list, SignalView* view) {
    list.erase(std::remove(list.begin(), list.end(), view), list.end());
}

} // namespace

SignalView::SignalView(std::string name, SignalCharacteristicsPtr characteristics, SignalTransform* transform)
    : name_(std::move(name)),
      unit_(signal_unit_none()),
      abscissa_(SignalAbscissa::Default()),
      transform_(transform) {
    channels_.emplace(0, SignalPacket::Make(0, std::move(characteristics)));
}

// Creates no packets: samples come from the source until something is written here. The source's
// linked_ list gains five entries, four for the pointers and one for the registration.
SignalView::SignalView(SignalView* source, SignalTransform* transform)
    : unit_(signal_unit_none()), abscissa_(SignalAbscissa::Default()), transform_(transform) {
    Point(source_, source);
    Point(dataOwner_, source);
    Point(unitOwner_, source);
    Point(abscissaOwner_, source);
    if (source) source->AddDependent(this);
}

SignalView::SignalView(SignalView* source, SignalView* secondSource, SignalTransform* transform)
    : SignalView(source, transform) {
    // The second source is only registered with, so it passes on invalidation but never supplies
    // the data, unit or abscissa shown here.
    if (secondSource) secondSource->AddDependent(this);
}

SignalView::~SignalView() {
    // Views that point here forget this one; then this one leaves the lists of
    // the views it points at.
    const std::vector<SignalView*> linked = linked_;
    // The same view may occur several times in the list; the first Forget clears all its pointers
    // and the repeats find nothing to do.
    for (SignalView* view : linked)
        if (view != this) view->Forget(this);
    Point(source_, nullptr);
    Point(dataOwner_, nullptr);
    Point(unitOwner_, nullptr);
    Point(abscissaOwner_, nullptr);
    // One dependents_ entry and one linked_ entry go per registration. If the two views were
    // linked both ways, Forget has already emptied the other's dependents_, which erase_one
    // tolerates.
    for (SignalView* view : registeredWith_) {
        erase_one(view->dependents_, this);
        Unlink(view);
    }
}

// All changes to the four view pointers after construction go through here, except in Forget;
// assigning a field directly would leave linked_ out of step and a destroyed view still
// referenced.
void SignalView::Point(SignalView*& field, SignalView* target) {
    if (field == target) return;
    if (field) Unlink(field);
    field = target;
    if (target) Link(target);
}

void SignalView::Unlink(SignalView* target) { erase_one(target->linked_, this); }

// Clears the fields directly, since the dying view's linked_ needs no upkeep. A view that loses an
// owner falls back to its own packets, unit or abscissa, without any invalidation.
void SignalView::Forget(SignalView* view) {
    for (SignalView** field : {&source_, &dataOwner_, &unitOwner_, &abscissaOwner_})
        if (*field == view) *field = nullptr;
    erase_all(registeredWith_, view);
    erase_all(dependents_, view);
}

// Makes three matching records, which the destructor undoes together. Registering twice is counted
// twice, so the view is then invalidated twice per change.
void SignalView::AddDependent(SignalView* view) {
    if (!view) return;
    dependents_.push_back(view);
    view->registeredWith_.push_back(this);
    view->Link(this);
}

// no program calls this: one of the view's naming operations
void SignalView::TakeName(const SignalView& other) {
    // Only the source link is cut; the data, unit and abscissa owners stay as they were.
    Point(source_, nullptr);
    name_ = other.name_;
}

// ---- reading ----

const SignalView* SignalView::DataView() const {
    // With A showing B's data and B showing C's, A and B both resolve to C. The owner links must
    // not form a cycle, or this walk would not end.
    const SignalView* view = this;
    while (view->dataOwner_) view = view->dataOwner_;
    return view;
}

SignalView* SignalView::DataView() {
    SignalView* view = this;
    while (view->dataOwner_) view = view->dataOwner_;
    return view;
}

SignalPacketPtr SignalView::FindPacket(int32_t channel) const {
    const auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : it->second;
}

const std::vector<double>& SignalView::Samples(int32_t channel) const {
    const SignalPacketPtr packet = DataView()->FindPacket(channel);
    // The packet stays in the holder's map, so its samples outlive this call.
    return packet ? packet->Samples() : SignalPacket::Empty()->Samples();
}

const double* SignalView::Data(int32_t channel) const {
    const std::vector<double>& samples = Samples(channel);
    // An empty vector's data() need not be null, so the empty case is tested explicitly.
    return samples.empty() ? nullptr : samples.data();
}

// Does not follow the data owner: a view without a packet of its own gets the empty packet here,
// even where Samples finds values in the owner.
std::shared_ptr<const SignalPacket> SignalView::Packet(int32_t channel) const {
    SignalPacketPtr packet = FindPacket(channel);
    if (packet) return packet;
    return SignalPacket::Empty();
}

SignalPacketPtr SignalView::GetPacket(int32_t channel) {
    if (SignalPacketPtr packet = FindPacket(channel)) return packet;
    SignalCharacteristicsPtr characteristics;
    // Cloned rather than shared, because characteristics refer back to a single owning packet.
    if (channel != 0) {
        if (const SignalPacketPtr zero = FindPacket(0)) characteristics = zero->Characteristics()->Clone();
    }
    SignalPacketPtr packet = SignalPacket::Make(channel, std::move(characteristics));
    channels_.emplace(channel, packet);
    return packet;
}

const SignalUnitPtr& SignalView::Unit() const {
    const SignalView* view = this;
    while (view->unitOwner_) view = view->unitOwner_;
    return view->unit_;
}

const SignalAbscissaPtr& SignalView::Abscissa() const {
    const SignalView* view = this;
    while (view->abscissaOwner_) view = view->abscissaOwner_;
    return view->abscissa_;
}

SignalCharacteristicsPtr SignalView::Characteristics(int32_t channel) {
    return DataView()->GetPacket(channel)->Characteristics();
}

SignalView& SignalView::Update(int32_t channel) {
    if (transform_) {
        // Preparation comes first because Compute may rely on what it sets up. Without a transform
        // the stored samples are already the values.
        transform_->Prepare();
        transform_->Compute(channel);
    }
    return *this;
}

const std::vector<double>& SignalView::UpdateAndRead(int32_t channel) { return Update(channel).Samples(channel); }

void SignalView::Prepare() {
    if (transform_) transform_->Prepare();
}

// no program calls this: one of the view chain's accessors
SignalView* SignalView::RootView() {
    SignalView* view = this;
    while (view->source_) view = view->source_;
    return view;
}

// ---- writing ----

std::vector<double>& SignalView::Writable(int32_t channel) {
    // Without this, readers would keep following the owner and miss what is written. Neither the
    // transform's marks nor the dependents are touched, so a transform can fill its result through
    // this method.
    Point(dataOwner_, nullptr);
    const SignalPacketPtr packet = GetPacket(channel);
    packet->Invalidate();
    return packet->Samples();
}

std::vector<double>& SignalView::Replace(int32_t channel) {
    // The order matters: Invalidate marks the channel pending, so marking it computed first would
    // be undone and the next Update could overwrite the written samples.
    Invalidate(channel);
    if (transform_) transform_->MarkComputed(channel);
    return Writable(channel);
}

std::vector<double>& SignalView::Resize(int32_t channel, size_t count) {
    std::vector<double>& samples = Replace(channel);
    // Existing samples are kept: going from 4 to 6 keeps the four and appends two zeros, whereas
    // ResizeZeroed clears all six.
    samples.resize(count);
    return samples;
}

std::vector<double>& SignalView::ResizeZeroed(int32_t channel, size_t count) {
    std::vector<double>& samples = Replace(channel);
    samples.assign(count, 0.0);
    return samples;
}

// no program calls this: transforms mark their channels through their own computation
void SignalView::MarkWritten(int32_t channel) {
    if (transform_) transform_->MarkComputed(channel);
}

// ---- configuration ----

void SignalView::SetUnit(SignalUnitPtr unit) {
    if (!unit) unit = signal_unit_none();
    // The ownership test is needed because unit_ is hidden while an owner is set; an equal hidden
    // unit must still replace the owner's.
    if (HasOwnUnit() && unit->IsEqual(*unit_)) return;
    unit_ = std::move(unit);
    Point(unitOwner_, nullptr);
    InvalidateAll();
    ResetHeldAll();
}

void SignalView::SetAbscissa(SignalAbscissaPtr abscissa) {
    if (!abscissa) abscissa = SignalAbscissa::Default();
    // Start and step are compared exactly. A step changed from 1 to 0.5 goes on to invalidate
    // everything.
    if (HasOwnAbscissa() && abscissa->start == abscissa_->start && abscissa->step == abscissa_->step) {
        // The values stay valid; the axis still takes the new name and unit
        // (a 1 Hz line spacing must not leave a frequency axis nameless).
        abscissa_ = std::move(abscissa);
        return;
    }
    abscissa_ = std::move(abscissa);
    Point(abscissaOwner_, nullptr);
    InvalidateAll();
}

void SignalView::SetCharacteristics(SignalCharacteristicsPtr characteristics) {
    if (HoldsOwnData()) return;
    if (!characteristics) {
        // Read before the data link is cut below, while DataView still leads to the owner. The
        // clone leaves the owner's packet with its own characteristics.
        const SignalPacketPtr zero = DataView()->FindPacket(0);
        characteristics = (zero ? zero->Characteristics() : default_signal_characteristics())->Clone();
    }
    if (!FindPacket(0)) channels_.emplace(0, SignalPacket::Make(0, characteristics));
    for (auto& [channel, packet] : channels_)
        packet->SetCharacteristics(channel == 0 ? characteristics : characteristics->Clone());
    Point(dataOwner_, nullptr);
    // No samples are copied from the former owner; clearing the computed marks makes the transform
    // fill this view's packets at the next update.
    Refresh();
}

void SignalView::SetDataOwner(SignalView* view) {
    if (view == this) view = nullptr;
    if (view == dataOwner_) return;
    Point(dataOwner_, view);
    // Changing where the samples live leaves the transform's preparation valid, so Refresh is
    // enough; unit and abscissa changes use InvalidateAll.
    Refresh();
}

void SignalView::SetUnitOwner(SignalView* view) {
    if (view == this) view = nullptr;
    if (view == unitOwner_) return;
    Point(unitOwner_, view);
    InvalidateAll();
    ResetHeldAll();
}

void SignalView::SetAbscissaOwner(SignalView* view) {
    if (view == this) view = nullptr;
    if (view == abscissaOwner_) return;
    Point(abscissaOwner_, view);
    InvalidateAll();
}

void SignalView::SetSource(SignalView* view) {
    if (view == this) view = nullptr;
    // Setting the source alone invalidates nothing; the three setters below do so, each only if
    // its owner really changes. Registration as a dependent is left to AddDependent.
    Point(source_, view);
    SetDataOwner(view);
    SetUnitOwner(view);
    SetAbscissaOwner(view);
}

// ---- invalidation ----
// Two views computed by one transform share its state: once the first has
// reset it, the second still passes the invalidation on to its own
// dependents, so the walk never stops at a transform that is already reset.

void SignalView::Invalidate(int32_t channel) {
    if (transform_ && !transform_->IsPending(channel)) transform_->MarkPending(channel);
    // Iterating over a copy keeps the loop valid if dependents_ changes during the recursion.
    // Dependents must not form a cycle.
    const std::vector<SignalView*> dependents = dependents_;
    for (SignalView* view : dependents) view->Invalidate(channel);
    if (const SignalPacketPtr packet = FindPacket(channel)) packet->Invalidate();
}

void SignalView::InvalidateAll() {
    if (transform_) transform_->Reset();
    const std::vector<SignalView*> dependents = dependents_;
    for (SignalView* view : dependents) view->InvalidateAll();
    for (auto& [channel, packet] : channels_) packet->Invalidate();
}

void SignalView::Refresh() {
    if (transform_) transform_->ClearComputed();
    const std::vector<SignalView*> dependents = dependents_;
    for (SignalView* view : dependents) view->Refresh();
    for (auto& [channel, packet] : channels_) packet->Invalidate();
}

void SignalView::ResetHeldAll() {
    for (auto& [channel, packet] : channels_) packet->ResetHeld();
    const std::vector<SignalView*> dependents = dependents_;
    for (SignalView* view : dependents) view->ResetHeldAll();
}

} // namespace k2200
