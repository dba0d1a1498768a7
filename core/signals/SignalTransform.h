#pragma once
// The computation behind one or two signal views: it prepares itself once
// (until invalidated) and computes each channel once (until invalidated),
// first updating the same channel of its sources. The views it computes are
// its own; its sources belong to someone else and must outlive it.
#include <cstdint>
#include <map>
#include <memory>

namespace k2200 {

class SignalView;

class SignalTransform {
public:
    SignalTransform();
    virtual ~SignalTransform();
    SignalTransform(const SignalTransform&) = delete;
    SignalTransform& operator=(const SignalTransform&) = delete;

    virtual void Prepare() = 0;
    virtual void Compute(int32_t channel) = 0;

    // Prepared, and the channel computed.
    void MarkComputed(int32_t channel);
    void MarkPending(int32_t channel);
    // Not prepared, no channel computed.
    void Reset();
    void ClearComputed() { computed_.clear(); }
    // True when the channel is absent or not computed.
    bool IsPending(int32_t channel) const;
    bool NoneComputed() const;
    bool IsUnprepared() const { return !prepared_; }

    // The views this transform computes (the second is null for one-view transforms).
    SignalView* FirstView() const { return views_[0].get(); }
    SignalView* SecondView() const { return views_[1].get(); }

protected:
    void SetPrepared() { prepared_ = true; }
    bool IsPrepared() const { return prepared_; }

    std::unique_ptr<SignalView> views_[2];

private:
    bool prepared_ = false;
    std::map<int32_t, bool> computed_;
};

} // namespace k2200
