#pragma once
// A capture of one or two streams around a trigger: with a positive length
// it keeps that many samples in rings and, at the trigger, hands them out
// oldest first (the samples before the trigger); with a length of 0 or below
// it waits -length samples after the trigger. After the trigger every new
// sample is handed out as it comes, until Rearm. Without `use trigger` it
// passes every sample. The streams and flags are read by index, as a
// processor reads its connector's arrays; nothing allocates after Init.
#include <cstdint>
#include <vector>

namespace SignalAnalysis {

class TriggeredCapture {
public:
    // Null streams or flags are left out.
    void Init(const double* first, const double* second, const uint8_t* flags, int32_t length, bool useTrigger,
              bool secondOption);
    // The sample at index of the current block.
    void Push(int32_t index);
    // The next sample to hand out: the rings' contents after a capture, else
    // the current sample once triggered; false when there is none.
    bool Get(double& first, double& second, uint8_t& flag);
    // Waits for the next trigger (when triggers are used).
    void Rearm() { armed_ = useTrigger_; }
    void Free();

    bool IsArmed() const { return armed_; }
    bool IsCaptured() const { return captured_; }
    bool IsReady() const { return ready_; }
    int32_t Capacity() const { return capacity_; }
    int32_t DelayAfterTrigger() const { return delay_; }
    bool SecondOption() const { return secondOption_; }

private:
    const double* firstSource_ = nullptr;
    const double* secondSource_ = nullptr;
    const uint8_t* flags_ = nullptr;
    int32_t triggerPosition_ = 0;
    int32_t capacity_ = 0;
    int32_t countdown_ = 0;
    int32_t delay_ = 0;
    std::vector<double> firstRing_;
    std::vector<double> secondRing_;
    std::vector<uint8_t> flagRing_;
    bool useTrigger_ = false;
    bool secondOption_ = false;
    bool armed_ = false;
    bool captured_ = false;
    bool ready_ = false;
    int32_t index_ = 0;
    int32_t position_ = 0;
    int32_t delivery_ = 0;
};

} // namespace SignalAnalysis
