#pragma once
// Trigger connectors: the per-sample flag bytes of the board data path
// (trigger marks, tacho pulses, raw tacho bits) brought into the time base of
// a filter-bank stream, which lags the input by its FIR delay and may run at
// another rate. A delay line per distinct delay and a flag decimator per
// distinct delay and rate are shared by every stream that needs them, and
// equal outputs are one shared connector, so the per-block work grows with
// the number of distinct delays and rates, not with the processors.
//
// Everything allocates when it is made (while the processors connect);
// Process never allocates. The pools run on the module's data-processing
// thread under the module's lock and take no lock of their own.
#include <cstdint>
#include <memory>
#include <vector>

namespace SignalAnalysis {

struct SignalStream;

// The flags of the input delayed by `delay` samples across blocks (zeros
// before the first block); also for a delay longer than a block.
class FlagDelayLine {
public:
    FlagDelayLine(const uint8_t* source, int32_t n, int32_t delay);
    void Process();
    const uint8_t* Output() const { return buffer_.data(); }
    int32_t Delay() const { return delay_; }

private:
    int32_t delay_;
    int32_t n_;
    const uint8_t* source_;
    std::vector<uint8_t> buffer_;  // n + delay bytes
};

// The flags of n input samples reduced to m output samples: every flag goes
// to the nearest output sample (one exactly half-way to the later one, one in
// the second half of the block's last window to output 0 of the next block);
// two flags in one output sample are a collision. With a stretch U above 1
// output j is placed at index j U of an array of m U bytes (zeros between),
// the index at which a stream interpolated by U reads it; a reduction of 1
// (m = n) then takes each flag as it is.
class FlagDecimator {
public:
    FlagDecimator(const uint8_t* source, int32_t n, int32_t m, int32_t stretch = 1);
    void Process();
    // The input samples by which a flag lands late on its output sample, on
    // average over flags spread evenly, for a reduction by factor (outputs
    // at every factor-th input): the early half of a window goes back to its
    // start, the rest on to the next. 0 for a factor of 1 or less.
    static double MeanLateness(int32_t factor);

    const uint8_t* Output() const { return output_.data(); }
    const uint8_t* Source() const { return source_; }
    // Outputs before stretching, and the stretch.
    int32_t OutputLength() const { return m_; }
    int32_t Stretch() const { return stretch_; }
    // Bytes of the output array (m x stretch).
    int32_t Length() const { return static_cast<int32_t>(output_.size()); }
    bool CollisionSeen() const { return collisionSeen_; }
    bool CollisionInBlock() const { return collisionInBlock_; }

private:
    void Take(uint8_t flag);

    int32_t n_;
    const uint8_t* source_;
    int32_t m_;
    int32_t stretch_;
    std::vector<uint8_t> output_;
    bool collisionSeen_ = false;
    bool collisionInBlock_ = false;
    int32_t factor_;
    bool pending_ = false;
};

struct TriggerConnector1 {
    const uint8_t* flags = nullptr;
    int32_t length = 0;
    const FlagDecimator* decimator = nullptr;
    bool operator==(const TriggerConnector1&) const = default;
};

struct TriggerConnector {
    const uint8_t* firstFlags = nullptr;   // trigger marks
    const uint8_t* secondFlags = nullptr;  // tacho pulses
    int32_t length = 0;
    const FlagDecimator* secondDecimator = nullptr;
    bool operator==(const TriggerConnector&) const = default;
};

// The pool of the trigger bytes and the tacho pulse flags: the second lists
// run parallel to the first (entry i of each was made together).
class TriggerConnectorPool {
public:
    TriggerConnectorPool() = default;
    TriggerConnectorPool(const TriggerConnectorPool&) = delete;
    TriggerConnectorPool& operator=(const TriggerConnectorPool&) = delete;

    // Deletes every delay line and decimator and takes the sources; the
    // outputs made before stay.
    void Init(const uint8_t* firstSource, const uint8_t* secondSource, uint32_t n);
    // The shared output for a stream's delay and rate; the pool keeps it.
    const TriggerConnector* Connect(const SignalStream& stream);
    // Every delay line, then every decimator (they read the delayed flags).
    void Process();

    int32_t LargestDelay() const { return largestDelay_; }
    size_t DelayLineCount() const { return firstLines_.size(); }
    size_t DecimatorCount() const { return firstDecimators_.size(); }
    size_t OutputCount() const { return outputs_.size(); }

private:
    const uint8_t* firstSource_ = nullptr;
    const uint8_t* secondSource_ = nullptr;
    int32_t n_ = 0;
    int32_t largestDelay_ = 0;
    std::vector<std::unique_ptr<FlagDelayLine>> firstLines_;
    std::vector<std::unique_ptr<FlagDecimator>> firstDecimators_;
    std::vector<std::unique_ptr<FlagDelayLine>> secondLines_;
    std::vector<std::unique_ptr<FlagDecimator>> secondDecimators_;
    std::vector<std::shared_ptr<TriggerConnector>> outputs_;
};

// The same for one flag array (the raw tacho bits of the recording converter).
class TriggerConnectorPool1 {
public:
    TriggerConnectorPool1() = default;
    TriggerConnectorPool1(const TriggerConnectorPool1&) = delete;
    TriggerConnectorPool1& operator=(const TriggerConnectorPool1&) = delete;

    void Init(const uint8_t* source, uint32_t n);
    const TriggerConnector1* Connect(const SignalStream& stream);
    void Process();

    int32_t LargestDelay() const { return largestDelay_; }
    size_t DelayLineCount() const { return lines_.size(); }
    size_t DecimatorCount() const { return decimators_.size(); }

private:
    const uint8_t* source_ = nullptr;
    int32_t n_ = 0;
    int32_t largestDelay_ = 0;
    std::vector<std::unique_ptr<FlagDelayLine>> lines_;
    std::vector<std::unique_ptr<FlagDecimator>> decimators_;
    std::vector<std::shared_ptr<TriggerConnector1>> outputs_;
};

} // namespace SignalAnalysis
