#pragma once
// A named set of channels (signal packets) with the unit of their values and
// their abscissa, as the data buffers hand measured curves to the graphs.
//
// Views form a graph. A view may be computed from one or two source views by
// a transform, and may show the channels, the unit or the abscissa of another
// view (its data, unit or abscissa owner) instead of its own. Readers call
// Update (channel) before reading, so that the transforms compute lazily;
// every change upstream invalidates what depends on it.
//
// A view owns neither its sources, its dependents nor its transform. When a
// view goes, the views linked to it forget it (their pointers to it become
// none), so the survivors never reach a destroyed view.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/signals/SignalAbscissa.h"
#include "core/signals/SignalCharacteristics.h"
#include "core/signals/SignalPacket.h"
#include "core/signals/SignalUnit.h"

namespace k2200 {

class SignalTransform;

class SignalView {
public:
    using Channels = std::map<int32_t, SignalPacketPtr>;

    // A root view: default unit and abscissa, channel 0 with the given
    // characteristics (the default object when none), no source.
    SignalView(std::string name, SignalCharacteristicsPtr characteristics, SignalTransform* transform = nullptr);
    // Computed from one source, whose data, unit and abscissa it shows until
    // told otherwise; registers itself as a dependent of the source.
    SignalView(SignalView* source, SignalTransform* transform);
    // As above with the first source; registers itself with both sources.
    SignalView(SignalView* source, SignalView* secondSource, SignalTransform* transform);
    ~SignalView();
    SignalView(const SignalView&) = delete;
    SignalView& operator=(const SignalView&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Forgets the source and copies other's name.
    void TakeName(const SignalView& other);

    // ---- reading ----
    // The channel's samples in the view that holds the data (the end of the data
    // owner chain); a missing channel gives the empty packet's samples.
    const std::vector<double>& Samples(int32_t channel) const;
    // The first sample, or null when the channel holds no sample.
    const double* Data(int32_t channel) const;
    // This view's own packet of the channel, or the empty packet.
    std::shared_ptr<const SignalPacket> Packet(int32_t channel) const;
    // This view's own packet of the channel, created when missing: with the
    // default characteristics for channel 0 or when there is no channel 0,
    // otherwise with a clone of channel 0's characteristics.
    SignalPacketPtr GetPacket(int32_t channel);
    // The channels of the view that holds the data.
    const Channels& AllChannels() const { return DataView()->channels_; }
    // The unit at the end of the unit owner chain.
    const SignalUnitPtr& Unit() const;
    // The abscissa at the end of the abscissa owner chain.
    const SignalAbscissaPtr& Abscissa() const;
    // The characteristics of the channel's packet in the view that holds the
    // data (the packet is created there when missing).
    SignalCharacteristicsPtr Characteristics(int32_t channel);
    // Lets the transform prepare itself and compute the channel.
    SignalView& Update(int32_t channel);
    const std::vector<double>& UpdateAndRead(int32_t channel);
    // The transform's preparation alone.
    void Prepare();
    // The last view of the source chain.
    SignalView* RootView();

    // ---- writing ----
    // The channel's vector in this view's own packets (created when missing);
    // the view becomes its own data owner and the channel's cached maximum is
    // dropped.
    std::vector<double>& Writable(int32_t channel);
    // Writable after Invalidate (channel) and marking the channel computed, so
    // that the transform keeps what is written.
    std::vector<double>& Replace(int32_t channel);
    std::vector<double>& Resize(int32_t channel, size_t count);
    std::vector<double>& ResizeZeroed(int32_t channel, size_t count);
    // Marks the channel computed in the transform.
    void MarkWritten(int32_t channel);

    // ---- configuration ----
    // A unit equal to the view's own unit changes nothing; otherwise it becomes
    // the view's own, everything is invalidated and the held maxima reset.
    void SetUnit(SignalUnitPtr unit);
    // An abscissa with the same start and step as the view's own only renames
    // the axis (its label and unit); otherwise it becomes the view's own and
    // everything is invalidated.
    void SetAbscissa(SignalAbscissaPtr abscissa);
    // For a view that shows another view's data: makes the data its own, channel
    // 0 with the given characteristics (none: a clone of the data owner's
    // channel 0), the other channels with clones; then refreshes. A view that
    // holds its own data is left as it is.
    void SetCharacteristics(SignalCharacteristicsPtr characteristics);
    // None or this view: its own.
    void SetDataOwner(SignalView* view);
    void SetUnitOwner(SignalView* view);
    void SetAbscissaOwner(SignalView* view);
    // The source, and data, unit and abscissa owner.
    void SetSource(SignalView* view);
    // Registers a view to be invalidated with this one.
    void AddDependent(SignalView* view);

    SignalView* Source() const { return source_; }
    SignalView* DataOwner() const { return dataOwner_; }
    SignalView* UnitOwner() const { return unitOwner_; }
    SignalView* AbscissaOwner() const { return abscissaOwner_; }
    SignalTransform* Transform() const { return transform_; }
    const std::vector<SignalView*>& Dependents() const { return dependents_; }
    bool HoldsOwnData() const { return dataOwner_ == nullptr; }
    bool HasOwnUnit() const { return unitOwner_ == nullptr; }
    bool HasOwnAbscissa() const { return abscissaOwner_ == nullptr; }

    // ---- invalidation ----
    // The channel is recomputed at its next update, here and in every
    // dependent; its cached maximum is dropped.
    void Invalidate(int32_t channel);
    // The transform prepares again and recomputes every channel, here and in
    // every dependent; the cached maxima are dropped.
    void InvalidateAll();
    // As InvalidateAll, but the transform stays prepared.
    void Refresh();
    // Every held maximum reset, here and in every dependent.
    void ResetHeldAll();

private:
    const SignalView* DataView() const;
    SignalView* DataView();
    SignalPacketPtr FindPacket(int32_t channel) const;
    // Points a view field at target, keeping the target's list of linked views.
    void Point(SignalView*& field, SignalView* target);
    void Link(SignalView* target) { target->linked_.push_back(this); }
    void Unlink(SignalView* target);
    // Called by a view that goes: every pointer to it becomes none.
    void Forget(SignalView* view);

    std::string name_;
    SignalUnitPtr unit_;
    SignalAbscissaPtr abscissa_;
    Channels channels_;
    SignalView* source_ = nullptr;
    SignalView* dataOwner_ = nullptr;
    SignalView* unitOwner_ = nullptr;
    SignalView* abscissaOwner_ = nullptr;
    SignalTransform* transform_ = nullptr;
    std::vector<SignalView*> dependents_;
    // Views this one registered with as a dependent.
    std::vector<SignalView*> registeredWith_;
    // Views that point at this one (one entry per pointer or registration).
    std::vector<SignalView*> linked_;
};

} // namespace k2200
