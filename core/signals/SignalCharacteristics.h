#pragma once
// What is known about the samples of one channel: the largest absolute value,
// computed on demand and cached until invalidated, and the largest value seen
// since the last reset (for peak-hold scales). The class of the object tells
// what a channel holds (amplitudes, time data, anything else).
#include <atomic>
#include <cfloat>
#include <memory>

namespace k2200 {

class SignalPacket;

class SignalCharacteristics {
public:
    // Neither maximum computed.
    static constexpr double kNotComputed = -DBL_MAX;

    SignalCharacteristics() = default;
    SignalCharacteristics(const SignalCharacteristics&) = delete;
    SignalCharacteristics& operator=(const SignalCharacteristics&) = delete;
    virtual ~SignalCharacteristics() = default;

    // A new object of the same class with both maxima unset.
    virtual std::shared_ptr<SignalCharacteristics> Clone() const;
    // Forget the current maximum (nothing in the base).
    virtual void Invalidate() {}
    // Forget the held maximum (nothing in the base).
    virtual void ResetHeld() {}
    // The largest absolute sample value (0 in the base).
    virtual double MaxAbs() { return 0.0; }
    // The largest current maximum since the last reset (0 in the base).
    virtual double HeldMax() { return 0.0; }

    // The packet whose samples are described; set when the object is attached to
    // a packet and cleared when that packet goes. One object may be attached to
    // packets of different views (the shared default), hence the atomic.
    const SignalPacket* Owner() const { return owner_.load(std::memory_order_relaxed); }
    void SetOwner(const SignalPacket* packet) { owner_.store(packet, std::memory_order_relaxed); }
    void ReleaseOwner(const SignalPacket* packet) {
        owner_.compare_exchange_strong(packet, nullptr, std::memory_order_relaxed);
    }

    double CurrentMax() const { return current_; }
    double HeldValue() const { return held_; }

protected:
    double current_ = kNotComputed;
    double held_ = kNotComputed;

private:
    std::atomic<const SignalPacket*> owner_{nullptr};
};

using SignalCharacteristicsPtr = std::shared_ptr<SignalCharacteristics>;

// The shared implementation of the concrete kinds: the maxima come from the
// owner packet's samples (0 for no samples or no owner).
class SignalCharacteristicsMax : public SignalCharacteristics {
public:
    void Invalidate() override { current_ = kNotComputed; }
    void ResetHeld() override { held_ = kNotComputed; }
    double MaxAbs() override;
    double HeldMax() override;
};

// Data of any other kind (phases, real and imaginary parts).
class SignalCharacteristicsCommon : public SignalCharacteristicsMax {
public:
    std::shared_ptr<SignalCharacteristics> Clone() const override;
};

// Amplitudes.
class SignalCharacteristicsAmpl : public SignalCharacteristicsMax {
public:
    std::shared_ptr<SignalCharacteristics> Clone() const override;
};

// Time signals.
class SignalCharacteristicsTime : public SignalCharacteristicsMax {
public:
    std::shared_ptr<SignalCharacteristics> Clone() const override;
};

// The process-wide plain object given to new channels of views without channel 0.
const SignalCharacteristicsPtr& default_signal_characteristics();

} // namespace k2200
