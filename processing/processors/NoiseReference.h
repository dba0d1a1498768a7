#pragma once
// One-shot recorders of a reference frame taken before a triggered reading:
// after skipping the first samples the recorder stores until its ring of
// Fs + N samples is full; a trigger mark then hands over the newest N
// samples. A mark that comes before the ring is full restarts it (after a
// longer skip) and is cleared, so the reading waits for a later trigger.
// Allocates only when made.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "processing/processors/SampleCollector.h"

namespace SignalAnalysis {

class NoiseReference {
public:
    // fs: samples per second of the stream, n: samples of a frame.
    NoiseReference(uint32_t fs, uint32_t n, uint32_t firstSkip)
        : fs_(fs), n_(n), skip_(firstSkip), ring_(size_t(fs) + n) {}
    NoiseReference(uint32_t fs, uint32_t n) : NoiseReference(fs, n, fs) {}

    void Push(double x) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        if (full_) return;
        ring_[pos_] = x;
        if (++pos_ >= ring_.size()) full_ = true;
    }
    // True when the mark finds the ring full; a mark before that restarts it.
    bool Check(uint8_t& mark) {
        if (!mark) return false;
        if (full_) return true;
        Restart();
        mark = 0;
        return false;
    }
    // The newest N samples, oldest first, into the frame (full when N went in).
    void Take(SampleCollector& frame) const { Take(ring_, frame); }
    bool IsFull() const { return full_; }
    uint32_t Capacity() const { return uint32_t(ring_.size()); }
    uint32_t Skip() const { return skip_; }

protected:
    void Restart() {
        pos_ = 0;
        full_ = false;
        skip_ = 5 * fs_;
    }
    void Take(const std::vector<double>& ring, SampleCollector& frame) const {
        const uint32_t k = uint32_t(std::min<size_t>({size_t(n_), size_t(pos_), size_t(frame.capacity)}));
        std::copy(ring.begin() + (pos_ - k), ring.begin() + pos_, frame.samples.get());
        frame.position = frame.capacity ? k % frame.capacity : 0;
        frame.full = frame.enabled && k >= frame.capacity;
    }

    uint32_t fs_;
    uint32_t n_;
    uint32_t skip_;
    std::vector<double> ring_;
    size_t pos_ = 0;
    bool full_ = false;
};

// The I/Q form of the zoom: two rings in step; the first skip is two
// seconds of the zoom rate.
class NoiseReferenceIq : public NoiseReference {
public:
    NoiseReferenceIq(uint32_t fs, uint32_t n) : NoiseReference(fs, n, 2 * fs), ring2_(size_t(fs) + n) {}

    void Push(double i, double q) {
        if (skip_ == 0 && !full_) ring2_[pos_] = q;
        NoiseReference::Push(i);
    }
    void Take(SampleCollector& inPhase, SampleCollector& quadrature) const {
        NoiseReference::Take(ring_, inPhase);
        NoiseReference::Take(ring2_, quadrature);
    }

private:
    std::vector<double> ring2_;
};

} // namespace SignalAnalysis
